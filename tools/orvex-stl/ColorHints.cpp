#include "tools/orvex-stl/ColorHints.h"

#include "tools/diagnosis/AttributeWords.h"
#include "tools/diagnosis/FileBytes.h"
#include "tools/diagnosis/StlScan.h"
#include "tools/host/TruncatedMappingGuard.h"

#include <exception>

namespace OrvexTool {

std::vector<std::string> ColorHints(std::string const& path,
                                    Orvex::STLProducerOptions const& options,
                                    MeshData const& mesh) {
  std::vector<std::string> hints;
  // Attribute words that are all equal give exactly one colour, so any other
  // palette has nothing to hint and the file is not read again.
  if (!options.WantColor() || mesh.palette.size() != 1)
    return hints;
  OrvexDiagnosis::AttributeWords words;
  try {
    OrvexDiagnosis::FileBytes const file(path);
    OrvexHost::TruncatedMappingGuard guard;
    if (OrvexDiagnosis::DetectStlFormat(file.View()) != OrvexDiagnosis::StlFormat::Binary)
      return hints;
    words = OrvexDiagnosis::SurveyAttributeWords(file.View());
    if (guard.FileShrank())
      return hints; // cut short after the load: the words read are not the file's
  } catch (std::exception const&) {
    return hints; // the load already succeeded; a hint is not worth a failure
  }
  if (!words.allEqual)
    return hints;
  if (words.word == 0 && options.ColorSchema() == 0)
    hints.push_back("every attribute word is 0, which colour schema 0 reads as opaque black "
                    "(most exporters write 0 without meaning a colour); --no-color reads the "
                    "file without colour");
  else if (OrvexDiagnosis::LooksLikePadding(words.word))
    hints.push_back("every attribute word is " + OrvexDiagnosis::DescribeWord(words.word) +
                    ", padding rather than colour, yet it came out as " + ColorSummary(mesh) +
                    "; --no-color reads the file without colour");
  return hints;
}

std::string RgbaText(Orvex::Color const& color) {
  return std::to_string(color.Red()) + "," + std::to_string(color.Green()) + "," +
         std::to_string(color.Blue()) + "," + std::to_string(color.Alpha());
}

std::string ColorSummary(MeshData const& mesh) {
  if (mesh.palette.empty())
    return "no colour";
  if (mesh.palette.size() == 1)
    return "one colour " + RgbaText(mesh.palette[0].color);
  return std::to_string(mesh.palette.size()) + " colours";
}

} // namespace OrvexTool

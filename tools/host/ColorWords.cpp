/*
 * Decides whether a mesh's single colour comes from attribute words that carry none, and drops the
 * colours if the setting says so. ApplyColorSettingToMesh asks FindColorlessWords, which reads the
 * file again and surveys its words, and under Auto passes the mesh to DropColors. ColorlessNote
 * turns the result into a message.
 */
#include "tools/host/ColorWords.h"

#include "tools/diagnosis/AttributeWords.h"
#include "tools/diagnosis/FileBytes.h"
#include "tools/diagnosis/StlScan.h"
#include "tools/host/TruncatedMappingGuard.h"

#include <exception>
#include <new>
#include <string_view>

namespace OrvexHost {

std::optional<ColorlessWords> FindColorlessWords(std::string const& path,
                                                 Orvex::STLProducerOptions const& options,
                                                 MeshData const& mesh) {
  if (!options.WantColor() || mesh.palette.size() != 1)
    return std::nullopt;
  try {
    OrvexDiagnosis::FileBytes const file(path);
    std::string_view const bytes = file.View();
    // Made before the first read of the bytes; FileShrank is asked only once the survey has read
    // them.
    TruncatedMappingGuard guard;
    if (OrvexDiagnosis::DetectStlFormat(bytes) != OrvexDiagnosis::StlFormat::Binary)
      return std::nullopt;
    bool const headerNamesColor = OrvexDiagnosis::HeaderHoldsColor(bytes);
    OrvexDiagnosis::AttributeWords const words = OrvexDiagnosis::SurveyAttributeWords(
        bytes, OrvexDiagnosis::SurveyedBytes::ReadOnlyFileMapping);
    // Cut short after the load, the words read are not the file's.
    if (guard.FileShrank() || !words.allEqual)
      return std::nullopt;
    // A zero word counts here only under schema 0 with no colour text in the header; otherwise it
    // still goes through the padding test.
    if (words.word == 0 && options.ColorSchema() == 0 && !headerNamesColor)
      return ColorlessWords{0, "every attribute word is 0"};
    if (OrvexDiagnosis::LooksLikePadding(words.word))
      return ColorlessWords{words.word, "every attribute word is " +
                                            OrvexDiagnosis::DescribeWord(words.word) + ", padding"};
  } catch (std::bad_alloc const&) {
    // bad_alloc is itself a std::exception, so without this earlier handler running out of memory
    // would be reported as nothing found.
    throw;
  } catch (std::exception const&) {
  }
  return std::nullopt;
}

std::optional<ColorlessWords> ApplyColorSettingToMesh(std::string const& path, ColorSetting setting,
                                                      Orvex::STLProducerOptions const& options,
                                                      MeshData& mesh) {
  if (setting == ColorSetting::Off)
    return std::nullopt;
  std::optional<ColorlessWords> words = FindColorlessWords(path, options, mesh);
  // Under a setting other than Off and Auto the words are returned but the mesh keeps its colours,
  // so a result alone does not mean they were dropped.
  if (words && setting == ColorSetting::Auto)
    DropColors(mesh);
  return words;
}

void DropColors(MeshData& mesh) {
  mesh.palette = {};
  mesh.polygonPalette = {};
  mesh.polygonColors = {};
}

std::string ColorlessNote(ColorlessWords const& words, std::string const& useThem) {
  return "no colour: " + words.description + "; " + useThem + " to use them";
}

} // namespace OrvexHost

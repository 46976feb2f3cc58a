/*
 * Checks on output names: the extension that selects a format, and a guard against writing over
 * the input.
 */
#include "tools/orvex-stl/OutputPath.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <stdexcept>

namespace OrvexTool {

namespace fs = boost::filesystem;

std::string LowerCaseExtension(std::string const& outputPath) {
  std::string extension = fs::path(outputPath).extension().string();
  // Only A to Z change, so the result does not depend on the locale.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return extension;
}

void RefuseInputAsOutput(std::string const& inputPath, std::string const& outputPath,
                         char const* verb) {
  // With an error code, equivalent does not throw when the output is missing; the comparison of
  // names then decides, and finds "./a.stl" equal to "a.stl".
  boost::system::error_code error;
  bool same = fs::equivalent(inputPath, outputPath, error) && !error;
  same = same ||
         fs::absolute(inputPath).lexically_normal() == fs::absolute(outputPath).lexically_normal();
  if (same)
    throw std::runtime_error(std::string("refusing to ") + verb + " '" + inputPath +
                             "' over itself ('" + outputPath + "')");
}

} // namespace OrvexTool

#include "tools/orvex-stl/output/OutputPath.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <stdexcept>

#include <sys/stat.h>

namespace OrvexTool {

namespace fs = boost::filesystem;

std::string LowerCaseExtension(std::string const& outputPath) {
  std::string extension = fs::path(outputPath).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return extension;
}

void RefuseInputAsOutput(std::string const& inputPath, OutputDestination const& output,
                         char const* verb) {
  // Followed as the producer opens it; an input that cannot be examined is
  // refused by the load with its own reason.
  struct stat input {};
  if (stat(inputPath.c_str(), &input) == 0 && output.IsFile(input))
    throw std::runtime_error(std::string("refusing to ") + verb + " '" + inputPath +
                             "' over itself ('" + output.Path() + "')");
}

} // namespace OrvexTool

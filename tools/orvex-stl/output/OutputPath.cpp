#include "tools/orvex-stl/output/OutputPath.h"

#include <stdexcept>

#include <sys/stat.h>

namespace OrvexTool {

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

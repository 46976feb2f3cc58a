#pragma once

#include <string>

namespace OrvexTool {

// The output's extension with its dot, in ASCII lower case (".ply"); empty
// when the file name has none.
std::string LowerCaseExtension(std::string const& outputPath);

// Throws std::runtime_error ("refusing to VERB 'INPUT' over itself") when
// the output names the input file: both exist and are one file, or the two
// paths agree once made absolute and normalised (the output may not exist
// yet).
void RefuseInputAsOutput(std::string const& inputPath, std::string const& outputPath,
                         char const* verb);

} // namespace OrvexTool

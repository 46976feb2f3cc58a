#pragma once

#include "tools/orvex-stl/CommandLine.h"

#include <ostream>

namespace OrvexTool {

// Scans the file by the producer's rules (without its parsers), loads it
// through the producer as well, and writes what makes the result differ
// from a lenient reading: a summary line first ("288 facets in the file,
// 286 read: 2 dropped (keyword case)"), then every finding by line or
// record; with command.json one JSON object instead. Returns the exit
// status: 0 when nothing is found, 1 when something is or the file cannot
// be read (its reason on `err`).
int RunCheck(ToolCommand const& command, std::ostream& out, std::ostream& err);

} // namespace OrvexTool

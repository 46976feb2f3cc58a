#pragma once

#include "tools/orvex-stl/commands/CommandLine.h"

#include <ostream>

namespace OrvexTool {

// Reads the file with the reader's own read, recording what it observes
// (the producer's rules, in bounded memory), and writes what makes the result differ
// from a lenient reading: a summary line first ("288 facets in the file,
// 286 read: 2 dropped (keyword case)"), then every finding by line or
// record; with command.json one JSON object instead. Returns the exit
// status: 0 when nothing is found, 1 when something is or the file cannot
// be opened (its reason on `err`, as the other commands give it).
int RunCheck(ToolCommand const& command, std::ostream& out, std::ostream& err);

} // namespace OrvexTool

#pragma once

#include "tests/tools/ToolProcess.h"

#include <string>
#include <vector>

namespace OrvexToolTest {

// Runs orvex-stl with its standard error on a pseudo-terminal of 80 columns
// (standard input from /dev/null, standard output to a file), as a person
// at a terminal who redirects the output would. err holds every byte the
// terminal received. A prefix is shell text run before it in the same
// shell (e.g. "VAR=1").
ProcessResult RunToolOnTerminal(std::vector<std::string> const& args,
                                std::string const& shellPrefix = "");

} // namespace OrvexToolTest

#pragma once

#include "tools/orvex-stl/CommandLine.h"
#include "tools/orvex-stl/ProducerSession.h"

#include <ostream>

namespace OrvexTool {

// Writes what info reports about a loaded session: a few aligned lines of
// text, or with command.json one JSON object whose keys the README lists.
// When every polygon came out in the one style opaque black under colour
// schema 0 (the sign of attribute words that are all 0, which most
// exporters write without meaning a colour), the text adds a line that
// names --no-color, and the JSON a "hint".
void WriteInfo(ProducerSession& session, ToolCommand const& command, std::ostream& out);

} // namespace OrvexTool

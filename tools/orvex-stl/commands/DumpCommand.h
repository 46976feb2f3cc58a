#pragma once

#include "tools/orvex-stl/commands/CommandLine.h"
#include "tools/orvex-stl/session/ProducerSession.h"

#include <ostream>

namespace OrvexTool {

// Writes the tree of a loaded session as the dump document: root id, file,
// part (null without one), mesh (null without one) and the styles of the
// part's style set, each with the answers of its own queries. Coordinates
// come back from the mesh as doubles widened from floats and are written as
// those floats.
void WriteDump(ProducerSession const& session, std::ostream& out);

// dump: loads the command's file, writes its tree on out, and tells err why
// the file gave no mesh; the exit status.
int RunDump(ToolCommand const& command, std::ostream& out, std::ostream& err);

} // namespace OrvexTool

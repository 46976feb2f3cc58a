#pragma once

#include "tools/orvex-stl/commands/CommandLine.h"
#include "tools/orvex-stl/session/ProducerSession.h"

#include "tools/diagnosis/NoMeshDiagnosis.h"

#include <optional>
#include <ostream>

namespace OrvexTool {

// Writes what info reports about a loaded session: a few aligned lines of
// text, or with command.json one JSON object whose keys the README lists;
// both layouts come from one list of fields. Without a mesh, `noMesh` says
// why (a text line, the JSON "reason"). The colour setting applies
// (ApplyColorSetting): its note follows the colour line ("note", the JSON
// color.note), its hints end the text ("hint", the JSON "hints"). With
// command.batch the JSON is one line and the load's cost is left out.
void WriteInfo(ProducerSession& session, ToolCommand const& command,
               std::optional<OrvexDiagnosis::NoMeshDiagnosis> const& noMesh, std::ostream& out);

// Loads command.inputPath, writes its info to `out`, and returns the exit
// status: the reason a file gives no mesh goes to `err` as NoMeshReport
// writes it.
int RunInfo(ToolCommand const& command, std::ostream& out, std::ostream& err);

} // namespace OrvexTool

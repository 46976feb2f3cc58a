/*
 * Turns a load without a mesh into one error line and an exit status; the caller passes the
 * diagnosis from the first function on to the second.
 */
#include "tools/orvex-stl/commands/NoMeshReport.h"

#include "tools/orvex-stl/text/TerminalText.h"

#include "tools/host/LoadDiagnosis.h"

namespace OrvexTool {

std::optional<OrvexDiagnosis::NoMeshDiagnosis> DiagnoseSession(ProducerSession const& session,
                                                               std::string const& path) {
  // The session tells only whether a mesh exists; path and events go along to explain why not.
  return OrvexHost::DiagnoseLoad(session.Mesh() != nullptr, path, session.Events());
}

int ReportNoMesh(std::optional<OrvexDiagnosis::NoMeshDiagnosis> const& diagnosis,
                 std::string const& path, std::ostream& err) {
  if (!diagnosis)
    return 0;
  WriteErrorLine(err, path + ": " + diagnosis->reason);
  return diagnosis->IsReadableStl() ? 0 : 1;
}

} // namespace OrvexTool

#include "tools/orvex-stl/commands/NoMeshReport.h"

#include "tools/orvex-stl/text/TerminalText.h"

#include "tools/host/OutOfMemory.h"
#include "tools/host/TruncatedMappingGuard.h"

namespace OrvexTool {

std::optional<OrvexDiagnosis::NoMeshDiagnosis> DiagnoseSession(ProducerSession const& session,
                                                               std::string const& path) {
  if (session.Mesh() != nullptr)
    return std::nullopt;
  OrvexDiagnosis::NoMeshDiagnosis diagnosis =
      OrvexHost::ReadGuarded(path, [&] { return OrvexDiagnosis::DiagnoseNoMesh(path); });
  if (OrvexHost::IsOutOfMemory(diagnosis, path))
    diagnosis.reason = OrvexHost::OutOfMemoryReason(path);
  if (diagnosis.cause == OrvexDiagnosis::NoMeshCause::Unexplained && !session.Events().empty())
    diagnosis.reason = "the producer reported: " + session.Events().front().message.Str();
  return diagnosis;
}

int ReportNoMesh(std::optional<OrvexDiagnosis::NoMeshDiagnosis> const& diagnosis,
                 std::string const& path, std::ostream& err) {
  if (!diagnosis)
    return 0;
  WriteErrorLine(err, path + ": " + diagnosis->reason);
  return diagnosis->IsReadableStl() ? 0 : 1;
}

} // namespace OrvexTool

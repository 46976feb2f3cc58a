/*
 * Explains a load without a mesh by diagnosing the file under a read guard, then replaces the
 * reason text where memory ran out or an event of the producer says more.
 */
#include "tools/host/LoadDiagnosis.h"

#include "tools/host/OutOfMemory.h"
#include "tools/host/TruncatedMappingGuard.h"

namespace OrvexHost {

std::optional<OrvexDiagnosis::NoMeshDiagnosis>
DiagnoseLoad(bool hasMesh, std::string const& utf8Path,
             std::vector<Orvex::FileEvent> const& events) {
  if (hasMesh)
    return std::nullopt;
  OrvexDiagnosis::NoMeshDiagnosis diagnosis =
      ReadGuarded(utf8Path, [&] { return OrvexDiagnosis::DiagnoseNoMesh(utf8Path); });
  if (IsOutOfMemory(diagnosis, utf8Path))
    diagnosis.reason = OutOfMemoryReason(utf8Path);
  // Only reason is replaced, by the first event alone; cause stays Unexplained.
  if (diagnosis.cause == OrvexDiagnosis::NoMeshCause::Unexplained && !events.empty())
    diagnosis.reason = "the producer reported: " + events.front().message.Str();
  return diagnosis;
}

} // namespace OrvexHost

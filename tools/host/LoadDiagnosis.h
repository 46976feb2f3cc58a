#pragma once

#include "tools/diagnosis/NoMeshDiagnosis.h"

#include <orvex/EventManager.h>

#include <optional>
#include <string>
#include <vector>

namespace OrvexHost {

// Why a load gave no mesh, found by looking at the file; nothing when it gave
// one. Running out of memory is told as such (OutOfMemoryReason), and a
// reason the producer reported as an event is preferred when the file itself
// looks readable.
std::optional<OrvexDiagnosis::NoMeshDiagnosis>
DiagnoseLoad(bool hasMesh, std::string const& utf8Path,
             std::vector<Orvex::FileEvent> const& events);

} // namespace OrvexHost

#pragma once

#include "tools/orvex-stl/session/ProducerSession.h"

#include "tools/diagnosis/NoMeshDiagnosis.h"

#include <optional>
#include <ostream>
#include <string>

namespace OrvexTool {

// Why the session has no mesh (OrvexHost::DiagnoseLoad); nothing when it has
// one.
std::optional<OrvexDiagnosis::NoMeshDiagnosis> DiagnoseSession(ProducerSession const& session,
                                                               std::string const& path);

// Writes "orvex-stl: FILE: REASON" to `err` for a diagnosis, and returns the
// exit status: 0 without one or for a readable STL file that holds no
// facet, 1 for a file that cannot be read as STL.
int ReportNoMesh(std::optional<OrvexDiagnosis::NoMeshDiagnosis> const& diagnosis,
                 std::string const& path, std::ostream& err);

} // namespace OrvexTool

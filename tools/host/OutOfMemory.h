#pragma once

#include "tools/diagnosis/NoMeshDiagnosis.h"

#include <string>

namespace OrvexHost {

// "out of memory (a file of 50000084 bytes; the mesh needs several times
// that)": the reason a host gives when a load ran out of memory.
std::string OutOfMemoryReason(std::string const& utf8Path);

// Whether the file at utf8Path gave no mesh because memory ran out: the
// producer reads nothing from a file it cannot map, the diagnosis then finds
// an error of the system's, and mapping the file again is refused for want
// of memory (ENOMEM).
bool IsOutOfMemory(OrvexDiagnosis::NoMeshDiagnosis const& diagnosis, std::string const& utf8Path);

} // namespace OrvexHost

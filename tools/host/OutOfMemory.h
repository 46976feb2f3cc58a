#pragma once

#include "tools/diagnosis/NoMeshDiagnosis.h"

#include <string>

namespace OrvexHost {

// "out of memory (a file of 50000084 bytes; the mesh needs several times
// that)": the reason a host gives when a load ran out of memory.
std::string OutOfMemoryReason(std::string const& utf8Path);

// Whether a file gave no mesh because memory ran out: the producer reads
// nothing from a file it cannot map, and the diagnosis then finds the
// mapping refused for want of memory.
bool IsOutOfMemory(OrvexDiagnosis::NoMeshDiagnosis const& diagnosis);

} // namespace OrvexHost

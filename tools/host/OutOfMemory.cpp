#include "tools/host/OutOfMemory.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace OrvexHost {

std::string OutOfMemoryReason(std::string const& utf8Path) {
  struct stat info {};
  if (stat(utf8Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return "out of memory";
  return "out of memory (a file of " + std::to_string(info.st_size) +
         " bytes; the mesh needs several times that)";
}

bool IsOutOfMemory(OrvexDiagnosis::NoMeshDiagnosis const& diagnosis) {
  // The diagnosis gives the system's reason as strerror words.
  return diagnosis.cause == OrvexDiagnosis::NoMeshCause::OtherOsError &&
         diagnosis.reason == std::strerror(ENOMEM);
}

} // namespace OrvexHost

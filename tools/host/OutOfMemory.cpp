/*
 * Recognises and words a load that failed for lack of memory. IsOutOfMemory narrows by the
 * diagnosis first and repeats the mapping only when its reason is not already the ENOMEM text.
 */
#include "tools/host/OutOfMemory.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvexHost {

std::string OutOfMemoryReason(std::string const& utf8Path) {
  struct stat info {};
  if (stat(utf8Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return "out of memory";
  return "out of memory (a file of " + std::to_string(info.st_size) +
         " bytes; the mesh needs several times that)";
}

bool IsOutOfMemory(OrvexDiagnosis::NoMeshDiagnosis const& diagnosis, std::string const& utf8Path) {
  if (diagnosis.cause != OrvexDiagnosis::NoMeshCause::OtherOsError)
    return false;
  if (diagnosis.reason == std::strerror(ENOMEM))
    return true;
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
  int const fd = open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOMEM;
  struct stat info {};
  bool refused = false;
  // An empty file is left out because mmap refuses a length of zero with EINVAL.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    void* const view =
        mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    refused = view == MAP_FAILED && errno == ENOMEM;
    if (view != MAP_FAILED)
      munmap(view, static_cast<std::size_t>(info.st_size));
  }
  close(fd);
  return refused;
}

} // namespace OrvexHost

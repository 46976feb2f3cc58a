/*
 * Finds why a file gave no mesh by a chain of tests in which the first answer wins. Questions to
 * the operating system come first, then the name and the size, and the scan of the contents runs
 * only on a non-empty regular file that could be opened. The order matters, as each test relies on
 * those before it having passed.
 */
#include "tools/diagnosis/NoMeshDiagnosis.h"

#include "tools/diagnosis/StlScan.h"

#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvexDiagnosis {

namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode))
    return "Is a directory";
  if (S_ISFIFO(mode))
    return "not a regular file (a FIFO)";
  if (S_ISCHR(mode))
    return "not a regular file (a character device)";
  if (S_ISBLK(mode))
    return "not a regular file (a block device)";
  if (S_ISSOCK(mode))
    return "not a regular file (a socket)";
  return "not a regular file";
}

NoMeshDiagnosis FromErrno(int error) {
  NoMeshCause cause = NoMeshCause::OtherOsError;
  if (error == ENOENT)
    cause = NoMeshCause::Missing;
  else if (error == EACCES || error == EPERM)
    cause = NoMeshCause::PermissionDenied;
  // Both permission errors share a cause, but the reason keeps the system's own text for the error
  // given.
  return {cause, std::strerror(error)};
}

// The producer takes a UTF-8 name; other bytes become U+FFFD on the way.
bool ReachesTheProducerUnchanged(std::string const& utf8Path) {
  // A stray byte 0xFF turns into U+FFFD and comes back as EF BF BD, so the comparison fails. A
  // valid name comes back byte for byte.
  Orvex::UTF16String const wide{Orvex::UTF8String(utf8Path)};
  return Orvex::UTF8String(wide).Str() == utf8Path;
}

} // namespace

NoMeshDiagnosis DiagnoseNoMesh(std::string const& utf8Path) {
  struct stat info {};
  // stat follows symbolic links, so a link whose target is gone counts as missing.
  if (stat(utf8Path.c_str(), &info) != 0)
    return FromErrno(errno);
  if (S_ISDIR(info.st_mode))
    return {NoMeshCause::Directory, KindOf(info.st_mode)};
  if (!S_ISREG(info.st_mode))
    return {NoMeshCause::NotRegularFile, KindOf(info.st_mode)};
  if (!ReachesTheProducerUnchanged(utf8Path))
    return {NoMeshCause::NameNotUtf8,
            "the file name is not valid UTF-8, and the producer takes UTF-8 names only"};
  if (info.st_size == 0)
    return {NoMeshCause::Empty, "the file is empty (0 bytes)"};
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int const fd = open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // This trial open exists for its errno: the scan's isOpened flag says that opening failed, but
  // not why.
  if (fd < 0)
    return FromErrno(errno);
  close(fd);
  try {
    ScanReport const report =
        ScanStl(Orvex::UTF16String{Orvex::UTF8String(utf8Path)}, ScanDepth::Reason);
    if (!report.isOpened)
      return {NoMeshCause::OtherOsError, "the file cannot be opened or mapped"};
    // Tested before the format, so an STL without facets is reported as such whatever format the
    // report holds.
    if (report.isEmptyStl)
      return {NoMeshCause::NoFacet,
              "an STL file with no facet (" + report.unrecognisedReason + ")"};
    if (report.format == StlFormat::Unknown)
      return {NoMeshCause::NotStl, "not an STL file: " + report.unrecognisedReason};
    return {NoMeshCause::Unexplained,
            "it looks like STL, yet the producer read no mesh from it (did the file change?)"};
  } catch (std::exception const& error) {
    // An exception from the scan becomes a diagnosis here, with its message as the reason.
    return {NoMeshCause::OtherOsError, error.what()};
  }
}

const char* NoMeshCauseName(NoMeshCause cause) {
  // With no default case, compilers can warn when a new cause has no name here. The return after
  // the switch serves a value outside the enumerators.
  switch (cause) {
  case NoMeshCause::Missing:
    return "missing";
  case NoMeshCause::PermissionDenied:
    return "permission-denied";
  case NoMeshCause::Directory:
    return "directory";
  case NoMeshCause::NotRegularFile:
    return "not-regular-file";
  case NoMeshCause::OtherOsError:
    return "os-error";
  case NoMeshCause::NameNotUtf8:
    return "name-not-utf8";
  case NoMeshCause::Empty:
    return "empty";
  case NoMeshCause::NotStl:
    return "not-stl";
  case NoMeshCause::NoFacet:
    return "no-facet";
  case NoMeshCause::Unexplained:
    return "unexplained";
  }
  return "unexplained";
}

} // namespace OrvexDiagnosis

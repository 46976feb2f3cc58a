/*
 * Tells why a file gave no mesh from its metadata and a trial open, without reading its bytes; the
 * first check that matches decides, and FromErrno turns failed system calls into a cause.
 */
#include "python/src/NoMeshDiagnosis.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvexPython {

namespace {

NoMeshDiagnosis FromErrno(int error) {
  NoMeshCause cause = NoMeshCause::OtherOsError;
  if (error == ENOENT)
    cause = NoMeshCause::Missing;
  else if (error == EACCES || error == EPERM)
    cause = NoMeshCause::PermissionDenied;
  return {cause, std::strerror(error)};
}

} // namespace

NoMeshDiagnosis DiagnoseNoMesh(std::string const& utf8Path) {
  struct stat info {};
  if (stat(utf8Path.c_str(), &info) != 0)
    return FromErrno(errno);
  if (S_ISDIR(info.st_mode))
    return {NoMeshCause::NotRegularFile, "Is a directory"};
  // Must come before the open below: opening a FIFO for reading would block until a writer
  // appears.
  if (!S_ISREG(info.st_mode))
    return {NoMeshCause::NotRegularFile, "not a regular file"};
  // stat succeeds without read permission on the file itself, so only opening it shows EACCES,
  // which becomes PermissionDenied.
  int const descriptor = open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return FromErrno(errno);
  close(descriptor);
  if (info.st_size == 0)
    return {NoMeshCause::Empty, "the file is empty (0 bytes)"};
  // A binary header with no record is the one STL file without facets.
  if (info.st_size == 84)
    return {NoMeshCause::NoFacet, "an STL file with no facet"};
  return {NoMeshCause::NotStl, "not an STL file: neither format's rules recognise it"};
}

} // namespace OrvexPython

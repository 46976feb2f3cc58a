#pragma once

#include <string>

namespace OrvexDiagnosis {

enum class NoMeshCause {
  Missing,          // no file under the name
  PermissionDenied, // the file cannot be opened for reading
  Directory,        // a folder
  NotRegularFile,   // a FIFO, device or socket
  OtherOsError,     // another reason the operating system gives
  NameNotUtf8,      // the name reaches the producer changed
  Empty,            // 0 bytes
  NotStl,           // neither format's rules recognise it
  NoFacet,          // a well-formed STL file without facets
  Unexplained,      // it looks like STL, yet the producer read nothing
};

struct NoMeshDiagnosis {
  NoMeshCause cause = NoMeshCause::Unexplained;
  std::string reason; // one line, no full stop: "No such file or directory"

  // A readable STL file that simply holds no facet: not a failure.
  bool IsReadableStl() const { return cause == NoMeshCause::NoFacet; }
};

// Why a producer gave no mesh for the file, found by asking the operating
// system and then the reader's own detection and read (the producer is not
// asked): missing, permission denied, not a regular file, empty, not STL
// (with the rule that rejects it), or STL without facets. The read stops as
// soon as the reason is known: a file detection recognises is not read
// further. Never throws for anything the file or the OS does.
NoMeshDiagnosis DiagnoseNoMesh(std::string const& utf8Path);

// A short lower-case name for the cause that a scripting host can match on:
// "missing", "permission-denied", "directory", "not-regular-file",
// "os-error", "name-not-utf8", "empty", "not-stl", "no-facet", "unexplained".
const char* NoMeshCauseName(NoMeshCause cause);

} // namespace OrvexDiagnosis

#pragma once

#include <string>

namespace OrvexPython {

enum class NoMeshCause {
  Missing,          // no file under the name
  PermissionDenied, // the file cannot be opened for reading
  NotRegularFile,   // a folder, FIFO, device or socket
  OtherOsError,     // another reason the operating system gives
  Empty,            // 0 bytes
  NotStl,           // neither format's rules recognise it
  NoFacet,          // a well-formed STL file without facets
};

struct NoMeshDiagnosis {
  NoMeshCause cause = NoMeshCause::NotStl;
  std::string reason; // one line: "No such file or directory"
};

// Why the producer gave no mesh for the file, from the file itself.
NoMeshDiagnosis DiagnoseNoMesh(std::string const& utf8Path);

} // namespace OrvexPython

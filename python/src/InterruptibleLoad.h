#pragma once

#include "python/src/MeshArrays.h"
#include "tools/diagnosis/NoMeshDiagnosis.h"

#include <optional>
#include <string>

namespace OrvexPython {

// What one load gave: the arrays and, when the file gave no mesh, why.
struct LoadOutcome {
  MeshArrays arrays;
  std::optional<OrvexDiagnosis::NoMeshDiagnosis> noMesh;
  // The file was cut short while it was read (TruncatedMappingGuard): the
  // arrays are not its content and are to be discarded.
  bool fileShrank = false;
};

// A file made only to hand data to the plug-in, which the load disposes of
// when it ends (or at once if it cannot start): so it lives exactly as long
// as the load, even when the caller stops waiting.
struct HandedFile {
  int descriptorToClose = -1;  // an open descriptor of the file, closed when done
  bool removeWhenDone = false; // the path is removed when done
};

// Loads the file on a thread of its own and waits for it in short slices
// with the interpreter lock released, checking the interpreter's signals
// between slices. The caller must hold the interpreter lock.
//
// A signal handler that raises (Ctrl-C's KeyboardInterrupt) stops the wait
// within a slice and throws pybind11::error_already_set. The load is then
// abandoned, not cancelled: the plug-in has no way to stop a load, so it
// runs to its end on its thread, which touches no Python object, frees the
// arrays it made, disposes of the handed file and ends. Should no thread
// start, the load runs on the calling thread, not interruptible.
LoadOutcome LoadInterruptibly(std::string const& utf8Path, OrvexHost::LoadSettings const& settings,
                              HandedFile handed);

} // namespace OrvexPython

#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace OrvexHost {

// Keeps a file that another process truncates while this thread reads it
// through a memory mapping from ending the process with SIGBUS. While a
// guard lives, a read by its thread of a mapped page that the file no longer
// backs finds a page of zeros there instead, and the read goes on to its end
// as over any other bytes; FileShrank() then says that what was read is not
// the file. Nothing is skipped or unwound, so the caller may go on using
// (and destroy) whatever the read built, and only has to throw it away.
//
// The first guard installs a SIGBUS handler for the process (again when
// the disposition has been reset to the default since; a handler that
// another part of the process installed after it is left in place, and
// guards then protect nothing). A SIGBUS it does not take (another
// thread's, another cause, one sent by kill) goes to the handler that was
// there before, or ends the process as it would have without the guard.
// Guards nest; up to 64 threads hold one at a time, and a further thread's
// guard protects nothing. Linux only; elsewhere a guard does nothing.
class TruncatedMappingGuard {
public:
  // Threads that can hold a guard at once: hosts read at most this many
  // files side by side.
  static constexpr int kMaxThreads = 64;

  TruncatedMappingGuard();
  TruncatedMappingGuard(TruncatedMappingGuard const&) = delete;
  TruncatedMappingGuard& operator=(TruncatedMappingGuard const&) = delete;
  ~TruncatedMappingGuard();

  bool FileShrank() const;

private:
  int slot_ = -1;
};

// What a host throws when a guarded read found the file cut short under it:
// "PATH: the file changed while it was read".
class FileChangedWhileRead : public std::runtime_error {
public:
  explicit FileChangedWhileRead(std::string const& path);
};

// The reason FileChangedWhileRead gives after the path.
extern char const* const kFileChangedWhileRead;

// Runs read() under a TruncatedMappingGuard and returns what it returns;
// throws FileChangedWhileRead naming path when the file shrank under it.
template <typename Read> decltype(auto) ReadGuarded(std::string const& path, Read&& read) {
  TruncatedMappingGuard guard;
  if constexpr (std::is_void_v<decltype(read())>) {
    std::forward<Read>(read)();
    if (guard.FileShrank())
      throw FileChangedWhileRead(path);
  } else {
    auto result = std::forward<Read>(read)();
    if (guard.FileShrank())
      throw FileChangedWhileRead(path);
    return result;
  }
}

} // namespace OrvexHost

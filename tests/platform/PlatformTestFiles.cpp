/*
 * Provides the files that the platform tests work on: a temporary folder of their own, plain
 * files, and large files that are mostly holes. MakeSparseFile has a Windows and a POSIX form with
 * the same steps: create a new file, extend it, write the pieces, close it, and remove it if any
 * step left a reason in why.
 */
#include "tests/platform/PlatformTestFiles.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <fstream>
#include <random>
#include <system_error>

namespace PlatformTest {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::random_device entropy;
  // Mixes in the clock because random_device may be deterministic on some systems.
  std::mt19937_64 random(
      entropy() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (;;) {
    path_ = fs::temp_directory_path() / ("orvex-platform-" + std::to_string(random()));
    // Gives false when the name is already taken, so the loop tries another; other errors throw
    // and end it.
    if (fs::create_directory(path_))
      return;
  }
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

bool WriteFileBytes(fs::path const& path, std::string const& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out write errors still hidden by the buffer. A failed open also ends
  // here as false.
  return static_cast<bool>(out.flush());
}

#if defined(_WIN32)

std::string MakeSparseFile(fs::path const& path, std::uint64_t byteLength,
                           FilePieces const& pieces) {
  // CREATE_NEW refuses an existing file, so the removal at the end can only hit a file made here.
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return "cannot create " + path.u8string();
  std::string why;
  DWORD returned = 0;
  // Without the sparse attribute the file system would write zeros up to
  // every piece (FAT, or an NTFS file not marked).
  if (!::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr))
    why = "the file system makes no sparse files (FSCTL_SET_SPARSE failed)";
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(byteLength);
  // SetEndOfFile cuts or extends at the current file pointer, so the pointer has to move first.
  if (why.empty() && (!::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)))
    why = "cannot extend the file to " + std::to_string(byteLength) + " bytes";
  for (auto const& piece : pieces) {
    if (!why.empty())
      break;
    OVERLAPPED at{};
    // The handle is synchronous; the structure only carries the 64-bit position in two halves.
    // Offset 2^32 + 5 becomes OffsetHigh 1 and Offset 5.
    at.Offset = static_cast<DWORD>(piece.first & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(piece.first >> 32);
    DWORD written = 0;
    if (!::WriteFile(file, piece.second.data(), static_cast<DWORD>(piece.second.size()), &written,
                     &at) ||
        written != piece.second.size())
      why = "cannot write at offset " + std::to_string(piece.first);
  }
  ::CloseHandle(file);
  // Removal has to follow CloseHandle, as the file was opened with no sharing.
  if (!why.empty()) {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  return why;
}

#else

std::string MakeSparseFile(fs::path const& path, std::uint64_t byteLength,
                           FilePieces const& pieces) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return "cannot create " + path.string();
  std::string why;
  if (::ftruncate(fd, static_cast<off_t>(byteLength)) != 0)
    why = "cannot extend the file to " + std::to_string(byteLength) + " bytes";
  std::uint64_t pieceBytes = 0;
  for (auto const& piece : pieces) {
    if (!why.empty())
      break;
    pieceBytes += piece.second.size();
    // A short write counts as a failure too.
    if (::pwrite(fd, piece.second.data(), piece.second.size(), static_cast<off_t>(piece.first)) !=
        static_cast<ssize_t>(piece.second.size()))
      why = "cannot write at offset " + std::to_string(piece.first);
  }
  // st_blocks counts units of 512 bytes. The limit is 64 times the piece bytes plus 64 MiB: 18
  // bytes of pieces allow 67,110,016 bytes, far below a fully allocated 4 GiB file. A file shorter
  // than 64 MiB passes even without holes.
  struct stat info;
  // A file system without holes allocates the whole length.
  if (why.empty() && (::fstat(fd, &info) != 0 || static_cast<std::uint64_t>(info.st_blocks) * 512 >
                                                     64 * pieceBytes + (64u << 20)))
    why = "the file system makes no sparse files (" + std::to_string(byteLength) + " bytes took " +
          std::to_string(static_cast<std::uint64_t>(info.st_blocks) * 512) + " on disk)";
  ::close(fd);
  if (!why.empty())
    ::unlink(path.c_str());
  return why;
}

#endif

} // namespace PlatformTest

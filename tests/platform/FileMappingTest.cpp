#include "reader/platform/FileMapping.h"

#include "tests/platform/OtherProcess.h"
#include "tests/platform/PlatformTestFiles.h"

#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

// One table for every backend of the platform layer, run with the POSIX
// backend on Linux and with the Win32 backend under Wine.

namespace {

namespace fs = std::filesystem;
namespace Platform = Orvex::Stl::Platform;
using PlatformTest::OtherProcess;
using PlatformTest::TempFolder;

#if defined(_WIN32)
// Windows: the file is opened sharing reading only, so another process may
// read it meanwhile but not open it for writing, and the open fails while
// another process holds the file open for writing.
constexpr bool kWritersShutOut = true;
#else
// POSIX has no mandatory sharing modes: a writer elsewhere neither stops
// the open nor is stopped by it.
constexpr bool kWritersShutOut = false;
#endif

// Byte i of the pattern file; not periodic in any power of two.
char PatternByte(std::uint64_t i) { return static_cast<char>((i * 131 + i / 251) & 0xFF); }

std::string Pattern(std::uint64_t size) {
  std::string bytes(size, '\0');
  for (std::uint64_t i = 0; i < size; ++i)
    bytes[i] = PatternByte(i);
  return bytes;
}

// The path as the plug-in receives it from a host: wide text.
Orvex::UTF16String WidePathOf(fs::path const& path) {
  return Orvex::UTF16String(Orvex::UTF8String(path.u8string()));
}

Platform::FileHandle Open(fs::path const& path) {
  return Platform::OpenForReading(Platform::NativePathOf(WidePathOf(path)));
}

// An open file and its mapping, closed by the guard.
struct MappedWhole {
  explicit MappedWhole(fs::path const& path) : file(Open(path)) {
    mapping = Platform::CreateReadOnlyMapping(file, Platform::OpenFileSize(file));
  }
  ~MappedWhole() {
    Platform::CloseMapping(mapping);
    Platform::CloseFile(file);
  }
  MappedWhole(MappedWhole const&) = delete;
  MappedWhole& operator=(MappedWhole const&) = delete;

  Platform::FileHandle file;
  Platform::MappingHandle mapping;
};

TEST(PlatformFileMapping, GranularityIsAPowerOfTwoOfAtLeastAPage) {
  const std::uint64_t g = Platform::AllocationGranularity();
  EXPECT_GE(g, 4096u);
  EXPECT_EQ(g & (g - 1), 0u) << g;
#if defined(_WIN32)
  EXPECT_EQ(g, 65536u);
#endif
}

// Blocks start only at multiples of the granularity: a window at any other
// offset is the block at the offset rounded down, read from the difference
// on, and a block asked for at the offset itself is refused.
TEST(PlatformFileMapping, BlocksStartAtMultiplesOfTheGranularity) {
  const std::uint64_t g = Platform::AllocationGranularity();
  const std::uint64_t fileSize = 3 * g + 123;
  TempFolder folder;
  fs::path path = folder.Path() / "pattern.bin";
  ASSERT_TRUE(PlatformTest::WriteFileBytes(path, Pattern(fileSize)));
  MappedWhole whole(path);
  ASSERT_EQ(whole.file.state, Platform::FileHandle::Open);
  EXPECT_EQ(Platform::OpenFileSize(whole.file), fileSize);
  ASSERT_FALSE(whole.mapping.IsNull());

  struct Row {
    std::uint64_t offset;
    const char* what;
  };
  const Row rows[] = {
      {0, "the start"},
      {1, "one byte in"},
      {4096, "one page in: the granularity itself on Linux, inside the first unit on Windows"},
      {g - 1, "the last byte of the first unit"},
      {g, "the second unit"},
      {2 * g + 17, "inside the third unit"},
      {3 * g, "the last, partial unit"},
      {fileSize - 1, "the last byte"},
  };
  for (Row const& row : rows) {
    const std::uint64_t aligned = row.offset - row.offset % g;
    const std::uint64_t length = std::min(2 * g, fileSize - aligned);
    const std::uint8_t* block = Platform::MapBlock(whole.mapping, aligned, length);
    ASSERT_NE(block, nullptr) << row.what;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % g, 0u) << row.what;
    const char* bytes = reinterpret_cast<const char*>(block);
    EXPECT_EQ(bytes[row.offset - aligned], PatternByte(row.offset)) << row.what;
    EXPECT_EQ(bytes[0], PatternByte(aligned)) << row.what;
    EXPECT_EQ(bytes[length - 1], PatternByte(aligned + length - 1)) << row.what;
    Platform::UnmapBlock(block, length);
    if (aligned != row.offset) {
      EXPECT_EQ(Platform::MapBlock(whole.mapping, row.offset, 1), nullptr) << row.what;
    }
  }

  struct Refused {
    std::uint64_t offset, length;
    const char* what;
  };
  const Refused refused[] = {
      {0, 0, "no bytes"},
      {0, fileSize + 1, "one byte past the end"},
      {3 * g, 124, "from the last unit, one byte past the end"},
      {4 * g, 1, "a unit past the end"},
      {~std::uint64_t{0} - g + 1, g, "near 2^64: the end must not wrap"},
  };
  for (Refused const& row : refused)
    EXPECT_EQ(Platform::MapBlock(whole.mapping, row.offset, row.length), nullptr) << row.what;
}

// A file past 4 GiB: sizes and offsets keep their high 32 bits. Sparse, so
// it takes a few pages on disk and no time to write.
TEST(PlatformFileMapping, ViewsPastFourGiB) {
  const std::uint64_t g = Platform::AllocationGranularity();
  const std::uint64_t fourGiB = std::uint64_t{1} << 32;
  const std::uint64_t fileSize = fourGiB + 2 * g + 77;
  TempFolder folder;
  fs::path path = folder.Path() / "large.bin";
  const PlatformTest::FilePieces pieces = {
      {fourGiB - 3, "<4G|"},           // across the 4 GiB mark
      {fourGiB + g + 1, "unit above"}, // inside the unit above the mark
      {fileSize - 4, "end>"},          // the last bytes
  };
  std::string why = PlatformTest::MakeSparseFile(path, fileSize, pieces);
  if (!why.empty())
    GTEST_SKIP() << why;

  MappedWhole whole(path);
  ASSERT_EQ(whole.file.state, Platform::FileHandle::Open);
  EXPECT_EQ(Platform::OpenFileSize(whole.file), fileSize);
  ASSERT_FALSE(whole.mapping.IsNull());

  struct Row {
    std::uint64_t blockStart, length;
    const char* what;
  };
  const Row rows[] = {
      {fourGiB - g, 2 * g, "a block across the mark"},
      {fourGiB, fileSize - fourGiB, "from the mark to the end"},
      {fourGiB + g, g + 77, "the last unit"},
      {0, g, "the first unit, high bits clear"},
  };
  for (Row const& row : rows) {
    const std::uint8_t* block = Platform::MapBlock(whole.mapping, row.blockStart, row.length);
    ASSERT_NE(block, nullptr) << row.what;
    // The pieces where they were written, zeros in the holes.
    std::string expected(row.length, '\0');
    for (auto const& piece : pieces)
      for (std::uint64_t i = 0; i < piece.second.size(); ++i)
        if (piece.first + i >= row.blockStart && piece.first + i - row.blockStart < row.length)
          expected[piece.first + i - row.blockStart] = piece.second[i];
    const std::string seen(reinterpret_cast<const char*>(block), row.length);
    const std::size_t differs = seen.compare(expected) == 0 ? seen.size() : [&] {
      std::size_t i = 0;
      while (seen[i] == expected[i])
        ++i;
      return i;
    }();
    EXPECT_EQ(differs, seen.size())
        << row.what << ": the first wrong byte is at offset " << row.blockStart + differs;
    Platform::UnmapBlock(block, row.length);
  }
  EXPECT_EQ(Platform::MapBlock(whole.mapping, fourGiB + 2 * g, 78), nullptr) << "past the end";
}

// Names in the host's wide text reach the OS exactly: the native path is
// what the file system gave for the same name, and the file opens.
TEST(PlatformFileMapping, OpensNamesBeyondLatin1AndTheBasicPlane) {
  const char* names[] = {
      "20mmbox-\xC4\x8D\xC5\x99\xC5\xA1.stl",          // Czech, beyond Latin-1
      "\xE9\x83\xA8\xE5\x93\x81.stl",                  // CJK
      "part-\xF0\x9F\x98\x80.stl",                     // an emoji, beyond the BMP
      "\xF0\x90\x90\x80\xF0\x90\x90\xA8 \xC3\xA9.STL", // Deseret upper and lower, Latin-1
      "mixed \xF0\x9D\x94\xB8\xE2\x82\xAC\xC3\x9F\xF0\x9F\x8E\xA8", // no extension
  };
  TempFolder folder;
  for (const char* name : names) {
    fs::path path = folder.Path() / fs::u8path(name);
    const std::string bytes = std::string("content of ") + name;
    ASSERT_TRUE(PlatformTest::WriteFileBytes(path, bytes)) << name;
    EXPECT_EQ(Platform::NativePathOf(WidePathOf(path)), path.native()) << name;
    MappedWhole whole(path);
    ASSERT_EQ(whole.file.state, Platform::FileHandle::Open) << name;
    ASSERT_EQ(Platform::OpenFileSize(whole.file), bytes.size()) << name;
    const std::uint8_t* block = Platform::MapBlock(whole.mapping, 0, bytes.size());
    ASSERT_NE(block, nullptr) << name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), bytes.size()), bytes) << name;
    Platform::UnmapBlock(block, bytes.size());
  }
}

TEST(PlatformFileMapping, RefusesWhatIsNoFileWithContent) {
  TempFolder folder;
  fs::path empty = folder.Path() / "empty.stl";
  ASSERT_TRUE(PlatformTest::WriteFileBytes(empty, ""));
  fs::create_directory(folder.Path() / "folder.stl");
#if defined(_WIN32)
  const fs::path device = L"NUL";
#else
  const fs::path device = "/dev/null";
#endif

  struct Row {
    Platform::NativePath path;
    const char* what;
  };
  const Row rows[] = {
      {(folder.Path() / "absent.stl").native(), "a missing file"},
      {(folder.Path() / "absent" / "part.stl").native(), "a file in a missing folder"},
      {(folder.Path() / "folder.stl").native(), "a folder"},
      {device.native(), "the null device"},
      {empty.native() + Platform::NativePath(1, 0) + Platform::NativePath(2, 'x'),
       "a zero character: the part before it must not open"},
      {Platform::NativePath(), "an empty path"},
  };
  for (Row const& row : rows) {
    Platform::FileHandle file = Platform::OpenForReading(row.path);
    EXPECT_EQ(file.state, Platform::FileHandle::Invalid) << row.what;
    EXPECT_EQ(Platform::OpenFileSize(file), 0u) << row.what;
    EXPECT_TRUE(Platform::CreateReadOnlyMapping(file, 1).IsNull()) << row.what;
    Platform::CloseFile(file); // a handle that is not open is left alone
    EXPECT_EQ(file.state, Platform::FileHandle::Null) << row.what;
  }

  // An empty file opens, but gives no mapping.
  Platform::FileHandle file = Open(empty);
  ASSERT_EQ(file.state, Platform::FileHandle::Open);
  EXPECT_EQ(Platform::OpenFileSize(file), 0u);
  EXPECT_TRUE(Platform::CreateReadOnlyMapping(file, 0).IsNull());
  Platform::CloseFile(file);
  EXPECT_EQ(file.state, Platform::FileHandle::Null);
}

// Waits, a minute at most, for the file that the other process writes once
// it holds its file open.
bool AppearsWithinAMinute(fs::path const& path) {
  auto const giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > giveUp)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(PlatformFileMapping, OpenWhileAnotherProcessHasTheFileOpenForWriting) {
  TempFolder folder;
  ASSERT_TRUE(PlatformTest::WriteFileBytes(folder.Path() / "held.stl", "solid held"));
  OtherProcess writer(folder.Path(), {PlatformTest::kHoldForWriting, "held.stl"});
  ASSERT_TRUE(writer.Started());
  ASSERT_TRUE(AppearsWithinAMinute(folder.Path() / "held.stl.ready"));

  MappedWhole whole(folder.Path() / "held.stl");
  if (kWritersShutOut) {
    EXPECT_EQ(whole.file.state, Platform::FileHandle::Invalid);
  } else {
    ASSERT_EQ(whole.file.state, Platform::FileHandle::Open);
    EXPECT_FALSE(whole.mapping.IsNull());
  }
  PlatformTest::WriteFileBytes(folder.Path() / "held.stl.stop", "");
  EXPECT_EQ(writer.Wait(), 0);
}

TEST(PlatformFileMapping, OtherProcessesWhileTheFileIsOpen) {
  TempFolder folder;
  ASSERT_TRUE(PlatformTest::WriteFileBytes(folder.Path() / "open.stl", "solid open"));
  MappedWhole whole(folder.Path() / "open.stl");
  ASSERT_EQ(whole.file.state, Platform::FileHandle::Open);

  struct Row {
    const char* part;
    bool opens;
    const char* what;
  };
  const Row rows[] = {
      {PlatformTest::kTryReading, true, "another reader"},
      {PlatformTest::kTryWriting, !kWritersShutOut, "a writer"},
  };
  for (Row const& row : rows) {
    OtherProcess other(folder.Path(), {row.part, "open.stl"});
    ASSERT_TRUE(other.Started()) << row.what;
    EXPECT_EQ(other.Wait(), row.opens ? 0 : 1) << row.what;
  }
}

} // namespace

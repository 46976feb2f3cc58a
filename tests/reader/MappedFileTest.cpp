/*
 * Checks windowed memory mapping of files. A MappedFile is opened, given a window size and asked
 * for views at byte offsets. A MappedView holds one block until it is released, remapped or
 * destroyed, or until UnmapAll takes the block back, and LiveViewCount follows the blocks held.
 * Views refer back to their file, so the tests declare them after it and they are destroyed first.
 * The later tests turn to Open: the paths it must refuse and a name outside ASCII.
 */
#include "reader/MappedFile.h"

#include "reader/platform/FileMapping.h"
#include "tests/reader/ReaderTestSupport.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace {

using Orvex::UTF16String;
using Orvex::Stl::MappedFile;
using Orvex::Stl::MappedView;
using OrvexTest::TempDir;
using OrvexTest::TempFile;

// Byte i of the pattern file; not periodic in the page size.
std::uint8_t PatternByte(std::uint64_t i) {
  // i * 131 alone repeats after 256 bytes, so a view that is off by a whole page would still read
  // the right values. Over 4096 bytes i / 251 grows by 16 or 17, which makes such a shift show.
  return static_cast<std::uint8_t>((i * 131 + i / 251) & 0xFF);
}

std::string Pattern(std::uint64_t size) {
  std::string bytes(size, '\0');
  for (std::uint64_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>(PatternByte(i));
  return bytes;
}

UTF16String PathOf(std::string const& utf8) { return UTF16String(OrvexTest::Widen(utf8)); }

TEST(MappedFile, WindowStartsAtTheRequestedByte) {
  const std::uint64_t g = Orvex::Stl::Platform::AllocationGranularity();
  const std::uint64_t windowSize = 2 * g;
  // Three units and a bit, with a window of two: the early offsets get a full window, while the
  // later ones are cut short by the end of the file.
  const std::uint64_t fileSize = 3 * g + 123;
  TempFile file(Pattern(fileSize));
  MappedFile mapped;
  ASSERT_TRUE(mapped.Open(PathOf(file.Path())));
  EXPECT_EQ(mapped.FileSize(), fileSize);
  mapped.SetWindowSize(windowSize);

  const std::uint64_t offsets[] = {0, 1, g - 1, g, g + 5, 2 * g + 17, 3 * g, fileSize - 1};
  for (std::uint64_t offset : offsets) {
    // Local to the loop body, so its destructor gives the block back before the next offset, and
    // the count is 1 in each round.
    MappedView view;
    ASSERT_TRUE(mapped.MapWindow(offset, view)) << offset;
    // With g = 4096 the file has 12411 bytes and the window 8192. Offset 4101 aligns down to 4096,
    // so data is base + 5, and 8192 bytes are available because 8310 remain. Offset 8209 has only
    // 4202 bytes left and gets those.
    std::uint64_t aligned = offset - offset % g;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(view.base) % g, 0u) << offset;
    EXPECT_EQ(view.data, view.base + (offset - aligned)) << offset;
    // A whole window from the requested byte, however far it lies past the
    // aligned start.
    EXPECT_EQ(view.available, std::min(windowSize, fileSize - offset)) << offset;
    EXPECT_EQ(view.owner, &mapped);
    EXPECT_EQ(view.data[0], PatternByte(offset)) << offset;
    EXPECT_EQ(view.data[view.available - 1], PatternByte(offset + view.available - 1)) << offset;
    EXPECT_EQ(mapped.LiveViewCount(), 1u);
  }
  EXPECT_EQ(mapped.LiveViewCount(), 0u); // each view gave its block back
}

TEST(MappedFile, SmallFileIsOneWindow) {
  TempFile file(Pattern(100));
  MappedFile mapped;
  ASSERT_TRUE(mapped.Open(PathOf(file.Path())));
  mapped.SetWindowSize(Orvex::Stl::DefaultWindowSize());
  MappedView view;
  ASSERT_TRUE(mapped.MapWindow(0, view));
  EXPECT_EQ(view.data, view.base);
  // The window is clipped to the file, so this is the file size and not the window size.
  EXPECT_EQ(view.available, 100u);
}

TEST(MappedFile, OffsetAtOrPastTheEndMapsNothing) {
  TempFile file(Pattern(5000));
  MappedFile mapped;
  ASSERT_TRUE(mapped.Open(PathOf(file.Path())));
  mapped.SetWindowSize(2 * Orvex::Stl::Platform::AllocationGranularity());
  // The end itself, one byte past it, and the largest 64-bit value, to which adding a window size
  // would wrap round to a small number.
  for (std::uint64_t offset : {std::uint64_t{5000}, std::uint64_t{5001}, ~std::uint64_t{0}}) {
    MappedView view;
    EXPECT_FALSE(mapped.MapWindow(offset, view)) << offset;
    EXPECT_TRUE(view.IsEmpty());
    EXPECT_EQ(view.available, 0u);
    EXPECT_EQ(mapped.LiveViewCount(), 0u);
  }
}

TEST(MappedFile, RemappingAViewReplacesItsBlock) {
  const std::uint64_t g = Orvex::Stl::Platform::AllocationGranularity();
  TempFile file(Pattern(4 * g));
  MappedFile mapped;
  ASSERT_TRUE(mapped.Open(PathOf(file.Path())));
  mapped.SetWindowSize(2 * g);
  MappedView view;
  ASSERT_TRUE(mapped.MapWindow(0, view));
  // Mapping into a view that already holds a block gives the old block back, so the count stays at
  // 1.
  ASSERT_TRUE(mapped.MapWindow(g + 3, view));
  EXPECT_EQ(mapped.LiveViewCount(), 1u);
  EXPECT_EQ(view.data[0], PatternByte(g + 3));
  // A failed map still releases what the view held.
  EXPECT_FALSE(mapped.MapWindow(4 * g, view));
  EXPECT_TRUE(view.IsEmpty());
  EXPECT_EQ(mapped.LiveViewCount(), 0u);
  view.Release(); // releasing an empty view does nothing
  EXPECT_EQ(mapped.LiveViewCount(), 0u);
}

TEST(MappedFile, UnmapAllGivesBackEveryBlock) {
  const std::uint64_t g = Orvex::Stl::Platform::AllocationGranularity();
  TempFile file(Pattern(4 * g));
  MappedFile mapped;
  ASSERT_TRUE(mapped.Open(PathOf(file.Path())));
  mapped.SetWindowSize(2 * g);
  MappedView first, second, third;
  ASSERT_TRUE(mapped.MapWindow(0, first));
  ASSERT_TRUE(mapped.MapWindow(g, second));
  ASSERT_TRUE(mapped.MapWindow(0, third)); // the same block twice
  // Blocks are counted per view, so the two views of offset 0 count separately, and releasing one
  // must leave the other readable.
  EXPECT_EQ(mapped.LiveViewCount(), 3u);
  first.Release();
  EXPECT_EQ(mapped.LiveViewCount(), 2u);
  EXPECT_EQ(third.data[1], PatternByte(1)); // the other view of that block still reads
  mapped.UnmapAll();
  EXPECT_EQ(mapped.LiveViewCount(), 0u);
  // Views whose blocks UnmapAll gave back are inert.
  second.Release();
  third.Release();
  // Releasing after UnmapAll must not lower the count a second time.
  EXPECT_EQ(mapped.LiveViewCount(), 0u);
}

TEST(MappedFile, EmptyOrMissingFileDoesNotOpen) {
  TempFile empty("");
  MappedFile mappedEmpty;
  EXPECT_FALSE(mappedEmpty.Open(PathOf(empty.Path())));
  MappedView view;
  // Setting a window size is allowed without an open file, but there is still nothing to map.
  mappedEmpty.SetWindowSize(8192);
  EXPECT_FALSE(mappedEmpty.MapWindow(0, view));

  TempDir dir;
  MappedFile missing;
  EXPECT_FALSE(missing.Open(PathOf(dir.Path() + "/absent.stl")));
  EXPECT_FALSE(missing.Open(PathOf(dir.Path() + "/absent.stl"))); // a failed open stays failed

  // A zero byte in the wide path must not open the file its prefix names.
  TempFile real("abc");
  // If the path were passed on as a C string it would end at the zero and name real, which exists.
  std::wstring cut = OrvexTest::Widen(real.Path()) + std::wstring(1, L'\0') + L".other";
  MappedFile withZero;
  EXPECT_FALSE(withZero.Open(UTF16String(cut)));
}

TEST(MappedFile, OpensANonAsciiFileName) {
  TempDir dir;
  std::string path = dir.Path() + "/20mmbox-\xC4\x8D\xC5\x99\xC5\xA1.stl"; // "čřš"
  {
    // Created from the raw UTF-8 bytes, while Open gets the name by way of wide and UTF-16
    // strings; both must reach the same file.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("abc", out);
    std::fclose(out);
  }
  MappedFile mapped;
  ASSERT_TRUE(mapped.Open(PathOf(path)));
  EXPECT_EQ(mapped.FileSize(), 3u);
}

// Open in a thread of its own, so that a blocking open fails the test
// instead of hanging it.
bool OpensWithinSeconds(std::string const& path, bool& opened) {
  // Shared because the thread may outlive this call after a timeout. It holds its own copies of
  // the pointer and the path, and it is detached because joining would wait on the blocked open.
  auto promise = std::make_shared<std::promise<bool>>();
  std::future<bool> result = promise->get_future();
  std::thread([promise, path] {
    MappedFile mapped;
    promise->set_value(mapped.Open(PathOf(path)));
  }).detach();
  // On a timeout opened is left untouched; it holds the result of Open only when this function
  // returns true.
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    return false;
  opened = result.get();
  return true;
}

TEST(MappedFile, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  std::string fifo = dir.Path() + "/pipe.stl";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  std::string socketPath = dir.Path() + "/sock.stl";
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, to leave room for the terminating zero that the copy below includes.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Binding creates the socket's entry in the file system, which gives Open a path to try.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {dir.Path(), "directory (its size query would throw)"},
      {fifo, "FIFO without a writer: must not block"},
      {socketPath, "socket"},
      {"/dev/zero", "character device"},
  };
  for (Case const& row : cases) {
    // Starts as true, so that the check below passes only on a refusal that Open itself returned.
    bool opened = true;
    ASSERT_TRUE(OpensWithinSeconds(row.path, opened)) << row.why << ": Open blocked";
    EXPECT_FALSE(opened) << row.why;
  }
  ::close(sock);
}

} // namespace

// Paths that name something other than a readable regular file. Each gives
// the file object with its part and no mesh, and returns promptly: a read
// that blocks (a FIFO without a writer) is a failure, not a hang.

#include "tests/support/HostTree.h"
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvexTest {
namespace {

// Loads the path on another thread and fails when that takes longer than
// the guard. unblock, run after a timeout, must make the load return so the
// thread can be joined.
void ExpectPartWithoutMesh(
    std::string const& path, std::function<void()> const& unblock = [] {}) {
  std::future<HostView> load = std::async(std::launch::async, [&] { return LoadHostView(path); });
  if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << path << ": BeginProcess did not return within 20 s";
    unblock();
  }
  HostView view;
  ASSERT_NO_THROW(view = load.get()) << path;
  EXPECT_TRUE(view.hasFile) << path;
  EXPECT_FALSE(view.hasMesh) << path;
}

std::string SmallStl() {
  return BinaryStl({MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0})});
}

TEST(NotRegularFile, Directory) {
  TempDir folder;
  ExpectPartWithoutMesh(folder.Path());
  ExpectPartWithoutMesh(folder.Path() + "/");
}

TEST(NotRegularFile, FifoWithoutWriterDoesNotBlock) {
  TempDir folder;
  std::string fifo = folder.Path() + "/pipe.stl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening the FIFO for reading and writing never blocks, and closing it
  // gives a blocked reader its end of file.
  ExpectPartWithoutMesh(fifo, [&] {
    int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0)
      close(fd);
  });
}

TEST(NotRegularFile, DevZero) { ExpectPartWithoutMesh("/dev/zero"); }

TEST(NotRegularFile, DanglingSymbolicLink) {
  TempDir folder;
  std::string link = folder.Path() + "/dangling.stl";
  ASSERT_EQ(symlink((folder.Path() + "/missing.stl").c_str(), link.c_str()), 0);
  ExpectPartWithoutMesh(link);
}

TEST(NotRegularFile, MissingFile) {
  TempDir folder;
  ExpectPartWithoutMesh(folder.Path() + "/missing.stl");
}

TEST(NotRegularFile, WithoutReadPermission) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root reads every file";
  TempFile file(SmallStl());
  ASSERT_EQ(chmod(file.Path().c_str(), 0200), 0);
  ExpectPartWithoutMesh(file.Path());
}

// A link to a readable file is read like the file itself.
TEST(NotRegularFile, SymbolicLinkToAFileIsRead) {
  TempFile file(SmallStl());
  TempDir folder;
  std::string link = folder.Path() + "/link.stl";
  ASSERT_EQ(symlink(file.Path().c_str(), link.c_str()), 0);
  HostView view = LoadHostView(link);
  ASSERT_TRUE(view.hasMesh);
  EXPECT_EQ(view.polygonCount, 1u);
}

} // namespace
} // namespace OrvexTest

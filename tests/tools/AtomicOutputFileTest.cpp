#include "tools/orvex-stl/AtomicOutputFile.h"

#include "tests/support/TempFile.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvexToolTest {
namespace {

// What the current test does to a temporary file the moment it is created.
std::function<void(std::string const&)> tamperAtCreation;

} // namespace
} // namespace OrvexToolTest

// Replaces the tool's do-nothing hook for this test executable.
void OrvexTool::AfterTemporaryFileCreated(std::string const& temporaryPath) {
  if (OrvexToolTest::tamperAtCreation)
    OrvexToolTest::tamperAtCreation(temporaryPath);
}

namespace OrvexToolTest {
namespace {

using OrvexTest::ReadFileBytes;
using OrvexTest::TempDir;
using OrvexTool::AtomicOutputFile;

bool Exists(std::string const& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

TEST(AtomicOutputFileTest, StreamAndWriteFillOneFileThatAppearsOnCommit) {
  TempDir dir;
  std::string const out = dir.Path() + "/out.ply";
  std::string temporary;
  tamperAtCreation = [&](std::string const& path) { temporary = path; };
  AtomicOutputFile file(out);
  tamperAtCreation = nullptr;
  EXPECT_EQ(temporary.rfind(dir.Path() + "/.out.ply.partial-", 0), 0u) << temporary;
  file.Stream() << "header\n";
  EXPECT_TRUE(file.Write("body", 4));
  EXPECT_FALSE(Exists(out));
  file.Commit();
  EXPECT_EQ(ReadFileBytes(out), "header\nbody");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"out.ply"});
}

struct Tampering {
  const char* why;
  std::function<void(std::string const& temporary, std::string const& victim)> act;
};

// Someone with write access to the folder swaps the temporary file right
// after its creation, before the first write. The bytes must still go only
// to the file that was created, never through the name to the victim (its
// content and permissions stay as they were), and Commit must fail instead
// of publishing what now sits under the name.
TEST(AtomicOutputFileTest, ATemporaryFileSwappedAfterCreationNeitherRedirectsNorPublishes) {
  Tampering const cases[] = {
      {"replaced by a symbolic link to the victim",
       [](std::string const& temporary, std::string const& victim) {
         ASSERT_EQ(unlink(temporary.c_str()), 0);
         ASSERT_EQ(symlink(victim.c_str(), temporary.c_str()), 0) << std::strerror(errno);
       }},
      {"replaced by a hard link to the victim",
       [](std::string const& temporary, std::string const& victim) {
         ASSERT_EQ(unlink(temporary.c_str()), 0);
         ASSERT_EQ(link(victim.c_str(), temporary.c_str()), 0) << std::strerror(errno);
       }},
      {"removed", [](std::string const& temporary,
                     std::string const&) { ASSERT_EQ(unlink(temporary.c_str()), 0); }},
  };
  for (Tampering const& tampering : cases) {
    SCOPED_TRACE(tampering.why);
    TempDir dir, elsewhere;
    std::string const out = dir.Path() + "/out.ply";
    std::string const victim = elsewhere.Path() + "/victim";
    std::ofstream(victim, std::ios::binary) << "precious";
    // A mode no umask gives a new file, so a chmod through the name would show.
    ASSERT_EQ(chmod(victim.c_str(), 0640), 0);

    tamperAtCreation = [&](std::string const& temporary) { tampering.act(temporary, victim); };
    AtomicOutputFile file(out);
    tamperAtCreation = nullptr;
    file.Stream() << "what the export writes\n";
    file.Write("tail", 4);
    try {
      file.Commit();
      ADD_FAILURE() << "Commit published a swapped temporary file";
    } catch (std::runtime_error const& error) {
      EXPECT_NE(std::string(error.what()).find("cannot write " + out), std::string::npos)
          << error.what();
      EXPECT_NE(std::string(error.what()).find("replaced"), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    struct stat status {};
    ASSERT_EQ(stat(victim.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_FALSE(Exists(out));
  }
}

// Restores the file-size limit the test lowered.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  FileSizeLimit(FileSizeLimit const&) = delete;
  FileSizeLimit& operator=(FileSizeLimit const&) = delete;
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
  rlimit saved_{};
};

// A writer that hands over raw blocks (an image library's callback) learns
// of a failed write from Write, and Commit names the cause.
TEST(AtomicOutputFileTest, AFailedWriteIsReportedByWriteAndCommitNamesItsCause) {
  TempDir dir;
  std::string const out = dir.Path() + "/out.ply";
  AtomicOutputFile file(out);
  std::string const block(1 << 16, 'x');
  bool allWritten = true;
  {
    FileSizeLimit limit(4096);
    for (int i = 0; i < 4 && allWritten; ++i)
      allWritten = file.Write(block.data(), block.size());
  }
  EXPECT_FALSE(allWritten);
  try {
    file.Commit();
    ADD_FAILURE() << "Commit succeeded after a failed write";
  } catch (std::runtime_error const& error) {
    EXPECT_NE(std::string(error.what()).find(std::strerror(EFBIG)), std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

} // namespace
} // namespace OrvexToolTest

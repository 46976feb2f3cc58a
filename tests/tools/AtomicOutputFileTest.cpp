#include "tools/orvex-stl/output/AtomicOutputFile.h"

#include "tests/support/TempFile.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// Sets an environment variable for the scope, and removes it after.
class ScopedEnvironment {
public:
  ScopedEnvironment(char const* name, char const* value) : name_(name) { setenv(name, value, 1); }
  ScopedEnvironment(ScopedEnvironment const&) = delete;
  ScopedEnvironment& operator=(ScopedEnvironment const&) = delete;
  ~ScopedEnvironment() { unsetenv(name_); }

private:
  char const* name_;
};

// Both kinds of temporary file: the anonymous one is nowhere in the folder
// until Commit; the named one sits there under a short name of its own,
// whatever the length of the final name.
TEST(AtomicOutputFileTest, StreamAndWriteFillOneFileThatAppearsOnCommit) {
  for (bool const named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "anonymous temporary file");
    std::optional<ScopedEnvironment> namedTemporary;
    if (named)
      namedTemporary.emplace("ORVEX_STL_NAMED_TEMPORARY", "1");
    TempDir dir;
    std::string const name = std::string(251, 'n') + ".ply"; // the longest name there is
    std::string const out = dir.Path() + "/" + name;
    std::string temporary;
    tamperAtCreation = [&](std::string const& path) { temporary = path; };
    AtomicOutputFile file(out);
    tamperAtCreation = nullptr;
    file.Stream() << "header\n";
    EXPECT_TRUE(file.Write("body", 4));
    if (named) {
      EXPECT_EQ(temporary.rfind(dir.Path() + "/.orvex-stl-", 0), 0u) << temporary;
      EXPECT_EQ(FolderEntries(dir.Path()),
                std::vector<std::string>{temporary.substr(dir.Path().size() + 1)});
    } else {
      EXPECT_EQ(temporary, "");
      EXPECT_TRUE(FolderEntries(dir.Path()).empty());
    }
    file.Commit();
    EXPECT_EQ(ReadFileBytes(out), "header\nbody");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{name});
    EXPECT_TRUE(file.Notes().empty());
  }
}

struct Tampering {
  const char* why;
  std::function<void(std::string const& temporary, std::string const& victim)> act;
};

// Someone with write access to the folder swaps a named temporary file
// right after its creation, before the first write. The bytes must still go
// only to the file that was created, never through the name to the victim
// (its content and permissions stay as they were), and Commit must fail
// instead of publishing what now sits under the name.
TEST(AtomicOutputFileTest, ATemporaryFileSwappedAfterCreationNeitherRedirectsNorPublishes) {
  ScopedEnvironment namedTemporary("ORVEX_STL_NAMED_TEMPORARY", "1");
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

// An access or default ACL in the kernel's extended-attribute form: owner
// rw-, user nobody rw-, group r--, mask rw-, others r--.
std::string AclGrantingNobody() {
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  constexpr std::uint32_t kNoId = ~0u;
  Entry const entries[] = {
      {0x01, 6, kNoId}, {0x02, 6, 65534}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 4, kNoId}};
  std::uint32_t const version = 2;
  std::string bytes(reinterpret_cast<char const*>(&version), sizeof version);
  for (Entry const& entry : entries) {
    bytes.append(reinterpret_cast<char const*>(&entry.tag), 2);
    bytes.append(reinterpret_cast<char const*>(&entry.perm), 2);
    bytes.append(reinterpret_cast<char const*>(&entry.id), 4);
  }
  return bytes;
}

// The value of an extended attribute, or nullopt when the file has none.
std::optional<std::string> Attribute(std::string const& path, char const* name) {
  char value[1024];
  ssize_t const size = getxattr(path.c_str(), name, value, sizeof value);
  if (size < 0)
    return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

// The replacing file gets the old one's ACL and extended attributes, and
// loses an ACL the folder's default ACL gave it when the old file had none.
TEST(AtomicOutputFileTest, AReplacedFileKeepsItsAclAndExtendedAttributes) {
  std::string const acl = AclGrantingNobody();
  TempDir dir;
  std::string const out = dir.Path() + "/out.ply";
  std::ofstream(out) << "old";
  ASSERT_EQ(chmod(out.c_str(), 0640), 0);
  if (setxattr(out.c_str(), "user.origin", "scanner", 7, 0) != 0 ||
      setxattr(out.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes or ACLs: "
                 << std::strerror(errno);
  struct stat before {};
  ASSERT_EQ(stat(out.c_str(), &before), 0);
  for (bool const named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "anonymous temporary file");
    std::optional<ScopedEnvironment> namedTemporary;
    if (named)
      namedTemporary.emplace("ORVEX_STL_NAMED_TEMPORARY", "1");
    AtomicOutputFile file(out);
    file.Stream() << "new";
    file.Commit();
    EXPECT_EQ(ReadFileBytes(out), "new");
    EXPECT_EQ(Attribute(out, "user.origin"), std::optional<std::string>("scanner"));
    EXPECT_EQ(Attribute(out, "system.posix_acl_access"), std::optional<std::string>(acl));
    struct stat after {};
    ASSERT_EQ(stat(out.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_TRUE(file.Notes().empty());
  }

  // The folder's default ACL reaches a new file, not one that replaces a file without ACL.
  ASSERT_EQ(setxattr(dir.Path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
  ASSERT_EQ(removexattr(out.c_str(), "system.posix_acl_access"), 0);
  ASSERT_EQ(chmod(out.c_str(), 0600), 0);
  for (std::string const& path : {out, dir.Path() + "/new.ply"}) {
    AtomicOutputFile file(path);
    file.Stream() << "new";
    file.Commit();
  }
  EXPECT_EQ(Attribute(out, "system.posix_acl_access"), std::nullopt);
  struct stat after {};
  ASSERT_EQ(stat(out.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_NE(Attribute(dir.Path() + "/new.ply", "system.posix_acl_access"), std::nullopt);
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

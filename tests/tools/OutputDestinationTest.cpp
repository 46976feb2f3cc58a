#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/Solids.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/ToolTest.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace OrvexToolTest {
namespace {

using OrvexTest::AsciiStl;

namespace fs = boost::filesystem;

class OutputDestinationTest : public ToolTest {};

// The unprivileged user a test run as root writes as, so that write
// protection applies to the writer.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

bool RunningAsRoot() { return geteuid() == 0; }

std::string const& InputBytes() {
  static std::string const bytes = AsciiStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
  return bytes;
}

void WriteBytes(std::string const& path, std::string const& bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
}

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

// A relative path of exactly 4080 bytes: folders of 200 bytes, then a file
// name that makes up the rest.
std::string const& LongPath() {
  static std::string const path = [] {
    std::string folders;
    while (4080 - folders.size() > 255) // the rest must fit in one name
      folders += Repeat('d', 200) + "/";
    return folders + Repeat('f', 4080 - folders.size() - 4) + ".ply";
  }();
  return path;
}

std::string const kLongName = Repeat('n', 246) + ".ply"; // 250 bytes

// What a path of the case's folder holds after the run.
enum class Holds {
  OldBytes, // what was there before: "old\n"
  Input,    // the STL input, unchanged
  Export,   // the exported PLY
  Fifo,     // still a FIFO
  Link,     // still a symbolic link, with the same text
};

struct PathAfter {
  std::string path; // relative to the case's folder
  Holds holds;
  unsigned mode = 0;       // permission bits, checked unless 0
  uid_t owner = ~0u;       // checked unless ~0u
  std::string linkTo = {}; // Holds::Link: the link's text
};

enum class Writer {
  Self,
  Unprivileged, // nobody when the test runs as root; else the test's own user
  Root,         // the row runs only when the test runs as root
};

struct DestinationCase {
  const char* why;
  Writer writer;
  // Makes the destination (and what it leads to) in the case's folder,
  // which already holds the input in.stl.
  std::function<void(std::string const& folder)> make;
  std::vector<std::string> args; // after "export"; the tool runs in the folder
  int exitCode;
  // Texts the tool must print: on standard output with status 0, on
  // standard error otherwise. With status 0 and no "note:" among them, the
  // tool must print no note.
  std::vector<std::string> said;
  std::vector<PathAfter> after;
  std::vector<std::string> entries; // the folder's names afterwards: no temporary file left
  const char* shellBefore = "";     // run in the same shell before the tool
};

// The bytes of a file below an open folder (the path may be longer than
// the folder's own path allows).
std::string ReadBelow(int folder, std::string const& path) {
  int const fd = openat(folder, path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return "(cannot open: " + std::string(std::strerror(errno)) + ")";
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return bytes;
}

void ExpectPathAfter(int folder, PathAfter const& expected) {
  SCOPED_TRACE(expected.path.substr(0, 60));
  char const* const path = expected.path.c_str();
  struct stat status {};
  ASSERT_EQ(fstatat(folder, path, &status, AT_SYMLINK_NOFOLLOW), 0) << std::strerror(errno);
  switch (expected.holds) {
  case Holds::Link: {
    ASSERT_TRUE(S_ISLNK(status.st_mode));
    char text[256] = {};
    ASSERT_GT(readlinkat(folder, path, text, sizeof text - 1), 0);
    EXPECT_EQ(std::string(text), expected.linkTo);
    return;
  }
  case Holds::Fifo:
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    return;
  case Holds::OldBytes:
    EXPECT_EQ(ReadBelow(folder, path), "old\n");
    break;
  case Holds::Input:
    EXPECT_EQ(ReadBelow(folder, path), InputBytes());
    break;
  case Holds::Export:
    EXPECT_EQ(ReadBelow(folder, path).rfind("ply\nformat binary_little_endian 1.0\n", 0), 0u);
    break;
  }
  EXPECT_TRUE(S_ISREG(status.st_mode));
  if (expected.mode != 0) {
    EXPECT_EQ(status.st_mode & 07777, expected.mode);
  }
  if (expected.owner != ~0u) {
    EXPECT_EQ(status.st_uid, expected.owner);
  }
}

std::vector<DestinationCase> DestinationCases() {
  auto oldFile = [](std::string name, mode_t mode) {
    return [name, mode](std::string const& d) { WriteBytes(d + "/" + name, "old\n", mode); };
  };
  auto inputAs = [](std::string name) {
    return [name](std::string const& d) { WriteBytes(d + "/" + name, InputBytes(), 0644); };
  };
  std::vector<std::string> const toOut = {"in.stl", "-o", "out.ply"};
  std::string const wrote = "wrote out.ply: 8 vertices, 12 polygons, no colour";
  return {
      {"a file of mode 0600",
       Writer::Self,
       oldFile("out.ply", 0600),
       toOut,
       0,
       {wrote},
       {{"out.ply", Holds::Export, 0600}},
       {"in.stl", "out.ply"}},
      {"a file of mode 0444, the writer unprivileged",
       Writer::Unprivileged,
       oldFile("out.ply", 0444),
       toOut,
       1,
       {"orvex-stl: cannot write out.ply: it is write-protected for you (mode 0444); --force "
        "replaces it\n"},
       {{"out.ply", Holds::OldBytes, 0444}},
       {"in.stl", "out.ply"}},
      {"a file of mode 0444, the writer unprivileged, with --force",
       Writer::Unprivileged,
       oldFile("out.ply", 0444),
       {"in.stl", "-o", "out.ply", "--force"},
       0,
       {wrote},
       {{"out.ply", Holds::Export, 0444}},
       {"in.stl", "out.ply"}},
      {"a file of mode 0444, the writer root, who may write it in place",
       Writer::Root,
       oldFile("out.ply", 0444),
       toOut,
       0,
       {wrote},
       {{"out.ply", Holds::Export, 0444, 0}},
       {"in.stl", "out.ply"}},
      {"another user's file, the writer root",
       Writer::Root,
       [](std::string const& d) {
         WriteBytes(d + "/out.ply", "old\n", 0640);
         EXPECT_EQ(chown((d + "/out.ply").c_str(), kNobody, kNoGroup), 0);
       },
       toOut,
       0,
       {wrote},
       {{"out.ply", Holds::Export, 0640, kNobody}},
       {"in.stl", "out.ply"}},
      {"a symbolic link to a file in another folder",
       Writer::Self,
       [](std::string const& d) {
         fs::create_directory(d + "/elsewhere");
         WriteBytes(d + "/elsewhere/target.ply", "old\n", 0640);
         EXPECT_EQ(symlink("elsewhere/target.ply", (d + "/out.ply").c_str()), 0);
       },
       toOut,
       0,
       {wrote, "\nnote: out.ply is a symbolic link: wrote the file it names, "
               "elsewhere/target.ply; the link is unchanged\n"},
       {{"out.ply", Holds::Link, 0, ~0u, "elsewhere/target.ply"},
        {"elsewhere/target.ply", Holds::Export, 0640}},
       {"elsewhere", "in.stl", "out.ply"}},
      {"a dangling symbolic link",
       Writer::Self,
       [](std::string const& d) {
         fs::create_directory(d + "/elsewhere");
         EXPECT_EQ(symlink("elsewhere/absent.ply", (d + "/out.ply").c_str()), 0);
       },
       toOut,
       0,
       {wrote, "\nnote: out.ply is a symbolic link to elsewhere/absent.ply, which did not "
               "exist: created it; the link is unchanged\n"},
       {{"out.ply", Holds::Link, 0, ~0u, "elsewhere/absent.ply"},
        {"elsewhere/absent.ply", Holds::Export, 0644}},
       {"elsewhere", "in.stl", "out.ply"}},
      {"a symbolic link to a character device",
       Writer::Self,
       [](std::string const& d) { EXPECT_EQ(symlink("/dev/null", (d + "/out.ply").c_str()), 0); },
       toOut,
       0,
       {wrote,
        "\nnote: out.ply is a symbolic link: wrote the file it names, /dev/null; the link is "
        "unchanged\nnote: out.ply is a character device: written directly, without a "
        "temporary file\n"},
       {{"out.ply", Holds::Link, 0, ~0u, "/dev/null"}},
       {"in.stl", "out.ply"}},
      {"a file with another name (a hard link)",
       Writer::Self,
       [](std::string const& d) {
         WriteBytes(d + "/out.ply", "old\n", 0600);
         EXPECT_EQ(link((d + "/out.ply").c_str(), (d + "/other.ply").c_str()), 0);
       },
       toOut,
       0,
       {wrote, "\nnote: out.ply had 1 other name (a hard link), which keeps the old content\n"},
       {{"out.ply", Holds::Export, 0600}, {"other.ply", Holds::OldBytes, 0600}},
       {"in.stl", "other.ply", "out.ply"}},
      {"a FIFO with a reader",
       Writer::Self,
       [](std::string const& d) { EXPECT_EQ(mkfifo((d + "/out.ply").c_str(), 0644), 0); },
       toOut,
       0,
       {wrote, "\nnote: out.ply is a FIFO: written directly, without a temporary file\n"},
       {{"out.ply", Holds::Fifo}, {"got", Holds::Export}},
       {"got", "in.stl", "out.ply"},
       "timeout 30 cat out.ply >got &"},
      {"a file whose name is 250 bytes long",
       Writer::Self,
       oldFile(kLongName, 0640),
       {"in.stl", "-o", kLongName},
       0,
       {"wrote " + kLongName + ": 8 vertices"},
       {{kLongName, Holds::Export, 0640}},
       {"in.stl", kLongName}},
      {"a new file whose path is 4080 bytes long",
       Writer::Self,
       [](std::string const& d) {
         fs::create_directories(fs::path(d + "/" + LongPath()).parent_path());
       },
       {"in.stl", "-o", LongPath()},
       0,
       {"wrote " + LongPath() + ": 8 vertices"},
       {{LongPath(), Holds::Export, 0644}},
       {Repeat('d', 200), "in.stl"}},
      {"./link/../in.ply, where link leads to another folder, names another file",
       Writer::Self,
       [inputAs](std::string const& d) {
         inputAs("in.ply")(d);
         fs::create_directories(d + "/elsewhere/sub");
         EXPECT_EQ(symlink("elsewhere/sub", (d + "/link").c_str()), 0);
       },
       {"in.ply", "-o", "./link/../in.ply"},
       0,
       {"wrote ./link/../in.ply: 8 vertices"},
       {{"in.ply", Holds::Input}, {"elsewhere/in.ply", Holds::Export}},
       {"elsewhere", "in.ply", "in.stl", "link"}},
      {"a symbolic link to the input",
       Writer::Self,
       [inputAs](std::string const& d) {
         inputAs("in.ply")(d);
         EXPECT_EQ(symlink("in.ply", (d + "/out.ply").c_str()), 0);
       },
       {"in.ply", "-o", "out.ply"},
       1,
       {"orvex-stl: refusing to export 'in.ply' over itself ('out.ply')\n"},
       {{"in.ply", Holds::Input}, {"out.ply", Holds::Link, 0, ~0u, "in.ply"}},
       {"in.ply", "in.stl", "out.ply"}},
      {"a hard link to the input",
       Writer::Self,
       [inputAs](std::string const& d) {
         inputAs("in.ply")(d);
         EXPECT_EQ(link((d + "/in.ply").c_str(), (d + "/out.ply").c_str()), 0);
       },
       {"in.ply", "-o", "out.ply"},
       1,
       {"orvex-stl: refusing to export 'in.ply' over itself ('out.ply')\n"},
       {{"in.ply", Holds::Input}, {"out.ply", Holds::Input}},
       {"in.ply", "in.stl", "out.ply"}},
  };
}

// Every kind of destination an export can meet: what it says, what the
// destination and the files it leads to hold afterwards, and that nothing
// else was left in the folder.
TEST_F(OutputDestinationTest, EachKindOfDestinationIsWrittenAsItsKindWants) {
  // Folders an unprivileged writer can reach.
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  int row = 0;
  for (DestinationCase const& c : DestinationCases()) {
    SCOPED_TRACE(c.why);
    if (c.writer == Writer::Root && !RunningAsRoot())
      continue;
    std::string const folder = Out("case" + std::to_string(++row));
    fs::create_directory(folder);
    WriteBytes(folder + "/in.stl", InputBytes(), 0644);
    c.make(folder);
    std::string writer;
    if (c.writer == Writer::Unprivileged && RunningAsRoot()) {
      writer = "setpriv --reuid=" + std::to_string(kNobody) +
               " --regid=" + std::to_string(kNoGroup) + " --clear-groups ";
      ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
      for (fs::directory_entry const& entry : fs::directory_iterator(folder))
        ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNoGroup), 0);
      ASSERT_EQ(lchown(folder.c_str(), kNobody, kNoGroup), 0);
    }
    std::string command = "cd " + ShellQuote(folder) + " && umask 022 || exit 99\n" +
                          c.shellBefore + " " + writer + ShellQuote(ToolPath()) + " export";
    for (std::string const& arg : c.args)
      command += " " + ShellQuote(arg);
    ProcessResult const result = RunShell(command + "; status=$?; wait; exit $status");

    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    std::string const& said = c.exitCode == 0 ? result.out : result.err;
    bool notesExpected = false;
    for (std::string const& text : c.said) {
      EXPECT_NE(said.find(text), std::string::npos) << text << "\nin:\n" << said;
      notesExpected = notesExpected || text.find("note:") != std::string::npos;
    }
    if (c.exitCode == 0 && !notesExpected) {
      EXPECT_EQ(result.out.find("note:"), std::string::npos) << result.out;
    }
    int const folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderDescriptor, 0);
    for (PathAfter const& expected : c.after)
      ExpectPathAfter(folderDescriptor, expected);
    close(folderDescriptor);
    EXPECT_EQ(FolderEntries(folder), c.entries);
  }
}

} // namespace
} // namespace OrvexToolTest

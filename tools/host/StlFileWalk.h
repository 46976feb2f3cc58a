#pragma once

#include <optional>
#include <string>
#include <vector>

namespace OrvexHost {

// One entry of a walk: a file to read, or a folder the walk could not read.
struct ListedFile {
  std::string path; // as given, or the folder given joined with the names under it
  // Set for a folder that could not be read: "cannot read the folder: ...".
  std::optional<std::string> folderError;
};

// What a list of paths names: a folder stands for the entries under it, at
// any depth, whose names end in .stl (in any case) and that are not folders
// themselves (regular files, and also links that lead nowhere, FIFOs and
// the like, so that what cannot be read is seen rather than skipped), sorted
// by path; any other path is one file, as given. Links to folders are
// followed, and each folder (by device and inode) is entered once, so a link
// back up the tree neither loops nor repeats files. Never throws for what
// the file system does: a folder that cannot be read is an entry with its
// reason.
std::vector<ListedFile> ListStlFiles(std::vector<std::string> const& paths);

// Whether the path names a folder (through links).
bool IsFolder(std::string const& path);

} // namespace OrvexHost

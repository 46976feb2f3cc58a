/*
 * Expands a list of paths into the files to read. ListStlFiles keeps the order of the given paths
 * and gives each folder a FolderWalk of its own, which recurses and adds both files and unreadable
 * folders to the list it was handed. That list is then sorted and moved onto the result.
 */
#include "tools/host/StlFileWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace OrvexHost {

namespace {

bool HasStlExtension(std::string const& name) {
  if (name.size() < 4)
    return false;
  std::string extension = name.substr(name.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return extension == ".stl";
}

using FolderKey = std::pair<dev_t, ino_t>;

class FolderWalk {
public:
  explicit FolderWalk(std::vector<ListedFile>& found) : found_(found) {}

  // Enters the folder unless it was entered before, and lists what is under it.
  void Enter(std::string const& folder, struct stat const& info) {
    if (!entered_.insert({info.st_dev, info.st_ino}).second)
      return;
    DIR* const dir = opendir(folder.c_str());
    if (dir == nullptr) {
      found_.push_back({folder, std::string("cannot read the folder: ") + std::strerror(errno)});
      return;
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    while (dirent const* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..")
        names.push_back(std::move(name));
      errno = 0;
    }
    int const readError = errno;
    // Closed before any subfolder is entered, so a deep tree holds one folder open at a time.
    // Names read before an error are still walked.
    closedir(dir);
    if (readError != 0)
      found_.push_back(
          {folder, std::string("cannot read the folder: ") + std::strerror(readError)});
    // A folder reachable by several paths is listed under the first one reached; sorting makes
    // that choice independent of readdir's order.
    std::sort(names.begin(), names.end());
    std::string const prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (std::string const& name : names) {
      std::string const path = prefix + name;
      struct stat target {};
      // stat follows links: a link to a folder is walked as that folder.
      if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        Enter(path, target);
      else if (HasStlExtension(name))
        found_.push_back({path, std::nullopt});
    }
  }

private:
  std::vector<ListedFile>& found_;
  std::set<FolderKey> entered_;
};

} // namespace

bool IsFolder(std::string const& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<ListedFile> ListStlFiles(std::vector<std::string> const& paths) {
  std::vector<ListedFile> files;
  for (std::string const& path : paths) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      files.push_back({path, std::nullopt});
      continue;
    }
    std::vector<ListedFile> under;
    // A fresh walk per path, so a folder given twice is listed twice.
    FolderWalk(under).Enter(path, info);
    // Walking by name is not yet path order: folder a comes before a.stl, but a/x.stl sorts after
    // a.stl because '.' is below '/'.
    std::stable_sort(under.begin(), under.end(),
                     [](ListedFile const& a, ListedFile const& b) { return a.path < b.path; });
    files.insert(files.end(), std::make_move_iterator(under.begin()),
                 std::make_move_iterator(under.end()));
  }
  return files;
}

} // namespace OrvexHost

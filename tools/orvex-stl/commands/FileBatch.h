#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace OrvexTool {

// The files to read for paths given on the command line, as
// OrvexHost::ListStlFiles finds them. Throws std::runtime_error naming a
// folder that cannot be walked or holds no such file.
std::vector<std::string> FilesToRead(std::vector<std::string> const& paths);

// Whether the paths ask for several files: more than one, or a folder.
bool NamesSeveralFiles(std::vector<std::string> const& paths);

// Runs readFile for every file, `jobs` files at once on threads of its own
// (1: one after another on the calling thread). Each file's output and
// errors are kept apart and written to `out` and `err` in the order of the
// files as soon as it and every file before it are done, so the output is
// the same for any number of jobs. Returns each file's exit status, in
// file order.
using FileRun = std::function<int(std::string const& file, std::ostream& out, std::ostream& err)>;
std::vector<int> RunForEachFile(std::vector<std::string> const& files, int jobs,
                                FileRun const& readFile, std::ostream& out, std::ostream& err);

// The same over `count` items, each named by its position.
using ItemRun = std::function<int(std::size_t item, std::ostream& out, std::ostream& err)>;
std::vector<int> RunForEachItem(std::size_t count, int jobs, ItemRun const& readItem,
                                std::ostream& out, std::ostream& err);

} // namespace OrvexTool

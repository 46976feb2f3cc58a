#include "tools/orvex-stl/commands/FileBatch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace OrvexTool {

namespace {

namespace fs = std::filesystem;

bool IsFolder(std::string const& path) {
  std::error_code error;
  return fs::is_directory(fs::path(path), error);
}

bool HasStlExtension(fs::path const& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return extension == ".stl";
}

std::vector<std::string> StlFilesUnder(std::string const& folder) {
  std::vector<std::string> files;
  std::error_code error;
  fs::recursive_directory_iterator walk(fs::path(folder), error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    std::error_code typeError;
    if (walk->is_regular_file(typeError) && HasStlExtension(walk->path()))
      files.push_back(walk->path().string());
  }
  if (error)
    throw std::runtime_error(folder + ": cannot read the folder: " + error.message());
  if (files.empty())
    throw std::runtime_error(folder + ": no .stl file under this folder");
  std::sort(files.begin(), files.end());
  return files;
}

// One file's results, handed from the thread that read it to the writer.
struct Slot {
  bool done = false;
  int status = 0;
  std::string out;
  std::string err;
};

} // namespace

bool NamesSeveralFiles(std::vector<std::string> const& paths) {
  return paths.size() > 1 || (paths.size() == 1 && IsFolder(paths[0]));
}

std::vector<std::string> FilesToRead(std::vector<std::string> const& paths) {
  std::vector<std::string> files;
  for (std::string const& path : paths) {
    if (!IsFolder(path)) {
      files.push_back(path);
      continue;
    }
    std::vector<std::string> const under = StlFilesUnder(path);
    files.insert(files.end(), under.begin(), under.end());
  }
  return files;
}

std::vector<int> RunForEachFile(std::vector<std::string> const& files, int jobs,
                                FileRun const& readFile, std::ostream& out, std::ostream& err) {
  std::vector<Slot> slots(files.size());
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};

  auto read = [&](std::size_t index) {
    std::ostringstream fileOut;
    std::ostringstream fileErr;
    int const status = readFile(files[index], fileOut, fileErr);
    std::lock_guard<std::mutex> lock(mutex);
    slots[index].status = status;
    slots[index].out = fileOut.str();
    slots[index].err = fileErr.str();
    slots[index].done = true;
    finished.notify_all();
  };
  auto work = [&] {
    for (std::size_t index = next++; index < files.size(); index = next++)
      read(index);
  };

  std::size_t const threadCount =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), files.size());
  std::vector<std::thread> threads;
  if (threadCount > 1)
    for (std::size_t t = 0; t < threadCount; ++t)
      threads.emplace_back(work);

  std::vector<int> statuses(files.size(), 0);
  for (std::size_t index = 0; index < files.size(); ++index) {
    if (threads.empty())
      read(index);
    Slot slot;
    {
      std::unique_lock<std::mutex> lock(mutex);
      finished.wait(lock, [&] { return slots[index].done; });
      slot = std::move(slots[index]);
    }
    out << slot.out;
    out.flush();
    err << slot.err;
    err.flush();
    statuses[index] = slot.status;
  }
  for (std::thread& thread : threads)
    thread.join();
  return statuses;
}

} // namespace OrvexTool

/*
 * Runs a reading function over many files and writes the results in input order, whatever order
 * they finish in. Worker threads take positions from a shared counter and leave their text in one
 * slot per item; the calling thread waits for the slots in turn and is the only one to touch the
 * real streams. The mutex guards the slots.
 */
#include "tools/orvex-stl/commands/FileBatch.h"

#include "tools/host/StlFileWalk.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace OrvexTool {

namespace {

// One file's results, handed from the thread that read it to the writer.
struct Slot {
  // Set last, under the mutex; the writer waits for it before it takes the other fields.
  bool done = false;
  int status = 0;
  std::string out;
  std::string err;
};

} // namespace

// A folder counts as several even when it holds a single file.
bool NamesSeveralFiles(std::vector<std::string> const& paths) {
  return paths.size() > 1 || (paths.size() == 1 && OrvexHost::IsFolder(paths[0]));
}

std::vector<std::string> FilesToRead(std::vector<std::string> const& paths) {
  std::vector<std::string> files;
  for (std::string const& path : paths) {
    // Each path is listed on its own so that the error can name the one without files. A file
    // reached through two paths is read twice.
    std::vector<OrvexHost::ListedFile> const listed = OrvexHost::ListStlFiles({path});
    for (OrvexHost::ListedFile const& file : listed) {
      if (file.folderError)
        throw std::runtime_error(file.path + ": " + *file.folderError);
      files.push_back(file.path);
    }
    if (listed.empty())
      throw std::runtime_error(path + ": no .stl file under this folder");
  }
  return files;
}

std::vector<int> RunForEachFile(std::vector<std::string> const& files, int jobs,
                                FileRun const& readFile, std::ostream& out, std::ostream& err) {
  return RunForEachItem(
      files.size(), jobs,
      [&](std::size_t index, std::ostream& fileOut, std::ostream& fileErr) {
        return readFile(files[index], fileOut, fileErr);
      },
      out, err);
}

std::vector<int> RunForEachItem(std::size_t count, int jobs, ItemRun const& readItem,
                                std::ostream& out, std::ostream& err) {
  std::vector<Slot> slots(count);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};

  auto read = [&](std::size_t index) {
    // Reading goes on without the lock; only the handover of the finished text holds it.
    std::ostringstream fileOut;
    std::ostringstream fileErr;
    int const status = readItem(index, fileOut, fileErr);
    std::lock_guard<std::mutex> lock(mutex);
    slots[index].status = status;
    slots[index].out = fileOut.str();
    slots[index].err = fileErr.str();
    slots[index].done = true;
    finished.notify_all();
  };
  auto work = [&] {
    // The atomic increment gives each index to one thread only.
    for (std::size_t index = next++; index < count; index = next++)
      read(index);
  };

  // Jobs below 1 count as 1, and there are never more threads than items: 8 jobs for 3 files start
  // 3.
  std::size_t const threadCount =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), count);
  std::vector<std::thread> threads;
  if (threadCount > 1)
    for (std::size_t t = 0; t < threadCount; ++t)
      threads.emplace_back(work);

  std::vector<int> statuses(count, 0);
  for (std::size_t index = 0; index < count; ++index) {
    // Without threads the item is read here, so the wait below returns at once.
    if (threads.empty())
      read(index);
    Slot slot;
    {
      std::unique_lock<std::mutex> lock(mutex);
      finished.wait(lock, [&] { return slots[index].done; });
      // Moving the slot out frees its text early and lets the slow writing happen outside the
      // lock.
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

#include "memory/PrefaultPages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

using Orvex::Stl::Platform::kPrefaultMinimumBytes;
using Orvex::Stl::Platform::PrefaultPages;

// Prefaulting is a hint: whatever the range (null, small, unaligned, or
// holding data already), the memory reads back as it was written.
TEST(PrefaultPagesTest, LeavesContentsAsTheyWere) {
  std::size_t const bytes = kPrefaultMinimumBytes * 2 + 123;
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[bytes]);
  for (std::size_t i = 0; i < bytes; ++i)
    buffer[i] = static_cast<std::uint8_t>(i * 7 + 1);

  PrefaultPages(nullptr, bytes);
  PrefaultPages(buffer.get() + 1, 100);
  PrefaultPages(buffer.get() + 1, bytes - 1);
  PrefaultPages(buffer.get(), bytes);

  std::size_t changed = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    changed += buffer[i] != static_cast<std::uint8_t>(i * 7 + 1);
  EXPECT_EQ(changed, 0u);
}

#if defined(__linux__)
#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

// Fresh anonymous pages, which the system maps in only when they are
// touched, with huge pages off so that one page is mapped at a time.
class FreshPages {
public:
  explicit FreshPages(std::size_t count)
      : pageBytes_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))), count_(count) {
    void* base = ::mmap(nullptr, count_ * pageBytes_, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = base == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(base);
    if (base_ != nullptr)
      (void)::madvise(base_, count_ * pageBytes_, MADV_NOHUGEPAGE);
  }
  ~FreshPages() {
    if (base_ != nullptr)
      ::munmap(base_, count_ * pageBytes_);
  }
  FreshPages(FreshPages const&) = delete;
  FreshPages& operator=(FreshPages const&) = delete;

  std::uint8_t* Base() const { return base_; }
  std::size_t PageBytes() const { return pageBytes_; }
  // The runs of pages in memory, as [first, end) page numbers.
  std::vector<std::pair<std::size_t, std::size_t>> ResidentRuns() const {
    std::vector<unsigned char> pages(count_);
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    if (::mincore(base_, count_ * pageBytes_, pages.data()) != 0)
      return {{0, 0}}; // not a run any case expects
    for (std::size_t i = 0; i < count_; ++i)
      if ((pages[i] & 1) != 0) {
        if (runs.empty() || runs.back().second != i)
          runs.emplace_back(i, i);
        ++runs.back().second;
      }
    return runs;
  }

private:
  std::size_t pageBytes_;
  std::size_t count_;
  std::uint8_t* base_ = nullptr;
};

// Which pages the prefault maps in: the whole pages inside the range, none
// of the partial pages at its ends (they may belong to other memory), and
// nothing for a range below the minimum.
TEST(PrefaultPagesTest, MapsInTheWholePagesInsideTheRange) {
  {
    FreshPages probe(1);
    ASSERT_NE(probe.Base(), nullptr);
    if (::madvise(probe.Base(), probe.PageBytes(), MADV_POPULATE_WRITE) != 0)
      GTEST_SKIP() << "this kernel does not map pages in on advice (Linux 5.14 and later do)";
  }
  std::size_t const pageBytes = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::size_t const pageCount = kPrefaultMinimumBytes / pageBytes + 4;
  struct Case {
    const char* why;
    std::size_t offset;
    std::size_t bytes;
    std::vector<std::pair<std::size_t, std::size_t>> residentRuns;
  };
  Case const cases[] = {
      {"page-aligned, whole pages", 0, pageCount * pageBytes, {{0, pageCount}}},
      {"from inside the first page to inside the last",
       pageBytes / 2,
       (pageCount - 1) * pageBytes,
       {{1, pageCount - 1}}},
      {"aligned start, a partial page at the end",
       0,
       (pageCount - 1) * pageBytes + 1,
       {{0, pageCount - 1}}},
      {"one byte below the minimum", 0, kPrefaultMinimumBytes - 1, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    FreshPages pages(pageCount);
    ASSERT_NE(pages.Base(), nullptr);
    PrefaultPages(pages.Base() + c.offset, c.bytes);
    EXPECT_EQ(pages.ResidentRuns(), c.residentRuns);
  }
}
#endif

} // namespace

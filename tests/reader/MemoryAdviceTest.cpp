#include "reader/platform/MemoryAdvice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// Prefaulting is a hint: whatever the range (null, small, unaligned, or
// holding data already), the memory reads back as it was written.
TEST(PrefaultPagesTest, LeavesContentsAsTheyWere) {
  std::size_t const bytes = Orvex::Stl::Platform::kPrefaultMinimumBytes * 2 + 123;
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[bytes]);
  for (std::size_t i = 0; i < bytes; ++i)
    buffer[i] = static_cast<std::uint8_t>(i * 7 + 1);

  Orvex::Stl::Platform::PrefaultPages(nullptr, bytes);
  Orvex::Stl::Platform::PrefaultPages(buffer.get() + 1, 100);
  Orvex::Stl::Platform::PrefaultPages(buffer.get() + 1, bytes - 1);
  Orvex::Stl::Platform::PrefaultPages(buffer.get(), bytes);

  std::size_t changed = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    changed += buffer[i] != static_cast<std::uint8_t>(i * 7 + 1);
  EXPECT_EQ(changed, 0u);
}

} // namespace

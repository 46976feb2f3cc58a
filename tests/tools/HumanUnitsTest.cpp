#include "tools/orvex-stl/text/HumanUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace OrvexToolTest {
namespace {

using OrvexTool::ByteSizeText;
using OrvexTool::DurationText;

struct DurationCase {
  double seconds;
  const char* text;
};

TEST(HumanUnitsTest, DurationsAcrossTheUnitBoundaries) {
  const DurationCase cases[] = {
      {0, "0 µs"},
      {-1, "0 µs"},         // a clock that went backwards reads as no time
      {2.5e-7, "0.250 µs"}, // below the smallest unit
      {1e-6, "1.00 µs"},
      {566e-6, "566 µs"},
      {999.4e-6, "999 µs"},
      {999.6e-6, "1.00 ms"}, // rounds up into the next unit
      {0.566e-3 * 10, "5.66 ms"},
      {0.0123, "12.3 ms"},
      {0.850, "850 ms"},
      {0.9994, "999 ms"},
      {0.9996, "1.00 s"},
      {5.7449, "5.74 s"},
      {5.7451, "5.75 s"},
      {9.996, "10.0 s"}, // two decimals would print 10.00
      {99.96, "100 s"},
      {754.2, "754 s"},
      {1234.4, "1234 s"}, // whole seconds from 1000 on
      {std::nan(""), "unknown"},
      {HUGE_VAL, "unknown"},
  };
  for (DurationCase const& c : cases)
    EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

struct SizeCase {
  std::uint64_t bytes;
  const char* text;
};

TEST(HumanUnitsTest, ByteSizesAcrossTheUnitBoundaries) {
  constexpr std::uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024, kTiB = kGiB * 1024;
  const SizeCase cases[] = {
      {0, "0 B"},
      {999, "999 B"},
      {1000, "0.977 KiB"}, // four digits of bytes: the next unit, below 1
      {1023, "0.999 KiB"},
      {1024, "1.00 KiB"},
      {1536, "1.50 KiB"},
      {999 * kKiB, "999 KiB"},
      {1000 * kKiB, "0.977 MiB"},
      {4530000, "4.32 MiB"},
      {10 * kMiB - 1, "10.0 MiB"},
      {1245184000, "1.16 GiB"},
      {500000084, "477 MiB"},
      {4 * kGiB + 84, "4.00 GiB"},
      {kTiB, "1.00 TiB"},
      {5000 * kTiB, "5000 TiB"}, // whole tebibytes past the largest unit
      {~std::uint64_t{0}, "16777216 TiB"},
  };
  for (SizeCase const& c : cases)
    EXPECT_EQ(ByteSizeText(c.bytes), c.text) << c.bytes;
}

} // namespace
} // namespace OrvexToolTest

#include "LowerCase.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Orvex {
namespace {

struct LowerCaseRun {
  char32_t first;
  std::uint16_t count;
  std::uint8_t stride;
  std::int32_t offset;
};

constexpr LowerCaseRun kRuns[] = {
#include "LowerCaseRuns.inc"
};

} // namespace

char32_t LowerCaseOf(char32_t c) {
  if (c < 0x80)
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // The last run that starts at or before c is the only one that can hold it.
  const LowerCaseRun* next =
      std::upper_bound(std::begin(kRuns), std::end(kRuns), c,
                       [](char32_t value, LowerCaseRun const& run) { return value < run.first; });
  if (next == std::begin(kRuns))
    return c;
  LowerCaseRun const& run = *(next - 1);
  char32_t step = c - run.first;
  if (step % run.stride != 0 || step / run.stride >= run.count)
    return c;
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + run.offset);
}

} // namespace Orvex

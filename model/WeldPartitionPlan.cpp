#include "model/WeldPartitionPlan.h"

#include <algorithm>
#include <limits>

namespace Orvex::Stl {

WeldPartitionPlan::WeldPartitionPlan(std::vector<std::uint32_t>& bucketCounts,
                                     std::size_t partitionKeys, std::size_t roundKeys) {
  std::size_t keys = 0;
  std::size_t partitionSize = 0;
  partitionStarts_.push_back(0);
  for (std::uint32_t& bucket : bucketCounts) {
    std::size_t const count = bucket;
    if (partitionSize > 0 && partitionSize + count > partitionKeys) {
      partitionStarts_.push_back(keys);
      largestPartition_ = std::max(largestPartition_, partitionSize);
      partitionSize = 0;
    }
    bucket = static_cast<std::uint32_t>(partitionStarts_.size() - 1);
    partitionSize += count;
    keys += count;
  }
  partitionStarts_.push_back(keys);
  largestPartition_ = std::max(largestPartition_, partitionSize);

  std::size_t roundSize = 0;
  roundStarts_.push_back(0);
  for (std::size_t p = 0; p < PartitionCount(); ++p) {
    std::size_t const size = PartitionSize(p);
    if (roundSize > 0 && roundSize + size > roundKeys) {
      roundStarts_.push_back(p);
      largestRound_ = std::max(largestRound_, roundSize);
      roundSize = 0;
    }
    roundSize += size;
  }
  roundStarts_.push_back(PartitionCount());
  largestRound_ = std::max(largestRound_, roundSize);
}

namespace {

// About this many keys per bucket (2^4 = 16) on an even spread.
constexpr unsigned kKeysPerBucketBits = 4;

// At least 2^4 buckets, however few the keys.
constexpr unsigned kMinBucketBits = 4;

// At most 2^18 buckets: the table (1 MiB) is looked up at random for every
// key in every pass and stays in the L2 cache.
constexpr unsigned kMaxBucketBits = 18;

} // namespace

unsigned WeldBucketBits(std::size_t keyCount) {
  unsigned bits = 0; // the bit width of keyCount
  while (bits < std::numeric_limits<std::size_t>::digits && (keyCount >> bits) != 0)
    ++bits;
  return std::min(kMaxBucketBits,
                  std::max(kMinBucketBits,
                           bits > kKeysPerBucketBits ? bits - kKeysPerBucketBits : kMinBucketBits));
}

} // namespace Orvex::Stl

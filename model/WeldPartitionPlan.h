#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex::Stl {

// How a weld splits its keys into ordered partitions and the partitions into
// rounds. A key's bucket is the top bits of its x image, so buckets ascend
// with the key order; partitions are runs of consecutive buckets, and every
// key of partition p sorts before every key of partition p + 1.
class WeldPartitionPlan {
public:
  // bucketCounts holds the number of keys in each bucket, in key order; it
  // is consumed and becomes the table of each
  // bucket's partition. Partitions take whole buckets up to partitionKeys
  // keys; a bucket larger than that is a partition alone. Rounds take whole
  // partitions up to roundKeys keys; a larger partition is a round alone.
  WeldPartitionPlan(std::vector<std::uint32_t>& bucketCounts, std::size_t partitionKeys,
                    std::size_t roundKeys);

  std::size_t PartitionCount() const { return partitionStarts_.size() - 1; }
  // Position of the partition's first key in the sorted order of all keys.
  std::size_t PartitionStart(std::size_t partition) const { return partitionStarts_[partition]; }
  std::size_t PartitionSize(std::size_t partition) const {
    return partitionStarts_[partition + 1] - partitionStarts_[partition];
  }
  std::size_t LargestPartition() const { return largestPartition_; }

  std::size_t RoundCount() const { return roundStarts_.size() - 1; }
  // Partitions [RoundBegin(r), RoundEnd(r)) form round r.
  std::size_t RoundBegin(std::size_t round) const { return roundStarts_[round]; }
  std::size_t RoundEnd(std::size_t round) const { return roundStarts_[round + 1]; }
  std::size_t LargestRound() const { return largestRound_; }

private:
  std::vector<std::size_t> partitionStarts_; // then the key count
  std::vector<std::size_t> roundStarts_;     // then the partition count
  std::size_t largestPartition_ = 0;
  std::size_t largestRound_ = 0;
};

// Bucket bits for a weld of keyCount keys: enough that buckets stay far
// below a partition on spread-out meshes (512 buckets per binade of x at
// the most), few enough that a small mesh pays little for the table and a
// large one finds it in the L2 cache.
unsigned WeldBucketBits(std::size_t keyCount);

} // namespace Orvex::Stl

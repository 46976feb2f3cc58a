#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

namespace OrvexHost {

// How the polygons of a mesh share their edges. A use of an edge is a pair
// of consecutive corners of a polygon (the last corner back to the first)
// with different vertex indices; the edge is the unordered pair, the use
// has the polygon's direction.
struct EdgeSharing {
  std::uint64_t edges = 0;
  // Edges with one use: a hole's rim.
  std::uint64_t openEdges = 0;
  // Edges with more than two uses (bodies that touch along an edge).
  std::uint64_t overSharedEdges = 0;
  // Edges with exactly two uses that go the same way.
  std::uint64_t sameDirectionEdges = 0;
  // Edges with more uses in one direction than in the other; open and
  // same-direction edges are among them.
  std::uint64_t unbalancedEdges = 0;
};

// Tallies edge uses without a map: Count every use once, BeginPlacing, Place
// the same uses once more (in any order), then Finish. Each use becomes one
// 64-bit word (its lower vertex, higher vertex and direction) in the
// partition of its lower vertex: partitions are runs of consecutive
// vertices, few enough that counting and placing write to a handful of
// places each, small enough that Finish sorts each one inside the cache.
//
// Every vertex index given must be below vertexCount. partitionLimit bounds
// the number of partitions (tests make it small to get large partitions);
// a mesh of 2^31 vertices or more gets at least two.
class EdgeSharingTally {
public:
  static constexpr std::uint32_t kPartitionLimit = 4096;

  explicit EdgeSharingTally(std::uint32_t vertexCount,
                            std::uint32_t partitionLimit = kPartitionLimit);

  void Count(std::uint32_t a, std::uint32_t b) {
    std::uint32_t const partition = Low(a, b) >> shift_;
    assert(partition + 1 < partitionEnds_.size() && "a vertex index past vertexCount");
    ++partitionEnds_[partition];
  }
  void BeginPlacing();
  // A use placed that was not counted would write past its partition.
  void Place(std::uint32_t a, std::uint32_t b) {
    std::uint32_t const low = Low(a, b);
    std::uint64_t const high = a < b ? b : a;
    std::uint32_t const partition = low >> shift_;
    assert(partition + 1 < cursors_.size() &&
           "a use placed before BeginPlacing or past vertexCount");
    assert(cursors_[partition] < partitionEnds_[partition + 1] && "more uses placed than counted");
    entries_[cursors_[partition]++] =
        std::uint64_t{low & lowMask_} << 33 | high << 1 | (a < b ? 0u : 1u);
  }
  // Every counted use must have been placed: Finish reads every word.
  EdgeSharing Finish();

private:
  static std::uint32_t Low(std::uint32_t a, std::uint32_t b) { return a < b ? a : b; }
  // Orders one partition's words, by lower vertex first.
  void SortPartition(std::uint64_t* first, std::uint64_t* last);

  unsigned shift_ = 0;                       // partition of a vertex: vertex >> shift_
  std::uint32_t lowMask_ = 0;                // the lower vertex's bits kept in a word
  std::vector<std::uint64_t> partitionEnds_; // counts, then partition starts
  std::vector<std::uint64_t> cursors_;
  // Left uninitialised: Place writes every word before Finish reads it.
  std::unique_ptr<std::uint64_t[]> entries_;
  std::uint64_t entryCount_ = 0;
  std::vector<std::uint64_t> scratch_;
  std::vector<std::uint64_t> vertexStarts_;
};

} // namespace OrvexHost

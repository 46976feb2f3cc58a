#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace OrvexTool {

// How the polygons of a mesh share their edges. A use of an edge is a pair
// of consecutive corners of a polygon (the last corner back to the first)
// with different vertex indices; the edge is the unordered pair, the use
// has the polygon's direction.
struct EdgeSharing {
  // There is at least one edge, and every edge has exactly two uses.
  bool everyEdgeInTwo = false;
  // Edges with exactly two uses that go the same way.
  std::uint64_t sameDirectionEdges = 0;
};

// Tallies edge uses without a map: Count every use once, BeginPlacing, Place
// every use once more (in any order), then Finish. The uses are bucketed by
// their lower vertex: counting sizes the buckets, placing fills them with
// the higher vertex and the direction packed in one word, and Finish sorts
// each bucket (a few words for a typical vertex) and reads its runs.
//
// Word is the width of bucket offsets and packed entries: std::uint32_t
// serves meshes with fewer than 2^31 vertices and 2^32 uses (Fits), the
// 64-bit word every mesh. Every vertex index given must be below
// vertexCount, and no more uses may be counted than Fits was asked about.
template <typename Word> class EdgeSharingTally {
public:
  explicit EdgeSharingTally(std::uint32_t vertexCount) : ends_(std::size_t{vertexCount} + 1, 0) {}

  static bool Fits(std::uint32_t vertexCount, std::uint64_t useBound) {
    std::uint64_t const most = std::numeric_limits<Word>::max();
    return vertexCount <= most / 2 + 1 && useBound <= most;
  }

  void Count(std::uint32_t a, std::uint32_t b) { ++ends_[std::min(a, b)]; }

  // Hints that Count, or Place, of this use comes soon; they change nothing.
  // PrefetchPlace reads the bucket's end, which a PrefetchCount some time
  // before brings in; before its Place the use's bucket is not yet full.
  void PrefetchCount(std::uint32_t a, std::uint32_t b) {
    __builtin_prefetch(&ends_[std::min(a, b)], 1);
  }
  void PrefetchPlace(std::uint32_t a, std::uint32_t b) {
    __builtin_prefetch(entries_.data() + (ends_[std::min(a, b)] - 1), 1);
  }

  // Turns the counts into the end of each bucket; Place fills buckets from
  // their ends down, which leaves ends_[v] at the start of bucket v and
  // ends_[v + 1] at its end.
  void BeginPlacing() {
    Word total = 0;
    for (Word& end : ends_) {
      total += end;
      end = total;
    }
    entries_.resize(total);
  }

  void Place(std::uint32_t a, std::uint32_t b) {
    Word const low = std::min(a, b);
    Word const high = std::max(a, b);
    entries_[--ends_[low]] = high << 1 | (a < b ? 0 : 1);
  }

  EdgeSharing Finish() {
    EdgeSharing sharing;
    sharing.everyEdgeInTwo = !entries_.empty();
    for (std::size_t v = 0; v + 1 < ends_.size(); ++v) {
      Word* const first = entries_.data() + ends_[v];
      Word* const last = entries_.data() + ends_[v + 1];
      SortSmall(first, last);
      for (Word* run = first; run != last;) {
        Word* next = run + 1;
        while (next != last && (*next >> 1) == (*run >> 1))
          ++next;
        if (next - run != 2)
          sharing.everyEdgeInTwo = false;
        else if (run[0] == run[1])
          ++sharing.sameDirectionEdges;
        run = next;
      }
    }
    ends_ = {};
    entries_ = {};
    return sharing;
  }

private:
  // Insertion sort for the few words most buckets hold; a fan around one
  // vertex can make a large bucket, which std::sort takes.
  static void SortSmall(Word* first, Word* last) {
    if (last - first < 2)
      return;
    if (last - first > 32) {
      std::sort(first, last);
      return;
    }
    for (Word* i = first + 1; i < last; ++i) {
      Word const value = *i;
      Word* j = i;
      for (; j != first && j[-1] > value; --j)
        *j = j[-1];
      *j = value;
    }
  }

  std::vector<Word> ends_;
  std::vector<Word> entries_;
};

} // namespace OrvexTool

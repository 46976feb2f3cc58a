#include "tools/host/EdgeSharing.h"

#include <algorithm>

namespace OrvexHost {

namespace {

// Insertion sort for the few words most runs hold; a fan around one vertex
// can make a long run, which std::sort takes.
void SortFew(std::uint64_t* first, std::uint64_t* last) {
  if (last - first < 2)
    return;
  if (last - first > 32) {
    std::sort(first, last);
    return;
  }
  for (std::uint64_t* i = first + 1; i < last; ++i) {
    std::uint64_t const value = *i;
    std::uint64_t* j = i;
    for (; j != first && j[-1] > value; --j)
      *j = j[-1];
    *j = value;
  }
}

} // namespace

EdgeSharingTally::EdgeSharingTally(std::uint32_t vertexCount, std::uint32_t partitionLimit) {
  // The smallest shift that leaves at most partitionLimit partitions; the
  // kept bits of the lower vertex and the 33 of the rest must fit one word.
  std::uint64_t const limit = std::max<std::uint32_t>(partitionLimit, 1);
  while (shift_ < 31 &&
         (std::uint64_t{vertexCount} + (std::uint64_t{1} << shift_) - 1) >> shift_ > limit)
    ++shift_;
  lowMask_ = static_cast<std::uint32_t>((std::uint64_t{1} << shift_) - 1);
  std::size_t const partitions =
      static_cast<std::size_t>((std::uint64_t{vertexCount} + lowMask_) >> shift_);
  partitionEnds_.assign(partitions + 1, 0);
}

void EdgeSharingTally::BeginPlacing() {
  // Counts become starts: partition k's words go to [start k, start k + 1).
  std::uint64_t total = 0;
  for (std::uint64_t& count : partitionEnds_) {
    std::uint64_t const start = total;
    total += count;
    count = start;
  }
  cursors_ = partitionEnds_;
  entries_.reset(new std::uint64_t[total]);
  entryCount_ = total;
}

EdgeSharing EdgeSharingTally::Finish() {
  for (std::size_t k = 0; k + 1 < cursors_.size(); ++k)
    assert(cursors_[k] == partitionEnds_[k + 1] && "fewer uses placed than counted");
  EdgeSharing sharing;
  for (std::size_t k = 0; k + 1 < partitionEnds_.size(); ++k) {
    std::uint64_t* const first = entries_.get() + partitionEnds_[k];
    std::uint64_t* const last = entries_.get() + partitionEnds_[k + 1];
    SortPartition(first, last);
    // Equal words but for the direction bit are uses of one edge; sorted,
    // the forward uses (bit clear) come first.
    for (std::uint64_t* run = first; run != last;) {
      std::uint64_t* next = run + 1;
      std::uint64_t backward = *run & 1u;
      while (next != last && (*next >> 1) == (*run >> 1))
        backward += *next++ & 1u;
      std::uint64_t const uses = static_cast<std::uint64_t>(next - run);
      ++sharing.edges;
      if (uses == 1)
        ++sharing.openEdges;
      else if (uses > 2)
        ++sharing.overSharedEdges;
      else if (run[0] == run[1])
        ++sharing.sameDirectionEdges;
      if (2 * backward != uses)
        ++sharing.unbalancedEdges;
      run = next;
    }
  }
  partitionEnds_ = {};
  cursors_ = {};
  entries_.reset();
  entryCount_ = 0;
  scratch_ = {};
  vertexStarts_ = {};
  return sharing;
}

void EdgeSharingTally::SortPartition(std::uint64_t* first, std::uint64_t* last) {
  std::size_t const count = static_cast<std::size_t>(last - first);
  if (shift_ == 0 || count <= 32) {
    SortFew(first, last);
    return;
  }
  // By lower vertex with a counting sort through scratch space, then each
  // vertex's few words by higher vertex and direction.
  vertexStarts_.assign(std::size_t{lowMask_} + 2, 0);
  for (std::uint64_t const* word = first; word != last; ++word)
    ++vertexStarts_[(*word >> 33) + 1];
  for (std::size_t v = 1; v < vertexStarts_.size(); ++v)
    vertexStarts_[v] += vertexStarts_[v - 1];
  scratch_.resize(std::max(scratch_.size(), count));
  for (std::uint64_t const* word = first; word != last; ++word)
    scratch_[vertexStarts_[*word >> 33]++] = *word;
  std::copy(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(count), first);
  // vertexStarts_[v] is now the end of vertex v's words.
  std::uint64_t* start = first;
  for (std::size_t v = 0; v + 1 < vertexStarts_.size(); ++v) {
    std::uint64_t* const end = first + vertexStarts_[v];
    SortFew(start, end);
    start = end;
  }
}

} // namespace OrvexHost

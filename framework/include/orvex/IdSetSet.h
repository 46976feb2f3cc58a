#pragma once

#include <orvex/Export.h>
#include <orvex/IdSet.h>

#include <cstdint>
#include <vector>

namespace Orvex {

// An ordered collection of distinct IdSets. Two sets are equal when they hold
// the same ids in the same order. Add and Query take constant time on average.
class ORVEX_API IdSetSet {
public:
  // Appends the set unless an equal one is present. The flag has no effect.
  void Add(IdSet const& set, bool flag = true);

  // True, with the position of the equal set in index, when one is present;
  // otherwise false and index is left alone.
  bool Query(IdSet const& set, std::uint32_t& index) const;

  std::uint32_t Size() const { return static_cast<std::uint32_t>(sets_.size()); }
  bool IsEmpty() const { return sets_.empty(); }
  IdSet const& At(std::uint32_t index) const { return sets_.at(index); }

private:
  std::uint32_t Find(IdSet const& set, std::uint32_t hash) const;

  std::vector<IdSet> sets_;
  std::vector<std::uint64_t> index_; // hash index over sets_ (see HashIndex.h)
};

} // namespace Orvex

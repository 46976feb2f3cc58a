#pragma once

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex::Stl {

// The attribute word of a binary facet that the schema marks as coloured.
struct FacetColorWord {
  std::uint32_t facetIndex; // position among all facets of the file
  std::uint16_t word;       // as stored, bit 15 included
};

// The kept words of one window, ascending by facetIndex, each facet at most
// once. While every word added is the same and their facets follow each
// other (a file whose words are all 0 keeps one for every facet), they are
// only counted; the first word that breaks that run lists the run.
class KeptColorWords {
public:
  // mostWords bounds the words that will be added: once they are listed,
  // the list is sized for that many at once instead of growing.
  explicit KeptColorWords(std::size_t mostWords = 0) : mostWords_(mostWords) {}

  // Adds the word of a facet above every facet held.
  void Add(std::uint32_t facetIndex, std::uint16_t word) {
    assert(IsAboveHeld(facetIndex));
    if (listed_.empty()) {
      if (runCount_ == 0) {
        runFirstFacet_ = facetIndex;
        runWord_ = word;
      }
      if (word == runWord_ && facetIndex == runFirstFacet_ + runCount_) {
        ++runCount_;
        return;
      }
      ListRun();
    }
    listed_.push_back(FacetColorWord{facetIndex, word});
  }

  std::uint64_t Count() const { return runCount_ + listed_.size(); }
  bool IsEmpty() const { return Count() == 0; }

  // True, with the word in word, when there are words and all are equal;
  // word is untouched otherwise.
  bool AllEqual(std::uint16_t& word) const {
    if (IsEmpty())
      return false;
    std::uint16_t const first = runCount_ != 0 ? runWord_ : listed_.front().word;
    for (FacetColorWord const& listed : listed_)
      if (listed.word != first)
        return false;
    word = first;
    return true;
  }

  // Calls visit(FacetColorWord const&) for every word in facet order.
  template <class Visit> void ForEach(Visit&& visit) const {
    for (std::uint32_t i = 0; i < runCount_; ++i)
      visit(FacetColorWord{runFirstFacet_ + i, runWord_});
    for (FacetColorWord const& listed : listed_)
      visit(listed);
  }

  // Words the listed storage has room for: 0 once cleared.
  std::size_t ListedCapacity() const { return listed_.capacity(); }

  // Empties the words and frees their storage.
  void Clear() {
    std::vector<FacetColorWord>().swap(listed_);
    runCount_ = 0;
  }

private:
  [[maybe_unused]] bool IsAboveHeld(std::uint32_t facetIndex) const {
    if (!listed_.empty())
      return facetIndex > listed_.back().facetIndex;
    return runCount_ == 0 || facetIndex >= runFirstFacet_ + runCount_;
  }

  void ListRun() {
    listed_.reserve(std::max<std::size_t>(runCount_ + 1, mostWords_));
    for (std::uint32_t i = 0; i < runCount_; ++i)
      listed_.push_back(FacetColorWord{runFirstFacet_ + i, runWord_});
    runCount_ = 0;
  }

  std::size_t mostWords_;
  std::uint32_t runFirstFacet_ = 0;
  std::uint32_t runCount_ = 0; // words held as the run; 0 once they are listed
  std::uint16_t runWord_ = 0;
  std::vector<FacetColorWord> listed_;
};

using ColorWordChunk = boost::shared_ptr<KeptColorWords>;

// Chunks in window order: words ascend by facetIndex, each facet at most once.
using ColorWordChunkList = std::vector<ColorWordChunk>;

} // namespace Orvex::Stl

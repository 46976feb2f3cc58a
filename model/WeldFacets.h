#pragma once

#include "reader/FacetChunk.h"

#include <cstddef>
#include <vector>

namespace Orvex::Stl {

// Facets lying back to back, twelve floats each.
struct FacetRun {
  const float* first;
  std::size_t facetCount;
};

// The facets a weld reads, as runs of back-to-back facets; facet numbers
// count through the runs in order. A binary file read in one window is one
// run, so the weld needs no pointer per facet. The view does not own the
// floats: they must outlive it and every weld result pointing into them.
class WeldFacets {
public:
  WeldFacets() = default;
  explicit WeldFacets(std::vector<FacetRun> runs);

  // One run per non-empty chunk, whole facets only.
  static WeldFacets FromChunks(FacetChunkList const& chunks);
  // One run per stretch of facets whose starts lie back to back (the tests'
  // facet layouts).
  static WeldFacets FromStarts(std::vector<const float*> const& facetStarts);

  std::size_t FacetCount() const { return facetCount_; }
  // The first float of facet number facet (< FacetCount()).
  const float* FacetStart(std::size_t facet) const;

  // Calls visit(facetNumber, facetFloats) for every facet in order.
  template <class Visit> void ForEachFacet(Visit&& visit) const {
    std::size_t facet = 0;
    for (FacetRun const& run : runs_) {
      const float* floats = run.first;
      for (std::size_t i = 0; i < run.facetCount; ++i, ++facet, floats += kFloatsPerFacet)
        visit(facet, floats);
    }
  }

private:
  std::vector<FacetRun> runs_;
  std::vector<std::size_t> runStarts_; // facet number of each run's first facet
  std::size_t facetCount_ = 0;
};

} // namespace Orvex::Stl

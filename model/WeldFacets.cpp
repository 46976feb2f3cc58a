/*
 * Turns chunks or single facet pointers into runs and finds a facet's floats by its number. Both
 * factories end in the constructor, which numbers the facets through the runs; lookups rely on
 * those start numbers.
 */
#include "model/WeldFacets.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace Orvex::Stl {

WeldFacets::WeldFacets(std::vector<FacetRun> runs) : runs_(std::move(runs)) {
  // With empty runs gone the starts ascend strictly, and a single remaining run takes the shortcut
  // in FacetStart.
  runs_.erase(std::remove_if(runs_.begin(), runs_.end(),
                             [](FacetRun const& run) { return run.facetCount == 0; }),
              runs_.end());
  runStarts_.reserve(runs_.size());
  for (FacetRun const& run : runs_) {
    runStarts_.push_back(facetCount_);
    facetCount_ += run.facetCount;
  }
}

const float* WeldFacets::FacetStart(std::size_t facet) const {
  assert(facet < facetCount_);
  std::size_t run = 0;
  // The last run starting at or before facet holds it: with runs of 3 and 2 facets (starts 0, 3),
  // facet 3 gives run 1, offset 0.
  if (runs_.size() > 1) // a binary file is one run
    run = static_cast<std::size_t>(std::upper_bound(runStarts_.begin(), runStarts_.end(), facet) -
                                   runStarts_.begin() - 1);
  return runs_[run].first + (facet - runStarts_[run]) * kFloatsPerFacet;
}

WeldFacets WeldFacets::FromChunks(FacetChunkList const& chunks) {
  std::vector<FacetRun> runs;
  runs.reserve(chunks.size());
  for (FacetChunk const& chunk : chunks) {
    assert(chunk->size() % kFloatsPerFacet == 0); // a chunk holds whole facets
    runs.push_back(FacetRun{chunk->data(), chunk->size() / kFloatsPerFacet});
  }
  return WeldFacets(std::move(runs));
}

WeldFacets WeldFacets::FromStarts(std::vector<const float*> const& facetStarts) {
  std::vector<FacetRun> runs;
  for (const float* start : facetStarts) {
    // Starts p, p + 12, p + 36 give runs of 2 and 1 facets.
    if (!runs.empty() && runs.back().first + runs.back().facetCount * kFloatsPerFacet == start)
      ++runs.back().facetCount;
    else
      runs.push_back(FacetRun{start, 1});
  }
  return WeldFacets(std::move(runs));
}

} // namespace Orvex::Stl

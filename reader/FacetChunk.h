#pragma once

#include "memory/DefaultInitAllocator.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Orvex::Stl {

// Twelve floats per facet: normal x, y, z, then the three corners' x, y, z.
constexpr unsigned kFloatsPerFacet = 12;

// The floats of whole facets; sizing them writes nothing (a parser fills
// every float it sizes).
using FacetFloats = std::vector<float, DefaultInitAllocator<float>>;

// A shared array of whole facets. Once a chunk is in a FacetChunkList it is
// never changed, resized or dropped: welded meshes point into it.
using FacetChunk = boost::shared_ptr<FacetFloats>;

// Chunks in window order; reading them front to back gives file order.
using FacetChunkList = std::vector<FacetChunk>;

} // namespace Orvex::Stl

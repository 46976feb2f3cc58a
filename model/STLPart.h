#pragma once

#include "model/ProducerState.h"
#include "reader/FacetChunk.h"
#include "reader/FacetColorWord.h"

#include <orvex/IPart.h>
#include <orvex/Ids.h>
#include <orvex/UTF16String.h>

#include <cstdint>
#include <vector>

namespace Orvex::Stl {

// True when a part of facetCount facets can be indexed: twelve floats per
// facet, and so three corners per facet, stay countable in 32 bits.
bool FacetCountFitsIndices(std::uint64_t facetCount);

// The single component under the file. It holds every facet read from the
// file and, after a successful load, one child: the polygon mesh.
class STLPart : public IPart {
public:
  // Copies the settings of the current producer and remembers that
  // producer's state, so later queries never go through CurrentProducer.
  explicit STLPart(UTF16String const& path);
  ~STLPart() override;

  // Reads, welds, colours and builds the mesh and its styles, and registers
  // them. False when the file could not be read or gave no facet, and when
  // it holds too many facets to index (reported to the producer's event
  // manager; the part then keeps no facet).
  bool LoadMesh();

  UTF8String Id() const override;
  UTF16String Name() const override;
  bool ReservedQuery() const override;
  std::uint64_t ChildCount() const override;
  // Throws GeneralException "Invalid index to child of STLPart." when index
  // is not below ChildCount().
  PartChildId ChildAt(std::uint64_t index) const override;
  // The ids of every style made while loading, in creation order.
  IdSet StyleSet() const override;

private:
  UTF16String path_;
  std::vector<PartChildId> children_;
  ReadSettings settings_;
  FacetChunkList facets_;
  ColorWordChunkList colorWords_;
  ProducerState* producer_;
};

} // namespace Orvex::Stl

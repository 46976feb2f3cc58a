#include "model/STLPart.h"

#include "model/FileName.h"
#include "producer/src/CurrentProducer.h"
#include "producer/src/STLProducerImpl.h"

#include <orvex/Exception.h>

namespace Orvex {

bool FacetCountFitsIndices(std::uint64_t facetCount) {
  return facetCount <= UINT32_MAX / kFloatsPerFacet;
}

STLPart::STLPart(UTF16String const& path)
    : path_(path), colorSchema_(STLProducerOptions::RgbColorSchema), wantColor_(true),
      unitType_(UnitUnknown), producer_(CurrentProducer) {
  wantColor_ = producer_->options->WantColor();
  colorSchema_ = producer_->options->ColorSchema();
  unitType_ = producer_->options->UnitType();
}

STLPart::~STLPart() = default;

bool STLPart::LoadMesh() { return false; }

UTF8String STLPart::Id() const { return UTF8String("Part.") + FileIdOf(path_); }

UTF16String STLPart::Name() const { return path_; }

bool STLPart::ReservedQuery() const { return false; }

std::uint64_t STLPart::ChildCount() const { return children_.size(); }

PartChildId STLPart::ChildAt(std::uint64_t index) const {
  if (index >= children_.size())
    throw GeneralException("Invalid index to child of STLPart.");
  return children_[index];
}

IdSet STLPart::StyleSet() const { return *producer_->styleSet; }

} // namespace Orvex

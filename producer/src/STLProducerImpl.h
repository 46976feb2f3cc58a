#pragma once

#include "model/ProducerState.h"

#include <orvex/Ids.h>
#include <orvex/UTF16String.h>
#include <orvex_stl/STLProducerOptions.h>

namespace Orvex {

// The state of one producer: its path, its options, the root id and the
// state its parts and meshes reach.
class STLProducerImpl {
public:
  // Without options (null) the producer reads with the default options.
  STLProducerImpl(UTF16String const& filePath, STLProducerOptions* producerOptions);
  STLProducerImpl(STLProducerImpl const&) = delete;
  STLProducerImpl& operator=(STLProducerImpl const&) = delete;
  // Releases the root id, then the model state, which clears
  // CurrentProducer and releases every registered object.
  ~STLProducerImpl();

  UTF16String path;
  RootId* rootId = nullptr;
  STLProducerOptions* options = nullptr; // borrowed, or defaultOptions_
  Stl::ProducerState state;

private:
  // What options points to when the host gave none.
  STLProducerOptions defaultOptions_;
};

} // namespace Orvex

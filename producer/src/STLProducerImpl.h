#pragma once

#include <orvex/EventManager.h>
#include <orvex/IdSet.h>
#include <orvex/Ids.h>
#include <orvex/ObjectCollector.h>
#include <orvex/UTF16String.h>
#include <orvex_stl/STLProducerOptions.h>

namespace Orvex {

// The state of one producer: its path, the objects it built and the root id.
class STLProducerImpl {
public:
  // Without options (null) the producer reads with the default options.
  STLProducerImpl(UTF16String const& filePath, STLProducerOptions* producerOptions);
  STLProducerImpl(STLProducerImpl const&) = delete;
  STLProducerImpl& operator=(STLProducerImpl const&) = delete;
  // Clears CurrentProducer, then releases the collector (and with it every
  // registered object), the style set and the root id.
  ~STLProducerImpl();

  UTF16String path;
  RootId* rootId = nullptr;
  IdSet* styleSet = nullptr;
  ObjectCollector* collector = nullptr;
  STLProducerOptions* options = nullptr;      // borrowed, or defaultOptions_
  EventManager const* eventManager = nullptr; // borrowed

private:
  // What options points to when the host gave none.
  STLProducerOptions defaultOptions_;
};

} // namespace Orvex

#include "producer/src/STLProducerImpl.h"

#include "producer/src/CurrentProducer.h"

namespace Orvex {

STLProducerImpl::STLProducerImpl(UTF16String const& filePath, STLProducerOptions* producerOptions)
    : path(filePath), options(producerOptions != nullptr ? producerOptions : &defaultOptions_) {
  collector = new ObjectCollector();
  try {
    styleSet = new IdSet();
  } catch (...) {
    delete collector;
    throw;
  }
}

STLProducerImpl::~STLProducerImpl() {
  CurrentProducer = nullptr;
  delete collector;
  delete styleSet;
  delete rootId;
}

} // namespace Orvex

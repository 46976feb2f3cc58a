/*
 * Settles which options a producer reads; defaultOptions_ is constructed later, so only its
 * address is taken.
 */
#include "producer/src/STLProducerImpl.h"

namespace Orvex {

STLProducerImpl::STLProducerImpl(UTF16String const& filePath, STLProducerOptions* producerOptions)
    : path(filePath), options(producerOptions != nullptr ? producerOptions : &defaultOptions_) {}

STLProducerImpl::~STLProducerImpl() { delete rootId; }

} // namespace Orvex

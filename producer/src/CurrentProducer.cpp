/*
 * Defines the pointer once for the program, null at start.
 */
#include "producer/src/CurrentProducer.h"

namespace Orvex {

STLProducerImpl* CurrentProducer = nullptr;

} // namespace Orvex

/*
 * Defines the per-thread pointer, which starts null on each new thread.
 */
#include "model/CurrentProducer.h"

namespace Orvex::Stl {

thread_local ProducerState* CurrentProducer = nullptr;

} // namespace Orvex::Stl

/*
 * The destructor body runs before member destruction, so the pointer is already null while the
 * collector releases its objects.
 */
#include "model/ProducerState.h"

#include "model/CurrentProducer.h"

namespace Orvex::Stl {

ProducerState::~ProducerState() { CurrentProducer = nullptr; }

} // namespace Orvex::Stl

#include "model/CurrentProducer.h"

namespace Orvex::Stl {

ProducerState* CurrentProducer = nullptr;

} // namespace Orvex::Stl

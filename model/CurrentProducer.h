#pragma once

namespace Orvex::Stl {

struct ProducerState;

// The state of the producer that last began processing; null when none has,
// and again once any producer is destroyed. The model reaches the settings,
// the collector and the style set through it while BeginProcess runs.
extern ProducerState* CurrentProducer;

} // namespace Orvex::Stl

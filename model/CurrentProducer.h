#pragma once

namespace Orvex::Stl {

struct ProducerState;

// The state of the producer that last began processing on this thread; null
// when none has, and again once any producer is destroyed on this thread.
// The model reaches the settings, the collector and the style set through it
// while BeginProcess runs. One per thread, so producers on different threads
// never see each other's state.
extern thread_local ProducerState* CurrentProducer;

} // namespace Orvex::Stl

#pragma once

namespace Orvex {

class STLProducerImpl;

// The state of the producer that last began processing; null when none has,
// and again once any producer is destroyed. The model reaches the options,
// the collector and the style set through it while BeginProcess runs.
extern STLProducerImpl* CurrentProducer;

} // namespace Orvex

#pragma once

#include <orvex/IProducer.h>

namespace OrvexHost {

// Calls EndProcess on the producer when destroyed, however the walk of the
// tree ends; made once BeginProcess has returned, destroyed before the
// producer. An exception from EndProcess is swallowed: the producer's
// destructor releases its objects either way.
class EndProcessGuard {
public:
  explicit EndProcessGuard(Orvex::IProducer& producer) : producer_(producer) {}
  EndProcessGuard(EndProcessGuard const&) = delete;
  EndProcessGuard& operator=(EndProcessGuard const&) = delete;
  ~EndProcessGuard() {
    try {
      producer_.EndProcess();
    } catch (...) {
    }
  }

private:
  Orvex::IProducer& producer_;
};

} // namespace OrvexHost

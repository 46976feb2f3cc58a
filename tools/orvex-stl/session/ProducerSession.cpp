#include "tools/orvex-stl/session/ProducerSession.h"

#include "tools/orvex-stl/session/LoadProgressLine.h"
#include "tools/orvex-stl/session/ResourceUsage.h"

#include <chrono>

namespace OrvexTool {

ProducerSession::ProducerSession(std::string const& utf8Path,
                                 OrvexHost::LoadSettings const& settings, bool showProgress)
    : tree_(utf8Path, settings) {
  {
    // Also when the load throws, the sign of life is erased before anything
    // else reaches standard error.
    LoadProgressLine progress(utf8Path, showProgress);
    auto start = std::chrono::steady_clock::now();
    tree_.BeginGuarded(&events_);
    loadSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  peakBytesAfterLoad_ = PeakResidentBytes();
  tree_.Walk();
}

ProducerSession::~ProducerSession() = default;

} // namespace OrvexTool

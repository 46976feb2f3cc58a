#include "tools/orvex-stl/session/ProducerSession.h"

#include "tools/host/TruncatedMappingGuard.h"
#include "tools/orvex-stl/session/LoadProgressLine.h"
#include "tools/orvex-stl/session/ResourceUsage.h"

#include <chrono>

namespace OrvexTool {

ProducerSession::ProducerSession(std::string const& utf8Path,
                                 OrvexHost::LoadSettings const& settings, bool showProgress)
    : tree_(utf8Path, settings) {
  bool fileShrank = false;
  {
    LoadProgressLine progress(utf8Path, showProgress);
    auto start = std::chrono::steady_clock::now();
    OrvexHost::TruncatedMappingGuard guard;
    tree_.Begin(&events_);
    loadSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fileShrank = guard.FileShrank();
  } // the sign of life is erased before anything else reaches standard error
  if (fileShrank)
    throw OrvexHost::FileChangedWhileRead(utf8Path);
  peakBytesAfterLoad_ = PeakResidentBytes();
  tree_.Walk();
}

ProducerSession::~ProducerSession() = default;

} // namespace OrvexTool

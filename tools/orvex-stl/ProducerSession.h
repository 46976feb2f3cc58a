#pragma once

#include "tools/host/EndProcessGuard.h"
#include "tools/host/LoadAs.h"
#include "tools/orvex-stl/CommandLine.h"

#include <orvex/EventManager.h>
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IRenderStyle.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OrvexTool {

// One file loaded through the producer's public API, in the host's calling
// order: options and producer constructed, BeginProcess, RootObjectId, then
// every object of the tree fetched with Load by the ids the objects name.
// Once BeginProcess has returned, EndProcess runs when the session is
// destroyed or its constructor throws; then the producer is destroyed, which
// releases the objects: pointers taken from the session die with it.
//
// Throws std::runtime_error when the tree is not what a host can walk: the
// root is not a file, or an id that an object names loads nothing or an
// object of the wrong kind; OrvexHost::FileChangedWhileRead when the file
// was cut short while the producer read it (TruncatedMappingGuard).
// Exceptions from the producer pass through.
class ProducerSession {
public:
  // With showProgress, a load that runs long shows a sign of life on
  // standard error when that is a terminal (LoadProgressLine).
  ProducerSession(std::string const& utf8Path, LoadSettings const& settings,
                  bool showProgress = false);
  ProducerSession(ProducerSession const&) = delete;
  ProducerSession& operator=(ProducerSession const&) = delete;
  ~ProducerSession();

  Orvex::IProducer& Producer() { return *producer_; }
  Orvex::STLProducerOptions const& Options() const { return options_; }
  std::string const& RootIdText() const { return rootId_; }
  Orvex::IFile& File() const { return *file_; }
  // The file's first child; null when the file has none.
  Orvex::IPart* Part() const { return part_; }
  // The part's first child; null when there is no part or it has no child.
  Orvex::IPolygonMesh* Mesh() const { return mesh_; }
  // The objects named by the part's StyleSet(), in set order.
  std::vector<Orvex::IRenderStyle*> const& Styles() const { return styles_; }
  // Wall-clock seconds that BeginProcess took.
  double LoadSeconds() const { return loadSeconds_; }
  // The process's peak resident set when BeginProcess returned, in bytes:
  // the cost of loading, before the tool reads anything out of the tree.
  std::uint64_t PeakBytesAfterLoad() const { return peakBytesAfterLoad_; }
  // What the producer reported to the host's event manager.
  std::vector<Orvex::FileEvent> const& Events() const { return events_.Events(); }

  // Load(id) as the given interface; throws std::runtime_error naming the id
  // when nothing, or an object of another kind, is registered under it.
  template <typename Interface> Interface& LoadAs(Orvex::UTF8String const& id, const char* kind) {
    return OrvexHost::LoadAs<Interface>(*producer_, id, kind);
  }

private:
  Orvex::STLProducerOptions options_;
  Orvex::EventManager events_;
  std::unique_ptr<Orvex::STLProducer> producer_;
  // Made once BeginProcess has returned; ends the process before the
  // producer is destroyed, also when walking the tree throws.
  std::optional<OrvexHost::EndProcessGuard> endProcess_;
  std::string rootId_;
  Orvex::IFile* file_ = nullptr;
  Orvex::IPart* part_ = nullptr;
  Orvex::IPolygonMesh* mesh_ = nullptr;
  std::vector<Orvex::IRenderStyle*> styles_;
  double loadSeconds_ = 0.0;
  std::uint64_t peakBytesAfterLoad_ = 0;
};

} // namespace OrvexTool

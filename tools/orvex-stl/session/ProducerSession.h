#pragma once

#include "tools/host/LoadAs.h"
#include "tools/host/LoadSettings.h"
#include "tools/host/LoadedTree.h"

#include <orvex/EventManager.h>
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IRenderStyle.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <cstdint>
#include <string>
#include <vector>

namespace OrvexTool {

// One file loaded and walked as every host does (OrvexHost::LoadedTree),
// with what the tool reports beside it: the load's time and memory, the
// producer's events, and a sign of life while it runs. Pointers taken from
// the session die with it.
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
  ProducerSession(std::string const& utf8Path, OrvexHost::LoadSettings const& settings,
                  bool showProgress = false);
  ProducerSession(ProducerSession const&) = delete;
  ProducerSession& operator=(ProducerSession const&) = delete;
  ~ProducerSession();

  Orvex::IProducer& Producer() { return tree_.Producer(); }
  Orvex::STLProducerOptions const& Options() const { return tree_.Options(); }
  std::string const& RootIdText() const { return tree_.RootIdText(); }
  Orvex::IFile& File() const { return tree_.File(); }
  // The file's first child; null when the file has none.
  Orvex::IPart* Part() const { return tree_.Part(); }
  // The part's first child; null when there is no part or it has no child.
  Orvex::IPolygonMesh* Mesh() const { return tree_.Mesh(); }
  // The objects named by the part's StyleSet(), in set order.
  std::vector<Orvex::IRenderStyle*> const& Styles() const { return tree_.Styles(); }
  // Wall-clock seconds that BeginProcess took.
  double LoadSeconds() const { return loadSeconds_; }
  // The process's peak resident set when BeginProcess returned, in bytes:
  // the cost of loading, before the tool reads anything out of the tree.
  std::uint64_t PeakBytesAfterLoad() const { return peakBytesAfterLoad_; }
  // The load itself, for the measures hosts share.
  OrvexHost::LoadedTree& Tree() { return tree_; }
  // What the producer reported to the host's event manager.
  std::vector<Orvex::FileEvent> const& Events() const { return events_.Events(); }

  // Load(id) as the given interface; throws std::runtime_error naming the id
  // when nothing, or an object of another kind, is registered under it.
  template <typename Interface> Interface& LoadAs(Orvex::UTF8String const& id, const char* kind) {
    return OrvexHost::LoadAs<Interface>(tree_.Producer(), id, kind);
  }

private:
  // Declared first: the producer reports to it until it is destroyed.
  Orvex::EventManager events_;
  OrvexHost::LoadedTree tree_;
  double loadSeconds_ = 0.0;
  std::uint64_t peakBytesAfterLoad_ = 0;
};

} // namespace OrvexTool

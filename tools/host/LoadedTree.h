#pragma once

#include "tools/host/EndProcessGuard.h"
#include "tools/host/LoadAs.h"
#include "tools/host/LoadSettings.h"

#include <orvex/EventManager.h>
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IRenderStyle.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OrvexHost {

// One file loaded through the producer's public API, in the host's calling
// order: options and producer constructed, then Begin (BeginProcess), then
// Walk (RootObjectId, and every object of the tree fetched with Load by the
// ids the objects name). Once BeginProcess has returned, EndProcess runs when
// the tree is destroyed, also when the walk throws; then the producer is
// destroyed, which releases the objects: pointers taken from the tree die
// with it.
class LoadedTree {
public:
  // Nothing is read yet.
  LoadedTree(std::string const& utf8Path, LoadSettings const& settings);
  LoadedTree(LoadedTree const&) = delete;
  LoadedTree& operator=(LoadedTree const&) = delete;
  ~LoadedTree();

  // BeginProcess, telling events (which may be null and must outlive the
  // tree) what the producer reports. Exceptions of the producer pass through.
  void Begin(Orvex::EventManager const* events);
  // Begin under a TruncatedMappingGuard: throws FileChangedWhileRead when
  // the file was cut short while the producer read it.
  void BeginGuarded(Orvex::EventManager const* events);
  // Fetches the root file, its first part with that part's styles, and the
  // part's first mesh. Throws std::runtime_error when the tree is not what a
  // host can walk: the root is not a file, or an id that an object names
  // loads nothing or an object of the wrong kind.
  void Walk();

  Orvex::IProducer& Producer() { return producer_; }
  Orvex::STLProducerOptions const& Options() const { return options_; }
  std::string const& RootIdText() const { return rootId_; }
  Orvex::IFile& File() const { return *file_; }
  // The file's first child; null when the file has none.
  Orvex::IPart* Part() const { return part_; }
  // The part's first child; null when there is no part or it has no child.
  Orvex::IPolygonMesh* Mesh() const { return mesh_; }
  // The objects named by the part's StyleSet(), in set order.
  std::vector<Orvex::IRenderStyle*> const& Styles() const { return styles_; }

private:
  std::string path_;
  Orvex::STLProducerOptions options_;
  Orvex::STLProducer producer_;
  // Made once BeginProcess has returned; ends the process before the
  // producer is destroyed.
  std::optional<EndProcessGuard> endProcess_;
  std::string rootId_;
  Orvex::IFile* file_ = nullptr;
  Orvex::IPart* part_ = nullptr;
  Orvex::IPolygonMesh* mesh_ = nullptr;
  std::vector<Orvex::IRenderStyle*> styles_;
};

} // namespace OrvexHost

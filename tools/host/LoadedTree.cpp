/*
 * Drives one load through the producer and keeps raw pointers to the objects it names. Walk
 * follows ids from the root file to its first part, that part's styles and its first mesh, and
 * stops early where a level has no children.
 */
#include "tools/host/LoadedTree.h"

#include "tools/host/TruncatedMappingGuard.h"

#include <orvex/IdSet.h>
#include <orvex/UTF16String.h>

namespace OrvexHost {

// The producer is given the address of options_, which is declared before it and so is constructed
// first and destroyed last.
LoadedTree::LoadedTree(std::string const& utf8Path, LoadSettings const& settings)
    : path_(utf8Path), options_(ProducerOptions(settings)),
      producer_(Orvex::UTF16String(Orvex::UTF8String(utf8Path)), &options_) {}

LoadedTree::~LoadedTree() = default;

void LoadedTree::Begin(Orvex::EventManager const* events) {
  producer_.BeginProcess(Orvex::IdSet(), nullptr, events);
  endProcess_.emplace(producer_);
}

void LoadedTree::BeginGuarded(Orvex::EventManager const* events) {
  TruncatedMappingGuard guard;
  Begin(events);
  if (guard.FileShrank())
    throw FileChangedWhileRead(path_);
}

void LoadedTree::Walk() {
  rootId_ = producer_.RootObjectId().Value().Str();
  file_ = &LoadAs<Orvex::IFile>(producer_, Orvex::UTF8String(rootId_), "file");
  // Not an error: part_ and mesh_ stay null and styles_ stays empty.
  if (file_->ChildCount() == 0)
    return;
  part_ = &LoadAs<Orvex::IPart>(producer_, file_->ChildAt(0).Value(), "part");
  Orvex::IdSet const styleSet = part_->StyleSet(); // by value: keep it alive for the loop
  for (Orvex::UTF8String const& styleId : styleSet.Ids())
    styles_.push_back(&LoadAs<Orvex::IRenderStyle>(producer_, styleId, "render style"));
  if (part_->ChildCount() == 0)
    return;
  mesh_ = &LoadAs<Orvex::IPolygonMesh>(producer_, part_->ChildAt(0).Value(), "polygon mesh");
}

} // namespace OrvexHost

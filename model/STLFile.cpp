/*
 * Builds the tree below the file: LoadParts makes one part, hands it to the collector and loads
 * it, and the queries answer from the path and the child list.
 */
#include "model/STLFile.h"

#include "model/CurrentProducer.h"
#include "model/FileName.h"
#include "model/ProducerState.h"
#include "model/STLPart.h"

#include <orvex/Exception.h>

#include <memory>

namespace Orvex::Stl {

STLFile::STLFile(UTF16String const& path) : path_(path) {}

STLFile::~STLFile() = default;

void STLFile::LoadParts() {
  auto part = std::make_unique<STLPart>(path_);
  children_.push_back(FileChildId(part.get()));
  // Taken before release() empties the unique_ptr, because the load still needs the part.
  STLPart& registered = *part;
  CurrentProducer->collector.AddObject(part.release());
  // The result is not used: the part stays listed even when it gets no mesh.
  registered.LoadMesh();
}

UTF8String STLFile::Id() const { return FileIdOf(path_); }

UTF16String STLFile::Name() const { return path_; }

bool STLFile::ReservedQuery() const { return false; }

std::uint64_t STLFile::ChildCount() const { return children_.size(); }

FileChildId STLFile::ChildAt(std::uint64_t index) const {
  if (index >= children_.size())
    throw GeneralException("Invalid index to child of STLFile.");
  return children_[index];
}

} // namespace Orvex::Stl

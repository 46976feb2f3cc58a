#include <orvex_stl/STLProducer.h>

#include "model/STLFile.h"
#include "producer/src/CurrentProducer.h"
#include "producer/src/STLProducerImpl.h"

#include <orvex/Exception.h>

#include <memory>

namespace Orvex {

STLProducer::STLProducer(UTF16String const& path, STLProducerOptions* options)
    : impl_(new STLProducerImpl(path, options)) {}

STLProducer::~STLProducer() {
  delete impl_;
  impl_ = nullptr;
}

RootId STLProducer::RootObjectId() const {
  if (impl_->rootId == nullptr)
    throw GeneralException("Could not find the root object id.");
  return *impl_->rootId;
}

IObject* STLProducer::Load(UTF8String const& id) { return impl_->collector->QueryObject(id); }

void STLProducer::Dispose(UTF8String const& id) { impl_->collector->Dispose(id); }

void STLProducer::BeginProcess(IdSet const&, FilterOptions const*, EventManager const* events) {
  CurrentProducer = impl_;
  impl_->eventManager = events;
  // Owned here until the collector takes it, so an exception deletes it.
  std::unique_ptr<STLFile> file(new STLFile(impl_->path));
  file->LoadParts();
  std::unique_ptr<RootId> rootId(new RootId(file.get()));
  delete impl_->rootId;
  impl_->rootId = rootId.release();
  impl_->collector->AddObject(file.release());
}

void STLProducer::EndProcess() {}

} // namespace Orvex

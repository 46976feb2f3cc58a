/*
 * Forwards the plug-in's calls to one heap-allocated STLProducerImpl. BeginProcess publishes that
 * object's state through Stl::CurrentProducer and fills in its settings before it builds the file
 * object, then hands the file to the collector, where Load and Dispose look objects up by id.
 */
#include <orvex_stl/STLProducer.h>

#include "model/CurrentProducer.h"
#include "model/STLFile.h"
#include "producer/src/STLProducerImpl.h"

#include <orvex/Exception.h>

#include <memory>

namespace Orvex {

namespace {

// The options a part reads, as the model holds them.
Stl::ReadSettings ReadSettingsOf(STLProducerOptions const& options) {
  Stl::ReadSettings settings;
  settings.wantColor = options.WantColor();
  // True for schema 0 alone: a stored 5 gives false, just as BgrColorSchema does.
  settings.schemaFlag = options.ColorSchema() == STLProducerOptions::RgbColorSchema;
  settings.unitType = options.UnitType();
  return settings;
}

} // namespace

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

IObject* STLProducer::Load(UTF8String const& id) { return impl_->state.collector.QueryObject(id); }

void STLProducer::Dispose(UTF8String const& id) { impl_->state.collector.Dispose(id); }

void STLProducer::BeginProcess(IdSet const&, FilterOptions const*, EventManager const* events) {
  Stl::CurrentProducer = &impl_->state;
  impl_->state.eventManager = events;
  impl_->state.settings = ReadSettingsOf(*impl_->options);
  // Owned here until the collector takes it, so an exception deletes it.
  auto file = std::make_unique<Stl::STLFile>(impl_->path);
  file->LoadParts();
  // Built while file still holds the object, since release() below leaves file null.
  auto rootId = std::make_unique<RootId>(file.get());
  // An exception from the steps above leaves the earlier root id in place.
  delete impl_->rootId;
  impl_->rootId = rootId.release();
  impl_->state.collector.AddObject(file.release());
}

void STLProducer::EndProcess() {}

} // namespace Orvex

#include "tools/orvex-stl/ProducerSession.h"

#include "tools/orvex-stl/LoadProgressLine.h"
#include "tools/orvex-stl/ResourceUsage.h"

#include <orvex/IdSet.h>
#include <orvex/UTF16String.h>

#include <chrono>
#include <stdexcept>

namespace OrvexTool {

ProducerSession::ProducerSession(std::string const& utf8Path, LoadSettings const& settings,
                                 bool showProgress) {
  if (settings.noColor)
    options_.SetWantColor(false);
  if (settings.colorSchema)
    options_.SetColorSchema(
        static_cast<Orvex::STLProducerOptions::StlColorSchemaEnum>(*settings.colorSchema));
  if (settings.unitType)
    options_.SetUnitType(static_cast<Orvex::UnitTypeEnum>(*settings.unitType));

  Orvex::UTF16String widePath{Orvex::UTF8String(utf8Path.c_str())};
  producer_ = std::make_unique<Orvex::STLProducer>(widePath, &options_);

  {
    LoadProgressLine progress(utf8Path, showProgress);
    auto start = std::chrono::steady_clock::now();
    producer_->BeginProcess(Orvex::IdSet(), nullptr, &events_);
    loadSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } // the sign of life is erased before anything else reaches standard error
  peakBytesAfterLoad_ = PeakResidentBytes();

  rootId_ = producer_->RootObjectId().Value().Str();
  file_ = &LoadAs<Orvex::IFile>(Orvex::UTF8String(rootId_), "file");
  if (file_->ChildCount() == 0)
    return;
  part_ = &LoadAs<Orvex::IPart>(file_->ChildAt(0).Value(), "part");
  Orvex::IdSet const styleSet = part_->StyleSet(); // by value: keep it alive for the loop
  for (Orvex::UTF8String const& styleId : styleSet.Ids())
    styles_.push_back(&LoadAs<Orvex::IRenderStyle>(styleId, "render style"));
  if (part_->ChildCount() == 0)
    return;
  mesh_ = &LoadAs<Orvex::IPolygonMesh>(part_->ChildAt(0).Value(), "polygon mesh");
}

ProducerSession::~ProducerSession() {
  try {
    producer_->EndProcess();
  } catch (...) {
    // The producer is destroyed either way; nothing is left to release.
  }
}

Orvex::IObject& ProducerSession::LoadObject(Orvex::UTF8String const& id) {
  Orvex::IObject* object = producer_->Load(id);
  if (object == nullptr)
    throw std::runtime_error("the producer holds no object under the id '" + id.Str() + "'");
  return *object;
}

void ProducerSession::WrongKind(Orvex::UTF8String const& id, const char* kind) {
  throw std::runtime_error("the object under the id '" + id.Str() + "' is not a " + kind);
}

} // namespace OrvexTool

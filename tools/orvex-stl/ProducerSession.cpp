/*
 * Loads one STL file and walks its tree from the root file to the part, its styles and the mesh,
 * all inside the constructor; the accessors just hand out what it stored. A file or part without
 * children is no error: the walk stops there and the remaining pointers stay null.
 */
#include "tools/orvex-stl/ProducerSession.h"

#include "tools/host/TruncatedMappingGuard.h"
#include "tools/orvex-stl/LoadProgressLine.h"
#include "tools/orvex-stl/ResourceUsage.h"

#include <orvex/IdSet.h>
#include <orvex/UTF16String.h>

#include <chrono>

namespace OrvexTool {

ProducerSession::ProducerSession(std::string const& utf8Path, LoadSettings const& settings,
                                 bool showProgress) {
  if (settings.color == OrvexHost::ColorSetting::Off)
    options_.SetWantColor(false);
  if (settings.colorSchema)
    options_.SetColorSchema(
        static_cast<Orvex::STLProducerOptions::StlColorSchemaEnum>(*settings.colorSchema));
  if (settings.unitType)
    options_.SetUnitType(static_cast<Orvex::UnitTypeEnum>(*settings.unitType));

  Orvex::UTF16String widePath{Orvex::UTF8String(utf8Path.c_str())};
  producer_ = std::make_unique<Orvex::STLProducer>(widePath, &options_);

  bool fileShrank = false;
  {
    LoadProgressLine progress(utf8Path, showProgress);
    auto start = std::chrono::steady_clock::now();
    OrvexHost::TruncatedMappingGuard guard;
    producer_->BeginProcess(Orvex::IdSet(), nullptr, &events_);
    loadSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    endProcess_.emplace(*producer_);
    // Read while the guard still exists, but acted on after the block, once the progress line is
    // gone.
    fileShrank = guard.FileShrank();
  } // the sign of life is erased before anything else reaches standard error
  if (fileShrank)
    throw OrvexHost::FileChangedWhileRead(utf8Path);
  peakBytesAfterLoad_ = PeakResidentBytes();

  rootId_ = producer_->RootObjectId().Value().Str();
  file_ = &LoadAs<Orvex::IFile>(Orvex::UTF8String(rootId_), "file");
  if (file_->ChildCount() == 0)
    return;
  part_ = &LoadAs<Orvex::IPart>(file_->ChildAt(0).Value(), "part");
  Orvex::IdSet const styleSet = part_->StyleSet(); // by value: keep it alive for the loop
  for (Orvex::UTF8String const& styleId : styleSet.Ids())
    styles_.push_back(&LoadAs<Orvex::IRenderStyle>(styleId, "render style"));
  // Styles are loaded before this test, so a part without a mesh still lists them.
  if (part_->ChildCount() == 0)
    return;
  mesh_ = &LoadAs<Orvex::IPolygonMesh>(part_->ChildAt(0).Value(), "polygon mesh");
}

// Members are destroyed in reverse order of declaration: endProcess_ while producer_ still exists,
// then producer_ before the events_ and options_ whose addresses it was given. Reordering the
// fields would break this.
ProducerSession::~ProducerSession() = default;

} // namespace OrvexTool

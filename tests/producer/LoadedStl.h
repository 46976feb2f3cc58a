#pragma once

#include "tests/support/TempFile.h"

#include <orvex/EventManager.h>
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IRenderStyle.h>
#include <orvex/IdSet.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <string>

namespace OrvexTest {

// A producer that has run BeginProcess on a file holding the given bytes,
// written under the given name into a fresh temporary folder. The objects of
// its tree are fetched through the public API only, as a host does.
class LoadedStl {
public:
  explicit LoadedStl(std::string const& bytes,
                     Orvex::STLProducerOptions const& options = Orvex::STLProducerOptions(),
                     std::string const& fileName = "model.stl")
      : options_(options) {
    path_ = (boost::filesystem::path(folder_.Path()) / fileName).string();
    std::ofstream out(path_, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    producer_.reset(new Orvex::STLProducer(Orvex::UTF16String(Widen(path_)), &options_));
    producer_->BeginProcess(Orvex::IdSet(), nullptr, &events_);
  }

  Orvex::STLProducer& Producer() { return *producer_; }
  Orvex::STLProducerOptions& Options() { return options_; }
  Orvex::EventManager const& Events() const { return events_; }
  std::string const& Path() const { return path_; }

  Orvex::IFile* File() {
    return dynamic_cast<Orvex::IFile*>(producer_->Load(producer_->RootObjectId().Value()));
  }
  Orvex::IPart* Part() {
    Orvex::IFile* file = File();
    if (file == nullptr || file->ChildCount() == 0)
      return nullptr;
    return dynamic_cast<Orvex::IPart*>(producer_->Load(file->ChildAt(0).Value()));
  }
  // Null when the part has no child.
  Orvex::IPolygonMesh* Mesh() {
    Orvex::IPart* part = Part();
    if (part == nullptr || part->ChildCount() == 0)
      return nullptr;
    return dynamic_cast<Orvex::IPolygonMesh*>(producer_->Load(part->ChildAt(0).Value()));
  }
  Orvex::IRenderStyle* Style(Orvex::UTF8String const& id) {
    return dynamic_cast<Orvex::IRenderStyle*>(producer_->Load(id));
  }

private:
  TempDir folder_;
  std::string path_;
  Orvex::STLProducerOptions options_;
  Orvex::EventManager events_;
  std::unique_ptr<Orvex::STLProducer> producer_;
};

} // namespace OrvexTest

#pragma once

#include "tests/support/TempFile.h"

#include <orvex/EventManager.h>
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IRenderStyle.h>
#include <orvex/IdSet.h>
#include <orvex/Point3d.h>
#include <orvex/Polygon.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest {

// What a host sees of one STL file after BeginProcess.
struct HostView {
  bool hasFile = false; // the root loads as a file with exactly one part
  bool hasMesh = false;
  std::uint32_t polygonCount = 0;
  std::vector<Orvex::Point3d> vertices;
  std::vector<Orvex::Point3d> normals;
  std::vector<std::array<std::uint32_t, 3>> vertexIndices;
  std::vector<std::uint32_t> normalIndices;
  std::vector<std::string> styleIds;
};

// A producer that has run BeginProcess on path, with an event manager of its
// own. The objects of its tree are fetched through the public API only, as a
// host does.
class HostTree {
public:
  explicit HostTree(std::string const& path,
                    Orvex::STLProducerOptions const& options = Orvex::STLProducerOptions())
      : path_(path), options_(options),
        producer_(new Orvex::STLProducer(Orvex::UTF16String(Widen(path_)), &options_)) {
    producer_->BeginProcess(Orvex::IdSet(), nullptr, &events_);
  }

  Orvex::STLProducer& Producer() { return *producer_; }
  Orvex::STLProducerOptions& Options() { return options_; }
  Orvex::EventManager const& Events() const { return events_; }
  std::string const& Path() const { return path_; }

  Orvex::IFile* File() {
    return dynamic_cast<Orvex::IFile*>(producer_->Load(producer_->RootObjectId().Value()));
  }
  // Null when the file has no child.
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

  // Records the tree. Every index the mesh hands out is checked against the
  // counts (a failure is a test failure, and the out-of-range entry is not
  // followed).
  HostView View() {
    HostView view;
    Orvex::IFile* file = File();
    if (file == nullptr || file->ChildCount() != 1)
      return view;
    Orvex::IPart* part = Part();
    if (part == nullptr)
      return view;
    view.hasFile = true;
    Orvex::IdSet const styles = part->StyleSet();
    for (Orvex::UTF8String const& id : styles.Ids())
      view.styleIds.push_back(id.Str());
    if (part->ChildCount() == 0)
      return view;
    Orvex::IPolygonMesh* mesh = Mesh();
    if (mesh == nullptr) {
      ADD_FAILURE() << "the part's child is not a polygon mesh";
      return view;
    }
    view.hasMesh = true;
    view.polygonCount = mesh->PolygonCount();
    for (std::uint32_t v = 0; v < mesh->VertexCount(); ++v)
      view.vertices.push_back(mesh->VertexAt(v));
    for (std::uint32_t n = 0; n < mesh->VertexNormalCount(); ++n)
      view.normals.push_back(mesh->VertexNormalAt(n));
    for (std::uint32_t p = 0; p < view.polygonCount; ++p) {
      Orvex::Polygon polygon = mesh->PolygonAt(p);
      std::array<std::uint32_t, 3> corners{};
      for (std::uint32_t c = 0; c < 3; ++c) {
        corners[c] = polygon.VertexIndexAt(c);
        if (corners[c] >= view.vertices.size() ||
            polygon.VertexNormalIndexAt(c) >= view.normals.size()) {
          ADD_FAILURE() << "polygon " << p << " corner " << c << " indexes past the mesh";
          return view;
        }
      }
      view.vertexIndices.push_back(corners);
      view.normalIndices.push_back(polygon.VertexNormalIndexAt(0));
    }
    return view;
  }

private:
  std::string path_;
  Orvex::STLProducerOptions options_;
  Orvex::EventManager events_;
  std::unique_ptr<Orvex::STLProducer> producer_;
};

// Runs a producer on the file at path and records what the host sees.
inline HostView
LoadHostView(std::string const& path,
             Orvex::STLProducerOptions const& options = Orvex::STLProducerOptions()) {
  return HostTree(path, options).View();
}

namespace detail {
// The file a LoadedStl reads: the bytes, under fileName, in a fresh folder.
struct WrittenStl {
  WrittenStl(std::string const& bytes, std::string const& fileName)
      : path((boost::filesystem::path(folder.Path()) / fileName).string()) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  TempDir folder;
  std::string path;
};
} // namespace detail

// A HostTree over a file holding the given bytes, written under the given
// name into a fresh temporary folder that lives as long as the tree.
class LoadedStl : private detail::WrittenStl, public HostTree {
public:
  explicit LoadedStl(std::string const& bytes,
                     Orvex::STLProducerOptions const& options = Orvex::STLProducerOptions(),
                     std::string const& fileName = "model.stl")
      : detail::WrittenStl(bytes, fileName), HostTree(path, options) {}
};

} // namespace OrvexTest

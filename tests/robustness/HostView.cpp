/*
 * Walks a producer's object tree from root to file, part and mesh, copying what it finds into a
 * plain HostView. Each level that does not load ends the walk early, so the flags tell a test how
 * far it got.
 */
#include "tests/robustness/HostView.h"

#include "tests/support/TempFile.h"

#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IdSet.h>
#include <orvex_stl/STLProducer.h>

#include <gtest/gtest.h>

namespace OrvexTest {

using namespace Orvex;

HostView LoadHostView(std::string const& path, STLProducerOptions options) {
  HostView view;
  STLProducer producer(UTF16String(Widen(path)), &options);
  producer.BeginProcess(IdSet(), nullptr, nullptr);

  IFile* file = dynamic_cast<IFile*>(producer.Load(producer.RootObjectId().Value()));
  if (file == nullptr || file->ChildCount() != 1)
    return view;
  IPart* part = dynamic_cast<IPart*>(producer.Load(file->ChildAt(0).Value()));
  if (part == nullptr)
    return view;
  // Set only once the part has loaded too; a file with zero or two children leaves it false.
  view.hasFile = true;
  IdSet styles = part->StyleSet();
  for (UTF8String const& id : styles.Ids())
    view.styleIds.push_back(id.Str());
  if (part->ChildCount() == 0)
    return view;

  IPolygonMesh* mesh = dynamic_cast<IPolygonMesh*>(producer.Load(part->ChildAt(0).Value()));
  // A childless part is a valid result, but a child of another type fails the test.
  if (mesh == nullptr) {
    ADD_FAILURE() << "the part's child is not a polygon mesh";
    return view;
  }
  view.hasMesh = true;
  view.polygonCount = mesh->PolygonCount();
  // Vertices and normals are copied before the polygons because their sizes bound the index check
  // below.
  for (std::uint32_t v = 0; v < mesh->VertexCount(); ++v)
    view.vertices.push_back(mesh->VertexAt(v));
  for (std::uint32_t n = 0; n < mesh->VertexNormalCount(); ++n)
    view.normals.push_back(mesh->VertexNormalAt(n));
  for (std::uint32_t p = 0; p < view.polygonCount; ++p) {
    Polygon polygon = mesh->PolygonAt(p);
    std::array<std::uint32_t, 3> corners{};
    for (std::uint32_t c = 0; c < 3; ++c) {
      corners[c] = polygon.VertexIndexAt(c);
      // With 3 vertices, index 2 passes and 3 stops the walk, leaving vertexIndices shorter than
      // polygonCount.
      if (corners[c] >= view.vertices.size() ||
          polygon.VertexNormalIndexAt(c) >= view.normals.size()) {
        ADD_FAILURE() << "polygon " << p << " corner " << c << " indexes past the mesh";
        return view;
      }
    }
    view.vertexIndices.push_back(corners);
    // Only corner 0's normal index is kept; the other two are just range-checked.
    view.normalIndices.push_back(polygon.VertexNormalIndexAt(0));
  }
  producer.EndProcess();
  return view;
}

} // namespace OrvexTest

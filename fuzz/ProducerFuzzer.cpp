// Drives the whole producer as a host does, over arbitrary file bytes, and
// checks the tree it presents.
//
// Input layout: byte 0 selects the options and the walk, the rest is the
// file. Bit 0 set: WantColor false. Bit 1 set: a non-zero colour schema.
// Bits 2-3: the unit (14, 1, 0 or a value no enumerator names). Bit 4 set:
// dispose the part before the mesh is walked again. Bit 5 set: also read
// through the smallest windows the driver allows.
//
// Checked on every input: the root is a file with exactly one part; the part
// has at most one child, a polygon mesh; every vertex and normal index a
// polygon hands out is below the counts; the three corners share one normal;
// out-of-range queries throw what the contract says; every id of the style
// set loads as a style whose id is its packed colour; the per-polygon styles
// point into the style sets; the unique vertices and normals are strictly
// ascending when they hold no NaN; the mesh reports the unit it was given.
// Against the read driver run on its own: the part has a mesh exactly when
// facets were read, with one polygon per facet, a binary file gives one facet
// per record, and every corner and normal is within the weld tolerance of
// the facet's own value. A binary file reads the same through small windows.
// Loading the same bytes in a second producer gives the same tree, and the
// first producer answers the same after the second is destroyed.

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScratchFile.h"

#include "reader/FacetChunk.h"
#include "reader/FacetColorWord.h"
#include "reader/ReadStlFacets.h"
#include "reader/StlFormatFacts.h"
#include "reader/StlHeaderInfo.h"

#include <orvex/Exception.h>
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IRenderStyle.h>
#include <orvex/IdSet.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace Orvex;
using namespace Orvex::Stl;

template <typename Exception, typename Call> bool Throws(Call call) {
  try {
    call();
  } catch (Exception const&) {
    return true;
  }
  return false;
}

void Put(std::string& out, std::uint64_t value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void Put(std::string& out, std::string const& text) {
  Put(out, text.size());
  out += text;
}

// Exact bits, so that -0 and NaN payloads count in the comparison of trees.
void Put(std::string& out, Point3d const& p) {
  out.append(reinterpret_cast<const char*>(&p), sizeof p);
}

bool HasNaN(Point3d const& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

// The order the welder sorts by: lexicographic, no tolerance.
bool PointLess(Point3d const& a, Point3d const& b) {
  if (a.x < b.x)
    return true;
  if (b.x < a.x)
    return false;
  if (a.y < b.y)
    return true;
  if (b.y < a.y)
    return false;
  return a.z < b.z;
}

void CheckAscending(Point3d const& previous, Point3d const& next) {
  if (!HasNaN(previous) && !HasNaN(next))
    FUZZ_CHECK(PointLess(previous, next));
}

std::string StyleIdOf(Color const& color) {
  unsigned long packed = static_cast<unsigned long>(color.Red()) +
                         (static_cast<unsigned long>(color.Green()) << 8) +
                         (static_cast<unsigned long>(color.Blue()) << 16) +
                         (static_cast<unsigned long>(color.Alpha()) << 24);
  char text[24];
  std::snprintf(text, sizeof text, "%lu", packed);
  return text;
}

struct Options {
  bool wantColor = true;
  std::int32_t colorSchema = 0;
  UnitTypeEnum unit = UnitMillimeter;
  bool disposePartFirst = false;
  bool smallWindows = false;
};

Options OptionsOf(std::uint8_t selector) {
  static const std::int32_t kUnits[4] = {UnitMillimeter, UnitInch, UnitUnknown, 0x7fffffff};
  Options options;
  options.wantColor = (selector & 1) == 0;
  options.colorSchema = (selector & 2) != 0 ? 7 : 0;
  options.unit = static_cast<UnitTypeEnum>(kUnits[(selector >> 2) & 3]);
  options.disposePartFirst = (selector & 16) != 0;
  options.smallWindows = (selector & 32) != 0;
  return options;
}

// The read driver on its own: the facets in file order, twelve floats each,
// and the kept colour words as facet index and word.
struct ReaderView {
  bool read = false;
  StlHeaderInfo header;
  std::vector<float> facets;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> words;
};

ReaderView ReadAlone(FuzzScratchFile const& file, Options const& options,
                     std::uint64_t windowSize) {
  ReaderView view;
  FacetChunkList chunks;
  ColorWordChunkList colorWords;
  std::uint64_t facetCount = 0;
  view.read = ReadStlFacets(file.WidePath(), view.header, chunks, facetCount, colorWords,
                            options.wantColor, options.colorSchema == 0, windowSize);
  for (FacetChunk const& chunk : chunks) {
    FUZZ_CHECK(chunk && !chunk->empty() && chunk->size() % 12 == 0);
    view.facets.insert(view.facets.end(), chunk->begin(), chunk->end());
  }
  for (ColorWordChunk const& chunk : colorWords)
    chunk->ForEach(
        [&](FacetColorWord const& word) { view.words.emplace_back(word.facetIndex, word.word); });
  FUZZ_CHECK(view.facets.size() == 12 * facetCount);
  if (view.read && view.header.format == StlFormatEnum::Binary)
    FUZZ_CHECK(Orvex::Stl::kBinaryHeaderBytes + Orvex::Stl::kBinaryRecordBytes * facetCount ==
               file.Size());
  return view;
}

// What welding guarantees: the representative is within the tolerance of
// every member in each coordinate (a NaN difference never counts as apart).
void CheckWelded(Point3d const& representative, const float* member) {
  const float r[3] = {static_cast<float>(representative.x), static_cast<float>(representative.y),
                      static_cast<float>(representative.z)};
  for (int k = 0; k < 3; ++k)
    FUZZ_CHECK(!(std::fabs(static_cast<double>(r[k] - member[k])) > 1e-6));
}

// Walks the mesh, checks it and appends everything it answers to out.
// facets, when not null, holds what the reader read, in polygon order.
void WalkMesh(STLProducer& producer, UTF8String const& meshId, IdSet const& styleSet,
              UnitTypeEnum unit, std::vector<float> const* facets, std::string& out) {
  IPolygonMesh* mesh = dynamic_cast<IPolygonMesh*>(producer.Load(meshId));
  FUZZ_CHECK(mesh != nullptr);
  FUZZ_CHECK(mesh->Id() == meshId);
  FUZZ_CHECK(mesh->MeshFlag() == 1);
  UnitTypeEnum lengthUnit = UnitUnknown;
  FUZZ_CHECK(mesh->LengthUnit(lengthUnit) == ValueSpecified && lengthUnit == unit);

  std::uint32_t vertexCount = mesh->VertexCount();
  std::uint32_t normalCount = mesh->VertexNormalCount();
  std::uint32_t polygonCount = mesh->PolygonCount();
  FUZZ_CHECK(polygonCount > 0);
  if (facets != nullptr)
    FUZZ_CHECK(facets->size() == 12 * static_cast<std::size_t>(polygonCount));
  FUZZ_CHECK(vertexCount > 0 && vertexCount / 3 <= polygonCount);
  FUZZ_CHECK(normalCount > 0 && normalCount <= polygonCount);
  Put(out, vertexCount);
  Put(out, normalCount);
  Put(out, polygonCount);

  for (std::uint32_t v = 0; v < vertexCount; ++v) {
    Point3d p = mesh->VertexAt(v);
    if (v > 0)
      CheckAscending(mesh->VertexAt(v - 1), p);
    Put(out, p);
  }
  for (std::uint32_t n = 0; n < normalCount; ++n) {
    Point3d p = mesh->VertexNormalAt(n);
    if (n > 0)
      CheckAscending(mesh->VertexNormalAt(n - 1), p);
    Put(out, p);
  }
  FUZZ_CHECK(Throws<std::out_of_range>([&] { mesh->VertexAt(vertexCount); }));
  FUZZ_CHECK(Throws<GeneralException>([&] { mesh->VertexNormalAt(normalCount); }));
  FUZZ_CHECK(Throws<std::out_of_range>([&] { mesh->PolygonAt(polygonCount); }));

  for (std::uint32_t p = 0; p < polygonCount; ++p) {
    Polygon polygon = mesh->PolygonAt(p);
    FUZZ_CHECK(polygon.CornerCount() == 3);
    for (std::uint32_t c = 0; c < 3; ++c) {
      FUZZ_CHECK(polygon.VertexIndexAt(c) < vertexCount);
      FUZZ_CHECK(polygon.VertexNormalIndexAt(c) < normalCount);
      FUZZ_CHECK(polygon.VertexNormalIndexAt(c) == polygon.VertexNormalIndexAt(0));
      Put(out, polygon.VertexIndexAt(c));
      if (facets != nullptr)
        CheckWelded(mesh->VertexAt(polygon.VertexIndexAt(c)), &(*facets)[12 * p + 3 + 3 * c]);
    }
    Put(out, polygon.VertexNormalIndexAt(0));
    if (facets != nullptr)
      CheckWelded(mesh->VertexNormalAt(polygon.VertexNormalIndexAt(0)), &(*facets)[12 * p]);
  }

  IdSetSet sets;
  std::uint32_t styleIndex = 0;
  if (mesh->PolygonStyles(sets) == ValueSpecified) {
    // One mesh per producer: every style made while loading is used by it.
    FUZZ_CHECK(sets.Size() > 0 && sets.Size() == styleSet.Size());
    for (std::uint32_t s = 0; s < sets.Size(); ++s) {
      FUZZ_CHECK(sets.At(s).Size() == 1);
      FUZZ_CHECK(styleSet.Contains(sets.At(s).At(0)));
      Put(out, sets.At(s).At(0).Str());
    }
    for (std::uint32_t p = 0; p < polygonCount; ++p) {
      FUZZ_CHECK(mesh->PolygonStyleIndex(p, styleIndex) == ValueSpecified);
      FUZZ_CHECK(styleIndex < sets.Size());
      Put(out, styleIndex);
    }
  } else {
    FUZZ_CHECK(sets.IsEmpty());
    FUZZ_CHECK(styleSet.IsEmpty());
    FUZZ_CHECK(mesh->PolygonStyleIndex(0, styleIndex) == ValueNotSpecified);
  }
}

struct Walk {
  std::string tree;
  UTF8String partId;
  UTF8String meshId; // empty when the part has no mesh
  IdSet styleSet;
};

Walk WalkTree(STLProducer& producer, UnitTypeEnum unit, ReaderView const* reader) {
  Walk walk;
  RootId root = producer.RootObjectId();
  IFile* file = dynamic_cast<IFile*>(producer.Load(root.Value()));
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(file->Id() == root.Value());
  FUZZ_CHECK(file->ChildCount() == 1);
  FUZZ_CHECK(Throws<GeneralException>([&] { file->ChildAt(1); }));
  Put(walk.tree, file->Id().Str());

  walk.partId = file->ChildAt(0).Value();
  IPart* part = dynamic_cast<IPart*>(producer.Load(walk.partId));
  FUZZ_CHECK(part != nullptr);
  FUZZ_CHECK(part->Id() == walk.partId);
  FUZZ_CHECK(part->ChildCount() <= 1);
  if (reader != nullptr)
    FUZZ_CHECK(part->ChildCount() == (reader->read && !reader->facets.empty() ? 1u : 0u));
  FUZZ_CHECK(Throws<GeneralException>([&] { part->ChildAt(part->ChildCount()); }));
  Put(walk.tree, part->ChildCount());

  walk.styleSet = part->StyleSet();
  for (UTF8String const& id : walk.styleSet.Ids()) {
    IRenderStyle* style = dynamic_cast<IRenderStyle*>(producer.Load(id));
    FUZZ_CHECK(style != nullptr);
    FUZZ_CHECK(style->Id() == id);
    Color color(1, 2, 3, 4);
    FUZZ_CHECK(style->DiffuseColor(color) == ValueSpecified);
    for (int channel : {color.Red(), color.Green(), color.Blue(), color.Alpha()})
      FUZZ_CHECK(channel >= 0 && channel <= 255);
    FUZZ_CHECK(StyleIdOf(color) == id.Str());
    Put(walk.tree, id.Str());
  }

  if (part->ChildCount() == 1) {
    walk.meshId = part->ChildAt(0).Value();
    WalkMesh(producer, walk.meshId, walk.styleSet, unit,
             reader != nullptr ? &reader->facets : nullptr, walk.tree);
  } else {
    FUZZ_CHECK(walk.styleSet.IsEmpty());
  }
  return walk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Options options = OptionsOf(size > 0 ? data[0] : 0);
  FuzzScratchFile file(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);

  STLProducerOptions producerOptions;
  producerOptions.SetWantColor(options.wantColor);
  producerOptions.SetColorSchema(
      static_cast<STLProducerOptions::StlColorSchemaEnum>(options.colorSchema));
  producerOptions.SetUnitType(options.unit);

  ReaderView reader = ReadAlone(file, options, DefaultWindowSize());

  IdSet noIds;
  STLProducer first(file.WidePath(), &producerOptions);
  first.BeginProcess(noIds, nullptr, nullptr);
  Walk firstWalk = WalkTree(first, options.unit, &reader);

  {
    STLProducer second(file.WidePath(), &producerOptions);
    second.BeginProcess(noIds, nullptr, nullptr);
    FUZZ_CHECK(WalkTree(second, options.unit, nullptr).tree == firstWalk.tree);
    second.EndProcess();
  }
  // The first producer's objects answer from their own state, not from the
  // producer that began last.
  FUZZ_CHECK(WalkTree(first, options.unit, nullptr).tree == firstWalk.tree);

  if (options.smallWindows) {
    // Two pages: the least the driver allows, so a 64 KB input spans many
    // windows. Records cut by a window's end must be read once, whole; the
    // tree is made from the facets, header and words alone, so equal reads
    // give an equal tree.
    ReaderView windowed = ReadAlone(file, options, 1);
    if (reader.read && reader.header.format == StlFormatEnum::Binary) {
      FUZZ_CHECK(windowed.read && windowed.header.format == StlFormatEnum::Binary);
      FUZZ_CHECK(windowed.header.headerText == reader.header.headerText);
      FUZZ_CHECK(windowed.facets.size() == reader.facets.size());
      FUZZ_CHECK(std::memcmp(windowed.facets.data(), reader.facets.data(),
                             reader.facets.size() * sizeof(float)) == 0);
      FUZZ_CHECK(windowed.words == reader.words);
    }
  }

  if (options.disposePartFirst && !firstWalk.meshId.IsEmpty()) {
    first.Dispose(firstWalk.partId);
    FUZZ_CHECK(first.Load(firstWalk.partId) == nullptr);
    std::string again;
    WalkMesh(first, firstWalk.meshId, firstWalk.styleSet, options.unit, &reader.facets, again);
  }
  first.EndProcess();
  return 0;
}

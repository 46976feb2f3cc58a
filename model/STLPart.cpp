/*
 * Turns an STL file into one registered mesh. LoadMesh reads facets and colour words into chunks,
 * welds normals and vertices into pointer lists with 32-bit indices, decodes colours, then builds
 * the mesh and assigns its styles. Each early return comes before a child is added, so a part
 * without a mesh reports no children.
 */
#include "model/STLPart.h"

#include "model/CurrentProducer.h"
#include "model/FileName.h"
#include "model/STLPolygonMesh.h"
#include "model/StyleAssignment.h"
#include "model/Welding.h"
#include "reader/FacetColors.h"
#include "reader/ReadStlFacets.h"
#include "reader/StlHeaderInfo.h"

#include <orvex/EventManager.h>
#include <orvex/Exception.h>

#include <memory>
#include <utility>

namespace Orvex::Stl {

bool FacetCountFitsIndices(std::uint64_t facetCount) {
  // At twelve floats per facet the largest count accepted is 357,913,941. Dividing the limit, not
  // multiplying the count, keeps a huge facetCount from wrapping.
  return facetCount <= UINT32_MAX / kFloatsPerFacet;
}

STLPart::STLPart(UTF16String const& path)
    : path_(path), settings_(CurrentProducer->settings), producer_(CurrentProducer) {}

STLPart::~STLPart() = default;

bool STLPart::LoadMesh() {
  bool const schemaFlag = settings_.schemaFlag;
  StlHeaderInfo header;
  std::uint64_t facetCount = 0;
  if (!ReadStlFacets(path_, header, facets_, facetCount, colorWords_, settings_.wantColor,
                     schemaFlag, DefaultWindowSize()))
    return false;
  if (facets_.empty())
    return false;

  // Every index of the mesh is 32-bit: a part whose floats cannot all be
  // counted in 32 bits gets no mesh rather than a wrapped one.
  if (!FacetCountFitsIndices(facetCount)) {
    facets_.clear();
    colorWords_.clear();
    Util::AddFileException(producer_->eventManager, RolePart, path_,
                           "Part has too many facets to be indexed.", FileException::FileTooLarge);
    return false;
  }

  std::vector<const float*> normals;
  std::vector<std::uint32_t> normalIndices;
  std::vector<const float*> vertices;
  std::vector<std::uint32_t> vertexIndices;
  {
    // The inner scope frees the scratch memory before colours and mesh are built.
    WeldFacets const facets = WeldFacets::FromChunks(facets_);
    WeldScratch scratch; // the vertex weld reuses the pages the normal weld touched
    WeldNormals(facets, normals, normalIndices, WeldLayout(), &scratch);
    WeldVertices(facets, vertices, vertexIndices, WeldLayout(), &scratch);
  }

  std::vector<Color> facetColors;
  ColorMode colorMode = ColorMode::NoColor;
  // Otherwise facetColors stays empty and the mode NoColor. The narrowing cast loses nothing,
  // since the count passed FacetCountFitsIndices.
  if (settings_.wantColor && header.format == StlFormatEnum::Binary)
    DecodeFacetColors(facetColors, schemaFlag, colorMode, header, colorWords_,
                      static_cast<std::uint32_t>(facetCount));

  // The lists are moved, but facets_ is passed as a copy, so part and mesh each keep the chunks
  // that the pointers refer to.
  auto mesh = std::make_unique<STLPolygonMesh>(
      UTF8String("Mesh.") + FileIdOf(path_), settings_.unitType, std::move(normals),
      std::move(vertices), std::move(vertexIndices), std::move(normalIndices), facetCount,
      std::move(facetColors), colorMode, facets_);
  // The unique_ptr still owns the mesh here, so an exception while styles are assigned frees it.
  AssignStyles(*mesh, producer_->collector, producer_->styleSet);
  // The id must be taken before release(), after which mesh.get() is null.
  children_.push_back(PartChildId::Create(mesh.get()));
  producer_->collector.AddObject(mesh.release());
  return true;
}

UTF8String STLPart::Id() const { return UTF8String("Part.") + FileIdOf(path_); }

UTF16String STLPart::Name() const { return path_; }

bool STLPart::ReservedQuery() const { return false; }

std::uint64_t STLPart::ChildCount() const { return children_.size(); }

PartChildId STLPart::ChildAt(std::uint64_t index) const {
  if (index >= children_.size())
    throw GeneralException("Invalid index to child of STLPart.");
  return children_[index];
}

IdSet STLPart::StyleSet() const { return producer_->styleSet; }

} // namespace Orvex::Stl

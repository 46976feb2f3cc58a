#pragma once

#include "tools/host/ColorWords.h"
#include "tools/host/LoadSettings.h"
#include "tools/host/MeshData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace OrvexPython {

// What one load through the producer's public API gave, ready to be handed
// to numpy without a copy. mesh holds the vertices and normals as the
// file's 32-bit floats (the mesh widens them to double; narrowing back is
// exact), and every polygon is a triangle: vertexIndices and normalIndices
// hold three per face; polygonColors holds each face's colour from its
// style (empty without styles).
struct MeshArrays {
  std::string rootId;
  std::string fileId;
  std::optional<std::string> partId;
  std::optional<std::string> meshId;
  // The mesh's length unit, when it states one.
  std::optional<std::int32_t> unit;

  OrvexHost::MeshData mesh;
  // Set when the colour setting Auto left out colours that the file's
  // attribute words do not mean: the one line that says so.
  std::optional<std::string> colorNote;

  bool HasMesh() const { return meshId.has_value(); }
};

// Loads the file through STLProducer in the host's calling order and reads
// the whole tree into arrays; the producer and its tree are released as
// soon as the arrays are complete. onStepEnd, when given, is told "load"
// once the tree is built and its mesh found, each step of the read-out (see
// ReadMeshData), and "release". Takes
// no lock and starts no thread, so a caller may run it without holding any
// interpreter lock.
//
// A file without mesh gives empty arrays and no mesh id. Throws
// std::runtime_error when the tree contradicts itself (a face that is not a
// triangle, an index past its list, a style set that names no loadable
// style); exceptions of the producer pass through.
MeshArrays LoadMeshArrays(std::string const& utf8Path, OrvexHost::LoadSettings const& settings,
                          OrvexHost::ReadStepEnd const& onStepEnd = {});

} // namespace OrvexPython

#pragma once

#include "tools/host/MeshData.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace OrvexTool {

// Binary glTF (.glb: a JSON chunk and one binary chunk), or glTF JSON whose
// one buffer is embedded as a base64 data URI (.gltf).
enum class GltfContainer { Binary, Embedded };

// What the document says beside the mesh.
struct GltfScene {
  std::string generator;      // asset.generator: the tool and its version
  std::string nodeName;       // the name of the node that holds the mesh
  double metresPerUnit = 1.0; // the node's uniform scale (glTF lengths are metres)
};

struct GltfSummary {
  std::size_t vertices = 0;          // positions written: the finite vertices
  std::size_t triangles = 0;         // triangles written
  std::size_t nonFinitePolygons = 0; // polygons left out: a corner is not finite
  std::size_t primitives = 0;        // one per style that keeps a triangle
};

// Writes the mesh as one glTF 2.0 scene: one node with one mesh, scaled by
// metresPerUnit and turned a quarter about x so that the file's z axis is
// glTF's up axis, y; one buffer; the vertices with three finite coordinates as
// one float position accessor with its min and max; one triangle primitive
// per palette entry (one in all for a mesh without styles), its indices
// unsigned 16-bit when every index fits below 65535 and 32-bit otherwise,
// and one material per primitive: the style's diffuse colour as
// baseColorFactor in linear light (the 8-bit channels decoded from sRGB,
// alpha kept linear), BLEND when alpha is below 255, metallic 0, one-sided;
// kNeutralGrey for a mesh without styles. No normals are written, so
// viewers draw flat facets. Polygons with a non-finite corner are left out
// and counted. A mesh left with no triangle gives a scene with an empty
// node and no buffer. Throws std::runtime_error for a polygon of other than
// three corners, a buffer of 4 GiB or more (in either container), or a stream
// that fails.
GltfSummary WriteGltf(OrvexHost::MeshData const& mesh, GltfScene const& scene,
                      GltfContainer container, std::ostream& out);

// The 8-bit sRGB channel value in linear light, 0 to 1.
double LinearFromSrgb(int channel);

} // namespace OrvexTool

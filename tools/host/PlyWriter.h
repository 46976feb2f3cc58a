#pragma once

#include "tools/host/MeshView.h"

#include <ostream>

namespace OrvexHost {

// Writes the mesh as binary little-endian PLY: one vertex element with
// float x, y, z; one face element with a uchar-counted list of int vertex
// indices and, when the mesh has styles, the face's diffuse colour as uchar
// red, green, blue, alpha. Normals are not written: PLY faces cannot index
// them. Throws std::runtime_error for a polygon of more than 255 corners or
// more vertices than an int index reaches.
void WritePly(MeshView const& mesh, std::ostream& out);

} // namespace OrvexHost

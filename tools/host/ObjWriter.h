#pragma once

#include "tools/host/MeshView.h"

#include <ostream>
#include <string>

namespace OrvexHost {

// Writes the mesh as Wavefront OBJ: "v" lines, "vn" lines, and one
// "f v//n ..." line per polygon (indices from 1). Coordinates are the
// shortest text that reads back as the mesh's float. When the mesh has
// styles, the OBJ names mtlFileName in "mtllib" and switches material with
// "usemtl" wherever the polygon's style changes; WriteMtl writes that file.
void WriteObj(MeshView const& mesh, std::string const& mtlFileName, std::ostream& out);

// One material per style set of the mesh, named after its style id, with
// "Kd" from the diffuse colour and "d" from its alpha.
void WriteMtl(MeshView const& mesh, std::ostream& out);

} // namespace OrvexHost

#pragma once

#include "tools/host/MeshData.h"

namespace OrvexTool {

// The tool reads meshes through the host library under its own names.
using OrvexHost::MeshData;
using OrvexHost::NormalsRead;
using OrvexHost::PaletteEntry;
using OrvexHost::PolygonsRead;
using OrvexHost::ReadMeshData;

} // namespace OrvexTool

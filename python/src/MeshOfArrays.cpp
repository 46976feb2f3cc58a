#include "python/src/MeshOfArrays.h"

#include "tools/host/DescriptorStreamBuffer.h"
#include "tools/host/ExportFiles.h"
#include "tools/host/MeshStatistics.h"
#include "tools/host/MeshView.h"
#include "tools/host/ObjWriter.h"
#include "tools/host/PlyWriter.h"

#include <pybind11/numpy.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace py = pybind11;

namespace OrvexPython {

namespace {

// C-contiguous arrays of the element type, converted only when the caller's
// are not already (a Mesh's never need it).
template <typename T> using Rows = py::array_t<T, py::array::c_style | py::array::forcecast>;

// The rows of an (n, columns) array; ValueError for another shape.
template <typename T>
std::size_t RowCount(Rows<T> const& array, py::ssize_t columns, char const* name) {
  if (array.ndim() != 2 || array.shape(1) != columns)
    throw py::value_error(std::string(name) + " must be an (n, " + std::to_string(columns) +
                          ") array, not of shape " +
                          py::str(array.attr("shape")).cast<std::string>());
  return static_cast<std::size_t>(array.shape(0));
}

// An (n, 3) float32 array as points: std::array<float, 3> holds its three
// floats with no padding, so the array's rows are those points.
OrvexHost::ConstSpan<std::array<float, 3>> Points(Rows<float> const& array, char const* name) {
  static_assert(sizeof(std::array<float, 3>) == 3 * sizeof(float));
  std::size_t const count = RowCount(array, 3, name);
  return {reinterpret_cast<std::array<float, 3> const*>(array.data()), count};
}

// Indices of an (n, 3) uint32 array, checked against the list they index:
// the host code takes them as read from a consistent mesh.
OrvexHost::ConstSpan<std::uint32_t> Triangles(Rows<std::uint32_t> const& array, char const* name,
                                              std::size_t listSize, char const* listName) {
  std::size_t const count = RowCount(array, 3, name);
  std::uint32_t const* const first = array.data();
  for (std::size_t i = 0; i < 3 * count; ++i)
    if (first[i] >= listSize)
      throw py::value_error(std::string(name) + " holds index " + std::to_string(first[i]) +
                            ", past the " + std::to_string(listSize) + " " + listName);
  return {first, 3 * count};
}

// The geometry of a mesh: vertices and faces.
OrvexHost::MeshView GeometryView(Rows<float> const& vertices, Rows<std::uint32_t> const& faces) {
  OrvexHost::MeshView view;
  view.vertices = Points(vertices, "vertices");
  view.vertexIndices = Triangles(faces, "faces", view.vertices.size(), "vertices");
  view.polygonCount = view.vertexIndices.size() / 3;
  return view;
}

// Returns (surface_area, closed, volume, open_edges, over_shared_edges,
// same_direction_edges, unbalanced_edges, degenerate_polygons,
// non_finite_polygons) of the mesh, as info computes them.
py::tuple Measures(Rows<float> const& vertices, Rows<std::uint32_t> const& faces) {
  OrvexHost::MeshView const view = GeometryView(vertices, faces);
  OrvexHost::MeshStatistics stats;
  {
    py::gil_scoped_release released;
    stats = OrvexHost::ComputeMeshStatistics(view);
  }
  return py::make_tuple(stats.surfaceArea, stats.closed, stats.volume, stats.openEdges,
                        stats.overSharedEdges, stats.sameDirectionEdges, stats.unbalancedEdges,
                        stats.degeneratePolygons, stats.nonFinitePolygons);
}

std::uint32_t PackedColor(std::uint8_t const* rgba) {
  return rgba[0] | std::uint32_t{rgba[1]} << 8 | std::uint32_t{rgba[2]} << 16 |
         std::uint32_t{rgba[3]} << 24;
}

// A mesh as the writers read it, viewing the arrays; the palette and each
// face's position in it are made here from the styles (in palette order)
// and the faces' colours, since a style stands for exactly one colour.
struct WrittenMesh {
  OrvexHost::MeshView view;
  std::vector<OrvexHost::PaletteEntry> palette;
  std::vector<std::uint32_t> polygonPalette;
};

void SetColors(WrittenMesh& mesh, py::list const& styles, py::object const& faceColors) {
  if (faceColors.is_none())
    return;
  Rows<std::uint8_t> const colors = faceColors.cast<Rows<std::uint8_t>>();
  if (RowCount(colors, 4, "face_colors") != mesh.view.PolygonCount())
    throw py::value_error("face_colors must have one row per face");
  std::unordered_map<std::uint32_t, std::uint32_t> positions;
  for (py::handle style : styles) {
    // (style id, (red, green, blue, alpha)), as Mesh.styles.items() gives them.
    auto const entry = style.cast<py::tuple>();
    auto const rgba = entry[1].cast<py::tuple>();
    std::array<std::uint8_t, 4> channels{};
    for (std::size_t c = 0; c < 4; ++c) {
      int const channel = rgba[c].cast<int>();
      if (channel < 0 || channel > 255)
        throw py::value_error("a style's colour channel must be 0 to 255, not " +
                              std::to_string(channel));
      channels[c] = static_cast<std::uint8_t>(channel);
    }
    Orvex::Color color;
    color.SetRGBA(channels[0], channels[1], channels[2], channels[3]);
    positions.emplace(PackedColor(channels.data()),
                      static_cast<std::uint32_t>(mesh.palette.size()));
    mesh.palette.push_back({entry[0].cast<std::string>(), color});
  }
  mesh.polygonPalette.resize(mesh.view.PolygonCount());
  std::uint8_t const* const rgba = colors.data();
  for (std::size_t p = 0; p < mesh.polygonPalette.size(); ++p) {
    auto const found = positions.find(PackedColor(rgba + 4 * p));
    if (found == positions.end())
      throw py::value_error("face " + std::to_string(p) + " has a colour that no style has");
    mesh.polygonPalette[p] = found->second;
  }
  mesh.view.palette = mesh.palette;
  mesh.view.polygonPalette = mesh.polygonPalette;
}

// Writes through an open descriptor, which stays the caller's; returns the
// errno of a failed write, 0 when every byte was written.
template <typename Write> int WriteToDescriptor(int descriptor, Write&& write) {
  OrvexHost::DescriptorStreamBuffer buffer(descriptor);
  std::ostream stream(&buffer);
  write(stream);
  stream.flush();
  return buffer.WriteError();
}

int WritePlyFile(int descriptor, Rows<float> const& vertices, Rows<std::uint32_t> const& faces,
                 py::list const& styles, py::object const& faceColors) {
  WrittenMesh mesh{GeometryView(vertices, faces), {}, {}};
  SetColors(mesh, styles, faceColors);
  py::gil_scoped_release released;
  return WriteToDescriptor(descriptor,
                           [&](std::ostream& out) { OrvexHost::WritePly(mesh.view, out); });
}

// Returns (errno of the OBJ, errno of the MTL); the MTL is written only when
// the faces have colours, to mtl_descriptor, and named mtl_name in the OBJ.
py::tuple WriteObjFile(int descriptor, Rows<float> const& vertices,
                       Rows<std::uint32_t> const& faces, Rows<float> const& normals,
                       Rows<std::uint32_t> const& faceNormals, py::list const& styles,
                       py::object const& faceColors, std::string const& mtlName,
                       int mtlDescriptor) {
  WrittenMesh mesh{GeometryView(vertices, faces), {}, {}};
  mesh.view.normals = Points(normals, "normals");
  mesh.view.normalCount = static_cast<std::uint32_t>(mesh.view.normals.size());
  mesh.view.normalIndices =
      Triangles(faceNormals, "face_normals", mesh.view.normals.size(), "normals");
  if (mesh.view.normalIndices.size() != mesh.view.vertexIndices.size())
    throw py::value_error("face_normals must have one row per face");
  SetColors(mesh, styles, faceColors);
  int objError = 0;
  int mtlError = 0;
  {
    py::gil_scoped_release released;
    objError = WriteToDescriptor(
        descriptor, [&](std::ostream& out) { OrvexHost::WriteObj(mesh.view, mtlName, out); });
    if (objError == 0 && !mesh.palette.empty())
      mtlError = WriteToDescriptor(mtlDescriptor,
                                   [&](std::ostream& out) { OrvexHost::WriteMtl(mesh.view, out); });
  }
  return py::make_tuple(objError, mtlError);
}

// (format, material path) that export chooses for an output name given as
// the file system's bytes: the format's extension without its dot, or None
// for a name export refuses; the .mtl beside it, as bytes.
py::tuple ExportFilesOf(py::bytes const& outputPath) {
  std::string const path = outputPath;
  py::object format = py::none();
  if (auto const chosen = OrvexHost::ExportFormatOf(path))
    format = py::str(OrvexHost::ExtensionOf(*chosen) + 1);
  return py::make_tuple(format, py::bytes(OrvexHost::MaterialPathOf(path)));
}

} // namespace

void DefineMeshOfArrays(py::module_& module) {
  module.def("export_files", &ExportFilesOf, py::arg("output_path"),
             "(format, material path) export chooses for the output name (bytes).");
  module.def("measures", &Measures, py::arg("vertices"), py::arg("faces"),
             "(surface_area, closed, volume, open, over_shared, same_direction, unbalanced "
             "edges, degenerate, non_finite faces) as info computes them.");
  module.def("write_ply", &WritePlyFile, py::arg("descriptor"), py::arg("vertices"),
             py::arg("faces"), py::arg("styles"), py::arg("face_colors"),
             "Writes export's PLY to the descriptor; returns the errno of a failed write or 0.");
  module.def("write_obj", &WriteObjFile, py::arg("descriptor"), py::arg("vertices"),
             py::arg("faces"), py::arg("normals"), py::arg("face_normals"), py::arg("styles"),
             py::arg("face_colors"), py::arg("mtl_name"), py::arg("mtl_descriptor"),
             "Writes export's OBJ (and its MTL when there are colours); returns the errnos.");
}

} // namespace OrvexPython

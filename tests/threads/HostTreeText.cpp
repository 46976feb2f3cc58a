/*
 * Turns a producer's tree into text, so that comparing two trees becomes comparing two strings.
 * HostTreeText walks from the root through file, part and mesh, then loads each style the part
 * names; the helpers append to one shared stream, so the order of calls is the order of lines. A
 * missing object is written or ends the text early instead of being followed. FirstDifferentLine
 * then reduces two such texts to one readable message.
 */
#include "tests/threads/HostTreeText.h"

#include <orvex/Color.h>
#include <orvex/IdSetSet.h>

#include <cstdint>
#include <cstring>
#include <sstream>

namespace OrvexTest {

using namespace Orvex;

namespace {

// Bits rather than decimal text, so -0 and every NaN payload count.
void WritePoint(std::ostream& out, Point3d const& point) {
  for (double value : {point.x, point.y, point.z}) {
    std::uint64_t bits = 0;
    // Copying the bytes reads the bit pattern without breaking aliasing rules: 1.0 prints as
    // 3ff0000000000000, and -0.0 as 8000000000000000 where 0.0 prints as 0.
    std::memcpy(&bits, &value, sizeof bits);
    // Hex is sticky on a stream, so it is switched back at once; the indices and counts written
    // later must stay decimal.
    out << ' ' << std::hex << bits << std::dec;
  }
}

void WriteIdSet(std::ostream& out, IdSet const& set) {
  for (UTF8String const& id : set.Ids())
    out << ' ' << id.Str();
}

void WriteStyle(std::ostream& out, HostTree& tree, UTF8String const& id) {
  out << "style " << id.Str();
  IRenderStyle* style = tree.Style(id);
  Color color;
  // An id that loads as nothing, or as an object of another kind, ends up here. A style without a
  // specified diffuse colour gets a line with its id alone.
  if (style == nullptr)
    out << " missing";
  else if (style->DiffuseColor(color) == ValueSpecified)
    out << " rgba " << color.Red() << ',' << color.Green() << ',' << color.Blue() << ','
        << color.Alpha();
  out << '\n';
}

void WriteMesh(std::ostream& out, IPolygonMesh& mesh) {
  // Zeroed first, so the line has a fixed value to print should the mesh leave a unit unset.
  UnitTypeEnum unit{};
  UnitTypeEnum displayUnit{};
  mesh.LengthUnit(unit);
  mesh.DisplayLengthUnit(displayUnit);
  out << "mesh " << mesh.Id().Str() << " name " << UTF8String(mesh.Name()).Str() << " unit " << unit
      << ' ' << displayUnit << " flag " << mesh.MeshFlag() << " geometry " << mesh.GeometryValue1()
      << ' ' << mesh.GeometryValue2() << ' ' << mesh.GeometryValue3() << '\n';
  std::uint32_t const vertexCount = mesh.VertexCount();
  std::uint32_t const normalCount = mesh.VertexNormalCount();
  for (std::uint32_t v = 0; v < vertexCount; ++v) {
    out << 'v';
    WritePoint(out, mesh.VertexAt(v));
    out << '\n';
  }
  for (std::uint32_t n = 0; n < normalCount; ++n) {
    out << 'n';
    WritePoint(out, mesh.VertexNormalAt(n));
    out << '\n';
  }
  for (std::uint32_t p = 0; p < mesh.PolygonCount(); ++p) {
    Polygon polygon = mesh.PolygonAt(p);
    out << 'p';
    for (std::uint32_t c = 0; c < polygon.CornerCount(); ++c) {
      std::uint32_t vertex = polygon.VertexIndexAt(c);
      std::uint32_t normal = polygon.VertexNormalIndexAt(c);
      out << ' ' << vertex << '/' << normal;
      // The bad pair stays in the text with a mark, so it shows up as a difference even though no
      // vertex or normal is read through it.
      if (vertex >= vertexCount || normal >= normalCount)
        out << " out-of-range";
    }
    std::uint32_t styleIndex = 0;
    // The index is written only when specified, which keeps a polygon without a style distinct
    // from one with style 0.
    if (mesh.PolygonStyleIndex(p, styleIndex) == ValueSpecified)
      out << " style " << styleIndex;
    out << '\n';
  }
  IdSetSet sets;
  if (mesh.PolygonStyles(sets) == ValueSpecified) {
    for (std::uint32_t s = 0; s < sets.Size(); ++s) {
      out << "polygon-styles " << s << ':';
      WriteIdSet(out, sets.At(s));
      out << '\n';
    }
  }
}

} // namespace

std::string HostTreeText(HostTree& tree) {
  std::ostringstream out;
  out << "root " << tree.Producer().RootObjectId().Value().Str() << '\n';
  IFile* file = tree.File();
  if (file == nullptr)
    return out.str() + "file missing\n";
  out << "file " << file->Id().Str() << " name " << UTF8String(file->Name()).Str() << " children "
      << file->ChildCount() << '\n';
  IPart* part = tree.Part();
  // The file line already holds the child count, so a file without children (0) and one whose
  // child is not a part (1 or more) still give different texts.
  if (part == nullptr)
    return out.str();
  IdSet const styles = part->StyleSet();
  out << "part " << part->Id().Str() << " name " << UTF8String(part->Name()).Str() << " children "
      << part->ChildCount() << " styles";
  WriteIdSet(out, styles);
  out << '\n';
  if (part->ChildCount() != 0) {
    IPolygonMesh* mesh = tree.Mesh();
    if (mesh == nullptr)
      out << "mesh missing\n";
    else
      WriteMesh(out, *mesh);
  }
  // Style lines follow the order of the ids in the part line, so a reordered set changes the text
  // as well.
  for (UTF8String const& id : styles.Ids())
    WriteStyle(out, tree, id);
  return out.str();
}

std::string FirstDifferentLine(std::string const& expected, std::string const& actual) {
  std::istringstream left(expected);
  std::istringstream right(actual);
  std::string a;
  std::string b;
  for (std::size_t line = 1;; ++line) {
    bool hasA = static_cast<bool>(std::getline(left, a));
    bool hasB = static_cast<bool>(std::getline(right, b));
    if (!hasA && !hasB)
      return std::string();
    if (!hasA || !hasB || a != b)
      return "line " + std::to_string(line) + ": expected \"" + (hasA ? a : "<end>") +
             "\", got \"" + (hasB ? b : "<end>") + "\"";
  }
}

} // namespace OrvexTest

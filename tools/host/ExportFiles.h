#pragma once

#include <optional>
#include <string>

namespace OrvexHost {

// The kinds of file a mesh is exported to.
enum class ExportFormat { Ply, Obj, Glb, Gltf, Html };

// The output name's extension with its dot, in ASCII lower case (".ply");
// empty when the file name has none.
std::string LowerCaseExtension(std::string const& outputPath);

// The format an output name asks for, by its extension in any case; none
// for another extension.
std::optional<ExportFormat> ExportFormatOf(std::string const& outputPath);

// The format's extension with its dot, in lower case (".ply").
char const* ExtensionOf(ExportFormat format);

// Where the materials of an OBJ with colours go: beside it, under its name
// with .mtl in place of its extension.
std::string MaterialPathOf(std::string const& objPath);

} // namespace OrvexHost

/*
 * Maps output file names to export formats and back, and derives the material file's name. Both
 * lookups go through one table, so a format missing there is neither recognised by name nor given
 * an extension.
 */
#include "tools/host/ExportFiles.h"

#include <boost/filesystem.hpp>

#include <algorithm>

namespace OrvexHost {

namespace fs = boost::filesystem;

std::string LowerCaseExtension(std::string const& outputPath) {
  std::string extension = fs::path(outputPath).extension().string();
  // Only A to Z are changed, whatever the locale, so ".PLY" becomes ".ply" and bytes of non-ASCII
  // characters stay as they are.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return extension;
}

namespace {

struct FormatExtension {
  ExportFormat format;
  char const* extension;
};

constexpr FormatExtension kFormatExtensions[] = {{ExportFormat::Ply, ".ply"},
                                                 {ExportFormat::Obj, ".obj"},
                                                 {ExportFormat::Glb, ".glb"},
                                                 {ExportFormat::Gltf, ".gltf"},
                                                 {ExportFormat::Html, ".html"}};

} // namespace

std::optional<ExportFormat> ExportFormatOf(std::string const& outputPath) {
  std::string const extension = LowerCaseExtension(outputPath);
  for (FormatExtension const& known : kFormatExtensions)
    if (extension == known.extension)
      return known.format;
  return std::nullopt;
}

char const* ExtensionOf(ExportFormat format) {
  for (FormatExtension const& known : kFormatExtensions)
    if (known.format == format)
      return known.extension;
  // Reached only for a format that has no row in the table.
  return "";
}

// "out/part.obj" gives "out/part.mtl"; a name without an extension gets .mtl appended.
std::string MaterialPathOf(std::string const& objPath) {
  return fs::path(objPath).replace_extension(".mtl").string();
}

} // namespace OrvexHost

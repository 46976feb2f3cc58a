#include "tools/host/ExportFiles.h"

#include <boost/filesystem.hpp>

#include <algorithm>

namespace OrvexHost {

namespace fs = boost::filesystem;

std::string LowerCaseExtension(std::string const& outputPath) {
  std::string extension = fs::path(outputPath).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return extension;
}

std::optional<ExportFormat> ExportFormatOf(std::string const& outputPath) {
  std::string const extension = LowerCaseExtension(outputPath);
  if (extension == ".ply")
    return ExportFormat::Ply;
  if (extension == ".obj")
    return ExportFormat::Obj;
  if (extension == ".glb")
    return ExportFormat::Glb;
  if (extension == ".gltf")
    return ExportFormat::Gltf;
  if (extension == ".html")
    return ExportFormat::Html;
  return std::nullopt;
}

std::string MaterialPathOf(std::string const& objPath) {
  return fs::path(objPath).replace_extension(".mtl").string();
}

} // namespace OrvexHost

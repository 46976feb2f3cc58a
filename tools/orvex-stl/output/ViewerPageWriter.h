#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace OrvexTool {

// What the page says about the model above the view.
struct ViewerPageFacts {
  std::string fileName; // the input file's name, without its folder
  std::uint64_t polygons = 0;
  std::uint64_t fileBytes = 0;
  std::string dimensions; // "20 x 10 x 5 mm", or empty
};

// Throws std::runtime_error with one line that says how to get three.js
// when this build does not carry the viewer script (three.js bundled in).
void RequireViewerScript();

// Writes one self-contained HTML page: the facts, the binary glTF `glb`
// embedded as base64, the viewer script and three.js's licence text. It
// loads nothing from the network. Calls RequireViewerScript() first.
void WriteViewerPage(ViewerPageFacts const& facts, std::string const& glb, std::ostream& out);

} // namespace OrvexTool

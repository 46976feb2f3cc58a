/*
 * Writes the page front to back into the stream, with the style, model and viewer script inline.
 * Plain text passes through EscapedHtml, while the style and script go out as they are and the
 * model goes through WriteBase64. The check for the viewer script comes before the first output,
 * so a build without it throws with nothing written.
 */
#include "tools/orvex-stl/output/ViewerPageWriter.h"

#include "tools/orvex-stl/commands/CommandLine.h"
#include "tools/orvex-stl/text/HumanUnits.h"
#include "tools/web/ViewerBundle.h"

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include <stdexcept>

namespace OrvexTool {

namespace {

// Works on one input character at a time, so the ampersands it adds are not escaped again: a<b
// becomes a&lt;b. Both kinds of quotes are replaced too, which lets the result stand inside an
// attribute value.
std::string EscapedHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&':
      escaped += "&amp;";
      break;
    case '<':
      escaped += "&lt;";
      break;
    case '>':
      escaped += "&gt;";
      break;
    case '"':
      escaped += "&quot;";
      break;
    case '\'':
      escaped += "&#39;";
      break;
    default:
      escaped += c;
    }
  }
  return escaped;
}

void WriteBase64(std::string const& bytes, std::ostream& out) {
  using Base64 = boost::archive::iterators::base64_from_binary<
      boost::archive::iterators::transform_width<const char*, 6, 8>>;
  // Regroups 8-bit bytes into 6-bit digits. Four bytes are 32 bits and give 6 digits, and the
  // padding of (3 - 1) % 3 = 2 signs makes 8; the outer remainder gives no padding when the length
  // is a multiple of 3.
  std::string const text(Base64(bytes.data()), Base64(bytes.data() + bytes.size()));
  out << text << std::string((3 - bytes.size() % 3) % 3, '=');
}

constexpr const char* kStyle = R"(html, body { margin: 0; height: 100%; }
body { background: #eef1f4; color: #1d2329; font: 14px/1.4 system-ui, sans-serif; overflow: hidden; }
#view { position: fixed; inset: 0; width: 100%; height: 100%; display: block; }
header, #licences, #problem { position: fixed; left: 10px; background: rgba(255, 255, 255, 0.85);
  border-radius: 4px; padding: 6px 10px; }
header { top: 10px; }
h1 { font-size: 15px; margin: 0; }
header p { margin: 2px 0 0; }
.hint { color: #5b6670; font-size: 12px; }
#problem { top: 40%; right: 10px; color: #a01010; }
#licences { bottom: 10px; max-width: 40em; max-height: 60%; overflow: auto; font-size: 12px; }
#licences pre { white-space: pre-wrap; }
)";

} // namespace

void RequireViewerScript() {
  if (OrvexWeb::ViewerScript().empty())
    throw std::runtime_error(
        "cannot write an .html page: this orvex-stl was built without three.js; run "
        "scripts/install-deps (it installs node and the npm packages) and build again");
}

void WriteViewerPage(ViewerPageFacts const& facts, std::string const& glb, std::ostream& out) {
  RequireViewerScript();
  std::string version = VersionText();
  // The version goes into an attribute value on one line, so line ends at its back are dropped.
  while (!version.empty() && version.back() == '\n')
    version.pop_back();
  std::string const name = EscapedHtml(facts.fileName);
  // Joined unescaped and escaped once as a whole when written, for example "12 polygons · 684 B"
  // when there are no dimensions.
  std::string details = Plural(facts.polygons, "polygon") + " · " + ByteSizeText(facts.fileBytes);
  if (!facts.dimensions.empty())
    details += " · " + facts.dimensions;

  out << "<!DOCTYPE html>\n"
         "<html lang=\"en\">\n"
         "<head>\n"
         "<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"generator\" content=\""
      << EscapedHtml(version) << "\">\n<title>" << name << "</title>\n<style>\n"
      << kStyle
      << "</style>\n"
         "</head>\n"
         "<body>\n"
         "<canvas id=\"view\"></canvas>\n"
         "<header><h1>"
      << name << "</h1><p>" << EscapedHtml(details)
      << "</p><p class=\"hint\">drag: orbit · right-drag or shift-drag: pan · wheel: "
         "zoom</p></header>\n"
         "<p id=\"problem\" hidden></p>\n"
         "<details id=\"licences\"><summary>Licences</summary>\n"
         "<p>This page inlines three.js "
      << EscapedHtml(OrvexWeb::ThreeVersion())
      << " (its GLTFLoader and OrbitControls included), under this licence:</p>\n<pre>"
      << EscapedHtml(OrvexWeb::ThreeLicence())
      << "</pre>\n"
         "</details>\n"
         "<script type=\"model/gltf-binary\" id=\"model\">";
  // The browser does not run a script element of this type but keeps its content as text. The
  // base64 alphabet has no angle bracket, so the data cannot end the element early. The model
  // stands before the viewer script so that it is already in the document when that script runs.
  WriteBase64(glb, out);
  // Entities are not decoded inside a script element, so escaping the bundle would break it.
  out << "</script>\n<script>\n" << OrvexWeb::ViewerScript() << "\n</script>\n</body>\n</html>\n";
}

} // namespace OrvexTool

// The viewer bundle of a build without three.js: the tool then refuses to
// write a page and says how to get it.
#include "tools/web/ViewerBundle.h"

namespace OrvexWeb {

std::string_view ViewerScript() { return {}; }
std::string_view ThreeLicence() { return {}; }
std::string_view ThreeVersion() { return {}; }

} // namespace OrvexWeb

#pragma once

#include <string_view>

namespace OrvexWeb {

// The page viewer's script: three.js, its GLTFLoader and OrbitControls and
// tools/web/viewer.js, bundled when the tool was built. Empty when the build
// had no three.js (node or the npm packages scripts/install-deps installs
// were missing).
std::string_view ViewerScript();
// The licence text of the three.js inlined in ViewerScript(); empty without it.
std::string_view ThreeLicence();
// The npm version of that three.js ("0.188.0"); empty without it.
std::string_view ThreeVersion();

} // namespace OrvexWeb

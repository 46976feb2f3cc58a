// Bundles viewer.js with the three.js modules it imports into one script
// and writes it, with three.js's version and licence text, as a C++ source
// that the tool compiles in.
// Usage: node build-viewer.cjs NODE_MODULES VIEWER_JS OUTPUT_CPP
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, entry, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node build-viewer.cjs NODE_MODULES VIEWER_JS OUTPUT_CPP');
  process.exit(2);
}
const esbuild = require(path.resolve(modules, 'esbuild'));
const three = JSON.parse(fs.readFileSync(path.join(modules, 'three', 'package.json'), 'utf8'));
const licence = fs.readFileSync(path.join(modules, 'three', 'LICENSE'), 'utf8');

const result = esbuild.buildSync({
  entryPoints: [entry],
  bundle: true,
  format: 'iife',
  minify: true,
  legalComments: 'none',
  target: 'es2020',
  nodePaths: [modules],
  absWorkingDir: path.dirname(entry),
  write: false,
  logLevel: 'error',
});
const script = result.outputFiles[0].text;
// The script is inlined in a <script> element, which such text would end.
if (/<\/script/i.test(script) || /<!--/.test(script)) {
  console.error('the bundled viewer contains text that would end its <script> element');
  process.exit(1);
}

function byteArray(name, text) {
  const bytes = Buffer.from(text, 'utf8');
  const lines = [];
  for (let at = 0; at < bytes.length; at += 24) {
    lines.push('    ' + Array.from(bytes.subarray(at, at + 24), (b) => b + ',').join(''));
  }
  return `const unsigned char ${name}[] = {\n${lines.join('\n')}\n    0};\n`;
}

const source = `// Made by tools/web/build-viewer.cjs from three.js ${three.version}; do not edit.
#include "tools/web/ViewerBundle.h"

namespace OrvexWeb {

namespace {

${byteArray('kScript', script)}
${byteArray('kThreeLicence', licence)}
} // namespace

std::string_view ViewerScript() {
  return {reinterpret_cast<const char*>(kScript), sizeof kScript - 1};
}
std::string_view ThreeLicence() {
  return {reinterpret_cast<const char*>(kThreeLicence), sizeof kThreeLicence - 1};
}
std::string_view ThreeVersion() { return "${three.version}"; }

} // namespace OrvexWeb
`;
fs.writeFileSync(output, source);

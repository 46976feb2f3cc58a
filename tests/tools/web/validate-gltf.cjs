// Runs the Khronos glTF validator over glTF files and prints one line per
// file: its path, the numbers of errors and warnings, and the first issues
// (code and JSON pointer), tab-separated.
// Usage: node validate-gltf.cjs NODE_MODULES FILE...
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, ...files] = process.argv.slice(2);
const validator = require(path.resolve(modules, 'gltf-validator'));

(async () => {
  for (const file of files) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
      uri: path.basename(file),
      maxIssues: 20,
    });
    const issues = report.issues;
    const first = issues.messages
      .filter((message) => message.severity <= 1)
      .slice(0, 5)
      .map((message) => `${message.code} at ${message.pointer || message.offset}: ${message.message}`)
      .join('; ');
    console.log([file, issues.numErrors, issues.numWarnings, first].join('\t'));
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});

// Opens a page in headless Chromium with every request but file: and data:
// refused, waits until the page says it has drawn (or failed), takes a
// screenshot of a SIDE x SIDE viewport, and prints every console error, page
// error and refused request as a line "problem: ...". Exits 1 when the page
// did not draw.
// Usage: node screenshot-page.cjs NODE_MODULES CHROMIUM PAGE SCREENSHOT SIDE PROFILE_DIR
'use strict';
const path = require('path');

const [modules, chromium, page, screenshot, side, profile] = process.argv.slice(2);
const puppeteer = require(path.resolve(modules, 'puppeteer-core'));

(async () => {
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    // Nothing leaves the machine: any request that got past the filter
    // below would go to a proxy port where nothing listens.
    '--proxy-server=127.0.0.1:9',
    '--proxy-bypass-list=<-loopback>',
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args,
  });
  const problems = [];
  try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: Number(side), height: Number(side), deviceScaleFactor: 1 });
    tab.on('console', (message) => {
      if (message.type() === 'error') problems.push('console error: ' + message.text());
    });
    tab.on('pageerror', (error) => problems.push('page error: ' + error.message));
    await tab.setRequestInterception(true);
    tab.on('request', (request) => {
      const url = request.url();
      if (url.startsWith('file:') || url.startsWith('data:')) {
        request.continue();
      } else {
        problems.push('network request refused: ' + url);
        request.abort();
      }
    });
    await tab.goto('file://' + path.resolve(page), { waitUntil: 'load' });
    await tab.waitForFunction(() => document.body.dataset.state, { timeout: 60000 });
    const state = await tab.evaluate(() => document.body.dataset.state);
    await tab.screenshot({ path: screenshot });
    for (const problem of problems) console.log('problem: ' + problem);
    if (state !== 'drawn') {
      console.log('problem: the page did not draw (state ' + state + ')');
      process.exitCode = 1;
    }
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.log('problem: ' + error.message);
  process.exit(1);
});

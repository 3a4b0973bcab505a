// What the browser tests share: a static server for the built page and the test programs, and
// Debian's chromium launched headless through playwright-core, with the page's console errors
// kept.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { after, before } = require('node:test');
const { chromium } = require('playwright-core');

const build = process.env.VENDRASIL_WEB_BUILD;
const types = new Map([
  ['.html', 'text/html; charset=utf-8'], ['.js', 'text/javascript'], ['.css', 'text/css'],
  ['.wasm', 'application/wasm'],
]);
// URL prefixes and the folders they serve.
const roots = [
  ['/programs/', path.join(build, 'tests', 'web', 'programs')],
  ['/shared-programs/', path.join(build, 'shared-memory', 'tests', 'web', 'programs')],
  ['/runner/', __dirname],
  ['/', path.join(build, 'site')],
];

// Serves the folders on 127.0.0.1 at a free port, and those of `more` ([prefix, folder]
// pairs) before them; resolves to {url, close}. Isolated, it sends the headers that make the
// page cross-origin isolated (and give it the published clock), as scripts/serve-web.sh does.
function serve(more = [], {isolated = true} = {}) {
  const served = [...more, ...roots];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const [prefix, root] = served.find(([p]) => url.pathname.startsWith(p));
    let file = path.join(root, decodeURIComponent(url.pathname.slice(prefix.length)));
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const headers = {'Content-Type': types.get(path.extname(file)) || 'application/octet-stream'};
    if (isolated) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    response.writeHead(200, headers);
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise(done => server.close(done)),
  })));
}

// Debian's chromium from PATH (or VENDRASIL_CHROMIUM), headless; without the sandbox only
// as root, where it cannot run (playwright passes --no-sandbox then).
function launch() {
  const executablePath = process.env.VENDRASIL_CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
  return chromium.launch({
    executablePath,
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// A page of its own context, the desktop's language; `errors` collects its console errors and
// uncaught exceptions.
async function openPage(browser, options = {}) {
  const context = await browser.newContext({
    viewport: {width: 1280, height: 900}, locale: 'en-US', ...options,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', message => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', error => errors.push(String(error)));
  return {page, errors, close: () => context.close()};
}

// What the canvas shows: its size, and within the rectangle {x, y, width, height} (all of it
// when none is given) the pixels that are not the background (64, 64, 64), their bounding box,
// the centres of the strongly red and strongly blue ones, relative to that box (0 to 1), and
// the mean red of the drawn pixels in its left and its right half.
function canvasPixels(page, rect) {
  return page.evaluate(area => {
    const canvas = document.getElementById('canvas');
    const {width, height} = canvas;
    if (width === 0 || height === 0) return {width, height, drawn: 0, total: 0};
    const r = area || {x: 0, y: 0, width, height};
    const data = canvas.getContext('2d').getImageData(r.x, r.y, r.width, r.height).data;
    let drawn = 0;
    let left = Infinity, top = Infinity, right = -1, bottom = -1;
    const red = {x: 0, y: 0, n: 0};
    const blue = {x: 0, y: 0, n: 0};
    for (let i = 0; i < r.width * r.height; ++i) {
      const [R, G, B] = [data[4 * i], data[4 * i + 1], data[4 * i + 2]];
      if (R === 64 && G === 64 && B === 64) continue;
      const x = i % r.width;
      const y = Math.floor(i / r.width);
      ++drawn;
      left = Math.min(left, x); right = Math.max(right, x);
      top = Math.min(top, y); bottom = Math.max(bottom, y);
      if (R > 150 && G < 90 && B < 90) { red.x += x; red.y += y; ++red.n; }
      if (B > 150 && R < 90 && G < 90) { blue.x += x; blue.y += y; ++blue.n; }
    }
    const box = {left, top, width: right - left + 1, height: bottom - top + 1};
    // The mean red of the drawn pixels left and right of the box's middle.
    const reds = [[0, 0], [0, 0]];
    for (let i = 0; i < r.width * r.height; ++i) {
      if (data[4 * i] === 64 && data[4 * i + 1] === 64 && data[4 * i + 2] === 64) continue;
      const side = i % r.width < left + box.width / 2 ? 0 : 1;
      reds[side][0] += data[4 * i];
      reds[side][1] += 1;
    }
    const [redLeft, redRight] = reds.map(([sum, count]) => sum / count);
    const centre = c => c.n === 0 ? null
      : {x: (c.x / c.n - left) / box.width, y: (c.y / c.n - top) / box.height, n: c.n};
    return {width, height, drawn, total: r.width * r.height, box, red: centre(red), blue: centre(blue),
            redLeft, redRight};
  }, rect);
}

// Saves the page as a PNG among the build's artifacts, for a person to look at.
async function saveShot(page, name) {
  const folder = process.env.VENDRASIL_ARTIFACT_DIR;
  if (folder) await page.screenshot({path: path.join(folder, name)});
}

// Serves the page and starts the browser before the file's tests, and ends both after them:
// the returned record holds the server and the browser while the tests run.
function servedBrowser() {
  const session = {};
  before(async () => {
    session.server = await serve();
    session.browser = await launch();
  });
  after(async () => {
    await session.browser.close();
    await session.server.close();
  });
  return session;
}

module.exports = {serve, launch, servedBrowser, openPage, canvasPixels, saveShot};

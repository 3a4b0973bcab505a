// The browser's numbers against the desktop's: the scripted step of tests/scene (a fake clock,
// the pointer wandering through the picture and out of the window, the button pressed and
// released) hashes to the Linux build's bits on every path the module has, the scalar and the
// WebAssembly SIMD one, in the plain module and in the one of shared memory (compiled for
// atomics); and the picture path's colours are compared with Linux's, in both too.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { test } = require('node:test');
const { servedBrowser, openPage } = require('./support.js');

const session = servedBrowser();

// The lines a test program prints in the page, once it has ended with status 0.
async function printedInPage(script, factory, args = []) {
  const {page, errors, close} = await openPage(session.browser);
  const query = new URLSearchParams({script, factory, args: args.join(',')});
  await page.goto(`${session.server.url}/runner/program.html?${query}`);
  await page.waitForFunction(() => window.exitStatus !== undefined, null, {timeout: 120000});
  const [status, printed] = await page.evaluate(() => [window.exitStatus, window.printed]);
  await close();
  assert.equal(status, 0, `${script} ended with ${status}: ${errors.join('\n')}`);
  assert.deepEqual(errors, []);
  return printed;
}

// "name hash" lines as a map.
function hashes(lines) {
  return new Map(lines.map(line => line.trim().split(/\s+/)).map(([name, ...rest]) => [name, rest.join(' ')]));
}

// The test programs' modules: the plain ones and those of shared memory.
const modules = [
  {name: 'the plain module', folder: 'programs', suffix: ''},
  {name: 'the module of shared memory', folder: 'shared-programs', suffix: '-shared'},
];

test('the scripted step hashes to the Linux bits on the scalar and the SIMD path', async () => {
  const linux = hashes(execFileSync(process.env.VENDRASIL_STEP_BITS, {encoding: 'utf8'}).trim().split('\n'));
  for (const {name, folder, suffix} of modules) {
    const web = hashes(await printedInPage(`/${folder}/scripted_step_bits${suffix}.js`, 'createScriptedStepBits'));
    assert.deepEqual([...web.keys()], ['plain', 'scalar', 'sse2'], name);
    for (const [path, hash] of web) {
      assert.equal(hash, linux.get('plain'), `the ${path} path in ${name}`);
      if (linux.has(path)) assert.equal(hash, linux.get(path), `the ${path} path on Linux`);
    }
  }
});

test('the embedded picture and its half-size copy have the desktop colours', async () => {
  const linux = hashes(execFileSync(process.env.VENDRASIL_PICTURE_COLOURS, {encoding: 'utf8'}).trim().split('\n'));
  for (const {name, folder, suffix} of modules) {
    const web = hashes(await printedInPage(`/${folder}/picture_colours${suffix}.js`, 'createPictureColours'));
    assert.equal(web.get('decoded'), linux.get('decoded'), `the decoded picture in ${name}`);
    assert.equal(web.get('working'), linux.get('working'), `the half-size copy in ${name}`);
  }
});

// The page in headless Chromium with the embedded picture: it loads without a console error,
// the caption shows the particles and a frame rate, the canvas shows the picture, the pointer
// makes a hole, the held button weakens the push, and Esc or the close control end the
// program, leaving the last frame. Real input, read back from the real canvas.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { serve, servedBrowser, openPage, canvasPixels, saveShot } = require('./support.js');

// The default picture: 528 x 528, halved to 264 x 264 particles in a 924 x 660 canvas.
const Canvas = {width: 924, height: 660};
const Picture = {x: 330, y: 198, width: 264, height: 264};
const Centre = {x: 462, y: 330};
// Around the pointer at the centre, where the full push leaves no particle.
const Hole = {x: Centre.x - 25, y: Centre.y - 25, width: 50, height: 50};
const CaptionPattern = /^Vendrasil v1 \/ #Particles: 69,696 \/ FPS: [1-9][0-9]*$/;
const Wait = {timeout: 60000};

const session = servedBrowser();

// The page with its first frame rate in the caption.
async function openScene(options) {
  const opened = await openPage(session.browser, options);
  await opened.page.goto(`${session.server.url}/`);
  await opened.page.waitForFunction(
    pattern => new RegExp(pattern).test(document.getElementById('caption').textContent),
    CaptionPattern.source, Wait);
  return opened;
}

// Page coordinates of a canvas pixel.
async function onPage(page, point) {
  const rect = await page.locator('#canvas').boundingBox();
  return {x: rect.x + point.x + 0.5, y: rect.y + point.y + 0.5};
}

// Waits until the share of drawn pixels in the rectangle passes the test, a frame of the
// browser at a time; fails after the wait's timeout.
async function waitForShare(page, rect, holds) {
  const deadline = Date.now() + Wait.timeout;
  let share = NaN;
  while (Date.now() < deadline) {
    const pixels = await canvasPixels(page, rect);
    share = pixels.drawn / pixels.total;
    if (holds(share)) return;
    await page.evaluate(() => new Promise(requestAnimationFrame));
  }
  assert.fail(`the share of drawn pixels stayed ${share}`);
}

async function waitForEnd(page) {
  await page.waitForFunction(
    () => document.getElementById('status').textContent === 'The program ended.', null, Wait);
}

// The module files the page fetched, by name: the page picks the module of shared memory on a
// cross-origin isolated page, the plain one elsewhere.
function modulesLoaded(page) {
  return page.evaluate(() => performance.getEntriesByType('resource')
    .map(entry => new URL(entry.name).pathname.slice(1))
    .filter(name => /^vendrasil/.test(name)).sort());
}

test('the default page', async t => {
  const {page, errors, close} = await openScene();

  await t.test('loads with no console error and captions the page and its line alike', async () => {
    assert.equal(await page.evaluate(() => window.crossOriginIsolated), true);
    assert.deepEqual(await modulesLoaded(page), ['vendrasil-shared.js', 'vendrasil-shared.wasm']);
    const caption = await page.textContent('#caption');
    assert.match(caption, CaptionPattern);
    assert.match(await page.title(), CaptionPattern);
    assert.deepEqual(errors, []);
  });

  await t.test('centres a canvas of the client size in CSS pixels', async () => {
    const size = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const rect = canvas.getBoundingClientRect();
      const stage = document.getElementById('stage').getBoundingClientRect();
      return {width: canvas.width, height: canvas.height, cssWidth: rect.width, cssHeight: rect.height,
              dx: rect.left + rect.width / 2 - (stage.left + stage.width / 2),
              dy: rect.top + rect.height / 2 - (stage.top + stage.height / 2)};
    });
    assert.deepEqual([size.width, size.height, size.cssWidth, size.cssHeight],
                     [Canvas.width, Canvas.height, Canvas.width, Canvas.height]);
    assert.ok(Math.abs(size.dx) <= 1 && Math.abs(size.dy) <= 1, JSON.stringify(size));
  });

  await t.test('shows the picture in particles in the middle of the canvas', async () => {
    const pixels = await canvasPixels(page);
    // With no pointer over the canvas the law pushes from (-1, -1), and the particles wobble:
    // the picture stands a little below and right of its home, the rest is background.
    const box = pixels.box;
    assert.ok(box.left >= Picture.x - 8 && box.left <= Picture.x + 40 && box.top >= Picture.y - 8 &&
              box.top <= Picture.y + 40, JSON.stringify(box));
    assert.ok(Math.abs(box.width - Picture.width) <= 40 && Math.abs(box.height - Picture.height) <= 40,
              JSON.stringify(box));
    const inner = {x: box.left + 20, y: box.top + 20, width: box.width - 40, height: box.height - 40};
    const inside = await canvasPixels(page, inner);
    assert.ok(inside.drawn / inside.total > 0.8, `${inside.drawn} of ${inside.total}`);
    // Each particle is a dot of one to four pixels.
    assert.ok(pixels.drawn > 60000, `${pixels.drawn} pixels drawn`);
  });

  await t.test('a pointer move makes a hole around the pointer', async () => {
    const at = await onPage(page, Centre);
    await page.mouse.move(at.x, at.y);
    await waitForShare(page, Hole, share => share < 0.01);
    await saveShot(page, 'web-moving-scene.png');
  });

  await t.test('the held left button weakens the push, and letting go restores it', async () => {
    await page.mouse.down();
    await waitForShare(page, Hole, share => share > 0.5);
    await page.mouse.up();
    await waitForShare(page, Hole, share => share < 0.01);
  });

  await t.test('the pointer leaving the canvas takes the push away', async () => {
    const rect = await page.locator('#canvas').boundingBox();
    await page.mouse.move(rect.x + Canvas.width / 2, rect.y + Canvas.height + 20);
    await waitForShare(page, Hole, share => share > 0.5);
  });

  await t.test('Esc ends the program and the last frame stays', async () => {
    await page.keyboard.press('Escape');
    await waitForEnd(page);
    const last = await canvasPixels(page);
    const caption = await page.textContent('#caption');
    // A few of the browser's frames later nothing has changed.
    for (let frame = 0; frame < 10; ++frame) await page.evaluate(() => new Promise(requestAnimationFrame));
    assert.deepEqual(await canvasPixels(page), last);
    assert.ok(last.drawn > 60000, `${last.drawn} pixels drawn`);
    assert.equal(await page.textContent('#caption'), caption);
    assert.ok(await page.isDisabled('#close'));
    assert.deepEqual(errors, []);
  });
  await close();
});

test('the close control ends the program', async () => {
  const {page, errors, close} = await openScene();
  await page.click('#close');
  await waitForEnd(page);
  assert.ok((await canvasPixels(page)).drawn > 60000);
  assert.deepEqual(errors, []);
  await close();
});

test('a touch is the left button held at the touch point', async () => {
  const {page, errors, close} = await openScene({hasTouch: true});
  const touch = await page.context().newCDPSession(page);
  // The first frames of the touch push with nearly the full strength: a hole opens under it;
  // held, the push weakens frame by frame and the particles come back.
  await touch.send('Input.dispatchTouchEvent',
                   {type: 'touchStart', touchPoints: [await onPage(page, Centre)]});
  await waitForShare(page, Hole, share => share < 0.05);
  await waitForShare(page, Hole, share => share > 0.5);
  await touch.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  assert.deepEqual(errors, []);
  await close();
});

test('served without the isolation headers the page runs on performance.now()', async () => {
  const plain = await serve([], {isolated: false});
  const {page, errors, close} = await openPage(session.browser);
  await page.goto(`${plain.url}/`);
  await page.waitForFunction(
    pattern => new RegExp(pattern).test(document.title), CaptionPattern.source, Wait);
  assert.equal(await page.evaluate(() => window.crossOriginIsolated), false);
  assert.deepEqual(await modulesLoaded(page), ['vendrasil.js', 'vendrasil.wasm']);
  assert.deepEqual(errors, []);
  await close();
  await plain.close();
});

test('at devicePixelRatio 2 the canvas keeps its CSS size and is never smoothed', async () => {
  const {page, errors, close} = await openScene({deviceScaleFactor: 2});
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const rect = canvas.getBoundingClientRect();
    return [devicePixelRatio, canvas.width, rect.width, getComputedStyle(canvas).imageRendering];
  });
  assert.deepEqual(shown, [2, Canvas.width, Canvas.width, 'pixelated']);
  assert.deepEqual(errors, []);
  await close();
});

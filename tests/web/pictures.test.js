// The user's own pictures in the page: from the file chooser in every format the page reads,
// dropped on the page, a phone's portrait stored turned (EXIF orientation 6) fitted to the
// browser window and upright, and a file that is no picture answered with the program's line.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { servedBrowser, openPage, canvasPixels, saveShot } = require('./support.js');

const Pictures = process.env.VENDRASIL_PICTURES;
const Wait = {timeout: 60000};

const session = servedBrowser();

async function openDefault() {
  const opened = await openPage(session.browser);
  await opened.page.goto(`${session.server.url}/`);
  await waitForCaption(opened.page, '69,696');
  return opened;
}

// Waits for the caption of the particle count with a frame rate.
function waitForCaption(page, particles) {
  return page.waitForFunction(
    count => new RegExp(`#Particles: ${count} / FPS: [1-9]`).test(document.title), particles, Wait);
}

// Drops the file on the page as a person would drag it from a file manager.
async function drop(page, file) {
  const bytes = [...fs.readFileSync(file)];
  const transfer = await page.evaluateHandle(([name, data]) => {
    const dataTransfer = new DataTransfer();
    dataTransfer.items.add(new File([new Uint8Array(data)], name));
    return dataTransfer;
  }, [path.basename(file), bytes]);
  await page.dispatchEvent('#stage', 'dragover', {dataTransfer: transfer});
  await page.dispatchEvent('#stage', 'drop', {dataTransfer: transfer});
}

// Every format of the same 40 x 30 gradient gives a 20 x 15 half-size copy: 300 particles in
// the least canvas, 320 x 240, with the gradient's colours.
const FormatCases = ['jpg', 'png', 'webp', 'gif', 'avif', 'bmp'];

test('the file chooser opens a picture in every format the page reads', async t => {
  const {page, errors, close} = await openDefault();
  for (const format of FormatCases) {
    await t.test(format, async () => {
      await page.setInputFiles('#chooser', path.join(Pictures, `colour-40x30.${format}`));
      await waitForCaption(page, '300');
      const pixels = await canvasPixels(page);
      assert.deepEqual([pixels.width, pixels.height], [320, 240]);
      assert.ok(pixels.drawn >= 250, `${pixels.drawn} pixels drawn`);
      // Red rises to the right.
      assert.ok(pixels.redRight > pixels.redLeft + 40, `red ${pixels.redLeft} left, ${pixels.redRight} right`);
    });
  }
  assert.deepEqual(errors, []);
  await close();
});

test('a dropped PNG opens in place of the running picture', async () => {
  const {page, errors, close} = await openDefault();
  await drop(page, path.join(Pictures, 'colour-40x30.png'));
  await waitForCaption(page, '300');
  assert.deepEqual(errors, []);
  await close();
});

test('a picture chosen while the last one is still opening replaces it', async () => {
  const {page, errors, close} = await openDefault();
  await page.setInputFiles('#chooser', path.join(Pictures, 'colour-265x199.jpg'));
  await drop(page, path.join(Pictures, 'colour-40x30.png'));
  await waitForCaption(page, '300');
  // Nothing of the run in between shows up later.
  for (let frame = 0; frame < 30; ++frame) await page.evaluate(() => new Promise(requestAnimationFrame));
  assert.match(await page.title(), /#Particles: 300 \//);
  assert.deepEqual((await canvasPixels(page)).width, 320);
  assert.deepEqual(errors, []);
  await close();
});

test('a photo stored turned (EXIF orientation 6) opens fitted to the window and upright', async () => {
  const {page, errors, close} = await openDefault();
  await drop(page, process.env.VENDRASIL_WEB_PHOTO);
  await page.waitForFunction(() => /#Particles: [0-9,]+ \/ FPS: [1-9]/.test(document.title) &&
                                   !document.title.includes('69,696'), null, Wait);
  const room = await page.evaluate(() => {
    const stage = document.getElementById('stage');
    return {width: stage.clientWidth, height: stage.clientHeight};
  });
  const pixels = await canvasPixels(page);
  // The canvas fits the room below the caption, tightly on one side: one more pixel of the
  // half-size copy would pass it (3.5 and 2.5 canvas pixels a copy pixel).
  assert.ok(pixels.width <= room.width && pixels.height <= room.height, JSON.stringify({room, pixels}));
  assert.ok(room.width - pixels.width < 4 || room.height - pixels.height < 3, JSON.stringify({room, pixels}));
  await saveShot(page, 'web-photo-orientation-6.png');
  // Upright: shown as a portrait, its red mark top left and its blue mark bottom right.
  assert.ok(pixels.box.height > pixels.box.width, JSON.stringify(pixels.box));
  assert.ok(pixels.red && pixels.red.x < 0.3 && pixels.red.y < 0.3, JSON.stringify(pixels.red));
  assert.ok(pixels.blue && pixels.blue.x > 0.7 && pixels.blue.y > 0.7, JSON.stringify(pixels.blue));
  assert.deepEqual(errors, []);
  await close();
});

// Files the program cannot show, and the one line it answers each with on the page.
const RefusedCases = [
  {name: 'notes.txt', bytes: Buffer.from('a shopping list, not a picture\n'),
   line: 'vendrasil: notes.txt: it is not a picture this program reads ' +
         '(JPEG, PNG, WebP, GIF, AVIF, BMP)'},
  {name: 'damaged.png', bytes: Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), Buffer.alloc(64, 7)]),
   line: /^vendrasil: damaged\.png: it does not decode as a picture: createImageBitmap: ./},
  {name: 'empty.jpg', bytes: Buffer.alloc(0), line: 'vendrasil: empty.jpg: the file is empty'},
  // The page reads one byte past the program's limit, no more.
  {name: 'huge.jpg', bytes: Buffer.alloc(64 * 1024 * 1024 + 4096, 0xFF),
   line: 'vendrasil: huge.jpg: the file is larger than 64 MiB'},
];

test('a file the program cannot show gives its one line on the page and opens no canvas', async t => {
  const {page, close} = await openDefault();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vendrasil-web-'));
  for (const c of RefusedCases) {
    await t.test(c.name, async () => {
      const file = path.join(folder, c.name);
      fs.writeFileSync(file, c.bytes);
      await page.setInputFiles('#chooser', file);
      // Each line names its file, so an earlier case's line is not taken for this one's.
      await page.waitForFunction(name => {
        const status = document.getElementById('status');
        return status.className === 'failure' && status.textContent.includes(`: ${name}:`);
      }, c.name, Wait);
      const shown = await page.textContent('#status');
      if (typeof c.line === 'string') assert.equal(shown, c.line);
      else assert.match(shown, c.line);
      assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [0, 0]);
      fs.rmSync(file);
    });
  }
  fs.rmSync(folder, {recursive: true});
  await close();
});

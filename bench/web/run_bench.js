// The browser benchmark of scripts/bench-web.sh, in one run of Debian's chromium (headless):
// the step's nanoseconds per particle in the page, the program's kernel (its module of shared
// memory on the published clock, its plain module on performance.now()) against the plain
// JavaScript step of plain_step.js, each with a clock read per particle per axis and with a
// counting clock; the clock alone; the copy out of shared memory that putImageData needs; the
// ASYNCIFY sleep against the browser's timer and animation callback; and the real page's
// caption frame rate against the browser's own limit for its frame. Rounds interleave the
// contenders; the table gives medians.
'use strict';

const path = require('node:path');
const { serve, launch, openPage } = require('../../tests/web/support.js');

const Rounds = Number(process.env.BENCH_ROUNDS || 7);
const build = process.env.VENDRASIL_WEB_BUILD;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The caption's frame rates of the real page, the pointer in the picture: `count` refreshes.
async function pageFrameRates(browser, url, count) {
  const {page, close} = await openPage(browser);
  await page.goto(`${url}/`);
  const fps = () => page.evaluate(() => {
    const match = /FPS: ([0-9]+)$/.exec(document.title);
    return match ? Number(match[1]) : null;
  });
  await page.waitForFunction(() => /FPS: [1-9]/.test(document.title), null, {timeout: 60000});
  const rect = await page.locator('#canvas').boundingBox();
  await page.mouse.move(rect.x + rect.width / 2 + 8, rect.y + rect.height / 2 - 10);
  const rates = [];
  let last = await page.title();
  // The first refresh after the move is of a second partly before it.
  while (rates.length < count + 1) {
    await page.waitForFunction(previous => document.title !== previous, last, {timeout: 60000});
    last = await page.title();
    rates.push(await fps());
  }
  await close();
  return rates.slice(1);
}

async function main() {
  const server = await serve([
    ['/bench/', path.join(build, 'bench', 'web')],
    ['/bench-shared/', path.join(build, 'shared-memory', 'bench', 'web')],
    ['/bench-page/', __dirname],
  ]);
  const browser = await launch();
  const {page, errors} = await openPage(browser);
  await page.goto(`${server.url}/bench-page/bench.html`);
  if (!await page.evaluate(() => window.bench.ready())) {
    throw new Error('the benchmark page has no published clock: is it cross-origin isolated?');
  }

  const rows = new Map();
  const note = (name, value) => rows.set(name, [...(rows.get(name) || []), value]);
  const frames = 10;
  for (let round = 0; round <= Rounds; ++round) {
    const measured = await page.evaluate(async count => ({
      simd: await window.bench.programStep('shared', 1, 0, count),
      scalar: await window.bench.programStep('shared', 0, 0, count),
      plainModuleSimd: await window.bench.programStep('plain', 1, 0, count),
      plain: window.bench.plainStep('performance', count),
      plainPublished: window.bench.plainStep('published', count),
      simdCounting: await window.bench.programStep('shared', 1, 1, count),
      scalarCounting: await window.bench.programStep('shared', 0, 1, count),
      plainModuleSimdCounting: await window.bench.programStep('plain', 1, 1, count),
      plainCounting: window.bench.plainStep('counting', count),
      clockPerformance: window.bench.clockAlone('performance', count),
      clockPublished: window.bench.clockAlone('published', count),
      clearShared: await window.bench.frameWork('shared', 0, 10 * count),
      swapShared: await window.bench.frameWork('shared', 1, 10 * count),
      clearPlain: await window.bench.frameWork('plain', 0, 10 * count),
      swapPlain: await window.bench.frameWork('plain', 1, 10 * count),
    }), frames);
    if (round === 0) continue;  // warming up the compilers
    for (const [name, value] of Object.entries(measured)) note(name, value);
  }
  const waits = await page.evaluate(async () => ({
    moduleSleep: await window.bench.moduleSleep(300),
    plainTimeout: await window.bench.plainTimeout(300),
    animationFrame: await window.bench.animationFrame(60),
    resolution: window.bench.clockResolution(),
    sharedCopy: await window.bench.sharedCopy(200),
  }));
  for (let round = 0; round < Rounds; ++round) {
    for (const rate of await pageFrameRates(browser, server.url, 3)) note('pageFps', rate);
    note('limitFps', await page.evaluate(() => window.bench.frameLimit('published', 3)));
    note('limitPerformanceFps', await page.evaluate(() => window.bench.frameLimit('performance', 3)));
  }
  await browser.close();
  await server.close();
  if (errors.length > 0) throw new Error(`the benchmark page reported: ${errors.join('\n')}`);

  const m = name => median(rows.get(name));
  const f = (value, digits = 1) => value.toFixed(digits);
  console.log(`Browser benchmark: ${Rounds} rounds, medians; the default scene, 69,696 particles, ` +
              'the pointer in the picture.');
  console.log('');
  console.log('| step, ns per particle                                  | its clock | counting clock |');
  console.log('|--------------------------------------------------------|-----------|----------------|');
  console.log(`| program, shared memory, SIMD (sse2 lanes), published   | ${f(m('simd'))} | ${f(m('simdCounting'))} |`);
  console.log(`| program, shared memory, one lane, published            | ${f(m('scalar'))} | ${f(m('scalarCounting'))} |`);
  console.log(`| program, plain module, SIMD, performance.now()         | ${f(m('plainModuleSimd'))} | ${f(m('plainModuleSimdCounting'))} |`);
  console.log(`| plain JavaScript, performance.now()                    | ${f(m('plain'))} | - |`);
  console.log(`| plain JavaScript, the published clock                  | ${f(m('plainPublished'))} | ${f(m('plainCounting'))} |`);
  console.log(`| plain JS published / program shared SIMD (same clock)  | ${f(m('plainPublished') / m('simd'), 2)} x | ${f(m('plainCounting') / m('simdCounting'), 2)} x |`);
  console.log(`| plain JS performance.now() / program plain module SIMD | ${f(m('plain') / m('plainModuleSimd'), 2)} x | - |`);
  console.log(`| plain JS performance.now() / program shared SIMD       | ${f(m('plain') / m('simd'), 2)} x | - |`);
  console.log(`| two readings alone: published, performance.now()       | ${f(m('clockPublished'))} | ${f(m('clockPerformance'))} |`);
  console.log('');
  console.log(`frame rate: the page's caption ${f(m('pageFps'), 0)} FPS (${Math.min(...rows.get('pageFps'))} to ` +
              `${Math.max(...rows.get('pageFps'))}); the browser's limit for the frame ${f(m('limitFps'))} FPS ` +
              `with the published clock (${f(m('pageFps') / m('limitFps'), 2)} of it), ` +
              `${f(m('limitPerformanceFps'))} FPS with performance.now()`);
  // The page's frame beside the limit's, and what the page does in it that the limit does not.
  const particles = 69696;
  console.log(`the frame, ms: the page's ${f(1000 / m('pageFps'), 2)}, the limit's ${f(1000 / m('limitFps'), 2)}; ` +
              `the law's arithmetic ${f(m('simdCounting') * particles / 1e6, 2)} (the step on the counting clock), ` +
              `the clear ${f(m('clearShared'), 3)} (plain module ${f(m('clearPlain'), 3)}), ` +
              `the swap of red and blue ${f(m('swapShared'), 3)} (plain module ${f(m('swapPlain'), 3)}), ` +
              `the copy out of shared memory ${f(waits.sharedCopy.copy, 3)}, putImageData ${f(waits.sharedCopy.put, 3)}`);
  console.log(`waiting once: emscripten_sleep(0) ${f(waits.moduleSleep)} us, setTimeout(0) awaited in ` +
              `JavaScript ${f(waits.plainTimeout)} us, the animation callback ${f(waits.animationFrame)} us`);
  console.log(`performance.now(): steps of ${waits.resolution.milliseconds * 1000} us ` +
              `(cross-origin isolated: ${waits.resolution.crossOriginIsolated})`);
}

main().catch(error => {
  console.error(`bench-web: ${error.stack || error}`);
  process.exit(1);
});

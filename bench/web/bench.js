// What bench/web/run_bench.js measures in the page, as window.bench: the program's step
// (step_bench.cpp, its module of shared memory on the published clock and its plain module on
// performance.now()) and the plain JavaScript step (plain_step.js) on the same scene, the clock
// alone, the frame's limit, the copy of the pixels out of shared memory, and the ASYNCIFY sleep
// against the browser's own ways to wait.
'use strict';

(() => {
  const Side = 264;
  const Width = 924;
  const Height = 660;
  const Particles = Side * Side;
  // The pointer in the picture, a little off its centre.
  const PointerX = 470;
  const PointerY = 320;
  let published = null;
  // The clocks a JavaScript step may read, in milliseconds: the browser's, and the one the
  // page publishes from a worker when it is cross-origin isolated (published_clock.js): the
  // double the module of shared memory reads, read here from the same memory.
  const clocks = {
    performance: () => performance.now(),
    published: () => published[0],
  };

  // The two modules of the program's step, each with its scene at rest: {shared, plain}.
  const ready = (async () => {
    if (!pageSharesMemory()) return null;
    const [shared, plain] = await Promise.all([createStepBenchShared(), createStepBench()]);
    const address = shared._PublishedClockAddress();
    if (!await startPublishedClock('/clock_worker.js', shared.wasmMemory.buffer, address)) return null;
    published = new Float64Array(shared.wasmMemory.buffer, address, 1);
    shared._BenchSeed();
    plain._BenchSeed();
    return {shared, plain};
  })();
  const plain = makePlainScene(Side, Width, Height);

  // Nanoseconds per particle of `frames` frames, each timed on its own, clearing excluded.
  function perParticle(milliseconds, frames) {
    return milliseconds * 1e6 / (frames * Particles);
  }

  window.bench = {
    ready: () => ready.then(modules => modules !== null),

    // moduleName: 'shared' (the published clock) or 'plain' (performance.now()).
    async programStep(moduleName, path, counting, frames) {
      const module = (await ready)[moduleName];
      return perParticle(module._BenchStep(frames, PointerX, PointerY, path, counting), frames);
    },

    // clockName: 'performance', 'published' or 'counting'.
    plainStep(clockName, frames) {
      let count = 12345e3;
      const clock = clockName === 'counting' ? () => (count += 1e-4) : clocks[clockName];
      let stepping = 0;
      for (let frame = 0; frame < frames; ++frame) {
        plain.pixels.fill(0x40404040);
        const start = performance.now();
        stepPlainScene(plain, PointerX, PointerY, clock);
        stepping += performance.now() - start;
      }
      return perParticle(stepping, frames);
    },

    // The floor of any step that reads the clock per particle per axis.
    clockAlone(clockName, frames) {
      const clock = clocks[clockName];
      let sink = 0;
      const start = performance.now();
      for (let frame = 0; frame < frames; ++frame) {
        for (let i = 0; i < Particles; ++i) sink += clock() + clock();
      }
      window.sink = sink;
      return perParticle(performance.now() - start, frames);
    },

    // The browser's own limit for the program's frame: the 5 ms pause, the clock read twice a
    // particle, one putImageData of the whole canvas. Frames per second over `seconds`.
    async frameLimit(clockName, seconds) {
      const clock = clocks[clockName];
      const context = document.getElementById('canvas').getContext('2d', {alpha: false});
      const image = new ImageData(Width, Height);
      image.data.fill(64);
      let sink = 0;
      let frames = 0;
      const start = performance.now();
      while (performance.now() - start < seconds * 1000) {
        for (let i = 0; i < Particles; ++i) sink += clock() + clock();
        context.putImageData(image, 0, 0);
        ++frames;
        await new Promise(resolve => setTimeout(resolve, 5));
      }
      window.sink = sink;
      return frames * 1000 / (performance.now() - start);
    },

    // Milliseconds a frame of the program's own work beside the step: part 0 the clear, part 1
    // the present's swap of red and blue into the canvas's order.
    async frameWork(moduleName, part, frames) {
      return (await ready)[moduleName]._BenchFrameWork(frames, part);
    },

    // Milliseconds a frame's pixels take to copy out of shared memory into an ImageData of the
    // page's own, which putImageData needs, and the putImageData that follows.
    async sharedCopy(frames) {
      const module = (await ready).shared;
      const bytes = Width * Height * 4;
      // Any of its bytes will do: the copy does not look at them.
      const from = new Uint8ClampedArray(module.wasmMemory.buffer, 0, bytes);
      const image = new ImageData(Width, Height);
      const context = document.getElementById('canvas').getContext('2d', {alpha: false});
      let copying = 0;
      let putting = 0;
      for (let frame = 0; frame < frames; ++frame) {
        const start = performance.now();
        image.data.set(from);
        const copied = performance.now();
        context.putImageData(image, 0, 0);
        putting += performance.now() - copied;
        copying += copied - start;
      }
      return {copy: copying / frames, put: putting / frames};
    },

    // Microseconds per wait: the module's emscripten_sleep(0) (an ASYNCIFY unwind, the
    // browser's timer, a rewind), the same timer awaited in JavaScript, and the browser's
    // animation callback.
    async moduleSleep(count) {
      const module = (await ready).shared;
      const start = performance.now();
      await module.ccall('BenchSleeps', null, ['number'], [count], {async: true});
      return (performance.now() - start) * 1000 / count;
    },
    async plainTimeout(count) {
      const start = performance.now();
      for (let i = 0; i < count; ++i) await new Promise(resolve => setTimeout(resolve, 0));
      return (performance.now() - start) * 1000 / count;
    },
    async animationFrame(count) {
      const start = performance.now();
      for (let i = 0; i < count; ++i) await new Promise(requestAnimationFrame);
      return (performance.now() - start) * 1000 / count;
    },

    // The page's clock: the smallest step between two readings.
    clockResolution() {
      let previous = performance.now();
      let smallest = Infinity;
      for (let i = 0; i < 2e5; ++i) {
        const now = performance.now();
        if (now > previous) smallest = Math.min(smallest, now - previous);
        previous = now;
      }
      return {milliseconds: smallest, crossOriginIsolated: window.crossOriginIsolated};
    },
  };
})();

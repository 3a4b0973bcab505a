// The page's clock for the program's step, published by a worker into the module's own memory:
// a worker that does nothing but write performance.now() there, so that the step's two readings
// a particle are one load each instead of a call out of WebAssembly into the browser. Only a
// cross-origin isolated page (the server's COOP and COEP headers) has shared memory, and only
// there the page runs the module of shared memory (page.js); elsewhere the plain module reads
// performance.now(). The worker keeps one core busy while the program runs; each run has its own.
'use strict';

// Whether this page can run the module of shared memory and its clock.
function pageSharesMemory() {
  return window.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
}

// Starts the worker writing the page's performance.now(), in milliseconds, as the 8 bytes of a
// double at byteOffset of the SharedArrayBuffer `buffer`. Resolves to {stop}, stop ending the
// worker, once it has written the first reading; or to null when it cannot start.
function startPublishedClock(workerUrl, buffer, byteOffset) {
  return new Promise(resolve => {
    const worker = new Worker(workerUrl);
    worker.onmessage = () => resolve({stop: () => worker.terminate()});
    worker.onerror = () => {
      worker.terminate();
      resolve(null);
    };
    worker.postMessage({buffer, byteOffset, timeOrigin: performance.timeOrigin});
  });
}

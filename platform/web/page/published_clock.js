// The page's clock for the program's step, published by a worker: a worker that does nothing
// but write performance.now() into shared memory, so that the step's two readings a particle
// are one memory read each instead of a call into the browser (which costs about 30 times as
// much). Only a cross-origin isolated page (the server's COOP and COEP headers) has shared
// memory; elsewhere startPublishedClock gives null and the module reads performance.now().
// The worker keeps one core busy while the program runs; each run has its own.
'use strict';

// Resolves to {clock, stop}: clock a Float64Array whose element 0 is the page's
// performance.now() of a moment ago (a few hundred nanoseconds at most), stop ending the
// worker; or to null.
function startPublishedClock(workerUrl) {
  if (!window.crossOriginIsolated || typeof SharedArrayBuffer !== 'function') {
    return Promise.resolve(null);
  }
  return new Promise(resolve => {
    const clock = new Float64Array(new SharedArrayBuffer(8));
    const worker = new Worker(workerUrl);
    worker.onmessage = () => resolve({clock, stop: () => worker.terminate()});
    worker.onerror = () => {
      worker.terminate();
      resolve(null);
    };
    worker.postMessage({clock, timeOrigin: performance.timeOrigin});
  });
}

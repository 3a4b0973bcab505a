// Writes the page's performance.now() into the shared clock without pause (published_clock.js):
// each reading's double, its bits stored whole with one atomic store, which the module loads
// whole. The worker's own clock starts at its own origin: the difference of the two origins is
// added, which is fixed, so the published clock is as monotonic as the worker's.
// It writes only when the reading has changed (every 5 us on an isolated page): a write takes
// the clock's cache line away from the readers' cores, and each reading after it waits for the
// line to come back, so writing the same value over and over made a reading 1.7 times as costly.
'use strict';

onmessage = ({data}) => {
  const clock = new BigInt64Array(data.buffer, data.byteOffset, 1);
  const reading = new Float64Array(1);
  const bits = new BigInt64Array(reading.buffer);
  const shift = performance.timeOrigin - data.timeOrigin;
  const publish = () => {
    reading[0] = performance.now() + shift;
    Atomics.store(clock, 0, bits[0]);
  };
  publish();
  postMessage('published');
  for (;;) {
    const last = reading[0];
    while (performance.now() + shift === last) {}
    publish();
  }
};

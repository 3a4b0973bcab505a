// Writes the page's performance.now() into the shared clock without pause (published_clock.js).
// The worker's own clock starts at its own origin: the difference of the two origins is added,
// which is fixed, so the published clock is as monotonic as the worker's.
// It writes only when the reading has changed (every 5 us on an isolated page): a write takes
// the clock's cache line away from the readers' cores, and each reading after it waits for the
// line to come back, so writing the same value over and over made a reading 1.7 times as costly.
'use strict';

onmessage = ({data}) => {
  const clock = data.clock;
  const shift = performance.timeOrigin - data.timeOrigin;
  let last = performance.now() + shift;
  clock[0] = last;
  postMessage('published');
  for (;;) {
    const now = performance.now() + shift;
    if (now !== last) {
      clock[0] = now;
      last = now;
    }
  }
};

// Writes the page's performance.now() into the shared clock without pause (published_clock.js).
// The worker's own clock starts at its own origin: the difference of the two origins is added,
// which is fixed, so the published clock is as monotonic as the worker's.
'use strict';

onmessage = ({data}) => {
  const clock = data.clock;
  const shift = performance.timeOrigin - data.timeOrigin;
  clock[0] = performance.now() + shift;
  postMessage('published');
  for (;;) clock[0] = performance.now() + shift;
};

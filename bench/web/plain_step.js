// The motion law as a competent canvas page writes it in plain JavaScript: the particles in
// typed arrays, the pixels a Uint32Array over an ImageData, Math's trigonometry, and the clock,
// performance.now(), read per particle per axis as the program reads it. The reference the
// program's step is measured against (bench/web/bench.js).
'use strict';

// The particles of a side x side picture at rest in the middle of a width x height canvas.
function makePlainScene(side, width, height) {
  const count = side * side;
  const scene = {
    count, width, height,
    x: new Float64Array(count), y: new Float64Array(count),
    homeX: new Float64Array(count), homeY: new Float64Array(count),
    colour: new Uint32Array(count),
    image: new ImageData(width, height),
    radius: 5 * side,
  };
  scene.pixels = new Uint32Array(scene.image.data.buffer);
  const offsetX = Math.floor((width - side) / 2);
  const offsetY = Math.floor((height - side) / 2);
  for (let i = 0; i < count; ++i) {
    scene.x[i] = scene.homeX[i] = offsetX + i % side;
    scene.y[i] = scene.homeY[i] = offsetY + Math.floor(i / side);
    scene.colour[i] = 0xFF000000 | (i % 256) * 0x010101;
  }
  return scene;
}

// One frame of the law: push away from the pointer, wobble with the clock, a tenth of the way
// home, and a dot of up to four pixels.
function stepPlainScene(scene, pointerX, pointerY, now) {
  const {count, x, y, homeX, homeY, colour, pixels, width, height, radius} = scene;
  for (let i = 0; i < count; ++i) {
    const px = x[i];
    const py = y[i];
    const dx = px - pointerX;
    const dy = py - pointerY;
    const distance = Math.sqrt(dx * dx + dy * dy);
    let nx = px;
    let ny = py;
    if (distance !== 0) {
      const angle = Math.atan2(dx, dy);
      const push = radius / distance;
      nx = ((Math.cos(now() / 1000) * 4 + push) * Math.sin(angle) + px) + (homeX[i] - px) / 10;
      ny = ((Math.sin(now() / 1000 / 2) * 5 + push) * Math.cos(angle) + py) + (homeY[i] - py) / 10;
      x[i] = nx;
      y[i] = ny;
    }
    if (nx >= 1 && nx <= width - 1 && ny >= 1 && ny <= height - 1) {
      const left = Math.floor(nx);
      const right = Math.floor(nx + 0.5);
      const top = Math.floor(ny) * width;
      const bottom = Math.floor(ny + 0.5) * width;
      const c = colour[i];
      pixels[top + left] = c;
      pixels[top + right] = c;
      pixels[bottom + left] = c;
      pixels[bottom + right] = c;
    }
  }
}

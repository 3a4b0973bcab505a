// What the runtime asks of the page (page/page.js, reached as Module.page): the canvas, the
// caption, the picture on the canvas, the lines the page shows, and the room a canvas has.
#pragma once

#include <cstdint>

// Makes the canvas width x height CSS pixels in the middle of the page and starts taking its
// pointer and key events; false when there is no page to show it in.
bool PageOpenCanvas(int32_t width, int32_t height);
// The caption line above the canvas and the page's title.
void PageSetCaption(const char* text);
// Puts the width x height RGBA pixels at `rgba` in the module's memory on the canvas at (0, 0).
void PagePresent(const void* rgba, int32_t width, int32_t height);
// The program's failure line, shown on the page.
void PageShowFailure(const char* line);
// The program ends: the page stops taking events, keeps the last frame and says so.
void PageEnd(int32_t status);
// The largest canvas the page has room for below its caption line and above its controls;
// false when there is no page.
bool PageRoom(int32_t* width, int32_t* height);

// Goes first into the module's JavaScript (--pre-js): the page's published clock
// (page/published_clock.js), or null, as a variable of the module's own scope, so that the
// clock import (page_clock.cpp) reads it without looking a property up on Module, which costs
// more than the reading itself.
var publishedClock = Module['publishedClock'] || null;

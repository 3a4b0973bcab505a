// Code page 437, the character set ReadKey's character keys are given in.
#pragma once

// The code page 437 byte (0..255) of a Unicode code point, or -1 when the code page lacks it.
// Below 128 the code page is ASCII; its upper half is the PC's accented letters, box drawing,
// Greek and mathematical signs.
int Cp437FromCodePoint(char32_t codePoint);

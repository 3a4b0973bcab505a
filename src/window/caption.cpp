/*
 * Builds the window caption's text around a particle count whose digits are grouped from the
 * right.
 */
#include "window/caption.h"

#include "window/graphics_window.h"
#include "window/user_locale.h"

std::string FormatCount(uint32_t count) {
  const std::string digits = std::to_string(count);
  // Read anew each time: the count is formatted once, at start-up.
  const std::string separator = UserThousandsSeparator();
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    const size_t digitsLeft = digits.size() - i;
    // For 1234567, digitsLeft is 6 at i = 1 and 3 at i = 4; i > 0 keeps 123456 from starting with
    // a separator.
    if (i > 0 && digitsLeft % 3 == 0) {
      text += separator;
    }
    text += digits[i];
  }
  return text;
}

std::string ComposeBaseCaption(uint32_t count) {
  std::string baseCaption = "Vendrasil v1 / #Particles: " + FormatCount(count) + " / FPS: ";
  SetCaption(baseCaption);
  // Ends in a space, so a frame count can be appended directly.
  return baseCaption;
}

/*
 * Recognises the scale option and parses its value; ReadScaleOption skips the name unchecked, so
 * IsScaleOption must have accepted the argument first.
 */
#include "app/scale_option.h"

#include <cstdlib>
#include <cstring>

#include "knobs.h"

namespace {

constexpr char ScaleName[] = "--scale";

}  // namespace

bool IsScaleOption(const char* argument) {
  const size_t length = sizeof ScaleName - 1;
  // The name must end here or meet its value, so "--scaled=2" is not this option.
  return std::strncmp(argument, ScaleName, length) == 0 &&
         (argument[length] == '\0' || argument[length] == '=');
}

std::string ReadScaleOption(const char* argument, int32_t* scale) {
  const char* value = argument + sizeof ScaleName - 1;
  const char* digits = *value == '=' ? value + 1 : value;
  char* end = nullptr;
  const long factor = std::strtol(digits, &end, 10);
  // Digits only, no sign, no space, no fraction: a whole factor keeps every pixel a block.
  const bool whole = *value == '=' && *digits >= '0' && *digits <= '9' && *end == '\0';
  // A number too long for a long comes back as LONG_MAX, which the upper bound refuses.
  if (!whole || factor < 1 || factor > MostWindowScale) {
    return std::string("'") + argument + "': the scale is a whole number from 1 to " +
           std::to_string(MostWindowScale);
  }
  *scale = static_cast<int32_t>(factor);
  return {};
}

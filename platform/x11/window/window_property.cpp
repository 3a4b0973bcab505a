#include "window_property.h"

std::vector<long> ReadWindowProperty(Display* display, Window window, Atom property, Atom type,
                                     long most) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, property, 0, most, False, type, &actualType, &format,
                         &count, &remaining, &data) == Success &&
      actualType == type && format == 32) {
    const long* numbers = reinterpret_cast<const long*>(data);
    values.assign(numbers, numbers + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

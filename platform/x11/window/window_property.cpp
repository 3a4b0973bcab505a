/*
 * Reads a window property into a vector the caller owns, through one template that both public
 * readers share. They differ only in the item type and the format they demand, and a failed read
 * looks the same as an empty property.
 */
#include "window_property.h"

namespace {

// The property's items as `Item`, when it is of `type` and `format`; at most `most` 32-bit
// units of it are read.
template <typename Item>
std::vector<Item> ReadItems(Display* display, Window window, Atom property, Atom type, int format,
                            long most) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<Item> values;
  // Success alone is not enough: Xlib also returns it for an unset property or one of another
  // type, so the type and format reported back are checked too.
  if (XGetWindowProperty(display, window, property, 0, most, False, type, &actualType,
                         &actualFormat, &count, &remaining, &data) == Success &&
      actualType == type && actualFormat == format) {
    const Item* items = reinterpret_cast<const Item*>(data);
    values.assign(items, items + count);
  }
  // Runs after a mismatch as well, since Xlib may have allocated a buffer even then.
  if (data != nullptr) XFree(data);
  return values;
}

}  // namespace

std::vector<long> ReadWindowProperty(Display* display, Window window, Atom property, Atom type,
                                     long most) {
  // Format 32 must be paired with long, which is how Xlib stores such items even where long has 64
  // bits.
  return ReadItems<long>(display, window, property, type, 32, most);
}

std::vector<unsigned char> ReadWindowBytes(Display* display, Window window, Atom property,
                                           Atom type, long most) {
  // The limit still counts 32-bit units, so a limit of 2 allows up to 8 bytes.
  return ReadItems<unsigned char>(display, window, property, type, 8, most);
}

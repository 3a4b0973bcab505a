/*
 * Reads a window's properties, size, hints, focus and position over the caller's X connection and
 * hands them back as plain C++ values. ReadLongs and ReadText narrow what ReadProperty fetches to
 * one item format, and the captions, atom names and process ids are built on those two. The
 * waiting functions poll through WaitUntil: those for a caption's text fetch it again on each try,
 * while a CaptionWatch counts PropertyNotify events instead. StartCaptionWatch must come before
 * WaitForCaptionUpdates, since it is what asks the server for those events.
 */
#include "tests/support/x_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "tests/support/wait_until.h"

namespace {

// Searches depth first and returns the first match. A window with the right pid that is not
// viewable does not end the search: its children are still tried.
Window SearchTree(Display* display, Window top, pid_t pid) {
  std::vector<long> pids = ReadLongs(display, top, "_NET_WM_PID");
  // An unset property reads as an empty list, so the size is checked before the first item is
  // used.
  if (pids.size() == 1 && pids[0] == pid) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, top, &attributes) && attributes.map_state == IsViewable) {
      return top;
    }
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window hit = 0;
  if (XQueryTree(display, top, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && hit == 0; ++i)
      hit = SearchTree(display, children[i], pid);
  }
  // The list belongs to Xlib's allocator, so the loop records its hit and ends rather than
  // returning past this call.
  if (children != nullptr) XFree(children);
  return hit;
}

// Counts the caption's PropertyNotify events that have arrived.
void CountUpdates(CaptionWatch* watch) {
  Atom utf8Name = XInternAtom(watch->XDisplay, "_NET_WM_NAME", False);
  // The check below does not wait for the server. This round trip brings in the events the server
  // has already sent, so the loop sees them all.
  XSync(watch->XDisplay, False);
  XEvent event;
  while (XCheckTypedWindowEvent(watch->XDisplay, watch->Watched, PropertyNotify, &event)) {
    // Changes of other properties are taken off the queue too, but not counted.
    if (event.xproperty.atom == utf8Name) ++watch->Updates;
  }
}

// Xlib ignores the returned value. What matters is that the handler returns, so the failed call
// can report its failure to its caller.
int IgnoreVanishedWindow(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

}  // namespace

std::vector<unsigned char> ReadProperty(Display* display, Window window, const char* name,
                                        Atom* type, int* format) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned char> bytes;
  // The length is in 32-bit units, so one call fetches at most 65536 * 4 = 262144 bytes.
  // AnyPropertyType accepts whatever type is stored and leaves judging it to the caller.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 65536, False,
                         AnyPropertyType, &actualType, &actualFormat, &count, &remaining,
                         &data) == Success &&
      data != nullptr) {
    // Where a long has 8 bytes, three format-32 items take 24 bytes here, not 12. Formats 8 and 16
    // give units of 1 and 2.
    size_t unit = actualFormat == 32 ? sizeof(long) : static_cast<size_t>(actualFormat / 8);
    bytes.assign(data, data + count * unit);
  }
  if (data != nullptr) XFree(data);
  if (type != nullptr) *type = actualType;
  if (format != nullptr) *format = actualFormat;
  return bytes;
}

std::vector<long> ReadLongs(Display* display, Window window, const char* name) {
  int format = 0;
  std::vector<unsigned char> bytes = ReadProperty(display, window, name, nullptr, &format);
  // An unset property reports format 0, so it gives the same empty list as one of another format.
  if (format != 32) return {};
  std::vector<long> values(bytes.size() / sizeof(long));
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = reinterpret_cast<const long*>(bytes.data())[i];
  }
  return values;
}

std::string ReadText(Display* display, Window window, const char* name, Atom* type) {
  int format = 0;
  std::vector<unsigned char> bytes = ReadProperty(display, window, name, type, &format);
  if (format != 8) return {};
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> ReadAtomNames(Display* display, Window window, const char* name) {
  std::vector<std::string> names;
  for (long atom : ReadLongs(display, window, name)) {
    // An atom the server cannot name gives null and is left out, so the result can be shorter than
    // the property.
    if (char* text = XGetAtomName(display, static_cast<Atom>(atom))) {
      names.emplace_back(text);
      XFree(text);
    }
  }
  return names;
}

std::string ReadUtf8Caption(Display* display, Window window) {
  Atom type = None;
  std::string text = ReadText(display, window, "_NET_WM_NAME", &type);
  // A caption stored under another type counts as unset, even when its bytes would read well.
  return type == XInternAtom(display, "UTF8_STRING", False) ? text : std::string();
}

std::string ReadLatin1Caption(Display* display, Window window) {
  Atom type = None;
  std::string text = ReadText(display, window, "WM_NAME", &type);
  return type == XA_STRING ? text : std::string();
}

void ReadClientSize(Display* display, Window window, int* width, int* height) {
  // Zeroed first, so a failed query gives a size of 0 x 0.
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  *width = attributes.width;
  *height = attributes.height;
}

bool ReadSizeLimits(Display* display, Window window, int* minWidth, int* minHeight, int* maxWidth,
                    int* maxHeight) {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(display, window, &hints, &supplied)) return false;
  // Both limits must be present. On false the caller's four values stay as they were.
  if ((hints.flags & PMinSize) == 0 || (hints.flags & PMaxSize) == 0) return false;
  *minWidth = hints.min_width;
  *minHeight = hints.min_height;
  *maxWidth = hints.max_width;
  *maxHeight = hints.max_height;
  return true;
}

Window ReadInputFocus(Display* display) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

void ReadRootPosition(Display* display, Window window, int* x, int* y) {
  Window child = 0;
  // Translates the window's own corner (0, 0). Its x and y attributes would not do, as they are
  // relative to the parent, which may be a window manager's frame.
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child);
}

Window FindProgramWindow(Display* display, pid_t pid, int timeoutMs) {
  Window found = 0;
  WaitUntil([&] { return (found = SearchTree(display, DefaultRootWindow(display), pid)) != 0; },
            timeoutMs);
  return found;
}

std::string WaitForCaption(Display* display, Window window, const std::string& prefix,
                           int timeoutMs) {
  std::string caption;
  WaitUntil(
      [&] {
        caption = ReadUtf8Caption(display, window);
        // A caption shorter than the prefix compares unequal, and an empty prefix matches at the
        // first try.
        return caption.compare(0, prefix.size(), prefix) == 0;
      },
      timeoutMs);
  return caption;
}

std::string WaitForLongerCaption(Display* display, Window window, size_t size, int timeoutMs) {
  std::string caption;
  WaitUntil(
      [&] {
        caption = ReadUtf8Caption(display, window);
        return caption.size() > size;
      },
      timeoutMs);
  return caption;
}

void StartCaptionWatch(CaptionWatch* watch, Display* display, Window window) {
  watch->XDisplay = display;
  watch->Watched = window;
  watch->Updates = 0;
  // This replaces whatever events this connection had selected on the window. The XSync after it
  // makes the selection take effect before the function returns, so no later update is missed.
  XSelectInput(display, window, PropertyChangeMask);
  XSync(display, False);
}

bool WaitForCaptionUpdates(CaptionWatch* watch, int more, int timeoutMs) {
  // Fixed before the queue is read, so updates already waiting count. With 3 counted and 2 more
  // asked for, the goal is 5, and two queued events meet it at once.
  const int wanted = watch->Updates + more;
  return WaitUntil(
      [&] {
        CountUpdates(watch);
        return watch->Updates >= wanted;
      },
      timeoutMs);
}

int CaptionFrameRate(const std::string& caption) {
  const std::string marker = "FPS: ";
  size_t at = caption.rfind(marker);
  if (at == std::string::npos) return -1;
  std::string digits = caption.substr(at + marker.size());
  // The number must run to the caption's end: "FPS: 60" gives 60, "FPS: 60 x" gives -1. Six digits
  // at most keeps std::stoi within range.
  if (digits.empty() || digits.size() > 6 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  return std::stoi(digits);
}

long CaptionParticleCount(const std::string& caption) {
  const std::string marker = "#Particles: ";
  const size_t at = caption.find(marker);
  if (at == std::string::npos) return -1;
  std::string digits;
  // Reads up to the next space and keeps only the digits, so "#Particles: 12,345 x" gives 12345.
  for (size_t i = at + marker.size(); i < caption.size() && caption[i] != ' '; ++i) {
    if (caption[i] >= '0' && caption[i] <= '9') digits += caption[i];
  }
  return digits.empty() ? -1 : std::stol(digits);
}

void TolerateVanishedWindows() { XSetErrorHandler(IgnoreVanishedWindow); }

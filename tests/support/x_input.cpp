/*
 * Feeds pointer, button and key input to an X server through the XTest extension, and sends window
 * manager messages as client events. The single calls end in XSync, so the server has processed
 * the request when they return, though the program under test may not have reacted yet. An input
 * stream instead repeats a callback on its own thread and connection until it is stopped.
 */
#include "tests/support/x_input.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Coordinates translate through the server, so a window placed by a manager works too.
void ClientToRoot(Display* display, Window window, int x, int y, int* rootX, int* rootY) {
  *rootX = x;
  *rootY = y;
  // Without a window the coordinates already count from the root's corner.
  if (window == 0) return;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, rootX, rootY, &child);
}

}  // namespace

void MovePointer(Display* display, Window window, int x, int y) {
  int rootX = 0;
  int rootY = 0;
  ClientToRoot(display, window, x, y, &rootX, &rootY);
  XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
  XSync(display, False);
}

void PressButton(Display* display, unsigned button, bool down) {
  XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
  XSync(display, False);
}

void PressKey(Display* display, unsigned long keysym, bool down) {
  KeyCode code = XKeysymToKeycode(display, keysym);
  XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
  XSync(display, False);
}

// Both events go out before the one round trip, so the key is held only briefly.
void TapKey(Display* display, unsigned long keysym) {
  KeyCode code = XKeysymToKeycode(display, keysym);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
}

void SendProtocolMessage(Display* display, Window window, const char* protocol) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, protocol, False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

void SendCloseRequest(Display* display, Window window) {
  SendProtocolMessage(display, window, "WM_DELETE_WINDOW");
}

// The sender thread has a connection of its own, so it shares no Display with the test's thread.
// Only the two atomics are touched from both sides while it runs.
struct InputStream::Running {
  Display* Connection = nullptr;
  std::atomic<bool> Stop{false};
  std::atomic<long> Ticks{0};
  std::thread Sender;
};

bool StartInputStream(InputStream* stream, const std::string& displayName, int perSecond,
                      std::function<void(Display*, long tick)> send) {
  Display* connection = XOpenDisplay(displayName.c_str());
  if (connection == nullptr) return false;
  auto* running = new InputStream::Running;
  running->Connection = connection;
  running->Sender = std::thread([running, perSecond, send = std::move(send)] {
    // Whole microseconds: 60 per second gives 16666. perSecond must be above zero, as it divides.
    const auto period = std::chrono::microseconds(1000000 / perSecond);
    auto next = std::chrono::steady_clock::now();
    while (!running->Stop.load()) {
      send(running->Connection, running->Ticks.load());
      ++running->Ticks;
      // Pacing, not waiting for anything: the stream's rate is the point.
      next += period;
      // A stream held up by a loaded machine picks up its rate again instead of bursting.
      auto now = std::chrono::steady_clock::now();
      // At 100 per second the period is 10 ms, so the schedule restarts from now once it is over 1
      // s behind. A shorter delay is made up by ticks sent without a pause.
      if (now > next + 100 * period) next = now;
      std::this_thread::sleep_until(next);
    }
  });
  // The stream now owns the thread, the connection and the state until StopInputStream frees them.
  stream->State = running;
  return true;
}

long InputStreamTicks(const InputStream& stream) {
  return stream.State == nullptr ? 0 : stream.State->Ticks.load();
}

long StopInputStream(InputStream* stream) {
  if (stream->State == nullptr) return 0;
  stream->State->Stop = true;
  // The join comes before the final count, the close and the delete, because the thread uses all
  // three until it ends. It can take up to one more period and callback.
  stream->State->Sender.join();
  long ticks = stream->State->Ticks.load();
  XCloseDisplay(stream->State->Connection);
  delete stream->State;
  stream->State = nullptr;
  return ticks;
}

// Release then press, the pair a held key produces when it repeats. The key is left down, so the
// caller releases it with PressKey.
void RepeatKey(Display* display, unsigned long keysym) {
  KeyCode code = XKeysymToKeycode(display, keysym);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XSync(display, False);
}

void SetKeyRepeat(Display* display, unsigned delayMs, unsigned intervalMs,
                  unsigned* previousDelayMs, unsigned* previousIntervalMs) {
  unsigned delay = 0;
  unsigned interval = 0;
  // The old rate is read before it is replaced, so a test can hand both values back to this
  // function to restore it.
  XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval);
  if (previousDelayMs != nullptr) *previousDelayMs = delay;
  if (previousIntervalMs != nullptr) *previousIntervalMs = interval;
  XkbSetAutoRepeatRate(display, XkbUseCoreKbd, delayMs, intervalMs);
  XSync(display, False);
}

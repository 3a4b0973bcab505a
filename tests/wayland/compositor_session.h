// Real Wayland compositors for the tests, headless, each started by the test that uses it:
// sway (with wlroots' headless backend and pixman renderer) and weston (its headless backend).
// A compositor refuses to run as root, so under root it runs as an unprivileged user made for
// the tests (or found, when an earlier run made it), in a runtime folder made for it; the
// program and the tools the tests drive (swaymsg, grim, wtype) reach it by the socket's path.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A compositor's output read back, 0xRRGGBB row by row from the top; 0 x 0 when unreadable.
struct OutputShot {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// A rectangle in the compositor's layout, in logical pixels.
struct LayoutRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

// The program's window as sway's tree describes it; Found is false while it has none.
struct SwayWindow {
  bool Found = false;
  std::string Title;
  std::string Shell;    // "xdg_shell" for a native client, "xwayland" for an X one
  std::string Type;     // "floating_con" for a floating window
  LayoutRect Rect;      // the window within its frame's title bar and borders
  LayoutRect Client;    // the client area, relative to Rect
  LayoutRect TitleBar;  // the title bar sway draws (server-side decorations), 0 x 0 without
  int ClientX() const { return Rect.X + Client.X; }
  int ClientY() const { return Rect.Y + Client.Y; }
};

// The program's window as weston's scene graph describes it: its title, the client area and the
// sub-surfaces beside it (libdecor's frame).
struct WestonWindow {
  bool Found = false;
  std::string Title;
  LayoutRect Client;
  std::vector<LayoutRect> SubSurfaces;
};

// Runs a command as the test's own user, its output kept; the exit status (128 + signal, or -1
// when it could not run).
int RunCommand(const std::vector<std::string>& command,
               const std::vector<std::pair<std::string, std::string>>& environment,
               std::string* output = nullptr);

class CompositorSession {
 public:
  CompositorSession() = default;
  CompositorSession(const CompositorSession&) = delete;
  CompositorSession& operator=(const CompositorSession&) = delete;
  virtual ~CompositorSession();

  // Why the compositor did not start, empty once it runs.
  const std::string& Failure() const { return failure_; }
  // The WAYLAND_DISPLAY the program is given: the socket's full path.
  const std::string& SocketPath() const { return socketPath_; }
  // Ends the compositor at once, as a crash would.
  void Kill();
  bool Running() const;

 protected:
  // Finds the compositor's user and makes its runtime folder; false with the failure set.
  bool Prepare();
  // Starts `command` in the runtime folder (made first when not yet) as the compositor's user;
  // waits for its socket `socketName`.
  bool Start(const std::vector<std::string>& command,
             const std::vector<std::pair<std::string, std::string>>& environment,
             const std::string& socketName);
  // Starts a helper beside the compositor, as its user; its pid, or -1.
  pid_t StartHelper(const std::vector<std::string>& command);
  const std::string& RuntimeDir() const { return runtimeDir_; }
  std::string Log() const;

  std::string failure_;

 private:
  std::string runtimeDir_;
  std::string socketPath_;
  pid_t pid_ = -1;
  std::vector<pid_t> helpers_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

struct SwayOptions {
  int Width = 1280;  // the headless output's mode
  int Height = 800;
  int Scale = 1;
};

class SwaySession : public CompositorSession {
 public:
  // Starts sway, then a VNC server on it whose connection gives the seat its pointer and
  // keyboard: a headless sway has no input device of its own, and a seat without one sends a
  // client no pointer events.
  explicit SwaySession(const SwayOptions& options = {});
  ~SwaySession() override;

  // swaymsg with these arguments; its status, its output in *output.
  int Swaymsg(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
  // The window whose app id is `appId`, from swaymsg -t get_tree.
  SwayWindow FindWindow(const std::string& appId) const;
  // The output read back with grim.
  OutputShot Shot() const;
  // Types a key with wtype (its keysym name: "Escape").
  bool TypeKey(const std::string& key) const;

 private:
  bool StartInput();
  std::string ipcSocket_;
  int vncFd_ = -1;
};

class WestonSession : public CompositorSession {
 public:
  // Starts weston with the desktop shell, which offers no server-side decorations, and its
  // debug protocol, through which the scene graph is read. Headless without `xDisplay`; with
  // it, weston's output is a window on that X server, whose pointer and keyboard are weston's
  // seat, so that a test drives weston with XTest and reads its output back from X.
  explicit WestonSession(const std::string& xDisplay = "");
  // The toplevel whose title starts with `titlePrefix`, from weston-debug's scene graph.
  WestonWindow FindWindow(const std::string& titlePrefix) const;
  // Where weston draws the pointer's image, from the scene graph; false while it draws none.
  bool FindCursor(LayoutRect* cursor) const;

 private:
  std::string SceneGraph() const;
};

/*
 * Runs a real compositor, sway or weston, in a child process with a runtime folder of its own, and
 * reads back what it shows by running command-line tools and searching their text output.
 * CompositorSession owns the process, its helpers and the folder; the two derived sessions add the
 * command, the settings and the queries. Their constructors do the whole start and leave a reason
 * in failure_ when a step fails. For sway each step needs the one before: the folder, the
 * configuration, the Wayland socket, the IPC socket, then the VNC connection that supplies a
 * pointer and keyboard.
 */
#include "tests/wayland/compositor_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/unix_socket.h"
#include "tests/support/wait_until.h"

namespace {

// The user the compositors run as when the tests run as root.
constexpr char TestUser[] = "vendrasil-test";
// The longest wait for each piece of the handshake's data, not for the handshake as a whole.
constexpr int HandshakeMs = 10000;

using Environment = std::vector<std::pair<std::string, std::string>>;

// The pointers lead into `command`, which must outlive the result. The closing null is what execvp
// needs to find the end.
std::vector<char*> ArgumentVector(const std::vector<std::string>& command) {
  std::vector<char*> args;
  for (const std::string& argument : command) args.push_back(const_cast<char*>(argument.c_str()));
  args.push_back(nullptr);
  return args;
}

// Follows the shell's convention: exit code 3 stays 3, and death by SIGKILL (9) gives 137.
int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// The user a compositor runs as: ourselves unless we are root, else the tests' own user, made
// once. Several tests may make it at once; the one that loses the race finds it made.
bool CompositorUser(uid_t* uid, gid_t* gid, std::string* failure) {
  if (geteuid() != 0) {
    *uid = geteuid();
    *gid = getegid();
    return true;
  }
  const passwd* user = getpwnam(TestUser);
  if (user == nullptr) {
    std::string output;
    RunCommand({"useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                "/usr/sbin/nologin", TestUser},
               {}, &output);
    // This second lookup decides, not useradd's exit status, since useradd also fails when another
    // test has just made the user.
    user = getpwnam(TestUser);
    if (user == nullptr) {
      *failure =
          std::string("cannot make the user ") + TestUser + " to run the compositor: " + output;
      return false;
    }
  }
  *uid = user->pw_uid;
  *gid = user->pw_gid;
  return true;
}

// In the child: becomes the compositor's user (the parent-death signal is set after, as a change
// of user clears it), with only the given environment, its output in `logPath`.
[[noreturn]] void ExecAsUser(const std::vector<std::string>& command,
                             const Environment& environment, uid_t uid, gid_t gid,
                             const std::string& logPath, const std::string& folder) {
  // Opened before the change of user, while the process still has its first rights. The dup2
  // copies below lack the close-on-exec flag, so they alone outlive execvp.
  int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (log >= 0) {
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
  }
  if (null >= 0) dup2(null, STDIN_FILENO);
  // The order matters: once setuid has given up root, the process could no longer change its
  // groups.
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
    _exit(126);
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (chdir(folder.c_str()) != 0) _exit(126);
  // Drops the tests' own DISPLAY and WAYLAND_DISPLAY among the rest. PATH is set ahead of the
  // loop, so the given environment can replace it.
  clearenv();
  setenv("PATH", "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin", 1);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> args = ArgumentVector(command);
  execvp(args[0], args.data());
  _exit(127);
}

// A socket may deliver a message in pieces, so this reads until `size` bytes are in. A size of 0
// succeeds at once, which an empty desktop name relies on.
bool ReadExactly(int fd, void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, HandshakeMs) <= 0) return false;
    ssize_t got = read(fd, bytes + done, size - done);
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// A partial write counts as failure; the messages sent here are 12 bytes at most.
bool WriteAll(int fd, const void* data, size_t size) {
  return write(fd, data, size) == static_cast<ssize_t>(size);
}

// The RFB handshake up to the server's init, with no authentication: from then on the VNC
// server holds its virtual pointer and keyboard on the seat.
bool ShakeHands(int fd) {
  char version[12];
  if (!ReadExactly(fd, version, sizeof version) || !WriteAll(fd, "RFB 003.008\n", 12)) return false;
  uint8_t count = 0;
  // A count of zero is how an RFB server refuses the connection.
  if (!ReadExactly(fd, &count, 1) || count == 0) return false;
  std::vector<uint8_t> types(count);
  if (!ReadExactly(fd, types.data(), count)) return false;
  const uint8_t none = 1;
  const uint8_t shared = 1;
  uint8_t result[4];
  uint8_t init[24];
  // The chosen type is answered by a 32-bit result, most significant byte first, where 0 means
  // success. The shared flag then asks the server to keep its other clients, and the fixed 24
  // bytes of its init follow.
  if (!WriteAll(fd, &none, 1) || !ReadExactly(fd, result, 4) || result[3] != 0 ||
      !WriteAll(fd, &shared, 1) || !ReadExactly(fd, init, sizeof init)) {
    return false;
  }
  // The length is most significant byte first: 0, 0, 1, 4 means 260. The name is read only so that
  // nothing of the handshake stays in the socket.
  uint32_t nameLength = (uint32_t{init[20]} << 24) | (uint32_t{init[21]} << 16) |
                        (uint32_t{init[22]} << 8) | init[23];
  std::vector<char> name(nameLength);
  return ReadExactly(fd, name.data(), nameLength);
}

// The text of the JSON object around `at`: from its opening brace to the matching close.
std::string EnclosingObject(const std::string& json, size_t at) {
  int depth = 0;
  size_t begin = at;
  // Walking backwards, a closing brace opens a nested object to be skipped. In {"a": {"b": 1},
  // "c": 2}, starting at "c", the inner pair takes depth to 1 and back to 0, and the next opening
  // brace is the one wanted.
  while (begin > 0) {
    --begin;
    if (json[begin] == '}') ++depth;
    if (json[begin] == '{' && depth-- == 0) break;
  }
  depth = 0;
  for (size_t end = begin; end < json.size(); ++end) {
    if (json[end] == '{') ++depth;
    if (json[end] == '}' && --depth == 0) return json.substr(begin, end - begin + 1);
  }
  return {};
}

// A JSON string's text: sway escapes '/' as well as '"' and '\\'; the captions hold no other
// escape.
std::string StringField(const std::string& object, const std::string& name) {
  // The key includes its quotes and the exact spacing before the value, so a field holding null is
  // not found and reads as empty. The first match in the text wins, nested objects included.
  const std::string key = "\"" + name + "\": \"";
  size_t at = object.find(key);
  if (at == std::string::npos) return "";
  std::string text;
  for (size_t i = at + key.size(); i < object.size() && object[i] != '"'; ++i) {
    // Dropping the backslash and keeping what follows turns a\/b into a/b. It also steps over an
    // escaped quote, which would otherwise end the loop.
    if (object[i] == '\\' && i + 1 < object.size()) ++i;
    text.push_back(object[i]);
  }
  return text;
}

// A missing key reads as 0. std::atoi stops at the first character that is not part of the number,
// so the text after it does no harm.
int NumberAfter(const std::string& text, const std::string& key) {
  size_t at = text.find(key);
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size());
}

LayoutRect RectField(const std::string& object, const std::string& name) {
  // The opening quote in the key keeps a search for "rect" from stopping at "window_rect" or
  // "deco_rect".
  size_t at = object.find("\"" + name + "\": {");
  if (at == std::string::npos) return {};
  // Cut at the first closing brace, so that a field missing here is not taken from a later
  // rectangle.
  std::string rect = object.substr(at, object.find('}', at) - at);
  return {NumberAfter(rect, "\"x\": "), NumberAfter(rect, "\"y\": "),
          NumberAfter(rect, "\"width\": "), NumberAfter(rect, "\"height\": ")};
}

// The first "position: (x, y) -> (right, bottom)" of a scene-graph view, from `at` on.
bool ViewPosition(const std::string& graph, size_t at, LayoutRect* rect) {
  at = graph.find("position: (", at);
  int left = 0, top = 0, right = 0, bottom = 0;
  // The text gives two corners, and the result a corner and a size: (10, 20) -> (110, 70) becomes
  // 100 x 50 at (10, 20).
  if (at == std::string::npos || std::sscanf(graph.c_str() + at, "position: (%d, %d) -> (%d, %d)",
                                             &left, &top, &right, &bottom) != 4) {
    return false;
  }
  *rect = {left, top, right - left, bottom - top};
  return true;
}

// A binary PPM (P6), as grim writes it, into 0xRRGGBB pixels.
OutputShot ParsePpm(const std::string& data) {
  std::istringstream in(data);
  std::string magic;
  int width = 0;
  int height = 0;
  int most = 0;
  in >> magic >> width >> height >> most;
  // Exactly one whitespace byte parts the header from the pixels. Skipping all whitespace could
  // swallow pixel bytes that happen to have such a value.
  in.get();
  OutputShot shot;
  size_t offset = static_cast<size_t>(in.tellg());
  // The length check keeps the loop below inside the data. Any mismatch returns the shot without
  // pixels.
  if (magic != "P6" || most != 255 || width <= 0 || height <= 0 ||
      data.size() < offset + static_cast<size_t>(width) * height * 3) {
    return shot;
  }
  shot.Width = width;
  shot.Height = height;
  shot.Pixels.resize(static_cast<size_t>(width) * height);
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data() + offset);
  for (size_t i = 0; i < shot.Pixels.size(); ++i) {
    // The bytes 0x12, 0x34, 0x56 become 0x123456.
    shot.Pixels[i] =
        (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  }
  return shot;
}

}  // namespace

// Runs a command as the current user and waits for it. Unlike ExecAsUser it keeps the tests'
// environment and adds the given pairs to it. The output holds both stdout and stderr; the result
// is -1 when no process could be made, and 127 when the command could not be run.
int RunCommand(const std::vector<std::string>& command, const Environment& environment,
               std::string* output) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args = ArgumentVector(command);
    execvp(args[0], args.data());
    _exit(127);
  }
  // With this end still open here, the read loop would not see the end of the output.
  close(fds[1]);
  std::string text;
  char buffer[65536];
  ssize_t got = 0;
  // The output is drained before waitpid: a command that fills the pipe would block, and waiting
  // for it first would then last forever.
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  if (output != nullptr) *output = std::move(text);
  return StatusOf(raw);
}

// The folder goes last, after the processes that use it have been killed and reaped.
CompositorSession::~CompositorSession() {
  for (pid_t helper : helpers_) {
    kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
  }
  Kill();
  if (!runtimeDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
  }
}

bool CompositorSession::Prepare() {
  if (!CompositorUser(&uid_, &gid_, &failure_)) return false;
  std::string folder =
      (std::filesystem::temp_directory_path() / "vendrasil-wayland-XXXXXX").string();
  // mkdtemp writes the real name over the X's and opens the folder to its owner alone, so under
  // root it must be handed to the compositor's user.
  if (mkdtemp(folder.data()) == nullptr ||
      (geteuid() == 0 && chown(folder.c_str(), uid_, gid_) != 0)) {
    failure_ = "cannot make the compositor's runtime folder: " + std::string(std::strerror(errno));
    return false;
  }
  runtimeDir_ = folder;
  return true;
}

bool CompositorSession::Start(const std::vector<std::string>& command,
                              const Environment& environment, const std::string& socketName) {
  // A session that has to put files in the folder first calls Prepare itself, and the folder is
  // then kept.
  if (runtimeDir_.empty() && !Prepare()) return false;
  Environment full = environment;
  full.emplace_back("XDG_RUNTIME_DIR", runtimeDir_);
  full.emplace_back("HOME", runtimeDir_);
  pid_ = fork();
  if (pid_ < 0) {
    failure_ = "cannot fork the compositor";
    return false;
  }
  if (pid_ == 0)
    ExecAsUser(command, full, uid_, gid_, runtimeDir_ + "/compositor.log", runtimeDir_);
  socketPath_ = runtimeDir_ + "/" + socketName;
  // The wait also ends when the process dies, so a bad start is reported at once rather than after
  // the timeout. The second check tells the two outcomes apart.
  if (!WaitUntil([&] { return !Running() || AcceptsConnections(socketPath_); }) || !Running()) {
    failure_ = command[0] + " did not start: " + Log();
    return false;
  }
  return true;
}

pid_t CompositorSession::StartHelper(const std::vector<std::string>& command) {
  // WAYLAND_DISPLAY may be an absolute path, which the client library then uses as it is.
  Environment environment = {
      {"XDG_RUNTIME_DIR", runtimeDir_}, {"HOME", runtimeDir_}, {"WAYLAND_DISPLAY", socketPath_}};
  pid_t pid = fork();
  if (pid == 0) {
    ExecAsUser(command, environment, uid_, gid_, runtimeDir_ + "/" + command[0] + ".log",
               runtimeDir_);
  }
  // Recorded so that the destructor ends it. The helper may not be ready yet; waiting for that is
  // left to the caller.
  if (pid > 0) helpers_.push_back(pid);
  return pid;
}

void CompositorSession::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// Asking also reaps a process that has ended. Later calls then get -1 from waitpid, which still
// reads as not running.
bool CompositorSession::Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

std::string CompositorSession::Log() const {
  std::ifstream in(runtimeDir_ + "/compositor.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

SwaySession::SwaySession(const SwayOptions& options) {
  if (RunCommand({"sway", "--version"}, {}) != 0) {
    failure_ = "sway is not installed (scripts/setup-debian.sh test installs it)";
    return;
  }
  // The fixed-size window floats in the middle of the output, as sway places it.
  std::string config = "output HEADLESS-1 mode " + std::to_string(options.Width) + "x" +
                       std::to_string(options.Height) + " scale " + std::to_string(options.Scale) +
                       "\nxwayland disable\n";
  // Called ahead of Start because the configuration must lie in the folder before sway reads it.
  if (!Prepare()) return;
  const std::string configPath = RuntimeDir() + "/sway.conf";
  std::ofstream(configPath) << config;
  // Makes the file readable whatever the umask, since sway may run as another user than the one
  // who wrote it.
  chmod(configPath.c_str(), 0644);
  if (!Start({"sway", "--config", configPath},
             {{"WLR_BACKENDS", "headless"},
              {"WLR_RENDERER", "pixman"},
              {"WLR_LIBINPUT_NO_DEVICES", "1"}},
             "wayland-1")) {
    return;
  }
  // The IPC socket comes after the Wayland one.
  auto findIpcSocket = [&] {
    // Only the start of the socket's name is known beforehand, so the folder is searched for it.
    for (const auto& entry : std::filesystem::directory_iterator(RuntimeDir())) {
      if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) ipcSocket_ = entry.path();
    }
    return !ipcSocket_.empty();
  };
  std::string outputs;
  if (!WaitUntil(findIpcSocket)) {
    failure_ = "sway made no IPC socket: " + Log();
    return;
  }
  // The socket's file can exist before sway answers on it, so a real query is repeated until it
  // succeeds.
  if (!WaitUntil([&] { return Swaymsg({"-t", "get_outputs"}, &outputs) == 0; })) {
    failure_ = "sway does not answer on its IPC socket: " + outputs + Log();
    return;
  }
  StartInput();
}

SwaySession::~SwaySession() {
  // This runs before the base destructor, so the connection closes while its server is still
  // there.
  if (vncFd_ >= 0) close(vncFd_);
}

bool SwaySession::StartInput() {
  if (RunCommand({"wayvnc", "--version"}, {}) != 0) {
    failure_ = "wayvnc is not installed (scripts/setup-debian.sh test installs it)";
    return false;
  }
  std::string vncSocket = RuntimeDir() + "/vnc.sock";
  if (StartHelper({"wayvnc", "--unix-socket", vncSocket}) < 0 ||
      !WaitUntil([&] { return (vncFd_ = ConnectUnix(vncSocket)) >= 0; })) {
    failure_ = "wayvnc did not start";
    return false;
  }
  if (!ShakeHands(vncFd_)) {
    failure_ = "wayvnc did not take the connection";
    return false;
  }
  std::string seats;
  if (!WaitUntil([&] {
        // The capabilities are bits, 1 for a pointer and 2 for a keyboard, so 3 means both. The
        // devices can reach the seat a little after the handshake, hence the wait.
        return Swaymsg({"-t", "get_seats"}, &seats) == 0 &&
               seats.find("\"capabilities\": 3") != std::string::npos;
      })) {
    failure_ = "the seat has no pointer and keyboard: " + seats;
    return false;
  }
  return true;
}

int SwaySession::Swaymsg(const std::vector<std::string>& arguments, std::string* output) const {
  std::vector<std::string> command = {"swaymsg", "--socket", ipcSocket_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command, {}, output);
}

SwayWindow SwaySession::FindWindow(const std::string& appId) const {
  std::string tree;
  SwayWindow window;
  if (Swaymsg({"-t", "get_tree"}, &tree) != 0) return window;
  // The quotes on both sides make this a match of the whole id; the first window in the tree that
  // has it is taken.
  size_t at = tree.find("\"app_id\": \"" + appId + "\"");
  if (at == std::string::npos) return window;
  std::string node = EnclosingObject(tree, at);
  window.Found = true;
  window.Title = StringField(node, "name");
  window.Shell = StringField(node, "shell");
  window.Type = StringField(node, "type");
  window.Rect = RectField(node, "rect");
  window.Client = RectField(node, "window_rect");
  window.TitleBar = RectField(node, "deco_rect");
  return window;
}

OutputShot SwaySession::Shot() const {
  std::string ppm;
  // The "-" sends the picture to stdout, where RunCommand collects it.
  if (RunCommand({"grim", "-t", "ppm", "-"}, {{"WAYLAND_DISPLAY", SocketPath()}}, &ppm) != 0) {
    return {};
  }
  return ParsePpm(ppm);
}

bool SwaySession::TypeKey(const std::string& key) const {
  return RunCommand({"wtype", "-k", key}, {{"WAYLAND_DISPLAY", SocketPath()}}) == 0;
}

WestonSession::WestonSession(const std::string& xDisplay) {
  if (RunCommand({"weston", "--version"}, {}) != 0) {
    failure_ = "weston is not installed (scripts/setup-debian.sh test installs it)";
    return;
  }
  // With an X display named, weston runs as a window on it; without one it draws to no screen at
  // all.
  const std::string backend = xDisplay.empty() ? "headless-backend.so" : "x11-backend.so";
  Environment environment;
  if (!xDisplay.empty()) environment.emplace_back("DISPLAY", xDisplay);
  // --debug offers the interface that weston-debug reads the scene graph from, and an idle time of
  // 0 keeps the output from going idle during a test. A failed start leaves its reason in
  // failure_.
  Start({"weston", "--backend=" + backend, "--use-pixman", "--width=1280", "--height=800",
         "--socket=wayland-test", "--debug", "--idle-time=0"},
        environment, "wayland-test");
}

std::string WestonSession::SceneGraph() const {
  std::string graph;
  // RunCommand itself has no time limit, so `timeout` ends the tool after 10 seconds. A failure is
  // not reported as such: the searches find nothing in an empty graph.
  RunCommand({"timeout", "10", "weston-debug", "scene-graph"}, {{"WAYLAND_DISPLAY", SocketPath()}},
             &graph);
  return graph;
}

bool WestonSession::FindCursor(LayoutRect* cursor) const {
  const std::string graph = SceneGraph();
  size_t at = graph.find("role wl_pointer-cursor");
  return at != std::string::npos && ViewPosition(graph, at, cursor);
}

WestonWindow WestonSession::FindWindow(const std::string& titlePrefix) const {
  const std::string graph = SceneGraph();
  WestonWindow window;
  const std::string marker = "top-level window '";
  // The marker ends with the opening quote, so the prefix has to match from the title's first
  // character.
  size_t at = graph.find(marker + titlePrefix);
  if (at == std::string::npos) return window;
  // Looks for the quote together with " of ", so that an apostrophe within the title does not cut
  // it short.
  size_t titleEnd = graph.find("' of ", at);
  if (titleEnd == std::string::npos || !ViewPosition(graph, at, &window.Client)) return window;
  window.Found = true;
  window.Title = graph.substr(at + marker.size(), titleEnd - at - marker.size());
  // The sub-surfaces follow their parent's view, up to the next layer.
  size_t layerEnd = graph.find("Layer ", at);
  // Without a later layer layerEnd is npos, the largest value, so the search runs to the end of
  // the text and stops when it too gives npos. Adding 1 moves it past the match just handled.
  for (size_t sub = graph.find("role wl_subsurface", at); sub < layerEnd;
       sub = graph.find("role wl_subsurface", sub + 1)) {
    LayoutRect rect;
    if (ViewPosition(graph, sub, &rect)) window.SubSurfaces.push_back(rect);
  }
  return window;
}

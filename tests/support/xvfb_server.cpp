/*
 * Runs Xvfb as a child process and lets it choose its own display number, which comes back through
 * a pipe. StartXvfb forks, reads the number, then opens trial connections until one succeeds. The
 * child's pid is stored as soon as it is known, so that a failure in either later step can go
 * through StopXvfb, which ends the child and resets the struct.
 */
#include "tests/support/xvfb_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"

namespace {

// SIGTERM first so that the server cleans up its socket and lock file; SIGKILL after this.
constexpr int StopTimeoutMs = 5000;

// Without PR_SET_PDEATHSIG below, a crashed test would leave its server running.
[[noreturn]] void ExecXvfb(int displayFd, const XvfbOptions& options) {
  // The setting outlives execvp. The signal comes when the thread that forked ends, so that thread
  // must live as long as the server is needed.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  std::string fd = std::to_string(displayFd);
  std::string screen = std::to_string(options.Width) + "x" + std::to_string(options.Height) + "x" +
                       std::to_string(options.Depth);
  std::vector<const char*> args = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                                   screen.c_str(), "-nolisten",  "tcp",      "-noreset"};
  if (!options.MitShm) {
    args.push_back("-extension");
    args.push_back("MIT-SHM");
  }
  if (!options.Render) {
    args.push_back("-extension");
    args.push_back("RENDER");
  }
  if (!options.Authority.empty()) {
    args.push_back("-auth");
    args.push_back(options.Authority.c_str());
  }
  // Built outside the condition because args keeps a bare pointer to its characters, which must
  // last until execvp.
  std::string mostClients = std::to_string(options.MostClients);
  if (options.MostClients != 0) {
    args.push_back("-maxclients");
    args.push_back(mostClients.c_str());
  }
  args.push_back(nullptr);
  execvp("Xvfb", const_cast<char* const*>(args.data()));
  _exit(127);
}

// Xvfb writes the display number it chose, then a newline, once it listens; it closes the
// pipe without a number when it cannot start.
bool ReadDisplayNumber(int fd, int* number) {
  // A blocking read would keep WaitUntil from noticing its timeout. With nothing to read, read
  // returns -1 and the next try follows.
  fcntl(fd, F_SETFL, O_NONBLOCK);
  std::string text;
  bool closed = false;
  bool complete = WaitUntil([&] {
    char buffer[32];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) text.append(buffer, static_cast<size_t>(got));
    if (got == 0) closed = true;
    // The number can arrive in pieces, and only the newline shows it is whole: "1" followed by
    // "2\n" is display 12, not 1.
    return closed || text.find('\n') != std::string::npos;
  });
  if (!complete || text.find('\n') == std::string::npos) return false;
  *number = std::stoi(text);
  return true;
}

bool AcceptsConnections(const std::string& name) {
  return WaitUntil([&] {
    Display* d = XOpenDisplay(name.c_str());
    if (d != nullptr) XCloseDisplay(d);
    return d != nullptr;
  });
}

}  // namespace

bool StartXvfb(XvfbServer* server, std::string* error, const XvfbOptions& options) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    *error = "cannot make a pipe for Xvfb";
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    *error = "cannot fork for Xvfb";
    return false;
  }
  if (pid == 0) {
    close(pipeFds[0]);
    // The write end was made without close-on-exec, so it stays open in Xvfb, which is given its
    // number as -displayfd.
    ExecXvfb(pipeFds[1], options);
  }
  // While the parent held this end, the pipe would not report its end when Xvfb dies, and a failed
  // start would last until the timeout.
  close(pipeFds[1]);
  server->Pid = pid;
  int number = -1;
  bool started = ReadDisplayNumber(pipeFds[0], &number);
  close(pipeFds[0]);
  if (!started) {
    StopXvfb(server);
    *error = "Xvfb did not start (is the xvfb package installed?)";
    return false;
  }
  server->DisplayNumber = number;
  // Formatted rather than ":" + std::to_string: GCC 12 warns falsely there at -O3 (-Wrestrict).
  char name[16];
  std::snprintf(name, sizeof name, ":%d", number);
  server->Name = name;
  if (!AcceptsConnections(server->Name)) {
    StopXvfb(server);
    *error = "Xvfb started but accepts no connection";
    return false;
  }
  return true;
}

void StopXvfb(XvfbServer* server) {
  // The test also guards kill: a pid of -1 would signal every process this user may signal.
  if (server->Pid > 0) {
    kill(server->Pid, SIGTERM);
    // With WNOHANG, waitpid gives 0 while the server runs and its pid once it has ended, which
    // also reaps it.
    bool ended = WaitUntil([&] { return waitpid(server->Pid, nullptr, WNOHANG) == server->Pid; },
                           StopTimeoutMs);
    if (!ended) {
      kill(server->Pid, SIGKILL);
      waitpid(server->Pid, nullptr, 0);
    }
  }
  server->Pid = -1;
  server->DisplayNumber = -1;
  server->Name.clear();
}

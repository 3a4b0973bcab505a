#include "tests/support/xvfb_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kStartTimeoutMs = 15000;

// In the child: dies with the test process, so a crashed test leaves no server behind.
[[noreturn]] void ExecXvfb(int displayFd, const XvfbOptions& options) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  std::string fd = std::to_string(displayFd);
  std::string screen = std::to_string(options.Width) + "x" + std::to_string(options.Height) + "x24";
  std::vector<const char*> args = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                                   screen.c_str(), "-nolisten", "tcp", "-noreset"};
  if (!options.MitShm) {
    args.push_back("-extension");
    args.push_back("MIT-SHM");
  }
  args.push_back(nullptr);
  execvp("Xvfb", const_cast<char* const*>(args.data()));
  _exit(127);
}

// Xvfb writes the display number it chose, then a newline, once it listens.
bool ReadDisplayNumber(int fd, int* number) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (text.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[32];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    text.append(buffer, static_cast<size_t>(got));
  }
  *number = std::stoi(text);
  return true;
}

bool AcceptsConnections(const std::string& name) {
  for (int i = 0; i < 100; ++i) {
    if (Display* d = XOpenDisplay(name.c_str())) {
      XCloseDisplay(d);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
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
    ExecXvfb(pipeFds[1], options);
  }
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
  server->Name = ":" + std::to_string(number);
  if (!AcceptsConnections(server->Name)) {
    StopXvfb(server);
    *error = "Xvfb started but accepts no connection";
    return false;
  }
  return true;
}

void StopXvfb(XvfbServer* server) {
  if (server->Pid > 0) {
    kill(server->Pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(server->Pid, nullptr, WNOHANG) == server->Pid) {
        server->Pid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (server->Pid > 0) {
      kill(server->Pid, SIGKILL);
      waitpid(server->Pid, nullptr, 0);
    }
  }
  server->Pid = -1;
  server->DisplayNumber = -1;
  server->Name.clear();
}

#include "tests/support/launched_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/wait_until.h"

namespace {

int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// In the child, between fork and exec.
[[noreturn]] void ExecChild(const std::string& path, const LaunchOptions& options, int stderrFd) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  dup2(stderrFd, STDERR_FILENO);
  if (options.DisplayUnset) {
    unsetenv("DISPLAY");
  } else if (!options.Display.empty()) {
    setenv("DISPLAY", options.Display.c_str(), 1);
  }
  if (!options.Locale.empty()) setenv("LC_ALL", options.Locale.c_str(), 1);
  // No session bus unless the test gives one: a program that fails to start in a test must
  // not show its line on the desktop of whoever runs the tests.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("XDG_RUNTIME_DIR");
  // The program that carries Wayland too would take the session's compositor over the test's
  // X server; a test that wants Wayland names its compositor below.
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("WAYLAND_SOCKET");
  for (const auto& [name, value] : options.Environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> args;
  args.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : options.Arguments) {
    args.push_back(const_cast<char*>(argument.c_str()));
  }
  args.push_back(nullptr);
  execvp(path.c_str(), args.data());
  _exit(127);
}

// Reaps the child if it has ended; *status then holds its exit status.
bool Reaped(LaunchedProgram* program, int* status) {
  int raw = 0;
  rusage usage{};
  if (program->Pid <= 0 || wait4(program->Pid, &raw, WNOHANG, &usage) != program->Pid) {
    return false;
  }
  program->Pid = -1;
  program->PeakKilobytes = usage.ru_maxrss;
  *status = StatusOf(raw);
  return true;
}

void CloseStderr(LaunchedProgram* program) {
  if (program->StderrFd >= 0) close(program->StderrFd);
  program->StderrFd = -1;
}

}  // namespace

bool Launch(LaunchedProgram* program, const std::string& path, const LaunchOptions& options) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return false;
  }
  if (pid == 0) ExecChild(path, options, pipeFds[1]);
  close(pipeFds[1]);
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  program->Pid = pid;
  program->StderrFd = pipeFds[0];
  program->Stderr.clear();
  return true;
}

bool Launch(LaunchedProgram* program, const std::string& path, const char* display,
            const char* locale) {
  LaunchOptions options;
  if (display != nullptr) {
    options.Display = display;
  } else {
    options.DisplayUnset = true;
  }
  if (locale != nullptr) options.Locale = locale;
  return Launch(program, path, options);
}

void ReadStderr(LaunchedProgram* program) {
  if (program->StderrFd < 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(program->StderrFd, buffer, sizeof buffer);
    if (got <= 0) return;
    program->Stderr.append(buffer, static_cast<size_t>(got));
  }
}

bool WaitForExit(LaunchedProgram* program, int timeoutMs, int* status) {
  if (program->Pid <= 0) return false;
  bool ended = WaitUntil(
      [&] {
        ReadStderr(program);
        return Reaped(program, status);
      },
      timeoutMs);
  if (!ended) return false;
  // A child of the program may still hold the pipe open: read what is there, not until EOF.
  ReadStderr(program);
  CloseStderr(program);
  return true;
}

bool IsRunning(LaunchedProgram* program) {
  if (program->Pid <= 0) return false;
  ReadStderr(program);
  // WNOWAIT leaves an ended child to be reaped by WaitForExit, which reports its status.
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(program->Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

void Stop(LaunchedProgram* program, int timeoutMs) {
  if (program->Pid > 0) {
    kill(program->Pid, SIGTERM);
    int status = 0;
    if (!WaitForExit(program, timeoutMs, &status)) Kill(program);
  }
  CloseStderr(program);
}

void Kill(LaunchedProgram* program) {
  if (program->Pid > 0) {
    kill(program->Pid, SIGKILL);
    waitpid(program->Pid, nullptr, 0);
    program->Pid = -1;
  }
  CloseStderr(program);
}

namespace {

// A field of /proc/PID/status in kilobytes; -1 when it cannot be read.
long StatusKilobytes(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string field;
  while (status >> field) {
    if (field == name) {
      long kilobytes = -1;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return -1;
}

}  // namespace

long ResidentKilobytes(pid_t pid) { return StatusKilobytes(pid, "VmRSS:"); }

long PeakResidentKilobytes(pid_t pid) { return StatusKilobytes(pid, "VmHWM:"); }

std::vector<std::string> StatFields(const std::string& path) {
  std::ifstream file(path);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> fields;
  size_t end = text.rfind(')');
  if (end == std::string::npos) return fields;
  std::istringstream rest(text.substr(end + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

double CpuSeconds(pid_t pid) {
  std::vector<std::string> fields = StatFields("/proc/" + std::to_string(pid) + "/stat");
  if (fields.size() < 13) return -1.0;
  return (std::stod(fields[11]) + std::stod(fields[12])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

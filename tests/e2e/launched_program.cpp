/*
 * Runs a program as a child process and collects what it writes to stderr through a pipe. Launch
 * forks and leaves the pid and the pipe's read end in the LaunchedProgram; WaitForExit polls both
 * until the child ends or the time runs out, and Kill ends it by force. A Pid or StderrFd of -1
 * means nothing is held, so a second Kill does nothing.
 */
#include "tests/e2e/launched_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Takes what the pipe holds now. The read end does not block, so an empty pipe and a closed one
// both end the loop.
void DrainStderr(LaunchedProgram* program) {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(program->StderrFd, buffer, sizeof buffer);
    if (got <= 0) return;
    program->Stderr.append(buffer, static_cast<size_t>(got));
  }
}

int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

bool Launch(LaunchedProgram* program, const std::string& path, const char* display,
            const char* locale) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(pipeFds[1], STDERR_FILENO);
    if (display != nullptr) {
      setenv("DISPLAY", display, 1);
    } else {
      unsetenv("DISPLAY");
    }
    if (locale != nullptr) setenv("LC_ALL", locale, 1);
    char* const args[] = {const_cast<char*>(path.c_str()), nullptr};
    execvp(path.c_str(), args);  // a bare name is looked up on PATH
    _exit(127);
  }
  // While the parent held this write end, the pipe would never report its end.
  close(pipeFds[1]);
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  program->Pid = pid;
  program->StderrFd = pipeFds[0];
  program->Stderr.clear();
  return true;
}

bool WaitForExit(LaunchedProgram* program, int timeoutMs, int* status) {
  if (program->Pid <= 0) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Emptied on every round: a child facing a full pipe would block in write and never end.
    DrainStderr(program);
    int raw = 0;
    if (waitpid(program->Pid, &raw, WNOHANG) == program->Pid) {
      program->Pid = -1;
      *status = StatusOf(raw);
      pollfd p{program->StderrFd, POLLIN, 0};
      poll(&p, 1, 100);
      DrainStderr(program);
      close(program->StderrFd);
      program->StderrFd = -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Kill(LaunchedProgram* program) {
  if (program->Pid > 0) {
    kill(program->Pid, SIGKILL);
    waitpid(program->Pid, nullptr, 0);
    program->Pid = -1;
  }
  if (program->StderrFd >= 0) {
    close(program->StderrFd);
    program->StderrFd = -1;
  }
}

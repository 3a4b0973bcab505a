// The real program started as a child process, with its stderr captured.
#pragma once

#include <sys/types.h>

#include <string>

struct LaunchedProgram {
  pid_t Pid = -1;
  int StderrFd = -1;
  std::string Stderr;  // what it wrote so far
};

// Starts `path` (a bare name is looked up on PATH) with DISPLAY set to `display`, or with no DISPLAY when `display` is null.
// `locale` (if not null) becomes LC_ALL.
bool Launch(LaunchedProgram* program, const std::string& path, const char* display,
            const char* locale = nullptr);

// Waits up to `timeoutMs` for the program to end. True with *status set to its exit status
// (or 128 + signal) when it ended; its stderr is read to the end.
bool WaitForExit(LaunchedProgram* program, int timeoutMs, int* status);

// Ends a program still running and reaps it.
void Kill(LaunchedProgram* program);

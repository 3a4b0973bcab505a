// A program started as a child of the test, with its stderr captured. The child gets a
// parent-death signal, so nothing it starts outlives a test that crashes or is killed.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct LaunchedProgram {
  pid_t Pid = -1;
  int StderrFd = -1;
  std::string Stderr;  // what it wrote so far
  // Once WaitForExit has reaped it: the most memory, in KiB, that it or any child it waited
  // for (a decoding process) had resident at once; -1 before.
  long PeakKilobytes = -1;
};

struct LaunchOptions {
  std::vector<std::string> Arguments;  // after the program's own name
  // DISPLAY for the child; DisplayUnset leaves it out of the environment altogether.
  std::string Display;
  bool DisplayUnset = false;
  std::string Locale;                                            // LC_ALL when not empty
  std::vector<std::pair<std::string, std::string>> Environment;  // further variables to set
};

// Starts `path` (a bare name is looked up on PATH). False when it cannot fork; a program that
// cannot be executed ends at once with status 127.
bool Launch(LaunchedProgram* program, const std::string& path, const LaunchOptions& options);
// The common case: DISPLAY set to `display` (unset when null), LC_ALL to `locale` if not null.
bool Launch(LaunchedProgram* program, const std::string& path, const char* display,
            const char* locale = nullptr);

// Waits up to `timeoutMs` for the program to end. True with *status set to its exit status
// (or 128 + signal) when it ended; its stderr is then read to the end.
bool WaitForExit(LaunchedProgram* program, int timeoutMs, int* status);
// True while the program has not ended; an ended one is left for WaitForExit to reap.
bool IsRunning(LaunchedProgram* program);
// Reads what the program has written to stderr so far into program->Stderr.
void ReadStderr(LaunchedProgram* program);

// Asks the program to end with SIGTERM, waits up to `timeoutMs`, then kills it; reaps it.
void Stop(LaunchedProgram* program, int timeoutMs);
// Ends a program still running with SIGKILL and reaps it; safe on one that never started.
void Kill(LaunchedProgram* program);

// The program's resident memory in KiB from /proc, or -1 when it cannot be read.
long ResidentKilobytes(pid_t pid);
// The most it has had resident so far, likewise.
long PeakResidentKilobytes(pid_t pid);

// The fields of a /proc/<pid>/stat file (or of one of its threads') after the command's
// parentheses: [0] is the state, [11] and [12] the user and system CPU time in clock ticks.
std::vector<std::string> StatFields(const std::string& path);
// The processor time the process has spent so far, in seconds; -1 when it cannot be read.
double CpuSeconds(pid_t pid);

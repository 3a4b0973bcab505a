#include "failure_record.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform_failure.h"

namespace {

// Each thread's calls fail on their own: the GDI and imaging calls run on the program's thread.
thread_local std::string LastFailure;

std::mutex WarningLock;

std::atomic<bool> FailureLineWritten{false};

}  // namespace

void RecordPlatformFailure(const std::string& call, const std::string& why) {
  LastFailure = call + ": " + why;
}

std::string LastPlatformFailure() { return LastFailure; }

void WarnOnce(const std::string& text) {
  static auto* said = new std::set<std::string>;  // never destroyed: warnings may come at exit
  std::lock_guard<std::mutex> lock(WarningLock);
  if (!said->insert(text).second) return;
  std::fprintf(stderr, "vendrasil: warning: %s\n", text.c_str());
  std::fflush(stderr);
}

bool WriteFailureLine(const std::string& line) {
  if (FailureLineWritten.exchange(true)) return false;
  // One write, no stdio: the lost-connection handler calls this while another thread may hold
  // stdio's locks, and ends the process right after.
  const std::string text = line + "\n";
  ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
  return true;
}

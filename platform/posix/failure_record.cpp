#include "failure_record.h"

#include <errno.h>
#include <time.h>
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

// Taken by the one call that writes the failure line; set once that line is out.
std::atomic<bool> FailureLineClaimed{false};
std::atomic<bool> FailureLineWritten{false};

}  // namespace

void RecordPlatformFailure(const std::string& call, const std::string& why) {
  LastFailure = call.empty() ? why : call + ": " + why;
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
  if (FailureLineClaimed.exchange(true)) {
    // The caller may end the process next, and with it the thread still writing the line: let
    // that line out first. A stderr that takes nothing for seconds is not waited for.
    for (int waited = 0; !FailureLineWritten.load() && waited < 2000; ++waited) {
      timespec millisecond{0, 1000000};
      nanosleep(&millisecond, nullptr);
    }
    return false;
  }
  // Plain writes, no stdio: the lost-connection handler calls this while another thread may
  // hold stdio's locks, and ends the process right after.
  const std::string text = line + "\n";
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  FailureLineWritten.store(true);
  return true;
}

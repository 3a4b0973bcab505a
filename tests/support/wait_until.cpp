#include "tests/support/wait_until.h"

#include <chrono>
#include <thread>

namespace {

// Short enough that a test notices a condition within a frame or two, long enough that
// polling an X server or /proc costs the machine nothing.
constexpr auto PollInterval = std::chrono::milliseconds(10);

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(PollInterval);
  }
  return condition();
}

// The process's one failure line: whichever of the driver's reason and a lost connection comes
// first is written, and the other adds nothing. Each case runs in a child process of its own,
// since the line can be written once per process.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "failure_record.h"
#include "window/graphics_window.h"

namespace {

// Runs `body` in a child whose stderr is a pipe, and returns what it wrote there.
template <typename Body>
std::string StderrOfChild(Body body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    // Its stderr is no terminal, so the line would also go to the desktop's notifications.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    body();
    _exit(0);
  }
  close(fds[1]);
  std::string written;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) written.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return written;
}

TEST(FailureLine, OnlyTheFirstOfTwoReasonsIsWritten) {
  // What the lost-connection handler writes when it notices the server gone.
  const std::string lost = "vendrasil: lost the connection to the X server \":3\": gone";
  const std::string driver = "vendrasil: cannot create the pixel surface on the window: GetDC";
  EXPECT_EQ(StderrOfChild([&] {
              ShowFailureLine(driver);
              WriteFailureLine(lost);
            }),
            driver + "\n");
  EXPECT_EQ(StderrOfChild([&] {
              WriteFailureLine(lost);
              ShowFailureLine(driver);
            }),
            lost + "\n");
}

// The lost-connection handler ends the process right after its call. When another thread is
// still writing the line (a long one, so that the write takes many turns through the pipe),
// the handler's call must let that line out whole before the process ends.
TEST(FailureLine, AProcessEndingAfterTheSecondReasonKeepsTheFirstWhole) {
  const std::string first = "vendrasil: " + std::string(1 << 20, 'x');
  const std::string second = "vendrasil: lost the connection to the X server \":3\": gone";
  const std::string written = StderrOfChild([&] {
    std::atomic<bool> done{false};
    std::thread writer([&] {
      WriteFailureLine(first);
      done = true;
    });
    // Until the first line is on its way through the pipe.
    int pending = 0;
    while (!done && ioctl(STDERR_FILENO, FIONREAD, &pending) == 0 && pending == 0) {
    }
    WriteFailureLine(second);
    _exit(1);
  });
  EXPECT_EQ(written.size(), first.size() + 1);
  EXPECT_TRUE(written == first + "\n")
      << written.size() << " bytes, starting " << written.substr(0, 40);
}

}  // namespace

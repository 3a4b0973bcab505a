// The process's one failure line: whichever of the driver's reason and a lost connection comes
// first is written, and the other adds nothing. Each case runs in a child process of its own,
// since the line can be written once per process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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

}  // namespace

// Descriptors 0, 1 and 2 are stdin, stdout and stderr to every library of the process. A program
// started with one of them closed would hand that number to the next file it opens, the X
// connection's socket say, and a warning meant for stderr would then be written into the X
// stream. So before anything else runs, each closed one is opened on /dev/null.
#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs before the C++ constructors of every library (they come at the default priority).
__attribute__((constructor(101))) void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // open() gives the lowest free number, which is this one: every lower one is open by now.
    open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  }
}

}  // namespace

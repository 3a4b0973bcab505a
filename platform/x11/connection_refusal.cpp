#include "connection_refusal.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

std::string ReadAvailable(int fd) {
  std::string text;
  std::array<char, 512> chunk;
  for (;;) {
    ssize_t n = read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(chunk.data(), static_cast<size_t>(n));
  }
}

void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Line breaks and runs of spaces become one space; none at either end.
std::string OneLine(const std::string& text) {
  std::string line;
  bool space = false;
  for (char c : text) {
    bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank) {
      space = !line.empty();
      continue;
    }
    if (space) line += ' ';
    space = false;
    line += c;
  }
  return line;
}

}  // namespace

bool BeginRefusalCapture(RefusalCapture* capture) {
  // Non-blocking both ways: a writer with more to say than the pipe holds loses the rest
  // rather than waiting for a reader that comes only afterwards.
  std::array<int, 2> fds{};
  if (pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) return false;
  int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved < 0 || dup2(fds[1], STDERR_FILENO) < 0) {
    if (saved >= 0) close(saved);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  close(fds[1]);
  capture->SavedStderr = saved;
  capture->ReadFd = fds[0];
  return true;
}

std::string EndRefusalCapture(RefusalCapture* capture, bool keep) {
  dup2(capture->SavedStderr, STDERR_FILENO);
  close(capture->SavedStderr);
  std::string text = ReadAvailable(capture->ReadFd);
  close(capture->ReadFd);
  *capture = RefusalCapture{};
  if (keep) return OneLine(text);
  WriteAll(STDERR_FILENO, text);
  return "";
}

#include "tests/support/fake_x_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Above the numbers the tests' Xvfb servers take, and the one "no server" case names.
constexpr int FirstDisplayNumber = 4200;
constexpr int LastDisplayNumber = 4999;
// A client that sends no set-up, or does not close after the answer, within this long is left.
constexpr int ReadWaitMs = 5000;

// The set-up's answer in the byte order the client asked for.
class Bytes {
 public:
  explicit Bytes(bool bigEndian) : big_(bigEndian) {}
  void Put8(uint32_t value) { bytes_.push_back(static_cast<char>(value)); }
  void Put16(uint32_t value) { PutWide(value, 2); }
  void Put32(uint32_t value) { PutWide(value, 4); }
  void PutPadded(const std::string& text) {
    bytes_ += text;
    bytes_.append((4 - text.size() % 4) % 4, '\0');
  }
  const std::string& Text() const { return bytes_; }

 private:
  void PutWide(uint32_t value, int size) {
    for (int i = 0; i < size; ++i) Put8(value >> (8 * (big_ ? size - 1 - i : i)));
  }
  bool big_;
  std::string bytes_;
};

// Binds the abstract socket Xlib tries first for ":N" on Linux; nothing is left on disk.
int ListenOnDisplay(int number) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                                   "/tmp/.X11-unix/X%d", number);
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads exactly `size` bytes, waiting a few seconds at most.
bool ReadExactly(int fd, char* into, size_t size) {
  for (size_t done = 0; done < size;) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, ReadWaitMs) <= 0) return false;
    const ssize_t n = read(fd, into + done, size - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The client's set-up request read whole; true with *bigEndian set from its byte order byte.
bool ReadSetUpRequest(int fd, bool* bigEndian) {
  char head[12];
  if (!ReadExactly(fd, head, sizeof head)) return false;
  *bigEndian = head[0] == 'B';
  auto at = [&](int i) {
    const auto hi = static_cast<uint8_t>(head[*bigEndian ? i : i + 1]);
    const auto lo = static_cast<uint8_t>(head[*bigEndian ? i + 1 : i]);
    return static_cast<size_t>(hi << 8 | lo);
  };
  const size_t rest = (at(6) + 3) / 4 * 4 + (at(8) + 3) / 4 * 4;
  std::vector<char> authority(rest);
  return rest == 0 || ReadExactly(fd, authority.data(), rest);
}

std::string Refusal(bool big, const std::string& reason) {
  Bytes reply(big);
  reply.Put8(0);
  reply.Put8(static_cast<uint32_t>(reason.size()));
  reply.Put16(11);
  reply.Put16(0);
  reply.Put16(static_cast<uint32_t>((reason.size() + 3) / 4));
  reply.PutPadded(reason);
  return reply.Text();
}

// One screen of depth 24 with one TrueColor visual, as Xvfb's.
std::string Screen(bool big) {
  Bytes screen(big);
  for (uint32_t value : {0x100u, 0x20u, 0xFFFFFFu, 0u, 0u}) screen.Put32(value);
  for (uint32_t value : {1920u, 1080u, 508u, 286u, 1u, 1u}) screen.Put16(value);
  screen.Put32(0x21);  // the root's visual
  for (uint32_t value : {0u, 0u, 24u, 1u}) screen.Put8(value);
  screen.Put8(24);
  screen.Put8(0);
  screen.Put16(1);
  screen.Put32(0);
  screen.Put32(0x21);
  screen.Put8(4);  // TrueColor
  screen.Put8(8);
  screen.Put16(256);
  for (uint32_t value : {0xFF0000u, 0xFF00u, 0xFFu, 0u}) screen.Put32(value);
  return screen.Text();
}

std::string Acceptance(bool big) {
  const std::string vendor = "Fake";
  Bytes body(big);
  for (uint32_t value : {1u, 0x200000u, 0x1FFFFFu, 0u}) body.Put32(value);
  body.Put16(static_cast<uint32_t>(vendor.size()));
  body.Put16(0xFFFF);
  for (uint32_t value : {1u, 1u, 0u, 0u, 32u, 32u, 8u, 255u}) body.Put8(value);
  body.Put32(0);
  body.PutPadded(vendor);
  // The one pixmap format: depth 24 in 32 bits.
  for (uint32_t value : {24u, 32u, 32u, 0u, 0u, 0u, 0u, 0u}) body.Put8(value);
  const std::string text = body.Text() + Screen(big);
  Bytes head(big);
  head.Put8(1);
  head.Put8(0);
  head.Put16(11);
  head.Put16(0);
  head.Put16(static_cast<uint32_t>(text.size() / 4));
  return head.Text() + text;
}

void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// ":N" for display N, built in place: GCC 12 misreads ":" + std::to_string(number) as an
// overlapping copy (-Wrestrict).
std::string DisplayName(int number) {
  std::string name(1, ':');
  name += std::to_string(number);
  return name;
}

}  // namespace

FakeXServer::FakeXServer(FakeSetUp answer, std::string reason)
    : answer_(answer), reason_(std::move(reason)) {
  // Other tests may run their own fake servers at the same time: the bind decides.
  for (int number = FirstDisplayNumber; number <= LastDisplayNumber && listener_ < 0; ++number) {
    listener_ = ListenOnDisplay(number);
    if (listener_ >= 0) name_ = DisplayName(number);
  }
  if (listener_ < 0 || pipe(wake_) != 0) return;
  thread_ = std::thread([this] { Serve(); });
}

FakeXServer::~FakeXServer() {
  if (thread_.joinable()) {
    WriteAll(wake_[1], "x");
    thread_.join();
  }
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

void FakeXServer::Serve() {
  for (;;) {
    pollfd ready[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) continue;
    if (ready[1].revents != 0) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Answer(connection);
    close(connection);
  }
}

void FakeXServer::Answer(int connection) const {
  bool big = false;
  if (!ReadSetUpRequest(connection, &big)) return;
  WriteAll(connection, answer_ == FakeSetUp::Refuse ? Refusal(big, reason_) : Acceptance(big));
  // Closed only once the client has: a socket closed with the client's next request still
  // unread is reset, and the reset can throw away the answer before the client reads it.
  shutdown(connection, SHUT_WR);
  char unread[256];
  pollfd ready[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (poll(ready, 2, ReadWaitMs) > 0 && ready[1].revents == 0 &&
         read(connection, unread, sizeof unread) > 0) {
  }
}

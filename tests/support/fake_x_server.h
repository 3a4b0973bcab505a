// A fake X server for what a real one cannot be made to do: it listens on a display number of
// its own and answers the set-up of every connection the same way, on a thread of its own, until
// it is destroyed.
#pragma once

#include <string>
#include <thread>

enum class FakeSetUp {
  Refuse,           // refuses the connection with the reason given
  AcceptThenClose,  // accepts it with a screen of 1920 x 1080, then closes it at once
};

class FakeXServer {
 public:
  FakeXServer(FakeSetUp answer, std::string reason = "");
  ~FakeXServer();
  FakeXServer(const FakeXServer&) = delete;
  FakeXServer& operator=(const FakeXServer&) = delete;

  // ":N", for DISPLAY; empty when no display number could be taken.
  const std::string& Name() const { return name_; }

 private:
  void Serve();
  void Answer(int connection) const;

  FakeSetUp answer_;
  std::string reason_;
  std::string name_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

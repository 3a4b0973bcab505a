// The real program on a display that turns hostile while it runs: a server that goes away, and
// one that stops answering.
// The harness first: gtest before Xlib, whose None and Bool macros break gtest's own headers.
#include "tests/e2e/program_fixture.h"

#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// True when no thread of the process is running or waiting to run.
bool AllThreadsAsleep(pid_t pid) {
  std::string folder = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(folder.c_str());
  if (tasks == nullptr) return false;
  bool asleep = true;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::vector<std::string> fields = StatFields(folder + "/" + entry->d_name + "/stat");
    if (fields.empty() || fields[0] == "R") asleep = false;
  }
  closedir(tasks);
  return asleep;
}

class HostileDisplayTest : public ProgramOnServer {
 protected:
  void TearDown() override {
    // A stopped server would never hear the signal that ends it.
    if (server_.Pid > 0) kill(server_.Pid, SIGCONT);
    ProgramOnServer::TearDown();
  }
};

// Xlib's own handler would print several lines and exit; ours ends at once with one line.
TEST_F(HostileDisplayTest, LosingTheServerEndsTheProgramWithOneLine) {
  StartServer();
  StartProgram();
  // The window shows before the pixel surface exists: lose the server only once the caption
  // counts frames, so the loss meets the running program and not its start-up.
  ASSERT_TRUE(WaitUntil([&] { return CaptionFrameRate(ReadUtf8Caption(probe_, window_)) > 0; },
                        FrameWaitMs))
      << "no frames before the loss";
  XCloseDisplay(probe_);
  probe_ = nullptr;
  auto lost = std::chrono::steady_clock::now();
  StopXvfb(&server_);
  int status = ExitStatusWithin(PatientMs);
  auto took = std::chrono::steady_clock::now() - lost;
  EXPECT_NE(status, 0);
  EXPECT_LT(status, 128) << "it crashed";
  // About ten milliseconds on a quiet machine; the limit allows for a loaded one.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 5000)
      << "the program noticed the lost server late";
  const std::string& err = program_.Stderr;
  EXPECT_EQ(err.rfind("vendrasil: lost the connection to the X server", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// While the server is stopped every thread of the program waits for it instead of spinning;
// once it answers again the program draws on and ends normally.
TEST_F(HostileDisplayTest, ASilentServerCostsNoProcessorTime) {
  StartServer();
  StartProgram();
  CaptionWatch watch;
  StartCaptionWatch(&watch, probe_, window_);
  ASSERT_TRUE(WaitForCaptionUpdates(&watch, 1, FrameWaitMs)) << "no frames before the stop";

  ASSERT_EQ(kill(server_.Pid, SIGSTOP), 0);
  ASSERT_TRUE(WaitUntil([&] { return AllThreadsAsleep(program_.Pid); }))
      << "the program keeps running while the server is silent";
  // A rate needs an interval: the processor time spent over a second of the server's silence.
  double before = CpuSeconds(program_.Pid);
  auto start = std::chrono::steady_clock::now();
  double spent = 0.0;
  WaitUntil([&] {
    spent = CpuSeconds(program_.Pid) - before;
    return spent > 0.5 || std::chrono::steady_clock::now() - start >= std::chrono::seconds(1);
  });
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(spent, 0.1 * wall) << spent << " s of processor time in " << wall << " s";

  ASSERT_EQ(kill(server_.Pid, SIGCONT), 0);
  EXPECT_TRUE(WaitForCaptionUpdates(&watch, 1, FrameWaitMs)) << "no frames after the server woke";
  TapKey(probe_, XK_Escape);
  EXPECT_EQ(ExitStatusWithin(), 0);
  EXPECT_EQ(program_.Stderr, "");
}

// Another client destroys the window: the program cannot be reached any more, so it ends at
// once, with one line and a failure status, instead of drawing on unseen.
// At scale 2 too, where the frame is put into XRender's pixmap, which outlives the window, and
// only the composite into the window fails.
TEST_F(HostileDisplayTest, AWindowDestroyedByAnotherClientEndsTheProgramWithOneLine) {
  for (const char* scale : {"--scale=1", "--scale=2"}) {
    SCOPED_TRACE(scale);
    StartServer();
    StartProgram(nullptr, "C", {scale});
    ASSERT_TRUE(WaitUntil([&] { return CaptionFrameRate(ReadUtf8Caption(probe_, window_)) > 0; },
                          FrameWaitMs))
        << "no frames before the window went";
    XDestroyWindow(probe_, window_);
    XSync(probe_, False);
    int status = ExitStatusWithin(PatientMs);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(program_.Stderr, "vendrasil: the window was destroyed by another X client\n");
  }
}

// Started with stdin, stdout and stderr closed, the program's X connections would take those
// numbers, and a warning for stderr (no MIT-SHM here) would land in the X stream. It runs as
// ever instead, and Esc ends it.
TEST_F(HostileDisplayTest, StartedWithoutStandardDescriptorsItRunsAndEnds) {
  XvfbOptions options;
  options.MitShm = false;
  StartServer(options);
  LaunchOptions launch;
  launch.Display = server_.Name;
  launch.Locale = "C";
  launch.Arguments = {"-c", "exec \"$0\" <&- >&- 2>&-", ProgramPath};
  ASSERT_TRUE(Launch(&program_, "sh", launch));
  window_ = FindProgramWindow(probe_, program_.Pid, PatientMs);
  ASSERT_NE(window_, 0u) << "no window appeared";
  ASSERT_TRUE(WaitUntil([&] { return CaptionFrameRate(ReadUtf8Caption(probe_, window_)) > 0; },
                        FrameWaitMs))
      << "no frames";
  TapKey(probe_, XK_Escape);
  EXPECT_EQ(ExitStatusWithin(), 0);
}

}  // namespace

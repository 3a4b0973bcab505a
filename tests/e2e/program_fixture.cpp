/*
 * Runs one program under test on a private X server and offers pixel checks on what it draws.
 * StartServer comes first, since the later steps use its probe connection and display name.
 * StartProgram then launches through the function table in kind_, so the same steps serve the
 * Linux build and the one under Wine, and records the window that ShotWhen captures. TearDown
 * undoes all of it and also clears the way for another StartServer in the same test.
 */
#include "tests/e2e/program_fixture.h"

namespace {

bool HasManager(Display* display) {
  return !ReadAtomNames(display, DefaultRootWindow(display), "_NET_SUPPORTED").empty() &&
         !ReadLongs(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK").empty();
}

bool StartLinuxProgram(LaunchedProgram* program, const std::string& path,
                       const std::vector<std::string>& arguments, const char* display,
                       const char* locale) {
  LaunchOptions options;
  options.Arguments = arguments;
  if (display == nullptr) {
    options.DisplayUnset = true;
  } else {
    options.Display = display;
  }
  if (locale != nullptr) options.Locale = locale;
  return Launch(program, path, options);
}

pid_t LinuxWindowPid(const LaunchedProgram& program) { return program.Pid; }

}  // namespace

const ProgramKind LinuxProgram = {
    "Linux",
    VENDRASIL_PROGRAM,
    VENDRASIL_BAD_PICTURE_PROGRAM,
    StartLinuxProgram,
    LinuxWindowPid,
    Kill,
    false,
};

std::string KindName(const testing::TestParamInfo<const ProgramKind*>& info) {
  return info.param->Name;
}

void PrintTo(const ProgramKind* kind, std::ostream* out) { *out << kind->Name; }

// The size test comes first, so an empty 0 x 0 shot is refused before a pixel is read. The corner
// pixel (923, 659) then turns away a frame whose end has not landed without scanning the rest.
bool WholeFrameShown(const Screenshot& shot) {
  if (shot.Width != DefaultClientWidth || shot.Height != DefaultClientHeight) return false;
  if (shot.At(DefaultClientWidth - 1, DefaultClientHeight - 1) != BackgroundColour) return false;
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x) {
      if (!Reachable.Holds(x, y) && shot.At(x, y) != BackgroundColour) return false;
    }
  }
  return true;
}

// The disk is not clipped to the shot, so the caller keeps it inside: radius 50 about (462, 330)
// reads x 412 to 512 and y 280 to 380.
int CountInDisk(const Screenshot& shot, int cx, int cy, int radius, bool background) {
  int count = 0;
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
      if ((shot.At(x, y) == BackgroundColour) == background) ++count;
    }
  }
  return count;
}

void ProgramOnServer::SetUp() { TolerateVanishedWindows(); }

// The X clients end before their server does. Resetting probe_ and window_ lets this run twice,
// from StartServer and again from gtest.
void ProgramOnServer::TearDown() {
  kind_->End(&program_);
  Kill(&manager_);
  if (probe_ != nullptr) XCloseDisplay(probe_);
  probe_ = nullptr;
  window_ = 0;
  StopXvfb(&server_);
}

void ProgramOnServer::StartServer(const XvfbOptions& options) {
  // The call is virtual, so a derived TearDown runs here too: WineScaleTest's puts the dots per
  // inch back to 96, which is why a test sets them after StartServer.
  TearDown();
  std::string error;
  ASSERT_TRUE(StartXvfb(&server_, &error, options)) << error;
  probe_ = XOpenDisplay(server_.Name.c_str());
  ASSERT_NE(probe_, nullptr);
  MovePointer(probe_, 0, 0, 0);
}

void ProgramOnServer::StartWindowManager() {
  ASSERT_TRUE(Launch(&manager_, "openbox", server_.Name.c_str(), "C"));
  // An early exit of openbox also ends the wait, so HasManager is asked again to tell the two
  // outcomes apart.
  ASSERT_TRUE(WaitUntil([&] { return HasManager(probe_) || !IsRunning(&manager_); }) &&
              HasManager(probe_))
      << "openbox did not start (scripts/setup-debian.sh installs it): " << manager_.Stderr;
}

void ProgramOnServer::StartProgram(const char* path, const char* locale,
                                   const std::vector<std::string>& arguments) {
  if (path == nullptr) path = kind_->Program;
  ASSERT_TRUE(kind_->Start(&program_, path, arguments, server_.Name.c_str(), locale));
  window_ = FindProgramWindow(probe_, kind_->WindowPid(program_), PatientMs);
  ASSERT_NE(window_, 0u) << "no window appeared; stderr: " << program_.Stderr;
  if (kind_->UnderWine && !IsRunning(&manager_)) {
    XSetInputFocus(probe_, window_, RevertToPointerRoot, CurrentTime);
    XSync(probe_, False);
  }
  std::string caption = WaitForCaption(probe_, window_, CaptionPrefix, PatientMs);
  ASSERT_EQ(caption.rfind(CaptionPrefix, 0), 0u) << caption;
}

Screenshot ProgramOnServer::ShotWhen(const std::function<bool(const Screenshot&)>& ready,
                                     int timeoutMs) {
  Screenshot shot;
  WaitUntil(
      [&] {
        shot = TakeScreenshot(probe_, window_);
        return ready(shot);
      },
      timeoutMs);
  // After a timeout this shot does not satisfy `ready`, so callers test it again.
  return shot;
}

int ProgramOnServer::ExitStatusWithin(int timeoutMs) {
  int status = -1;
  EXPECT_TRUE(WaitForExit(&program_, timeoutMs, &status)) << "the program did not end";
  return status;
}

void ProgramOnServer::SaveArtifact(const Screenshot& shot, const std::string& name) {
  SavePng(shot, std::string(VENDRASIL_ARTIFACT_DIR) + "/" + name);
}

// The real program's caption frame rate with a photo on a high-DPI screen against a plain one,
// in one run: a private Xvfb per reading of each screen, the pointer in the window's middle,
// the screens taken in turn round after round so that a slow spell of the machine falls on
// each alike. bench/photo_frame_rate.sh runs it on the 4032 x 3024 phone photo.
//
//   vendrasil_photo_frame_rate ROUNDS READINGS PROGRAM PHOTO
//
// Prints a line per screen: its name, the median caption FPS over every reading of every
// round, the window's client size and the particle count; then the ratio of the 3840 x 2160
// screen at scale 2 to the 1920 x 1080 one at scale 1.
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/launched_program.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_input.h"
#include "tests/support/x_properties.h"
#include "tests/support/xvfb_server.h"

namespace {

struct TestedScreen {
  const char* Name;
  int Width;
  int Height;
  const char* ScaleOption;
  std::vector<int> Readings;
  int ClientWidth = 0;
  int ClientHeight = 0;
  long Particles = -1;
};

// The caption's frame rates of `readings` refreshes, after the first two (the start and the
// pointer's first push) are left out.
bool ReadFrameRates(Display* probe, Window window, int readings, std::vector<int>* rates) {
  CaptionWatch watch;
  StartCaptionWatch(&watch, probe, window);
  if (!WaitForCaptionUpdates(&watch, 2, PatientMs)) return false;
  for (int i = 0; i < readings; ++i) {
    if (!WaitForCaptionUpdates(&watch, 1, PatientMs)) return false;
    rates->push_back(CaptionFrameRate(ReadUtf8Caption(probe, window)));
  }
  return true;
}

bool ReadScreen(TestedScreen* screen, int readings, const std::string& program,
                const std::string& photo) {
  XvfbServer server;
  std::string error;
  XvfbOptions options;
  options.Width = screen->Width;
  options.Height = screen->Height;
  if (!StartXvfb(&server, &error, options)) {
    std::fprintf(stderr, "cannot start Xvfb: %s\n", error.c_str());
    return false;
  }
  Display* probe = XOpenDisplay(server.Name.c_str());
  LaunchOptions launch;
  launch.Arguments = {screen->ScaleOption, photo};
  launch.Display = server.Name;
  LaunchedProgram launched;
  bool read = probe != nullptr && Launch(&launched, program, launch);
  const Window window = read ? FindProgramWindow(probe, launched.Pid, PatientMs) : 0;
  read = window != 0 && !WaitForCaption(probe, window, "Vendrasil", PatientMs).empty();
  if (read) {
    ReadClientSize(probe, window, &screen->ClientWidth, &screen->ClientHeight);
    screen->Particles = CaptionParticleCount(ReadUtf8Caption(probe, window));
    MovePointer(probe, window, screen->ClientWidth / 2, screen->ClientHeight / 2);
    read = ReadFrameRates(probe, window, readings, &screen->Readings);
  }
  if (!read)
    std::fprintf(stderr, "%s: no frame rate read: %s\n", screen->Name, launched.Stderr.c_str());
  Kill(&launched);
  if (probe != nullptr) XCloseDisplay(probe);
  StopXvfb(&server);
  return read;
}

double Median(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::atoi(argv[1]) < 1 || std::atoi(argv[2]) < 1) {
    std::fprintf(stderr, "usage: %s ROUNDS READINGS PROGRAM PHOTO\n", argv[0]);
    return 2;
  }
  std::vector<TestedScreen> screens = {{"1920 x 1080, scale 1", 1920, 1080, "--scale=1", {}},
                                       {"3840 x 2160, scale 2", 3840, 2160, "--scale=2", {}},
                                       {"3840 x 2160, scale 1", 3840, 2160, "--scale=1", {}}};
  for (int round = 0; round < std::atoi(argv[1]); ++round) {
    for (TestedScreen& screen : screens) {
      if (!ReadScreen(&screen, std::atoi(argv[2]), argv[3], argv[4])) return 1;
    }
  }
  for (const TestedScreen& screen : screens) {
    std::printf("%-22s %7.1f FPS  %5d x %-5d %8ld particles\n", screen.Name,
                Median(screen.Readings), screen.ClientWidth, screen.ClientHeight, screen.Particles);
  }
  std::printf("3840 x 2160 at scale 2 / 1920 x 1080 at scale 1: %.2f (target >= 0.9)\n",
              Median(screens[1].Readings) / Median(screens[0].Readings));
  return 0;
}

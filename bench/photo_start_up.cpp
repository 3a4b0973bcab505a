// The start-up of the real program on a private 1920 x 1080 Xvfb: the time from starting it
// to its first frame on the screen, its memory then, the most memory it or its decoding
// process held at once in the whole run, and its window and particle count.
// bench/photo_start_up.sh runs it on the default picture and on a large photo.
//
//   vendrasil_photo_start_up RUNS PROGRAM [ARGUMENT]...
//
// Prints one line of medians over the runs: first_frame_ms rss_kb peak_kb width height
// particles.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/launched_program.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_input.h"
#include "tests/support/x_properties.h"
#include "tests/support/xvfb_server.h"

namespace {

constexpr uint32_t BackgroundColour = 0x404040;

struct StartUp {
  double FirstFrameMs = -1;
  long RssKb = -1;
  long PeakKb = -1;
  int Width = 0;
  int Height = 0;
  long Particles = -1;
};

// A frame is on the screen once the corners show the background rather than the window's
// black and some particle shows.
bool FrameShown(const Screenshot& shot) {
  return shot.Width > 0 && shot.At(0, 0) == BackgroundColour &&
         shot.At(shot.Width - 1, shot.Height - 1) == BackgroundColour &&
         std::any_of(shot.Pixels.begin(), shot.Pixels.end(),
                     [](uint32_t p) { return p != BackgroundColour && p != 0; });
}

bool RunOnce(const XvfbServer& server, Display* probe, const std::string& program,
             const std::vector<std::string>& arguments, StartUp* run) {
  LaunchOptions options;
  options.Arguments = arguments;
  options.Display = server.Name;
  options.Locale.assign(1, 'C');  // not = "C": GCC 12 warns wrongly of overlap at -O3
  LaunchedProgram launched;
  const auto start = std::chrono::steady_clock::now();
  if (!Launch(&launched, program, options)) return false;
  const Window window = FindProgramWindow(probe, launched.Pid, PatientMs);
  const bool shown =
      window != 0 && WaitUntil([&] { return FrameShown(TakeScreenshot(probe, window)); });
  const auto end = std::chrono::steady_clock::now();
  if (shown) {
    run->FirstFrameMs = std::chrono::duration<double, std::milli>(end - start).count();
    run->RssKb = ResidentKilobytes(launched.Pid);
    run->PeakKb = PeakResidentKilobytes(launched.Pid);
    ReadClientSize(probe, window, &run->Width, &run->Height);
    run->Particles = CaptionParticleCount(ReadUtf8Caption(probe, window));
    SendCloseRequest(probe, window);
  }
  int status = 0;
  if (!WaitForExit(&launched, PatientMs, &status)) Kill(&launched);
  // The peak of the whole run, its decoding process's included.
  run->PeakKb = std::max(run->PeakKb, launched.PeakKilobytes);
  if (!shown) std::fprintf(stderr, "no frame shown; stderr: %s\n", launched.Stderr.c_str());
  return shown;
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGUMENT]...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::vector<std::string> arguments(argv + 3, argv + argc);
  XvfbServer server;
  std::string error;
  XvfbOptions options;
  options.Width = 1920;
  options.Height = 1080;
  if (!StartXvfb(&server, &error, options)) {
    std::fprintf(stderr, "cannot start Xvfb: %s\n", error.c_str());
    return 1;
  }
  Display* probe = XOpenDisplay(server.Name.c_str());
  std::vector<StartUp> all;
  for (int i = 0; i < runs && probe != nullptr; ++i) {
    StartUp run;
    if (!RunOnce(server, probe, argv[2], arguments, &run)) break;
    all.push_back(run);
  }
  if (probe != nullptr) XCloseDisplay(probe);
  StopXvfb(&server);
  if (all.size() != static_cast<size_t>(runs)) return 1;
  auto of = [&](auto field) {
    std::vector<std::decay_t<decltype(all[0].*field)>> values;
    for (const StartUp& run : all) values.push_back(run.*field);
    return Median(values);
  };
  std::printf("%.1f %ld %ld %d %d %ld\n", of(&StartUp::FirstFrameMs), of(&StartUp::RssKb),
              of(&StartUp::PeakKb), all[0].Width, all[0].Height, all[0].Particles);
  return 0;
}

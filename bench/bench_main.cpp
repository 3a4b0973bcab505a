// Runs the suite and prints, after Google Benchmark's own lines, one table of medians with the
// ratios the targets are stated in. Pass --benchmark_repetitions=N for medians of N runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/bench_table.h"
#include "scene/step_paths.h"
#include "tests/support/xvfb_server.h"
#include "window/graphics_window.h"

namespace {

// Times in nanoseconds for one benchmark. A field stays 0.0 when the benchmark doesn't report the
// counter behind it, and the table's helpers treat 0.0 as no figure.
struct Figure {
  double NsPerIteration = 0.0;
  double NsPerParticle = 0.0;
  double NsPerPeriod = 0.0;
  double NsPerFrameStep = 0.0;
};

// Keeps the median of each benchmark (or its single run without repetitions), and the fastest
// repetition of those that compute it.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // Called by the library as results come in. The base class prints its usual lines first, then
  // the wanted runs are put into the two maps that PrintTable reads at the end.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // With repetitions, each one also arrives as a run of its own under the same name. Taking
      // only those with repetitions <= 1 keeps them from standing in for the median.
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool fastest =
          run.run_type == Run::RT_Aggregate && run.aggregate_name == FastestStatistic;
      // A run that failed or was skipped with an error leaves no entry, so its figures read as 0.0
      // later.
      if (run.error_occurred || !(median || single || fastest)) continue;
      Figure figure;
      // The adjusted time is per iteration in the run's own unit, so dividing by the unit's
      // multiplier gives seconds. 2.5 ms has a multiplier of 1e3: 2.5 / 1e3 * 1e9 = 2,500,000 ns.
      figure.NsPerIteration =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      // Counters arrive already divided out by the library, in seconds. A pass over 8192 arc
      // tangent pairs that takes 40.96 us comes as 5e-9 and is kept as 5 ns.
      auto counter = run.counters.find(ParticleCounter);
      if (counter != run.counters.end()) figure.NsPerParticle = counter->second.value * 1e9;
      auto period = run.counters.find(PeriodCounter);
      if (period != run.counters.end()) figure.NsPerPeriod = period->second.value * 1e9;
      auto step = run.counters.find(FrameStepCounter);
      if (step != run.counters.end()) figure.NsPerFrameStep = step->second.value * 1e9;
      (fastest ? Fastest : Figures)[run.run_name.function_name] = figure;
    }
  }
  // Keyed by the name given at registration, such as "arc-tangent/own", without the suffix of the
  // median or the fastest. The same key therefore finds a benchmark in both maps.
  std::map<std::string, Figure> Figures;
  std::map<std::string, Figure> Fastest;
};

// Gives 0.0 for a name that didn't run, for instance one left out by a filter, so that the table
// is still printed whole.
double Get(const std::map<std::string, Figure>& figures, const std::string& name,
           bool perParticle) {
  auto found = figures.find(name);
  if (found == figures.end()) return 0.0;
  return perParticle ? found->second.NsPerParticle : found->second.NsPerIteration;
}

// Frames per second of a frame loop, from its period.
double FrameRate(const std::map<std::string, Figure>& figures, const std::string& name) {
  // The check for a period of zero guards the division below. A period of 20,000,000 ns gives 1e9
  // / 20,000,000 = 50 FPS.
  auto found = figures.find(name);
  if (found == figures.end() || found->second.NsPerPeriod <= 0.0) return 0.0;
  return 1e9 / found->second.NsPerPeriod;
}

// What a frame loop's step (or readings) took per frame, timed within the frame, in ms.
double FrameStepMs(const std::map<std::string, Figure>& figures, const std::string& name) {
  auto found = figures.find(name);
  return found == figures.end() ? 0.0 : found->second.NsPerFrameStep / 1e6;
}

// The last column stays empty because a plain figure has no target. A label longer than 44
// characters isn't cut but pushes its line's columns to the right.
void Row(const char* what, double value, const char* unit) {
  std::printf("| %-44s | %10.2f %-6s | %-9s |\n", what, value, unit, "");
}

// The target is only printed beside the ratio. Nothing here compares the two, and a missed target
// doesn't change the exit status.
void Ratio(const char* what, double ratio, const char* target) {
  std::printf("| %-44s | %10.2f x      | %-9s |\n", what, ratio, target);
}

// A divisor of zero or less gives 0.0 instead of infinity or NaN. A ratio of 0.00 in the table
// thus stands for a missing figure, not for a target met.
double Divide(double a, double b) { return b > 0.0 ? a / b : 0.0; }

// The step at every size with the pointer away and inside; the largest over the smallest.
double StepRowsAndFlatness(const std::map<std::string, Figure>& f, bool inside) {
  // Zero in least means that no value has been taken yet, so the first size sets it. Values of 10,
  // 11 and 10.5 ns leave least at 10 and most at 11, a flatness of 1.10.
  double least = 0.0, most = 0.0;
  const char* where = inside ? "pointer-inside" : "pointer-away";
  for (uint32_t side : BenchPictureSides) {
    const std::string name = BenchSceneName(side);
    const double value = Get(f, "step/" + name + "/" + where, true);
    Row(("step " + name + (inside ? ", pointer inside" : ", pointer away")).c_str(), value, "ns/p");
    least = least == 0.0 || value < least ? value : least;
    most = value > most ? value : most;
  }
  return Divide(most, least);
}

// The names passed in start after "scaled-present/". The figure is nanoseconds per iteration,
// hence the division by 1e6.
double Milliseconds(const std::map<std::string, Figure>& f, const std::string& name) {
  return Get(f, "scaled-present/" + name, false) / 1e6;
}

// The present at scale 2 on a 3840 x 2160 screen: 1848 x 1320 for the default picture, 3840 x
// 2160 for the largest window.
void ScaledPresentRows(const std::map<std::string, Figure>& f) {
  for (const char* size : {"default", "largest"}) {
    // The size is a plain char pointer, so it is made a string before the comparison. Comparing
    // the pointers would compare addresses, not text.
    const std::string sides = std::string(size) == "default" ? "1848 x 1320" : "3840 x 2160";
    const std::string name = size;
    Row(("present 2 x " + sides + ", XRender, in a frame").c_str(),
        Milliseconds(f, name + "/xrender/in-a-frame"), "ms");
    Row(("present 2 x " + sides + ", widened, in a frame").c_str(),
        Milliseconds(f, name + "/widened/in-a-frame"), "ms");
    Row(("XRender's pass " + sides + ", waited for").c_str(),
        Milliseconds(f, name + "/xrender-pass"), "ms");
    Row(("widened present " + sides + ", back to back").c_str(),
        Milliseconds(f, name + "/widened/back-to-back"), "ms");
  }
  Row("3840 x 2160 put unscaled, back to back", Milliseconds(f, "largest/unscaled-put"), "ms");
}

void ScaledPresentRatios(const std::map<std::string, Figure>& f) {
  // The divisor is a fixed budget in milliseconds, not a measurement: a present of 1.2 ms gives
  // 0.80.
  Ratio("present 2 x 3840 x 2160 in a frame / 1.5 ms",
        Divide(Milliseconds(f, "largest/xrender/in-a-frame"), 1.5), "<= 1.0");
  // The XRender way costs two parts, the put within a frame and the pass on the server, so they
  // are added before being set against the widened present, which does its work in one.
  Ratio("put and XRender's pass / widened, 3840 x 2160",
        Divide(
            Milliseconds(f, "largest/xrender/in-a-frame") + Milliseconds(f, "largest/xrender-pass"),
            Milliseconds(f, "largest/widened/back-to-back")),
        "");
  Ratio("XRender's pass / unscaled put, 3840 x 2160",
        Divide(Milliseconds(f, "largest/xrender-pass"), Milliseconds(f, "largest/unscaled-put")),
        "");
}

void PrintTable(const std::map<std::string, Figure>& f, const std::map<std::string, Figure>& fast) {
  std::printf("\nvendrasil bench: medians; path chosen: %s\n", StepPathName(ChosenStepPath()));
  std::printf("| %-44s | %17s | %-9s |\n", "benchmark", "median", "target");
  // Each dash count is a column's width plus a space on either side: 44 + 2, 17 + 2 and 9 + 2. The
  // middle 17 is the number's 10, a space and the unit's 6. Row and Ratio use the same widths, so
  // a change to one must be made in all.
  std::printf("|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(19, '-').c_str(),
              std::string(11, '-').c_str());
  // These two calls also print their rows, so they have to stay between the heading and the rows
  // that follow.
  const double flatAway = StepRowsAndFlatness(f, false);
  const double flatInside = StepRowsAndFlatness(f, true);
  const double away = Get(f, "step/default/pointer-away", true);
  const double step = Get(f, "step/default/pointer-inside", true);
  const double readings = Get(f, "readings/default", true);
  const double arithmetic = Get(f, "constant-clock/default", true);
  const double reference = Get(f, "reference/default", true);
  Row("two counter readings back to back, default", readings, "ns/p");
  Row("step default, the clock held still", arithmetic, "ns/p");
  Row("the two summed (nothing overlapped)", readings + arithmetic, "ns/p");
  Row("reference path default, inline counter", reference, "ns/p");
  for (const char* path : {"scalar", "sse2", "avx2"}) {
    const double value = Get(f, std::string("path/") + path, true);
    // A path without a figure gets no row, unlike the other benchmarks, which are printed as 0.00.
    if (value > 0.0)
      Row((std::string("step default, ") + path + " path, via SecondsNow").c_str(), value, "ns/p");
  }
  Row("one clock reading, inline", Get(f, "clock/inline", true), "ns");
  Row("one clock reading through SecondsNow", Get(f, "clock/seconds-now", true), "ns");
  const double ownArcTangent = Get(f, "arc-tangent/own", true);
  const double sleefArcTangent = Get(f, "arc-tangent/sleef", true);
  Row("arc tangent, own, AVX2, called, a value", ownArcTangent, "ns");
  Row("arc tangent, SLEEF u35 AVX, called, a value", sleefArcTangent, "ns");
  Row("clear 924 x 660, after a present", Get(f, "clear", false) / 1e6, "ms");
  Row("memset of the same buffer, after a present", Get(f, "memset", false) / 1e6, "ms");
  Row("the pause (5 ms asked)", Get(f, "pause", false) / 1e6, "ms");
  Row("present with MIT-SHM", Get(f, "present/mit-shm", false) / 1e6, "ms");
  Row("present without MIT-SHM (XPutImage)", Get(f, "present/put-image", false) / 1e6, "ms");
  Row("bare MIT-SHM put and its wait", Get(f, "present/bare-shm-put", false) / 1e6, "ms");
  // The time per iteration doesn't include the pause, while FrameRate works from the period, which
  // does. The rate is therefore not the inverse of this figure.
  const double bareLoop = Get(f, "frame/bare-loop", false) / 1e6;
  const double bareRate = FrameRate(f, "frame/bare-loop");
  const double frame = Get(f, "frame/default", false) / 1e6;
  const double bareReadings = FrameStepMs(f, "frame/bare-loop");
  const double frameStep = FrameStepMs(f, "frame/default");
  Row("bare loop besides the pause", bareLoop, "ms");
  Row("bare loop's readings, timed within it", bareReadings, "ms");
  Row("bare loop's frame rate, its pause included", bareRate, "FPS");
  Row("whole frame besides the pause", frame, "ms");
  Row("whole frame's step, timed within it", frameStep, "ms");
  Row("whole frame's rate, its pause included", FrameRate(f, "frame/default"), "FPS");
  Row("frames back to back, no pause at all", Get(f, "frame/back-to-back", false) / 1e6, "ms");
  ScaledPresentRows(f);

  Ratio("step / two readings, default, pointer inside", Divide(step, readings), "<= 1.25");
  Ratio("step / two readings, default, pointer away", Divide(away, readings), "<= 1.25");
  // Below 1, the step took less time than its readings and its arithmetic do one after the other,
  // so the two overlapped.
  Ratio("step / readings and arithmetic summed", Divide(step, readings + arithmetic), "");
  // The fastest repetitions: the step where its core was to itself.
  const double fastReadings = Get(fast, "readings/default", true);
  // Both sides come from the fastest repetitions. Mixing in a median here would compare runs made
  // under different conditions.
  Ratio("the fastest: step / two readings, inside",
        Divide(Get(fast, "step/default/pointer-inside", true), fastReadings), "");
  Ratio("the fastest: step / two readings, away",
        Divide(Get(fast, "step/default/pointer-away", true), fastReadings), "");
  Ratio("reference / step (default, pointer inside)", Divide(reference, step), ">= 2.5");
  Ratio("step per particle, away, largest/smallest", flatAway, "<= 1.10");
  Ratio("step per particle, inside, largest/smallest", flatInside, "<= 1.10");
  Ratio("own arc tangent / SLEEF's, both called", Divide(ownArcTangent, sleefArcTangent), "<= 1.0");
  Ratio("whole frame / bare loop, besides the pause", Divide(frame, bareLoop), "<= 1.2");
  // The same frames split where the step is: the step against the readings, each timed within
  // its own frame loop, and what is left of each frame.
  Ratio("frame's step / bare loop's readings", Divide(frameStep, bareReadings), "");
  // The frame's step is in milliseconds for the whole field, the other in nanoseconds per
  // particle. With 264 x 264 = 69,696 particles, a step of 1.39392 ms is 1,393,920 ns, or 20 ns
  // per particle.
  Ratio("frame's step / the step back to back",
        Divide(frameStep * 1e6 / (DefaultPictureSide * DefaultPictureSide), step), "");
  // Each loop's own timed part is taken off first, leaving what the frames spend elsewhere. A
  // frame of 2.0 ms with a step of 1.4 against a bare loop of 1.9 with readings of 1.4 gives 0.6 /
  // 0.5 = 1.2.
  Ratio("frame / bare loop, besides step and readings",
        Divide(frame - frameStep, bareLoop - bareReadings), "");
  // Both are in nanoseconds per iteration, so no conversion is needed.
  Ratio("clear / memset", Divide(Get(f, "clear", false), Get(f, "memset", false)), "<= 1.5");
  ScaledPresentRatios(f);
  // For scripts/bench.sh, which sets the real program's caption against it.
  std::printf("bench: bare loop %.1f FPS\n", bareRate);
}

// Global because the exit handler takes no arguments. They are constructed before main registers
// the handler, so it runs before their destructors.
XvfbServer SharedMemoryServer;
XvfbServer PlainServer;
XvfbServer HighDpiServer;
XvfbServer HighDpiServerWithoutRender;

// Also runs when a start failed partway, and is then called for servers that were never started.
void StopServers() {
  StopXvfb(&HighDpiServerWithoutRender);
  StopXvfb(&HighDpiServer);
  StopXvfb(&PlainServer);
  StopXvfb(&SharedMemoryServer);
}

bool StartServer(XvfbServer* server, bool mitShm, int width = 1280, int height = 1024,
                 bool render = true) {
  XvfbOptions options;
  options.MitShm = mitShm;
  options.Width = width;
  options.Height = height;
  options.Render = render;
  std::string error;
  if (StartXvfb(server, &error, options)) return true;
  std::fprintf(stderr, "vendrasil_bench: %s\n", error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The servers go away however the process ends, EndProgram's exit included.
  std::atexit(StopServers);
  // The chain stops at the first server that fails, and StartServer has then printed why.
  // Returning from main still runs StopServers, which ends the ones already up.
  if (!StartServer(&SharedMemoryServer, true) || !StartServer(&PlainServer, false) ||
      !StartServer(&HighDpiServer, true, 3840, 2160) ||
      !StartServer(&HighDpiServerWithoutRender, true, 3840, 2160, false)) {
    return 1;
  }
  // The whole frame runs on the program's own window, opened on the MIT-SHM server.
  setenv("DISPLAY", SharedMemoryServer.Name.c_str(), 1);
  SelectDriver("GDI");
  OpenGraphicsWindow(924, 660, 24, 1, 0, 0);
  const BenchServers servers{SharedMemoryServer.Name, PlainServer.Name};
  // Registration must come before RunSpecifiedBenchmarks, which runs only what is registered by
  // then.
  RegisterSceneBenchmarks();
  RegisterArcTangentBenchmarks();
  RegisterSurfaceBenchmarks(servers);
  RegisterScaledPresentBenchmarks(HighDpiServer.Name, HighDpiServerWithoutRender.Name);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter.Figures, reporter.Fastest);
  // Pushes the table out before the process ends, so that it doesn't depend on how EndProgram
  // exits.
  std::fflush(stdout);
  benchmark::Shutdown();
  EndProgram(0);
}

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

struct Figure {
  double NsPerIteration = 0.0;
  double NsPerParticle = 0.0;
};

// Keeps the median of each benchmark (or its single run without repetitions).
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (run.error_occurred || !(median || single)) continue;
      Figure figure;
      figure.NsPerIteration =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      auto counter = run.counters.find(ParticleCounter);
      if (counter != run.counters.end()) figure.NsPerParticle = counter->second.value * 1e9;
      Figures[run.run_name.function_name] = figure;
    }
  }
  std::map<std::string, Figure> Figures;
};

double Get(const std::map<std::string, Figure>& figures, const std::string& name,
           bool perParticle) {
  auto found = figures.find(name);
  if (found == figures.end()) return 0.0;
  return perParticle ? found->second.NsPerParticle : found->second.NsPerIteration;
}

void Row(const char* what, double value, const char* unit) {
  std::printf("| %-44s | %10.2f %-6s | %-9s |\n", what, value, unit, "");
}

void Ratio(const char* what, double ratio, const char* target) {
  std::printf("| %-44s | %10.2f x      | %-9s |\n", what, ratio, target);
}

double Divide(double a, double b) { return b > 0.0 ? a / b : 0.0; }

constexpr double DefaultParticles = 69696;

void PrintTable(const std::map<std::string, Figure>& f) {
  std::printf("\nvendrasil bench: medians; path chosen: %s\n", StepPathName(ChosenStepPath()));
  std::printf("| %-44s | %17s | %-9s |\n", "benchmark", "median", "target");
  std::printf("|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(19, '-').c_str(),
              std::string(11, '-').c_str());
  double least = 0.0, most = 0.0;
  for (uint32_t side : BenchPictureSides) {
    const std::string name = BenchSceneName(side);
    const double value = Get(f, "step/" + name + "/pointer-away", true);
    Row(("step " + name + ", pointer away").c_str(), value, "ns/p");
    least = least == 0.0 || value < least ? value : least;
    most = value > most ? value : most;
  }
  const double step = Get(f, "step/default/pointer-inside", true);
  const double floor = Get(f, "floor/default", true);
  Row("step default, pointer inside", step, "ns/p");
  Row("floor default (inline clock, own arc tangent)", floor, "ns/p");
  Row("floor default with SecondsNow and C's atan2", Get(f, "library-floor/default", true), "ns/p");
  Row("reference path default", Get(f, "reference/default", true), "ns/p");
  for (const char* path : {"scalar", "sse2", "avx2"}) {
    const double value = Get(f, std::string("path/") + path, true);
    if (value > 0.0)
      Row((std::string("step default on the ") + path + " path").c_str(), value, "ns/p");
  }
  const double read = Get(f, "clock/inline", true);
  Row("one clock reading, inline", read, "ns");
  Row("one clock reading through SecondsNow", Get(f, "clock/seconds-now", true), "ns");
  const double ownArcTangent = Get(f, "arc-tangent/own", true);
  const double sleefArcTangent = Get(f, "arc-tangent/sleef", true);
  Row("arc tangent, own, AVX2, per value", ownArcTangent, "ns");
  Row("arc tangent, SLEEF u35 AVX, per value", sleefArcTangent, "ns");
  Row("clear 924 x 660, after a present", Get(f, "clear", false) / 1e6, "ms");
  Row("memset of the same buffer, after a present", Get(f, "memset", false) / 1e6, "ms");
  const double pause = Get(f, "pause", false) / 1e6;
  Row("the pause (5 ms asked)", pause, "ms");
  Row("present with MIT-SHM", Get(f, "present/mit-shm", false) / 1e6, "ms");
  Row("present without MIT-SHM (XPutImage)", Get(f, "present/put-image", false) / 1e6, "ms");
  Row("bare MIT-SHM put and its wait", Get(f, "present/bare-shm-put", false) / 1e6, "ms");
  const double bareFrame = Get(f, "present/bare-fill-and-put", false) / 1e6;
  Row("bare MIT-SHM fill, put and wait, after a pause", bareFrame, "ms");
  Row("the floors run as one frame", Get(f, "frame/floors", false) / 1e6, "ms");
  const double frame = Get(f, "frame/default", false) / 1e6;
  Row("whole frame without the pause", frame, "ms");
  Row("frames back to back, no pause at all", Get(f, "frame/back-to-back", false) / 1e6, "ms");
  // This machine's limit for the default frame: the pause, two counter readings per particle,
  // and the clear and put of a bare MIT-SHM image.
  const double limit = Divide(1000.0, pause + 2 * DefaultParticles * read / 1e6 + bareFrame);
  Row("this machine's limit for the default frame", limit, "FPS");

  Ratio("step / floor (default, pointer inside)", Divide(step, floor), "<= 1.25");
  Ratio("step / floor with SecondsNow and C's atan2",
        Divide(step, Get(f, "library-floor/default", true)), "");
  Ratio("reference / step (default, pointer inside)",
        Divide(Get(f, "reference/default", true), step), ">= 2.5");
  Ratio("step per particle, away, largest / smallest", Divide(most, least), "<= 1.10");
  Ratio("own arc tangent / SLEEF's", Divide(ownArcTangent, sleefArcTangent), "<= 1.0");
  const double floors = floor * DefaultParticles / 1e6 + bareFrame;
  Ratio("whole frame / sum of the floors", Divide(frame, floors), "<= 1.25");
  Ratio("back to back / the floors run as one frame",
        Divide(Get(f, "frame/back-to-back", false), Get(f, "frame/floors", false)), "");
  Ratio("clear / memset", Divide(Get(f, "clear", false), Get(f, "memset", false)), "<= 1.5");
  // For scripts/bench.sh, which sets the real program's caption against it.
  std::printf("bench: frame limit %.1f FPS\n", limit);
}

XvfbServer SharedMemoryServer;
XvfbServer PlainServer;

void StopServers() {
  StopXvfb(&PlainServer);
  StopXvfb(&SharedMemoryServer);
}

bool StartServer(XvfbServer* server, bool mitShm) {
  XvfbOptions options;
  options.MitShm = mitShm;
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
  if (!StartServer(&SharedMemoryServer, true) || !StartServer(&PlainServer, false)) return 1;
  // The whole frame runs on the program's own window, opened on the MIT-SHM server.
  setenv("DISPLAY", SharedMemoryServer.Name.c_str(), 1);
  SelectDriver("GDI");
  OpenGraphicsWindow(924, 660, 24, 1, 0, 0);
  const BenchServers servers{SharedMemoryServer.Name, PlainServer.Name};
  RegisterSceneBenchmarks();
  RegisterArcTangentBenchmarks();
  RegisterSurfaceBenchmarks(servers);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter.Figures);
  std::fflush(stdout);
  benchmark::Shutdown();
  EndProgram(0);
}

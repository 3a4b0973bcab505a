// Time per frame of the pixel surface's share of the frame loop at the reference window size:
// the clear and the presentation, on a server with MIT-SHM and on one without.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "present/pixel_surface.h"
#include "tests/support/test_window.h"
#include "tests/support/xvfb_server.h"

namespace {

constexpr int kWidth = 924;
constexpr int kHeight = 660;

// Started in main before the benchmarks run; each benchmark opens its own window on one.
XvfbServer SharedMemoryServer;
XvfbServer PlainServer;

void ClearAndPresentOn(benchmark::State& state, const XvfbServer* server) {
  TestWindow window;
  std::string error;
  if (!OpenTestWindow(&window, server->Name, kWidth, kHeight, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  PixelSurface surface = CreatePixelSurface(&window.Handle, kWidth, kHeight);
  if (surface.Bits == nullptr) {
    state.SkipWithError("no pixel surface");
    CloseTestWindow(&window);
    return;
  }
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop's idiom
    ClearPixelSurface(surface);
    PresentPixelSurface(surface);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{surface.ClearBytes});
  ReleasePixelSurface(surface, &window.Handle);
  CloseTestWindow(&window);
}

void ClearAndPresentWithMitShm(benchmark::State& state) {
  ClearAndPresentOn(state, &SharedMemoryServer);
}
BENCHMARK(ClearAndPresentWithMitShm)->Unit(benchmark::kMillisecond)->UseRealTime();

void ClearAndPresentWithPutImage(benchmark::State& state) {
  ClearAndPresentOn(state, &PlainServer);
}
BENCHMARK(ClearAndPresentWithPutImage)->Unit(benchmark::kMillisecond)->UseRealTime();

bool StartServer(XvfbServer* server, bool mitShm) {
  XvfbOptions options;
  options.MitShm = mitShm;
  std::string error;
  if (StartXvfb(server, &error, options)) return true;
  std::fprintf(stderr, "present_bench: %s\n", error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!StartServer(&SharedMemoryServer, true) || !StartServer(&PlainServer, false)) {
    StopXvfb(&SharedMemoryServer);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  StopXvfb(&PlainServer);
  StopXvfb(&SharedMemoryServer);
  return 0;
}

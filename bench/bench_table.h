// The suite's pieces and its one short table.
#pragma once

#include <string>

// The name of the seconds-per-particle counter of the scene benchmarks.
inline constexpr char ParticleCounter[] = "s/particle";
// The name of the fastest repetition's statistic, kept beside the medians.
inline constexpr char FastestStatistic[] = "fastest";
// The seconds per frame of a frame loop, its pause included.
inline constexpr char PeriodCounter[] = "s/period";
// The seconds per frame of the part of a frame loop that is the step (or, in the bare loop, its
// counter readings), timed within the frame.
inline constexpr char FrameStepCounter[] = "s/step";

// Two private X servers, one with MIT-SHM and one without, by display name.
struct BenchServers {
  std::string SharedMemory;
  std::string Plain;
};

void RegisterSceneBenchmarks();
void RegisterArcTangentBenchmarks();
void RegisterSurfaceBenchmarks(const BenchServers& servers);
// The scaled present's benchmarks, on 3840 x 2160 servers with MIT-SHM, one with XRender and
// one without.
void RegisterScaledPresentBenchmarks(const std::string& renderDisplay,
                                     const std::string& plainDisplay);

// Timing helpers of the benchmarks: the best of a few runs, in seconds.
#pragma once

#include <chrono>
#include <cstdio>

template <typename F>
double BestSeconds(int Runs, F&& Work) {
  double Best = 1e30;
  for (int I = 0; I < Runs; ++I) {
    const auto Start = std::chrono::steady_clock::now();
    Work();
    const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
    if (Took.count() < Best) Best = Took.count();
  }
  return Best;
}

// One line: what was measured, its throughput, and how it compares with the floor.
inline void Report(const char* What, double Bytes, double Seconds, double FloorSeconds) {
  std::printf("%-44s %9.1f MB/s  %6.2fx the time of memcpy\n", What, Bytes / Seconds / 1e6, Seconds / FloorSeconds);
}

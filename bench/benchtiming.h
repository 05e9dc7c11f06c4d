// Timing and reporting of the benchmarks. Other work on the machine slows
// some runs, so every run is timed and the median and the range are reported,
// never the best run alone.
//
// Each measurement is one tab-separated line on the standard output,
//   time  GROUP  NAME  MEDIAN  MIN  MAX      (seconds)
// after a line that says what the group measures,
//   group  GROUP  TITLE
// which scripts/bench gathers from every build and puts beside the
// reference tools' figures. A group's measurement named "floor" is what the
// group's other measurements are compared with.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct TRunTimes {
  double Median;
  double Min;
  double Max;
};

inline TRunTimes SummarizeRuns(std::vector<double> Seconds) {
  std::sort(Seconds.begin(), Seconds.end());
  const std::size_t Count = Seconds.size();
  const double Median = Count % 2 != 0 ? Seconds[Count / 2] : (Seconds[Count / 2 - 1] + Seconds[Count / 2]) / 2;
  return {Median, Seconds.front(), Seconds.back()};
}

// Runs Work Runs times (at least once) and times each run.
template <typename F>
TRunTimes TimeRuns(int Runs, F&& Work) {
  std::vector<double> Seconds;
  for (int Run = 0; Run < std::max(Runs, 1); ++Run) {
    const auto Start = std::chrono::steady_clock::now();
    Work();
    const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
    Seconds.push_back(Took.count());
  }
  return SummarizeRuns(std::move(Seconds));
}

inline void ReportGroup(const char* Group, const char* Title) { std::printf("group\t%s\t%s\n", Group, Title); }

inline void ReportTime(const char* Group, const char* Name, const TRunTimes& Times) {
  std::printf("time\t%s\t%s\t%.6f\t%.6f\t%.6f\n", Group, Name, Times.Median, Times.Min, Times.Max);
  std::fflush(stdout);
}

// The number of timed runs: the benchmark's first argument.
inline int RunsArgument(int ArgCount, char** Arguments, const char* Usage) {
  const int Runs = ArgCount > 1 ? std::atoi(Arguments[1]) : 0;
  if (Runs < 1) {
    std::fprintf(stderr, "usage: %s %s\n", Arguments[0], Usage);
    std::exit(2);
  }
  return Runs;
}

// The command line of a benchmark that reads an input (a photo, a folder of
// photos) and writes into a folder: RUNS INPUT OUTPUT-DIRECTORY, Usage naming
// them.
struct TInputBenchArguments {
  int Runs;
  std::string Input;
  std::string OutputDirectory;
};

inline TInputBenchArguments InputBenchArguments(int ArgCount, char** Arguments, const char* Usage) {
  const int Runs = RunsArgument(ArgCount, Arguments, Usage);
  if (ArgCount != 4) {
    std::fprintf(stderr, "usage: %s %s\n", Arguments[0], Usage);
    std::exit(2);
  }
  return {Runs, Arguments[2], Arguments[3]};
}

// The steps of stamping a photo, as the batch dialog reports them
// (TForm2::OnStampStep), timed run by run: each step from the end of the one
// before, or from the run's start.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "batchform.h"
#include "benchtiming.h"

class TStampStepTimes {
 public:
  // Starts a run; its first step is timed from now.
  void StartRun() {
    FRun.fill(0);
    Restart();
  }
  // The next step is timed from now.
  void Restart() { FMark = std::chrono::steady_clock::now(); }
  void StepDone(TStampStep Step) {
    const auto Now = std::chrono::steady_clock::now();
    FRun[Step] += std::chrono::duration<double>(Now - FMark).count();
    FMark = Now;
  }
  // Ends a run, its times divided by Divisor (the photos, for times per photo).
  void EndRun(double Divisor) {
    for (std::size_t Step = 0; Step < StepNames.size(); ++Step) FRuns[Step].push_back(FRun[Step] / Divisor);
  }
  // One line a step, its name after Prefix.
  void Report(const char* Group, const std::string& Prefix) const {
    for (std::size_t Step = 0; Step < StepNames.size(); ++Step) {
      ReportTime(Group, (Prefix + StepNames[Step]).c_str(), SummarizeRuns(FRuns[Step]));
    }
  }

 private:
  static constexpr std::array<const char*, 8> StepNames = {"step: load (params + decode)",
                                                           "step: date text",
                                                           "step: AddLayer",
                                                           "step: Fill white",
                                                           "step: TextOut",
                                                           "step: key white",
                                                           "step: MergeLayers",
                                                           "step: SaveJpegFile"};
  static_assert(StepNames.size() == ssSave + 1, "a name for every step");

  std::chrono::steady_clock::time_point FMark;
  std::array<double, StepNames.size()> FRun{};
  std::array<std::vector<double>, StepNames.size()> FRuns;
};

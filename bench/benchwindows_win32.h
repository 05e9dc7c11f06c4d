// The views' benchmarks make windows: the application and screen objects
// that windows need stand for the span of the measurement.
#pragma once

#include "application.h"
#include "screen.h"

template <typename F>
void WithApplication(F&& Measure) {
  Application = new TApplication(nullptr);
  Screen = new TScreen(nullptr);
  Application->Initialize();
  Measure();
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
}

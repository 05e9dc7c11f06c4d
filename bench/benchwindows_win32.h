// The views' benchmarks make windows: the application and screen objects
// that windows need stand for the span of the measurement.
#pragma once

#include <cstdint>

#include "application.h"
#include "forms.h"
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

// A view of type TView on a hidden form of the application's, its client
// area inside the view's border made Width x Height, drawing at once rather
// than after a delay, fitting its image to the window.
template <typename TView>
TView& FittingViewOnForm(std::int32_t Width, std::int32_t Height) {
  auto* Form = new TForm(Application);
  Form->SetBounds(0, 0, 800, 700);
  auto* View = new TView(Form);
  View->SetParent(Form);
  View->HandleNeeded();
  for (int Try = 0; Try < 3; ++Try) {
    View->SetClientWidth(Width);
    View->SetClientHeight(Height);
  }
  View->SetDelayZoomFilter(false);
  View->SetAutoFit(true);
  return *View;
}

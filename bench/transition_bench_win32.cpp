// One frame of a transition between two 1920 x 1080 pictures, as the player
// draws it 60 times a second at best: a cross fade and a wipe (which must
// fit in 16 ms), and three extra transitions, a stretched copy, a clipping
// region and a region of random strips. The floor is one plain copy of a
// frame's bytes.
#include <windows.h>

#include <cstring>
#include <memory>

#include "benchtiming.h"
#include "graphics.h"
#include "ietransitionframe.h"

namespace {

constexpr std::int32_t Width = 1920, Height = 1080;

std::unique_ptr<TBitmap> Picture(std::int32_t Seed) {
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Width, Height);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    auto* Row = static_cast<std::uint8_t*>(Bitmap->ScanLine(Y));
    for (std::int32_t I = 0; I < Width * 3; ++I) Row[I] = static_cast<std::uint8_t>(Seed * 71 + Y + I * 3);
  }
  return Bitmap;
}

struct TFrameCase {
  const char* Name;
  TIETransitionType Transition;
};

constexpr TFrameCase Cases[] = {
    {"cross fade", iettCrossDissolve},
    {"wipe left to right", iettLeftRight1},
    {"expand from left (stretch)", static_cast<TIETransitionType>(31)},
    {"circular wipe from center (region)", static_cast<TIETransitionType>(115)},
    {"shredded from left (strips)", static_cast<TIETransitionType>(92)},
};

}  // namespace

int main(int ArgCount, char** Arguments) {
  const int Runs = RunsArgument(ArgCount, Arguments, "RUNS");
  const auto Start = Picture(1);
  const auto End = Picture(2);
  TIETransitionFrame Frame;
  Frame.Prepare(*Start, *End, Width, Height, 0);
  ReportGroup("transition-frame", "one 1920 x 1080 frame at half way; floor: one copy of a frame's bytes");
  TBitmap& Target = Frame.FrameBitmap();
  ReportTime("transition-frame", "floor", TimeRuns(Runs, [&] {
               GdiFlush();
               for (std::int32_t Y = 0; Y < Height; ++Y) {
                 std::memcpy(Target.ScanLine(Y), Start->ScanLine(Y), static_cast<std::size_t>(Width) * 3);
               }
             }));
  for (const TFrameCase& Case : Cases) {
    Frame.Draw(Case.Transition, 0, 0, TIEPanZoom{});
    ReportTime("transition-frame", Case.Name, TimeRuns(Runs, [&] {
                 Frame.Draw(Case.Transition, 512, 0, TIEPanZoom{});
                 GdiFlush();
               }));
  }
  return 0;
}

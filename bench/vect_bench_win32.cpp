// The vector view at work: a full repaint of a 570 x 453 view at fit zoom
// over a 24-megapixel photo carrying 1,000 mixed objects (lines with arrow
// heads, boxes, ellipses, arcs, texts, measuring rulers, polylines, angles,
// labelled lines, memos; some translucent, shadowed or mask-filled), on a
// hidden form as the program holds it. The group's floor is the same repaint
// with the objects hidden, so the ratio shows what drawing them costs.
#include <cstdint>
#include <string>

#include "benchlibrary.h"
#include "benchphoto.h"
#include "benchtiming.h"
#include "benchwindows_win32.h"
#include "iebitmap.h"
#include "ievect.h"
#include "ieviewsinstall.h"
#include "imagingio.h"

namespace {

constexpr std::int32_t ViewWidth = 570, ViewHeight = 453, ObjectCount = 1000;

// A fixed sequence, so that every run and build draws the same objects.
class TSequence {
 public:
  std::int32_t Next(std::int32_t Below) {
    FState = FState * 1103515245u + 12345u;
    return static_cast<std::int32_t>((FState >> 8) % static_cast<std::uint32_t>(Below));
  }

 private:
  std::uint32_t FState = 1;
};

void AddObjects(TImagingVect& View, std::int32_t Width, std::int32_t Height) {
  constexpr TVectShapeKind Kinds[] = {vskLine,  vskBox,      vskEllipse, vskArc,       vskText,
                                      vskRuler, vskPolyline, vskAngle,   vskLabelLine, vskMemo};
  TSequence Random;
  for (std::int32_t Index = 0; Index < ObjectCount; ++Index) {
    TVectShapeRec Record = View.Template();
    Record.PictureIndex = -1;
    Record.Kind = Kinds[Index % std::size(Kinds)];
    Record.X1 = Random.Next(Width - 600);
    Record.Y1 = Random.Next(Height - 400);
    Record.X2 = Record.X1 + 100 + Random.Next(500);
    Record.Y2 = Record.Y1 + 60 + Random.Next(340);
    Record.LineColor = static_cast<TColor>(Random.Next(0x1000000));
    Record.FillColor = static_cast<TColor>(Random.Next(0x1000000));
    Record.FillStyle = Index % 3 == 0 ? bsSolid : bsClear;
    Record.LineWidth = 1 + Random.Next(20);
    Record.StartHead = static_cast<std::uint8_t>(Index % 3);
    Record.EndHead = 2;
    Record.HeadLength = 60;
    Record.HeadWidth = 40;
    Record.Text = "Object " + std::to_string(Index);
    Record.Font->Height = -(40 + Random.Next(120));
    Record.PolyPoints = {{0, 0}, {40, 10}, {25, 40}, {5, 30}};
    Record.PolyBounds = TRect{0, 0, 40, 40};
    Record.AnglePoints = {TPoint{Record.X2, Record.Y1}, TPoint{Record.X1, Record.Y2}, TPoint{Record.X2, Record.Y2}};
    Record.Opacity = Index % 7 == 0 ? 128 : 255;
    Record.Shadow.Enabled = Index % 20 == 0;
    Record.MaskFill = Record.Kind == vskBox && Index % 50 == 0;
    View.AddShape(Record);
  }
}

void Measure(const TPhotoBenchArguments& Bench) {
  auto* View = &FittingViewOnForm<TImagingVect>(ViewWidth, ViewHeight);
  const TIEBitmap& Photo = LoadPhoto(View->GetIOCompanion(), Bench.Photo);
  AddObjects(*View, Photo.GetWidth(), Photo.GetHeight());
  View->Update();
  const std::string Title = std::to_string(Photo.GetWidth()) + " x " + std::to_string(Photo.GetHeight()) +
                            " photo with 1,000 mixed objects in a 570 x 453 view at fit zoom (" +
                            std::to_string(View->DestWidth()) + " x " + std::to_string(View->DestHeight()) +
                            "); floor: the same repaint with the objects hidden";
  ReportGroup("vect-repaint", Title.c_str());
  const TRect Whole{0, 0, View->GetViewWidth(), View->GetViewHeight()};
  // Marked dirty each run, so that every run renders again.
  const auto Repaint = [&] {
    View->InvalidateImageRect(Whole);
    View->PaintBackBuffer(Whole);
  };
  View->ObjectsHidden = true;
  ReportTime("vect-repaint", "floor", TimeRuns(Bench.Runs, Repaint));
  View->ObjectsHidden = false;
  ReportTime("vect-repaint", "PaintBackBuffer with the objects", TimeRuns(Bench.Runs, Repaint));
  delete View->Owner();
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TPhotoBenchArguments Bench = PhotoBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { WithApplication([&Bench] { Measure(Bench); }); }, InstallImagingViews);
}

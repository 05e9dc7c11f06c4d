// The image view at work on a 24-megapixel photo, on a hidden form as the
// program holds it:
//  - a full repaint of a 570 x 453 view at fit zoom, without a zoom filter
//    and with Lanczos3; each group's floor is the processing kernel that
//    scales the photo to the drawn size on its own, so the ratio shows what
//    the view adds (background, layers, decorations, the copy to the window);
//  - the date stamp of the batch tool: a layer added, filled white, a text
//    drawn on it, white made transparent and the layer merged down, undo
//    entries included as the view's processing companion saves them.
// The repaints' image areas are written as PPM files into the output
// directory, where scripts/bench compares them with the reference tool's.
#include <cstring>
#include <string>
#include <vector>

#include "benchlibrary.h"
#include "benchphoto.h"
#include "benchppm.h"
#include "benchtiming.h"
#include "benchwindows_win32.h"
#include "iebitmap.h"
#include "ienearest.h"
#include "ieresample.h"
#include "ieviewsinstall.h"
#include "imagingio.h"
#include "imagingproc.h"
#include "imagingview.h"

namespace {

constexpr std::int32_t ViewWidth = 570, ViewHeight = 453;

struct TRepaintCase {
  const char* Group;
  const char* FilterName;
  TResampleFilter Filter;
};

constexpr TRepaintCase RepaintCases[] = {
    {"view-repaint", "rfNone", rfNone},
    {"view-repaint-lanczos3", "rfLanczos3", rfLanczos3},
};

// The part of Rendered the image covers, as its own bitmap.
void WriteImageArea(TImagingView& View, TIEBitmap& Rendered, const std::wstring& FileName) {
  const std::int32_t Width = View.DestWidth(), Height = View.DestHeight();
  TIEBitmap Area(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::memcpy(Area.GetRow(Y), Rendered.GetRow(View.OffsetY() + Y) + View.OffsetX() * 3,
                static_cast<std::size_t>(Width) * 3);
  }
  WritePpm(Area, FileName);
}

void MeasureRepaints(const TPhotoBenchArguments& Bench, TImagingView& View, TIEBitmap& Photo) {
  const TRect Whole{0, 0, View.GetViewWidth(), View.GetViewHeight()};
  for (const TRepaintCase& Case : RepaintCases) {
    View.SetZoomFilter(Case.Filter);
    View.Update();
    const std::int32_t DrawnWidth = View.DestWidth(), DrawnHeight = View.DestHeight();
    ReportGroup(Case.Group, (std::to_string(Photo.GetWidth()) + " x " + std::to_string(Photo.GetHeight()) +
                             " photo in a 570 x 453 view at fit zoom (" + std::to_string(DrawnWidth) + " x " +
                             std::to_string(DrawnHeight) + "), ZoomFilter " + Case.FilterName +
                             "; floor: the photo scaled to that size alone")
                                .c_str());
    TIEBitmap Kernel(DrawnWidth, DrawnHeight, ie24RGB);
    ReportTime(Case.Group, "floor", TimeRuns(Bench.Runs, [&] {
                 if (Case.Filter == rfNone) {
                   ResampleNearest(Photo, Kernel);
                 } else {
                   ResampleFiltered(Photo, Kernel, Case.Filter);
                 }
               }));
    // Marked dirty each run, so that every run renders the layers again
    // rather than copying the last back buffer.
    ReportTime(Case.Group, "PaintBackBuffer of the whole view", TimeRuns(Bench.Runs, [&] {
                 View.InvalidateImageRect(Whole);
                 View.PaintBackBuffer(Whole);
               }));
    TIEBitmap Rendered(Whole.Right, Whole.Bottom, ie24RGB);
    View.RenderLayers(Rendered, true, true, &Whole);
    WriteImageArea(View, Rendered, Bench.Output((std::string(Case.Group) + ".ppm").c_str()));
  }
}

void StampDate(TImagingView& View) {
  View.AddLayer();
  View.GetProcCompanion().Fill(TIEColorBGR{255, 255, 255});
  TCanvas& Canvas = View.GetVclBitmap()->Canvas();
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Font().SetName(L"Arial");
  Canvas.Font().SetHeight(-48);
  Canvas.Font().SetColor(0x0000FF);
  Canvas.TextOut(100, 100, L"2026-12-14 10:30");
  GdiFlush();
  View.GetProcCompanion().SetTransparentColors(TIEColorBGR{255, 255, 255}, TIEColorBGR{255, 255, 255}, 0);
  View.MergeLayers(0, 1, true);
}

void MeasureDateStamp(const TPhotoBenchArguments& Bench, TImagingView& View, TIEBitmap& Photo) {
  ReportGroup("view-datestamp", (std::to_string(Photo.GetWidth()) + " x " + std::to_string(Photo.GetHeight()) +
                                 " photo stamped with a 48-pixel text through a merged layer")
                                    .c_str());
  std::vector<double> Seconds;
  for (int Run = 0; Run < Bench.Runs; ++Run) {
    // Each run starts from the photo alone, with no undo entries kept.
    View.GetProcCompanion().ClearAllUndo();
    View.GetDisplayedBitmap()->Assign(&Photo);
    View.Update();
    Seconds.push_back(TimeRuns(1, [&] { StampDate(View); }).Median);
  }
  ReportTime("view-datestamp", "AddLayer, Fill, TextOut, SetTransparentColors, MergeLayers",
             SummarizeRuns(std::move(Seconds)));
  TIEBitmap& Stamped = *View.GetDisplayedBitmap();
  if (View.GetLayerCount() != 1 || Stamped.GetWidth() != Photo.GetWidth() || Stamped.GetHeight() != Photo.GetHeight()) {
    std::fprintf(stderr, "the date stamp did not merge into the photo\n");
    std::exit(1);
  }
}

void Measure(const TPhotoBenchArguments& Bench) {
  auto* View = &FittingViewOnForm<TImagingView>(ViewWidth, ViewHeight);
  TIEBitmap Photo;
  Photo.Assign(&LoadPhoto(View->GetIOCompanion(), Bench.Photo));
  View->Update();
  if (View->GetViewWidth() != ViewWidth || View->GetViewHeight() != ViewHeight) {
    std::fprintf(stderr, "the view is %d x %d, not 570 x 453\n", View->GetViewWidth(), View->GetViewHeight());
    std::exit(1);
  }
  MeasureRepaints(Bench, *View, Photo);
  MeasureDateStamp(Bench, *View, Photo);
  delete View->Owner();
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const TPhotoBenchArguments Bench = PhotoBenchArguments(ArgCount, Arguments);
  return RunWithImagingLibrary([&Bench] { WithApplication([&Bench] { Measure(Bench); }); }, InstallImagingViews);
}

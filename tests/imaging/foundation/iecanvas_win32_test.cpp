/*
 * Checks a drawing canvas that works through GDI+ when the library is enabled and asked for, and
 * through the framework's own canvas otherwise. The first tests cover loading the library by use
 * count, with replaceable loaders standing in for a missing or wrong library; the count is shared
 * by the whole process, so each test pairs its GdiPlusAddRef calls with GdiPlusRelease. The rest
 * draw on a small bitmap and compare pixels, or ask GDI+ itself what its pens and brushes hold. A
 * last parameterised group runs the same drawings through both paths.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "exceptions.h"
#include "framebitmap.h"
#include "iecanvas.h"
#include "iedllbinding.h"
#include "iegdiplus.h"

namespace {

constexpr std::int32_t Side = 24;

// Reads back what the canvas's pens and brushes hold, from the library the
// canvas loaded.
struct TGdiPlusProbe {
  using TStatus = int;
  // The constructor fills these pointers, and the calls below do not test them for null. WINAPI
  // has to stay: on 32-bit x86 another calling convention would unbalance the stack.
  TStatus(WINAPI* GdipGetPenWidth)(GpPen* Pen, float* Width) = nullptr;
  TStatus(WINAPI* GdipGetPenColor)(GpPen* Pen, std::uint32_t* Color) = nullptr;
  TStatus(WINAPI* GdipGetPenDashStyle)(GpPen* Pen, int* Style) = nullptr;
  TStatus(WINAPI* GdipGetPenLineJoin)(GpPen* Pen, int* Join) = nullptr;
  TStatus(WINAPI* GdipGetBrushType)(GpBrush* Brush, int* Type) = nullptr;
  TStatus(WINAPI* GdipGetSolidFillColor)(GpBrush* Brush, std::uint32_t* Color) = nullptr;
  TStatus(WINAPI* GdipGetHatchStyle)(GpBrush* Brush, int* Style) = nullptr;
  TStatus(WINAPI* GdipGetHatchForegroundColor)(GpBrush* Brush, std::uint32_t* Color) = nullptr;
  TStatus(WINAPI* GdipGetHatchBackgroundColor)(GpBrush* Brush, std::uint32_t* Color) = nullptr;

  TGdiPlusProbe() {
    // Finds the module already in the process without adding a reference to it. The probe must
    // therefore be made while GDI+ is loaded and not be used after the last release.
    const HMODULE Library = GetModuleHandleW(L"gdiplus.dll");
    EXPECT_TRUE(BindEntryPoint(Library, "GdipGetPenWidth", GdipGetPenWidth) &&
                BindEntryPoint(Library, "GdipGetPenColor", GdipGetPenColor) &&
                BindEntryPoint(Library, "GdipGetPenDashStyle", GdipGetPenDashStyle) &&
                BindEntryPoint(Library, "GdipGetPenLineJoin", GdipGetPenLineJoin) &&
                BindEntryPoint(Library, "GdipGetBrushType", GdipGetBrushType) &&
                BindEntryPoint(Library, "GdipGetSolidFillColor", GdipGetSolidFillColor) &&
                BindEntryPoint(Library, "GdipGetHatchStyle", GdipGetHatchStyle) &&
                BindEntryPoint(Library, "GdipGetHatchForegroundColor", GdipGetHatchForegroundColor) &&
                BindEntryPoint(Library, "GdipGetHatchBackgroundColor", GdipGetHatchBackgroundColor));
  }
  float Width(const TIEPen& Pen) const {
    // The status of the call is not looked at; a failed call leaves this impossible width, which
    // then fails the comparison. The getters below work the same way with their own start values.
    float Value = -1;
    GdipGetPenWidth(Pen.GdiPlusPen(), &Value);
    return Value;
  }
  std::uint32_t Color(const TIEPen& Pen) const {
    std::uint32_t Value = 0x12345678;
    GdipGetPenColor(Pen.GdiPlusPen(), &Value);
    return Value;
  }
  int DashStyle(const TIEPen& Pen) const {
    int Value = -1;
    GdipGetPenDashStyle(Pen.GdiPlusPen(), &Value);
    return Value;
  }
  int LineJoin(const TIEPen& Pen) const {
    int Value = -1;
    GdipGetPenLineJoin(Pen.GdiPlusPen(), &Value);
    return Value;
  }
};

// GDI+'s brush types.
constexpr int SolidColorBrush = 0;
constexpr int HatchFillBrush = 1;

// Counts the loads of the library, for the tests of its use count.
std::int32_t Loads = 0;
HMODULE CountingLoader(const wchar_t* FileName) {
  // Counts attempts, so a load that fails is counted as well.
  ++Loads;
  return LoadLibraryW(FileName);
}
// A system without GDI+.
HMODULE RefusingLoader(const wchar_t*) { return nullptr; }
// A library that loads but has none of GDI+'s entry points, and that
// nothing else here loads.
constexpr const wchar_t* WrongLibrary = L"cabinet.dll";
HMODULE WrongLibraryLoader(const wchar_t*) { return LoadLibraryW(WrongLibrary); }

// Loads through Loader while it lives.
class TLoaderInUse {
 public:
  // SetGdiPlusLoader hands back the loader it replaces; the destructor puts that one back, so
  // nested uses unwind in order.
  explicit TLoaderInUse(TGdiPlusLoader Loader) : FPrevious(SetGdiPlusLoader(Loader)) {}
  ~TLoaderInUse() { SetGdiPlusLoader(FPrevious); }
  // A copy would restore the previous loader when it is destroyed, while the original is still
  // meant to be in force.
  TLoaderInUse(const TLoaderInUse&) = delete;
  TLoaderInUse& operator=(const TLoaderInUse&) = delete;

 private:
  TGdiPlusLoader FPrevious;
};

TEST(GdiPlusBinding, TheFirstUserLoadsTheLibraryAndTheLastUnloadsIt) {
  // The test needs a use count of zero. If an earlier user had not released, the AddRef below
  // would load nothing and the load counts would be wrong.
  ASSERT_FALSE(IsGdiPlusLoaded());
  const TLoaderInUse Counting(CountingLoader);
  Loads = 0;
  // The count runs 1, 2, 1, 0 from here: the step from 0 to 1 loads the library, the step back to
  // 0 unloads it, and the ones between leave it alone.
  GdiPlusAddRef();
  EXPECT_TRUE(IsGdiPlusLoaded());
  GdiPlusAddRef();
  GdiPlusRelease();
  EXPECT_TRUE(IsGdiPlusEnabled());
  GdiPlusRelease();
  EXPECT_FALSE(IsGdiPlusLoaded());
  EXPECT_FALSE(IsGdiPlusEnabled());
  EXPECT_EQ(Loads, 1);
  // A later first user loads it again.
  GdiPlusAddRef();
  EXPECT_TRUE(IsGdiPlusEnabled());
  GdiPlusRelease();
  EXPECT_FALSE(IsGdiPlusLoaded());
  EXPECT_EQ(Loads, 2);
}

TEST(GdiPlusBinding, ALibraryThatDoesNotLoadIsTriedAgainByTheNextUser) {
  {
    // The inner scope puts the normal loader back before the second user arrives.
    const TLoaderInUse Refusing(RefusingLoader);
    GdiPlusAddRef();
    EXPECT_FALSE(IsGdiPlusLoaded());
    EXPECT_FALSE(IsGdiPlusEnabled());
  }
  // The count goes from 1 to 2 here, so the load is tried because the library is still absent, not
  // because this is the first user.
  GdiPlusAddRef();
  EXPECT_TRUE(IsGdiPlusLoaded());
  // The first user still counts: the library stays until both have gone.
  GdiPlusRelease();
  EXPECT_TRUE(IsGdiPlusLoaded());
  GdiPlusRelease();
  EXPECT_FALSE(IsGdiPlusLoaded());
}

TEST(GdiPlusBinding, ALibraryWithoutTheEntryPointsCountsAsNotLoaded) {
  // If something else had already loaded this library, the check further down could not tell
  // whether the binding freed its own reference.
  ASSERT_EQ(GetModuleHandleW(WrongLibrary), nullptr);
  const TLoaderInUse Wrong(WrongLibraryLoader);
  GdiPlusAddRef();
  EXPECT_FALSE(IsGdiPlusLoaded());
  // and the library was let go of again.
  EXPECT_EQ(GetModuleHandleW(WrongLibrary), nullptr);
  // A user whose load failed is counted too and has to release, or the count would be off for the
  // tests that follow.
  GdiPlusRelease();
}

TEST(GdiPlusCanvasChoice, DrawsThroughGdiPlusOnlyWhenEnabledAndAskedFor) {
  TBitmap Bitmap;
  FillFrameBitmap(Bitmap, 4, 4, Grey(255));
  // Asking for GDI+ with the third argument is not enough while nobody has counted the library in.
  EXPECT_FALSE(TIECanvas(Bitmap.Canvas(), true, true).UsesGdiPlus());
  GdiPlusAddRef();
  // The temporary canvas is destroyed at the end of the statement, before the release below can
  // unload the library.
  EXPECT_TRUE(TIECanvas(Bitmap.Canvas(), true, true).UsesGdiPlus());
  EXPECT_FALSE(TIECanvas(Bitmap.Canvas(), true, false).UsesGdiPlus());
  GdiPlusRelease();
}

TEST(GdiPlusCanvasChoice, WithoutTheLibraryEveryCanvasDrawsThroughTheFrameworkCanvas) {
  const TLoaderInUse Refusing(RefusingLoader);
  GdiPlusAddRef();
  TBitmap Bitmap;
  FillFrameBitmap(Bitmap, Side, Side, Grey(255));
  {
    TIECanvas Canvas(Bitmap.Canvas(), true, true);
    EXPECT_FALSE(Canvas.UsesGdiPlus());
    // With no GDI+ objects behind them, the pen and brush are still usable and pass their settings
    // to the framework's tools.
    EXPECT_EQ(Canvas.Pen().GdiPlusPen(), nullptr);
    EXPECT_EQ(Canvas.Brush().GdiPlusBrush(), nullptr);
    Canvas.Brush().SetColor(clBlack);
    Canvas.Brush().SetAlpha(128);
    Canvas.FillRect(TRect{10, 10, 20, 20});
  }
  // The framework's fill: the whole 10 × 10 area, and no alpha.
  EXPECT_EQ(FramePixelAt(Bitmap, 10, 10), Grey(0));
  // The framework leaves out the right and bottom edges, so 19 is the last filled pixel and 20
  // stays white. GDI+ stops one pixel earlier for the same rectangle.
  EXPECT_EQ(FramePixelAt(Bitmap, 19, 19), Grey(0));
  EXPECT_EQ(FramePixelAt(Bitmap, 20, 20), Grey(255));
  GdiPlusRelease();
}

// GDI+ counted in for the test, on a white bitmap.
class GdiPlusCanvas : public testing::Test {
 protected:
  void SetUp() override {
    GdiPlusAddRef();
    // A fatal failure here skips the test's body, but TearDown still runs, so the reference taken
    // above is given back.
    ASSERT_TRUE(IsGdiPlusEnabled());
    FillFrameBitmap(Bitmap, Side, Side, Grey(255));
  }
  // Canvases made inside a test are gone by now, so their GDI+ objects are deleted while the
  // library is still loaded.
  void TearDown() override { GdiPlusRelease(); }

  // Draws on the bitmap through GDI+ without anti-aliasing, with a black pen
  // and a mid-grey brush.
  void Draw(const std::function<void(TIECanvas&)>& Drawing) {
    // The canvas lives until the end of this function, so it is finished with the bitmap before a
    // test reads pixels back.
    TIECanvas Canvas(Bitmap.Canvas(), false);
    Canvas.Pen().SetColor(clBlack);
    Canvas.Brush().SetColor(clGray);
    Drawing(Canvas);
  }
  TIEColorBGR At(std::int32_t X, std::int32_t Y) { return FramePixelAt(Bitmap, X, Y); }

  TBitmap Bitmap;
};

TEST_F(GdiPlusCanvas, CreationRaisesWhenGdiPlusCannotDrawOnTheContext) {
  // A canvas over a null device context, for which GDI+ cannot create its drawing object.
  TCanvas Unusable(nullptr);
  try {
    TIECanvas Canvas(Unusable, true, true);
    ADD_FAILURE() << "a canvas was made";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "Cannot create TIECanvas. GdipCreateFromHDC failed.");
  }
  // Without GDI+ nothing is asked of the context.
  EXPECT_NO_THROW(TIECanvas(Unusable, true, false));
}

TEST_F(GdiPlusCanvas, PenAndBrushKeepTheFrameworkToolsInStep) {
  Bitmap.Canvas().Pen().SetColor(clGreen);
  Bitmap.Canvas().Pen().SetStyle(psDash);
  Bitmap.Canvas().Pen().SetWidth(3);
  Bitmap.Canvas().Brush().SetColor(clNavy);
  // Made after the framework's tools were set up, because the new pen and brush take their first
  // values from them. Alpha and line join have no counterpart there and start from defaults.
  TIECanvas Canvas(Bitmap.Canvas());
  EXPECT_EQ(Canvas.Pen().Color(), clGreen);
  EXPECT_EQ(Canvas.Pen().Style(), psDash);
  EXPECT_EQ(Canvas.Pen().Width(), 3.0F);
  EXPECT_EQ(Canvas.Pen().Alpha(), 255);
  EXPECT_EQ(Canvas.Pen().LineJoin(), 2);
  EXPECT_EQ(Canvas.Brush().Color(), clNavy);
  EXPECT_EQ(Canvas.Brush().Style(), bsSolid);
  EXPECT_EQ(Canvas.Brush().Alpha(), 255);
  Canvas.Pen().SetColor(clRed);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmXor);
  Canvas.Pen().SetWidth(2.7F);
  Canvas.Brush().SetColor(clBlue);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Brush().SetAlpha(10);
  EXPECT_EQ(Bitmap.Canvas().Pen().Color(), clRed);
  EXPECT_EQ(Bitmap.Canvas().Pen().Style(), psSolid);
  EXPECT_EQ(Bitmap.Canvas().Pen().Mode(), pmXor);
  EXPECT_EQ(Canvas.Pen().Mode(), pmXor);
  // The framework pen's width is a whole number, so 2.7 is cut to 2, not rounded to 3. The
  // canvas's pen and the GDI+ pen keep the fraction.
  EXPECT_EQ(Bitmap.Canvas().Pen().Width(), 2);
  EXPECT_EQ(Canvas.Pen().Width(), 2.7F);
  EXPECT_EQ(TGdiPlusProbe().Width(Canvas.Pen()), 2.7F);
  EXPECT_EQ(Bitmap.Canvas().Brush().Color(), clBlue);
  EXPECT_EQ(Bitmap.Canvas().Brush().Style(), bsClear);
  // A clear brush still has a GDI+ object behind it.
  EXPECT_NE(Canvas.Brush().GdiPlusBrush(), nullptr);
  // The framework pen alone takes a pen made elsewhere.
  const LOGBRUSH Solid{BS_SOLID, RGB(0, 0, 255), 0};
  // Blue and 4 wide, so it cannot be mistaken for the red pen set before.
  const HPEN Geometric = ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 4, &Solid, 0, nullptr);
  Canvas.Pen().SetHandle(Geometric);
  EXPECT_EQ(Bitmap.Canvas().Pen().Handle(), Geometric);
  EXPECT_NE(Canvas.Pen().GdiPlusPen(), nullptr);
  // Still opaque red, alpha FF and red FF: the blue handle did not reach the GDI+ pen.
  EXPECT_EQ(TGdiPlusProbe().Color(Canvas.Pen()), 0xFFFF0000u);
}

// A framework pen style with the dash style and the colour, alpha in the top byte, that the GDI+
// pen should then report.
struct TPenStyleCase {
  TPenStyle Style;
  int DashStyle;
  std::uint32_t ARGB;
};

TEST_F(GdiPlusCanvas, GdiPlusPenTakesTheStyleColourAlphaAndLineJoin) {
  const TGdiPlusProbe Probe;
  TIECanvas Canvas(Bitmap.Canvas());
  TIEPen& Pen = Canvas.Pen();
  // RGB puts red in the lowest byte, giving 0x302010, while GDI+ wants 0x102030 below its alpha.
  // Three different channel values make a missed swap visible.
  Pen.SetColor(static_cast<TColor>(RGB(0x10, 0x20, 0x30)));
  Pen.SetAlpha(0x80);
  // The clear style has no dash style of its own: it is a solid pen with alpha 0 and its colour
  // kept. The entry after it expects 0x80 again, so the pen must remember the alpha while it is
  // clear.
  const TPenStyleCase Cases[] = {{psSolid, 0, 0x80102030},      {psDash, 1, 0x80102030},       {psDot, 2, 0x80102030},
                                 {psDashDot, 3, 0x80102030},    {psDashDotDot, 4, 0x80102030}, {psClear, 0, 0x00102030},
                                 {psInsideFrame, 0, 0x80102030}};
  for (const TPenStyleCase& Case : Cases) {
    SCOPED_TRACE(Case.Style);
    Pen.SetStyle(Case.Style);
    EXPECT_EQ(Probe.DashStyle(Pen), Case.DashStyle);
    EXPECT_EQ(Probe.Color(Pen), Case.ARGB);
    EXPECT_EQ(Bitmap.Canvas().Pen().Style(), Case.Style);
  }
  EXPECT_EQ(Probe.LineJoin(Pen), 2);
  Pen.SetLineJoin(0);
  EXPECT_EQ(Probe.LineJoin(Pen), 0);
  EXPECT_EQ(Pen.LineJoin(), 0);
  // A new canvas's pen is made with the framework pen's style.
  Pen.SetStyle(psDot);
  TIECanvas Next(Bitmap.Canvas());
  EXPECT_EQ(Probe.DashStyle(Next.Pen()), 2);
  // The colour and the dots come over from the framework pen, but the alpha of 0x80 does not,
  // since that pen has none; the new canvas starts at FF.
  EXPECT_EQ(Probe.Color(Next.Pen()), 0xFF102030u);
}

TEST_F(GdiPlusCanvas, PenSwitchedFromClearToSolidDrawsAgain) {
  Draw([](TIECanvas& Canvas) {
    Canvas.Pen().SetStyle(psClear);
    Canvas.DrawLine(2, 5, 20, 5);
    // Clear works by setting the GDI+ pen's alpha to zero, so going back to solid must restore the
    // alpha as well as the dash style.
    Canvas.Pen().SetStyle(psSolid);
    Canvas.DrawLine(2, 10, 20, 10);
  });
  EXPECT_EQ(At(10, 5), Grey(255));
  EXPECT_EQ(At(10, 10), Grey(0));
}

// HatchStyle is -1 where the brush is a solid fill, which has no hatch to compare.
struct TBrushStyleCase {
  TBrushStyle Style;
  int Type;
  int HatchStyle;
};

TEST_F(GdiPlusCanvas, BrushStylesMakeSolidFillsOrHatchesOnATransparentBackground) {
  const TGdiPlusProbe Probe;
  TIECanvas Canvas(Bitmap.Canvas());
  TIEBrush& Brush = Canvas.Brush();
  Brush.SetColor(static_cast<TColor>(RGB(0x10, 0x20, 0x30)));
  Brush.SetAlpha(0x80);
  const TBrushStyleCase Cases[] = {{bsSolid, SolidColorBrush, -1},    {bsClear, SolidColorBrush, -1},
                                   {bsHorizontal, HatchFillBrush, 0}, {bsVertical, HatchFillBrush, 1},
                                   {bsFDiagonal, HatchFillBrush, 2},  {bsBDiagonal, HatchFillBrush, 3},
                                   {bsCross, HatchFillBrush, 4},      {bsDiagCross, HatchFillBrush, 5}};
  for (const TBrushStyleCase& Case : Cases) {
    SCOPED_TRACE(Case.Style);
    Brush.SetStyle(Case.Style);
    // Fetched anew for each style: solid fills and hatches are different kinds of GDI+ brush, so
    // one object cannot serve both.
    GpBrush* Made = Brush.GdiPlusBrush();
    int Type = -1;
    Probe.GdipGetBrushType(Made, &Type);
    // Fatal, because the getters below suit one kind of brush each and would tell nothing about
    // the other.
    ASSERT_EQ(Type, Case.Type);
    std::uint32_t Fore = 0;
    if (Type == SolidColorBrush) {
      Probe.GdipGetSolidFillColor(Made, &Fore);
      // The clear style is a solid fill with alpha 0 that keeps its colour, as with the pen.
      EXPECT_EQ(Fore, Case.Style == bsClear ? 0x00102030u : 0x80102030u);
      continue;
    }
    int Hatch = -1;
    std::uint32_t Back = 0x12345678;
    Probe.GdipGetHatchStyle(Made, &Hatch);
    Probe.GdipGetHatchForegroundColor(Made, &Fore);
    Probe.GdipGetHatchBackgroundColor(Made, &Back);
    EXPECT_EQ(Hatch, Case.HatchStyle);
    EXPECT_EQ(Fore, 0x80102030u);
    EXPECT_EQ(Back, 0u);
  }
}

TEST_F(GdiPlusCanvas, HatchesLeaveTheirBackgroundUntouched) {
  // Grey instead of white, so that a hatch painting its gaps white would be noticed.
  FillFrameBitmap(Bitmap, Side, Side, Grey(200));
  Draw([](TIECanvas& Canvas) {
    Canvas.Brush().SetColor(clBlack);
    Canvas.Brush().SetStyle(bsCross);
    Canvas.FillRect(TRect{0, 0, Side, Side});
  });
  std::int32_t Black = 0, Background = 0;
  for (std::int32_t Y = 0; Y < Side; ++Y) {
    for (std::int32_t X = 0; X < Side; ++X) {
      Black += At(X, Y) == Grey(0) ? 1 : 0;
      Background += At(X, Y) == Grey(200) ? 1 : 0;
    }
  }
  EXPECT_GT(Black, Side * 2);
  EXPECT_GT(Background, Side * Side / 2);
  // Black and background together make up the 576 pixels, so no third colour, such as a blended
  // edge, has appeared.
  EXPECT_EQ(Black + Background, Side * Side);
}

TEST_F(GdiPlusCanvas, FillBlendsTheBrushByItsAlphaInsideTheRectangle) {
  {
    TIECanvas Canvas(Bitmap.Canvas());
    Canvas.Brush().SetColor(clBlack);
    Canvas.Brush().SetAlpha(128);
    // Corners given in any order.
    Canvas.FillRect(TRect{15, 12, 3, 2});
  }
  const TIEColorBGR Inside = FramePixelAt(Bitmap, 8, 6);
  // Black at alpha 128 leaves 255 × (1 - 128 / 255) = 127 of the white; the tolerance of 2 allows
  // for rounding.
  EXPECT_NEAR(Inside.r, 127, 2);
  EXPECT_EQ(Inside.r, Inside.g);
  EXPECT_EQ(Inside.r, Inside.b);
  EXPECT_EQ(FramePixelAt(Bitmap, 1, 6), Grey(255));
  EXPECT_EQ(FramePixelAt(Bitmap, 8, 14), Grey(255));
  EXPECT_EQ(FramePixelAt(Bitmap, 17, 6), Grey(255));
}

TEST_F(GdiPlusCanvas, FillCoversNinePixelsOfATenPixelRectangleFromItsTopLeftCorner) {
  for (const TRect& Rect : {TRect{10, 10, 20, 20}, TRect{20, 20, 10, 10}}) {
    FillFrameBitmap(Bitmap, Side, Side, Grey(255));
    Draw([&Rect](TIECanvas& Canvas) { Canvas.FillRect(Rect); });
    for (std::int32_t Y = 8; Y < 22; ++Y) {
      for (std::int32_t X = 8; X < 22; ++X) {
        // Columns and rows 10 to 18 are filled, nine each way, and 19 stays white. The second
        // rectangle names the same corners in reverse and must give the same pixels.
        const bool Inside = X >= 10 && X < 19 && Y >= 10 && Y < 19;
        ASSERT_EQ(At(X, Y), Inside ? Grey(128) : Grey(255)) << X << ", " << Y;
      }
    }
  }
}

TEST_F(GdiPlusCanvas, ClearBrushAndClearPenDrawNothing) {
  {
    TIECanvas Canvas(Bitmap.Canvas());
    Canvas.Brush().SetColor(clBlack);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.FillRect(TRect{2, 2, 18, 18});
    Canvas.Pen().SetColor(clBlack);
    Canvas.Pen().SetStyle(psClear);
    Canvas.MoveTo(1, 10);
    Canvas.LineTo(18, 10);
    // Uses both tools at once, so either a visible fill or a visible outline would leave marks.
    Canvas.Ellipse(2, 2, 18, 18);
  }
  for (std::int32_t Y = 0; Y < Side; ++Y) {
    for (std::int32_t X = 0; X < Side; ++X) ASSERT_EQ(FramePixelAt(Bitmap, X, Y), Grey(255)) << X << ", " << Y;
  }
}

TEST_F(GdiPlusCanvas, PenAlphaBlendsItsWholeWidth) {
  Draw([](TIECanvas& Canvas) {
    Canvas.Pen().SetWidth(5);
    Canvas.Pen().SetAlpha(128);
    Canvas.DrawLine(2, 10, 20, 10);
  });
  // Five rows centred on 10 are 8 to 12. Each must show a single blend, near 127; a row painted
  // twice would be darker.
  for (std::int32_t Y = 8; Y <= 12; ++Y) {
    SCOPED_TRACE(Y);
    const TIEColorBGR Line = At(10, Y);
    EXPECT_NEAR(Line.r, 127, 2);
    EXPECT_EQ(Line.r, Line.b);
  }
  EXPECT_EQ(At(10, 7), Grey(255));
  EXPECT_EQ(At(10, 13), Grey(255));
}

TEST_F(GdiPlusCanvas, LinesRunFromTheCurrentPointWhichFollowsThem) {
  {
    TIECanvas Canvas(Bitmap.Canvas(), false);
    Canvas.Pen().SetColor(clBlack);
    Canvas.MoveTo(2, 3);
    Canvas.LineTo(12, 3);
    Canvas.LineTo(12, 15);
  }
  EXPECT_EQ(FramePixelAt(Bitmap, 7, 3), Grey(0));
  EXPECT_EQ(FramePixelAt(Bitmap, 12, 9), Grey(0));
  // This is the midpoint of the straight line from 2, 3 to 12, 15, so it would be black if the
  // second LineTo still started at the first point.
  EXPECT_EQ(FramePixelAt(Bitmap, 7, 9), Grey(255));
  EXPECT_EQ(FramePixelAt(Bitmap, 2, 9), Grey(255));
}

// The pixel of the left side, halfway down, of each shape drawn in 2, 4 -
// 18, 16: the pen's where the fill comes first, the brush's where the fill
// covers the inner half of the outline.
TEST_F(GdiPlusCanvas, ShapesAreFilledBeforeTheirOutlineButPolygonsAfterIt) {
  struct TOrderCase {
    const char* Shape;
    std::function<void(TIECanvas&)> Drawing;
    TIEColorBGR LeftSide;
  };
  // The box shapes leave out their right and bottom edges, 18 and 16, while a polygon runs through
  // its points; 17 and 15 therefore give the same outline.
  const TPoint Corners[] = {{2, 4}, {17, 4}, {17, 15}, {2, 15}};
  const TOrderCase Cases[] = {
      {"rectangle", [](TIECanvas& Canvas) { Canvas.Rectangle(2, 4, 18, 16); }, Grey(0)},
      {"ellipse", [](TIECanvas& Canvas) { Canvas.Ellipse(2, 4, 18, 16); }, Grey(0)},
      {"round rectangle", [](TIECanvas& Canvas) { Canvas.RoundRect(2, 4, 18, 16, 6, 6); }, Grey(0)},
      {"polygon", [&Corners](TIECanvas& Canvas) { Canvas.Polygon(Corners); }, Grey(128)},
  };
  for (const TOrderCase& Case : Cases) {
    SCOPED_TRACE(Case.Shape);
    FillFrameBitmap(Bitmap, Side, Side, Grey(255));
    Draw(Case.Drawing);
    EXPECT_EQ(At(2, 10), Case.LeftSide);
    EXPECT_EQ(At(9, 10), Grey(128));
    EXPECT_EQ(At(1, 10), Grey(255));
    EXPECT_EQ(At(20, 10), Grey(255));
  }
}

TEST_F(GdiPlusCanvas, EllipseTooSmallForAWidePenIsWidenedAroundItsCorner) {
  Draw([](TIECanvas& Canvas) {
    Canvas.Pen().SetWidth(6);
    Canvas.Ellipse(10, 10, 11, 11);
  });
  // Drawn in 7, 7 - 13, 13 with the pen's width about it.
  EXPECT_EQ(At(10, 10), Grey(0));
  // Half the pen's width is 3, so the ink spans about 4 to 16. Around the unwidened box it would
  // start near 7 and leave this pixel white.
  EXPECT_EQ(At(6, 10), Grey(0));
  EXPECT_EQ(At(13, 10), Grey(0));
  EXPECT_EQ(At(10, 2), Grey(255));
  EXPECT_EQ(At(18, 10), Grey(255));
}

TEST_F(GdiPlusCanvas, RoundRectCornersAreLimitedToTheRectangle) {
  const auto Picture = [this](std::int32_t CornerWidth, std::int32_t CornerHeight) {
    FillFrameBitmap(Bitmap, Side, Side, Grey(255));
    // The corners are given in reverse, so the box of 18 by 14 also has to be put in order before
    // the limit is applied.
    Draw([=](TIECanvas& Canvas) { Canvas.RoundRect(20, 16, 2, 2, CornerWidth, CornerHeight); });
    std::wstring Pixels;
    for (std::int32_t Y = 0; Y < Side; ++Y) {
      // The drawing is black, grey and white, so one channel is enough to tell two pictures apart.
      for (std::int32_t X = 0; X < Side; ++X) Pixels += static_cast<wchar_t>(At(X, Y).r);
    }
    return Pixels;
  };
  const std::wstring Limited = Picture(18, 14);
  EXPECT_EQ(Picture(80, 60), Limited);
  // Corners one pixel smaller must give another picture; otherwise the equality above would hold
  // even if the corner size had no effect.
  EXPECT_NE(Picture(17, 13), Limited);
}

TEST_F(GdiPlusCanvas, ArcIsDrawnOnTheEllipseThroughBothCornersOfItsBox) {
  // The upper half of the ellipse at 2, 2 that is 18 pixels wide and high.
  Draw([](TIECanvas& Canvas) { Canvas.Arc(2, 2, 19, 19, 22, 10, 0, 10); });
  const auto Inked = [this](std::int32_t X, std::int32_t Y) { return At(X, Y) != Grey(255); };
  EXPECT_TRUE(Inked(11, 2));
  EXPECT_FALSE(Inked(11, 1));
  EXPECT_TRUE(Inked(2, 10) || Inked(2, 11));
  // The right edge lies at 2 + 18 = 20, one past the 19 given. Two rows are allowed because the
  // arc ends near the middle height, where rounding decides.
  EXPECT_TRUE(Inked(20, 10) || Inked(20, 11));
  for (std::int32_t Y = 0; Y < Side; ++Y) EXPECT_FALSE(Inked(21, Y)) << Y;
}

TEST_F(GdiPlusCanvas, TextIsTheSameWithAndWithoutGdiPlus) {
  const auto Picture = [this](bool UseGdiPlus) {
    FillFrameBitmap(Bitmap, Side, Side, Grey(255));
    TIECanvas Canvas(Bitmap.Canvas(), true, UseGdiPlus);
    Canvas.GetFont().SetName(L"Arial");
    Canvas.GetFont().SetHeight(-11);
    Canvas.GetFont().SetColor(clBlack);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.TextOut(1, 0, L"Ab");
    // The second text is drawn with a solid brush, so its background fill and its clipping to the
    // rectangle are compared too.
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(clYellow);
    Canvas.TextRect(TRect{2, 12, 14, 22}, 2, 10, L"Wq");
    std::wstring Pixels;
    for (std::int32_t Y = 0; Y < Side; ++Y) {
      // Red and blue together tell yellow from white, which have the same red. The largest value,
      // 255 × 256 + 255 = 65535, just fits a 16-bit wchar_t.
      for (std::int32_t X = 0; X < Side; ++X) Pixels += static_cast<wchar_t>(At(X, Y).r * 256 + At(X, Y).b);
    }
    return std::pair{Pixels, std::pair{Canvas.TextWidth(L"Ab"), Canvas.TextHeight(L"Ab")}};
  };
  const auto Through = Picture(true);
  EXPECT_EQ(Through, Picture(false));
  EXPECT_GT(Through.second.first, 0);
  // Guards against two blank pictures passing as equal.
  EXPECT_NE(Through.first, std::wstring(Side * Side, static_cast<wchar_t>(255 * 256 + 255)));
}

// The same drawings through GDI+ (true) and through the framework canvas
// (false), where both draw the same pixels.
class EitherCanvas : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // GDI+ is counted in for both parameter values, so the path taken depends on the constructor's
    // argument alone.
    GdiPlusAddRef();
    FillFrameBitmap(Bitmap, Side, Side, Grey(255));
  }
  void TearDown() override { GdiPlusRelease(); }

  void Draw(const std::function<void(TIECanvas&)>& Drawing) {
    TIECanvas Canvas(Bitmap.Canvas(), false, GetParam());
    // A failure here returns from Draw before anything is drawn, so a test cannot pass on the
    // wrong path.
    ASSERT_EQ(Canvas.UsesGdiPlus(), GetParam());
    Canvas.Pen().SetColor(clBlack);
    Canvas.Brush().SetColor(clGray);
    Drawing(Canvas);
  }
  TIEColorBGR At(std::int32_t X, std::int32_t Y) { return FramePixelAt(Bitmap, X, Y); }
  // Pixels not white in X0 <= X < X1, Y0 <= Y < Y1.
  std::int32_t Inked(std::int32_t X0, std::int32_t Y0, std::int32_t X1, std::int32_t Y1) {
    std::int32_t Count = 0;
    for (std::int32_t Y = Y0; Y < Y1; ++Y) {
      for (std::int32_t X = X0; X < X1; ++X) Count += At(X, Y) == Grey(255) ? 0 : 1;
    }
    return Count;
  }

  TBitmap Bitmap;
};

TEST_P(EitherCanvas, RectangleOutlinesAndFillsTheSameBox) {
  // The bottom-right corner comes first. The box still covers columns 2 to 11 and rows 3 to 9,
  // with 12 and 10 left out on both paths.
  Draw([](TIECanvas& Canvas) { Canvas.Rectangle(12, 10, 2, 3); });
  EXPECT_EQ(At(2, 3), Grey(0));
  EXPECT_EQ(At(11, 9), Grey(0));
  EXPECT_EQ(At(11, 5), Grey(0));
  EXPECT_EQ(At(6, 9), Grey(0));
  EXPECT_EQ(At(6, 6), Grey(128));
  EXPECT_EQ(At(12, 5), Grey(255));
  EXPECT_EQ(At(6, 10), Grey(255));
}

TEST_P(EitherCanvas, PolylineIsOpen) {
  Draw([](TIECanvas& Canvas) {
    const TPoint Corner[] = {{2, 2}, {16, 2}, {16, 12}};
    Canvas.Polyline(Corner);
  });
  EXPECT_EQ(At(9, 2), Grey(0));
  EXPECT_EQ(At(16, 7), Grey(0));
  // A closing edge from 16, 12 back to 2, 2, or a fill with the brush, would leave ink in this
  // area.
  EXPECT_EQ(Inked(0, 3, 15, Side), 0);
}

TEST_P(EitherCanvas, DrawLineLeavesTheCurrentPointWhichSetPenPosMoves) {
  Draw([](TIECanvas& Canvas) {
    Canvas.MoveTo(1, 1);
    Canvas.DrawLine(4, 5, 14, 5);
    // Starts from 1, 1, where MoveTo left the point, and so runs straight down column 1. Had
    // DrawLine moved the point, it would slant from 14, 5 and miss 1, 8.
    Canvas.LineTo(1, 15);
    Canvas.SetPenPos(TPoint{20, 20});
    Canvas.LineTo(20, 10);
  });
  EXPECT_EQ(At(4, 5), Grey(0));
  EXPECT_EQ(At(9, 5), Grey(0));
  EXPECT_EQ(At(3, 5), Grey(255));
  EXPECT_EQ(At(1, 8), Grey(0));
  EXPECT_EQ(At(20, 15), Grey(0));
  // SetPenPos must move without drawing: a line from 1, 15 to 20, 20 would cross these columns.
  EXPECT_EQ(Inked(15, 0, 19, Side), 0);
}

TEST_P(EitherCanvas, DashedPenLeavesGapsAlongTheLine) {
  Draw([](TIECanvas& Canvas) {
    Canvas.Pen().SetStyle(psDot);
    Canvas.DrawLine(0, 5, Side - 1, 5);
  });
  // The framework fills the gaps with the brush's colour, GDI+ leaves them.
  std::int32_t Pen = 0;
  // Counts black alone, because the gaps are grey on one path and white on the other. The bounds
  // are loose, so the two paths may differ in the length of their dots.
  for (std::int32_t X = 0; X < Side; ++X) Pen += At(X, 5) == Grey(0) ? 1 : 0;
  EXPECT_GT(Pen, 4);
  EXPECT_LT(Pen, Side - 4);
}

struct TArcCase {
  TPoint Start;
  TPoint End;
  // Whether the arc passes through the top-right, top-left, bottom-left
  // and bottom-right quarters of the circle.
  bool Quarters[4];
};

TEST_P(EitherCanvas, ArcRunsCounterClockwiseFromTheStartToTheEndPoint) {
  // Points right, up, left and down of the circle in 2, 2 - 19, 19.
  const TPoint Right{22, 10}, Up{10, 0}, Left{0, 10}, Down{10, 22};
  // Swapping the ends gives the other part of the circle: right to up passes the top-right
  // quarter, up to right the other three. An arc drawn clockwise would fail both.
  const TArcCase Cases[] = {
      {Right, Up, {true, false, false, false}},
      {Up, Right, {false, true, true, true}},
      {Left, Down, {false, false, true, false}},
      {Down, Up, {true, false, false, true}},
      {Up, Down, {false, true, true, false}},
      {Right, Left, {true, true, false, false}},
      // Both ends in one direction: the whole ellipse.
      {Right, Right, {true, true, true, true}},
  };
  for (const TArcCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Start.X << ", " << Case.Start.Y << " to " << Case.End.X << ", "
                                    << Case.End.Y);
    // The cases share one bitmap, so the previous arc has to be wiped before the next is counted.
    FillFrameBitmap(Bitmap, Side, Side, Grey(255));
    Draw([&Case](TIECanvas& Canvas) { Canvas.Arc(2, 2, 19, 19, Case.Start.X, Case.Start.Y, Case.End.X, Case.End.Y); });
    // Each quarter away from the axes, where neither end's rounding reaches.
    const std::int32_t Counts[] = {Inked(12, 0, Side, 9), Inked(0, 0, 9, 9), Inked(0, 12, 9, Side),
                                   Inked(12, 12, Side, Side)};
    for (int Quarter = 0; Quarter < 4; ++Quarter) {
      SCOPED_TRACE(Quarter);
      if (Case.Quarters[Quarter]) {
        EXPECT_GT(Counts[Quarter], 3);
      } else {
        EXPECT_EQ(Counts[Quarter], 0);
      }
    }
  }
}

// Bool() runs each test with false and with true. The names replace the default numbering in test
// output and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, EitherCanvas, testing::Bool(), [](const testing::TestParamInfo<bool>& Info) {
  return std::string(Info.param ? "ThroughGdiPlus" : "ThroughTheFramework");
});

}  // namespace

// Metafiles rasterized by the I/O component: sizes, the transparent
// background, the parameters, and failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "exceptions.h"
#include "formatregistry.h"
#include "graphicserrors.h"
#include "iebitmap.h"
#include "imagingio.h"
#include "ioparams.h"
#include "iosettings.h"
#include "metafile.h"
#include "testdata.h"
#include "testtempdir.h"

namespace {

// COLORREF channels are given red first, while the tests compare pixels as TIEColorBGR, blue
// first. This red is therefore expected as {40, 30, 200}.
constexpr COLORREF PaintedRed = RGB(200, 30, 40);
// The colour the rasterizer keys its alpha pass with.
constexpr COLORREF KeyColor = RGB(3, 2, 1);

// An enhanced metafile of 1000 x 500 screen pixels: its left half painted
// red but for a 10 x 10 square in the key colour at (100, 100), its right
// half untouched.
std::wstring MakeHalfPaintedEmf(const TTestTempDir& Dir) {
  // The file is recorded once for each test and its name handed back, so that a test can load it
  // as often as it needs.
  const std::wstring Name = Dir.File("half.emf");
  HDC Screen = GetDC(nullptr);
  const int DpiX = GetDeviceCaps(Screen, LOGPIXELSX), DpiY = GetDeviceCaps(Screen, LOGPIXELSY);
  ReleaseDC(nullptr, Screen);
  // An enhanced metafile's frame is given in hundredths of a millimetre, 2540 to the inch, so the
  // pixel size has to go through the screen's resolution. At 96 dpi, 1000 pixels become 26458
  // units and 500 become 13229.
  const RECT Frame{0, 0, MulDiv(1000, 2540, DpiX), MulDiv(500, 2540, DpiY)};
  // The description holds two strings and must end in two nulls. The second of these is the
  // literal's own terminator.
  HDC Recorder = CreateEnhMetaFileW(nullptr, Name.c_str(), &Frame, L"test\0half\0");
  EXPECT_NE(Recorder, nullptr);
  // FillRect leaves out the right and bottom edges: red covers columns 0 to 499, the key square
  // columns and rows 100 to 109. The tests probe both sides of these borders.
  const RECT Left{0, 0, 500, 500}, Key{100, 100, 110, 110};
  HBRUSH Red = CreateSolidBrush(PaintedRed), Keyed = CreateSolidBrush(KeyColor);
  FillRect(Recorder, &Left, Red);
  FillRect(Recorder, &Key, Keyed);
  DeleteObject(Red);
  DeleteObject(Keyed);
  // Closing the recording completes the file on disk. Deleting the handle it returns frees only
  // the memory side, so the file stays for the tests to load.
  DeleteEnhMetaFile(CloseEnhMetaFile(Recorder));
  return Name;
}

std::uint8_t AlphaAt(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
  return Bitmap.GetAlphaBitmap()->GetRow(Y)[X];
}

TIEColorBGR PixelAt(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y) { return Bitmap.GetPixelAsBGR(X, Y); }

// Both alpha values occur in the bitmap's alpha plane.
bool HasTransparentAndOpaque(TIEBitmap& Bitmap) {
  // Values between 0 and 255, as on smoothed edges, set neither flag. The result is true only if
  // both extremes were met somewhere.
  bool Transparent = false, Opaque = false;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const std::uint8_t* Row = Bitmap.GetAlphaBitmap()->GetRow(Y);
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      Transparent |= Row[X] == 0;
      Opaque |= Row[X] == 255;
    }
  }
  return Transparent && Opaque;
}

}  // namespace

TEST(MetafileRasterizing, OwnSizeWithTheUntouchedBackgroundTransparent) {
  TTestTempDir Dir;
  const std::wstring Name = MakeHalfPaintedEmf(Dir);
  TImagingIO IO(nullptr);
  // A resolution set beforehand must not survive the load: the parameters are expected to report
  // 300 afterwards, not 72.
  IO.Params().SetDpiX(72);
  std::int32_t Finished = 0;
  IO.OnFinishWork = [&](TObject*) { ++Finished; };
  IO.LoadImageFile(Name);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(Finished, 1);
  TIEBitmap& Bitmap = *IO.WorkingBitmap();
  EXPECT_EQ(Bitmap.GetWidth(), 1000);
  EXPECT_EQ(Bitmap.GetHeight(), 500);
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  ASSERT_TRUE(Bitmap.HasAlpha());
  EXPECT_EQ(PixelAt(Bitmap, 10, 10), (TIEColorBGR{40, 30, 200}));
  EXPECT_EQ(AlphaAt(Bitmap, 10, 10), 255);
  // Columns 499 and 500 are the last painted and the first untouched one, so an error of one pixel
  // in the scaling shows here.
  EXPECT_EQ(AlphaAt(Bitmap, 499, 499), 255);
  EXPECT_EQ(AlphaAt(Bitmap, 500, 0), 0);
  EXPECT_EQ(AlphaAt(Bitmap, 999, 499), 0);
  // Painted exactly in the key colour: transparent too.
  EXPECT_EQ(AlphaAt(Bitmap, 105, 105), 0);
  // Just past the key square, which ends at column 109: the red is opaque again.
  EXPECT_EQ(AlphaAt(Bitmap, 111, 105), 255);
  // With transparent pixels in it, the alpha plane must not be marked as wholly opaque.
  EXPECT_FALSE(Bitmap.GetAlphaBitmap()->Solid);
  const TIOParamsVals& Params = IO.Params();
  EXPECT_EQ(Params.FileType, ioEMF);
  EXPECT_EQ(Params.FileName, Name);
  EXPECT_EQ(Params.DpiX(), 300);
  EXPECT_EQ(Params.DpiY(), 300);
  EXPECT_EQ(Params.Width, 1000);
  EXPECT_EQ(Params.Height, 500);
  EXPECT_EQ(Params.BitsPerSample, 8);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
}

TEST(MetafileRasterizing, RequestedSizesKeepOrSetTheAspectRatio) {
  TTestTempDir Dir;
  const std::wstring Name = MakeHalfPaintedEmf(Dir);
  // A side of -1 is derived from the other by the picture's 1000 to 500 ratio: width 100 gives
  // height 50, height 100 gives width 200. Two given sides are taken as they are, even if they
  // distort, and two of -1 mean the picture's own size.
  struct TCase {
    std::int32_t Width, Height, WantWidth, WantHeight;
  };
  for (const TCase& Case :
       {TCase{100, -1, 100, 50}, TCase{-1, 100, 200, 100}, TCase{300, 40, 300, 40}, TCase{-1, -1, 1000, 500}}) {
    SCOPED_TRACE(testing::Message() << Case.Width << " x " << Case.Height);
    TImagingIO IO(nullptr);
    IO.LoadMetafileFile(Name, Case.Width, Case.Height, true);
    ASSERT_FALSE(IO.Aborting());
    TIEBitmap& Bitmap = *IO.WorkingBitmap();
    EXPECT_EQ(Bitmap.GetWidth(), Case.WantWidth);
    EXPECT_EQ(Bitmap.GetHeight(), Case.WantHeight);
    // The picture is scaled, not cut: its left half painted, its right half not.
    EXPECT_EQ(PixelAt(Bitmap, 1, Case.WantHeight - 1), (TIEColorBGR{40, 30, 200}));
    // The top right pixel lies in the unpainted half at every size of the table, so it must stay
    // transparent.
    EXPECT_EQ(AlphaAt(Bitmap, Case.WantWidth - 1, 0), 0);
  }
}

TEST(MetafileRasterizing, NoSideExceedsTheSizeLimit) {
  TTestTempDir Dir;
  const std::wstring Name = MakeHalfPaintedEmf(Dir);
  // The limit is a global that other tests share, hence the reset at the end. The loop uses EXPECT
  // and not ASSERT, since a failed ASSERT would return before that reset.
  IEMetafileSizeLimit = 400;
  struct TCase {
    std::int32_t Width, Height, WantWidth, WantHeight;
  };
  // Both sides shrink by one factor until the longer one fits in 400: 1000 x 2000 is scaled by 0.2
  // to 200 x 400. For the height of 100000000 the derived width is 200000000, with 100000000 *
  // 1000 as the product on the way, and the limit then gives 400 x 200.
  for (const TCase& Case : {TCase{-1, -1, 400, 200}, TCase{1000, 2000, 200, 400}, TCase{900, 900, 400, 400},
                            // A side scaled below a pixel keeps one; a derived side
                            // whose product passes 32 bits is still right.
                            TCase{100000, 1, 400, 1}, TCase{-1, 100000000, 400, 200}}) {
    TImagingIO IO(nullptr);
    IO.LoadMetafileFile(Name, Case.Width, Case.Height, false);
    EXPECT_FALSE(IO.Aborting());
    EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), Case.WantWidth) << Case.Width << " x " << Case.Height;
    EXPECT_EQ(IO.WorkingBitmap()->GetHeight(), Case.WantHeight) << Case.Width << " x " << Case.Height;
  }
  IEMetafileSizeLimit = IEDefaultMetafileSizeLimit;
}

TEST(MetafileRasterizing, WithoutAlphaTheBackgroundShows) {
  TTestTempDir Dir;
  const std::wstring Name = MakeHalfPaintedEmf(Dir);
  TImagingIO IO(nullptr);
  IO.SetBackground(RGB(0, 255, 0));
  // The alpha bitmap is asked for before the load, so that HasAlpha being false afterwards is the
  // work of the load and not just the state of an untouched bitmap.
  IO.WorkingBitmap()->GetAlphaBitmap();
  IO.LoadMetafileFile(Name, 100, -1, false);
  ASSERT_FALSE(IO.Aborting());
  TIEBitmap& Bitmap = *IO.WorkingBitmap();
  EXPECT_FALSE(Bitmap.HasAlpha());
  // Column 99 lies in the untouched right half of the 100 x 50 result and so shows the component's
  // green background.
  EXPECT_EQ(PixelAt(Bitmap, 99, 0), (TIEColorBGR{0, 255, 0}));
  EXPECT_EQ(PixelAt(Bitmap, 0, 0), (TIEColorBGR{40, 30, 200}));
}

TEST(MetafileRasterizing, ZeroSizeDoesNothingAndABadFileRaises) {
  TTestTempDir Dir;
  const std::wstring Name = MakeHalfPaintedEmf(Dir);
  TImagingIO IO(nullptr);
  // A size, format and file type that no metafile load would leave behind: if they are still there
  // afterwards, the call changed nothing.
  IO.WorkingBitmap()->AllocatePixels(7, 3, ie8g);
  IO.Params().FileType = ioPNG;
  std::int32_t Finished = 0;
  IO.OnFinishWork = [&](TObject*) { ++Finished; };
  // A zero side counts as nothing to do, not as an error: Aborting stays false, yet the finish
  // event still fires.
  IO.LoadMetafileFile(Name, 0, 100, true);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(Finished, 1);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 7);
  EXPECT_EQ(IO.WorkingBitmap()->GetPixelFormat(), ie8g);
  EXPECT_EQ(IO.Params().FileType, ioPNG);

  const std::wstring NotAMetafile = Dir.File("text.wmf", "this is no picture at all, only words");
  // Text that is no metafile raises and also sets Aborting. The finish event fires on this path
  // too, which makes the count 2, and the earlier bitmap is kept.
  EXPECT_THROW(IO.LoadMetafileFile(NotAMetafile, -1, -1, true), EInvalidGraphic);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(Finished, 2);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 7);
  // A missing file raises a different exception from an unreadable one, so callers can tell the
  // two apart.
  EXPECT_THROW(IO.LoadImageFile(Dir.File("missing.emf")), EFOpenError);
  EXPECT_TRUE(IO.Aborting());
}

TEST(MetafileRasterizing, PublicWindowsAndEnhancedMetafiles) {
  struct TCase {
    const char* File;
    std::int32_t FileType;
  };
  for (const TCase& Case : {TCase{"drawing.wmf", ioWMF}, TCase{"drawing.emf", ioEMF}}) {
    SCOPED_TRACE(Case.File);
    const std::wstring Name = TestDataPath("pillow-images", Case.File);
    TMetafile Metafile;
    Metafile.LoadFromFile(Name);
    // The metafile is loaded directly as well, which gives the kind and the size that the
    // component's result is compared with.
    EXPECT_EQ(Metafile.Enhanced(), Case.FileType == ioEMF);
    ASSERT_GT(Metafile.Width(), 0);
    ASSERT_GT(Metafile.Height(), 0);
    TImagingIO IO(nullptr);
    IO.LoadImageFile(Name);
    ASSERT_FALSE(IO.Aborting());
    EXPECT_EQ(IO.Params().FileType, Case.FileType);
    TIEBitmap& Bitmap = *IO.WorkingBitmap();
    EXPECT_EQ(Bitmap.GetWidth(), Metafile.Width());
    EXPECT_EQ(Bitmap.GetHeight(), Metafile.Height());
    ASSERT_TRUE(Bitmap.HasAlpha());
    EXPECT_TRUE(HasTransparentAndOpaque(Bitmap));
    // Both draw a disc that fills their box: it is not cut at an edge.
    std::int32_t Left = Bitmap.GetWidth(), Right = -1, Top = Bitmap.GetHeight(), Bottom = -1;
    // The box starts inverted, with Left at the width and Right at -1, so the first visible pixel
    // sets all four sides.
    for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
        if (AlphaAt(Bitmap, X, Y) == 0) continue;
        Left = std::min(Left, X);
        Right = std::max(Right, X);
        Top = std::min(Top, Y);
        Bottom = std::max(Bottom, Y);
      }
    }
    // Opposite margins may differ by 3 pixels at most. In a picture 100 wide with visible columns
    // 2 to 96, the margins are 2 and 3.
    EXPECT_NEAR(Left, Bitmap.GetWidth() - 1 - Right, 3);
    EXPECT_NEAR(Top, Bitmap.GetHeight() - 1 - Bottom, 3);
    EXPECT_GT(Right - Left, Bitmap.GetWidth() * 9 / 10);
  }
}

TEST(MetafileRasterizing, PictureWithoutAreaFailsWhereASideWouldBeDerivedFromIt) {
  TTestTempDir Dir;
  TMetafile Metafile;
  Metafile.LoadFromFile(MakeHalfPaintedEmf(Dir));
  // Deriving the width from a height of 100 would divide by this zero, so the call must fail. It
  // reports that through Aborting, without an exception.
  Metafile.SetHeight(0);
  TImagingIO IO(nullptr);
  IO.RasterizeMetafile(Metafile, -1, 100, true);
  EXPECT_TRUE(IO.Aborting());
  Metafile.SetHeight(500);
  Metafile.SetWidth(0);
  IO.RasterizeMetafile(Metafile, 100, -1, true);
  EXPECT_TRUE(IO.Aborting());
  // The picture's own size has no area either, as its width is still 0.
  IO.RasterizeMetafile(Metafile, -1, -1, true);
  EXPECT_TRUE(IO.Aborting());
  // With both sides given nothing is derived from the picture, so the zero width does no harm. The
  // success also clears the Aborting left by the calls before.
  IO.RasterizeMetafile(Metafile, 30, 20, true);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 30);
}

TEST(MetafileRasterizing, NamesOutsideTheCodePageLoad) {
  TTestTempDir Dir;
  const std::wstring Made = MakeHalfPaintedEmf(Dir);
  // Adding 1 keeps the separator on the folder part. The Greek letters of the new name are missing
  // from many ANSI code pages, so the load has to use the wide name throughout.
  const std::wstring Name = Made.substr(0, Made.find_last_of(L"\\/") + 1) + L"\u03bc\u03b5\u03c4\u03b1.emf";
  ASSERT_TRUE(CopyFileW(Made.c_str(), Name.c_str(), FALSE));
  TImagingIO IO(nullptr);
  IO.LoadImageFile(Name);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 1000);
  DeleteFileW(Name.c_str());
}

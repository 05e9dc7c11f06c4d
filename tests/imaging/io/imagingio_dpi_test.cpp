// Square pixels after a load: the adjustment itself, its free-bitmap form and
// the load routes that run it when AutoAdjustDPI is on.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "fakecodecs.h"
#include "formatregistry.h"
#include "formatregistryscope.h"
#include "iebitmap.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "testtempdir.h"

namespace {

// Value of ie8g pixel (X, Y) of the test images: every pixel differs.
std::uint8_t Shade(std::int32_t X, std::int32_t Y) { return static_cast<std::uint8_t>(10 * Y + X); }

// Writes one byte per pixel, so Format must be an 8-bit one: ie8g stores the value as a grey, ie8p
// as a palette index. Values repeat once a row is wider than 10 pixels and wrap past 255, so the
// large images here serve for size checks only.
void FillShades(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat Format) {
  Bitmap.AllocatePixels(Width, Height, Format);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) Bitmap.GetRow(Y)[X] = Shade(X, Y);
  }
}

// Filled by position in the tables below: pixel size first, then the horizontal and vertical
// resolution.
struct TGivenImage {
  std::int32_t Width, Height, DpiX, DpiY;
};

// Puts IO in the state a finished load would leave: pixels in the working bitmap, and size and
// resolution in the parameters. The size has to be set by hand because filling the bitmap directly
// passes no loader that would do it.
void GiveImage(TImagingIO& IO, const TGivenImage& Image, TIEBitmapPixelFormat Format = ie8g) {
  FillShades(*IO.WorkingBitmap(), Image.Width, Image.Height, Format);
  IO.Params().Width = Image.Width;
  IO.Params().Height = Image.Height;
  IO.Params().SetDpiX(Image.DpiX);
  IO.Params().SetDpiY(Image.DpiY);
}

TEST(AdjustDpiToSquarePixels, SmallerSideIsScaledToTheResolutionOfTheOther) {
  // The larger side keeps its pixels and its resolution, and the other side is scaled. With Width
  // > Height the new height is Trunc(Height * DpiX / DpiY) and both resolutions become DpiX;
  // otherwise the new width is Trunc(Width * DpiY / DpiX) and both become DpiY. A result below 1
  // is raised to 1.
  const struct {
    TGivenImage Given;
    std::int32_t Width, Height, Dpi;
  } Cases[] = {
      {{200, 100, 300, 100}, 200, 300, 300},  // landscape: the height grows by 300 / 100
      {{100, 200, 200, 100}, 50, 200, 100},   // portrait: the width shrinks by 100 / 200
      {{100, 100, 100, 300}, 300, 100, 300},  // square counts as portrait
      {{7, 3, 100, 200}, 7, 1, 100},          // Trunc(1.5)
      {{500, 10, 1, 1000}, 500, 1, 1},        // 0.01 of a row is still one row
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Given.Width) + "x" + std::to_string(Case.Given.Height));
    TImagingIO IO(nullptr);
    GiveImage(IO, Case.Given);
    IO.AdjustDpiToSquarePixels();
    EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), Case.Width);
    EXPECT_EQ(IO.WorkingBitmap()->GetHeight(), Case.Height);
    EXPECT_EQ(IO.WorkingBitmap()->GetPixelFormat(), ie8g);
    EXPECT_EQ(IO.Params().Width, Case.Width);
    EXPECT_EQ(IO.Params().Height, Case.Height);
    EXPECT_EQ(IO.Params().DpiX(), Case.Dpi);
    EXPECT_EQ(IO.Params().DpiY(), Case.Dpi);
    // A later save writes the EXIF resolution: it must describe the square pixels too.
    EXPECT_EQ(IO.Params().ExifXResolution(), Case.Dpi);
    EXPECT_EQ(IO.Params().ExifYResolution(), Case.Dpi);
  }
}

TEST(AdjustDpiToSquarePixels, SquareMissingOrHostileResolutionsLeaveTheImageAlone) {
  constexpr std::int32_t Huge = std::numeric_limits<std::int32_t>::max();
  // An equal pair needs no scaling, and a zero or negative value gives no usable ratio. All cases
  // are 20 x 10, so the checks in the loop can use fixed numbers.
  const TGivenImage Cases[] = {
      {20, 10, 300, 300},
      {20, 10, 0, 300},
      {20, 10, 300, 0},
      {20, 10, -300, 100},
      // Would be 20 x 2147483647: refused by the image limits, not allocated.
      {20, 10, Huge, 10},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.DpiX) + " x " + std::to_string(Case.DpiY));
    TImagingIO IO(nullptr);
    GiveImage(IO, Case);
    IO.AdjustDpiToSquarePixels();
    EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 20);
    EXPECT_EQ(IO.WorkingBitmap()->GetHeight(), 10);
    EXPECT_EQ(IO.WorkingBitmap()->GetPixel8(13, 7), Shade(13, 7));
    // The resolutions must stay as given too: equalising them without resampling would make the
    // parameters describe pixels that don't exist.
    EXPECT_EQ(IO.Params().DpiX(), Case.DpiX);
    EXPECT_EQ(IO.Params().DpiY(), Case.DpiY);
  }
  // A bitmap without pixels has nothing to scale, even though 300 x 100 dpi would otherwise call
  // for it; the parameters stay unchanged.
  TImagingIO Empty(nullptr);
  Empty.Params().SetDpiX(300);
  Empty.Params().SetDpiY(100);
  Empty.AdjustDpiToSquarePixels();
  EXPECT_EQ(Empty.WorkingBitmap()->GetWidth(), 0);
  EXPECT_EQ(Empty.Params().DpiY(), 100);
}

TEST(AdjustDpiToSquarePixels, NearestRepeatsRowsAndKeepsFormatAndPalette) {
  TImagingIO IO(nullptr);
  GiveImage(IO, {4, 2, 200, 100}, ie8p);
  // Entry 11 is Shade(1, 1), an index the image really uses.
  IO.WorkingBitmap()->SetPaletteColor(11, TIEColorBGR{1, 2, 3});
  IO.AdjustDpiToSquarePixels();
  TIEBitmap& Result = *IO.WorkingBitmap();
  // Fatal on failure, because the loop below reads four rows. The height comes from 2 * 200 / 100
  // = 4.
  ASSERT_EQ(Result.GetHeight(), 4);
  EXPECT_EQ(Result.GetPixelFormat(), ie8p);
  EXPECT_EQ(Result.GetPaletteColor(11), (TIEColorBGR{1, 2, 3}));
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    // Rows 0 and 1 repeat source row 0, rows 2 and 3 source row 1. The raw bytes are compared, so
    // this shows that palette indices are copied and not mixed.
    for (std::int32_t X = 0; X < 4; ++X) EXPECT_EQ(Result.GetRow(Y)[X], Shade(X, Y / 2)) << X << "," << Y;
  }
}

TEST(AdjustDpiToSquarePixels, FilteredGivesRGBAndAlphaFollowsNearest) {
  for (const bool Filtered : {false, true}) {
    SCOPED_TRACE(Filtered ? "filtered" : "nearest");
    TImagingIO IO(nullptr);
    IO.SetFilteredAdjustDPI(Filtered);
    GiveImage(IO, {6, 3, 100, 200}, ie8p);
    TIEBitmap& Alpha = *IO.WorkingBitmap()->GetAlphaBitmap();
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      // The column term peaks at 200 and the row adds at most 2, so the sum fits a byte and its
      // remainder modulo 40 tells which source row a value came from.
      for (std::int32_t X = 0; X < 6; ++X) Alpha.GetRow(Y)[X] = static_cast<std::uint8_t>(40 * X + Y);
    }
    IO.AdjustDpiToSquarePixels();
    // 6 x 3 at 100 x 200 dpi: the width is the larger side, so the height halves to 1 (Trunc(1.5)).
    TIEBitmap& Result = *IO.WorkingBitmap();
    EXPECT_EQ(Result.GetPixelFormat(), Filtered ? ie24RGB : ie8p);
    ASSERT_TRUE(Result.HasAlpha());
    TIEBitmap& NewAlpha = *Result.GetAlphaBitmap();
    ASSERT_EQ(NewAlpha.GetWidth(), 6);
    ASSERT_EQ(NewAlpha.GetHeight(), 1);
    // No row term is left, so source row 0 was taken as it is in both modes. An average of the
    // three rows would give 40 * X + 1.
    for (std::int32_t X = 0; X < 6; ++X) EXPECT_EQ(NewAlpha.GetRow(0)[X], 40 * X) << X;
  }
}

// The returned pointer decides ownership: the same pointer means nothing was made, any other is a
// new bitmap that the caller must delete. Callers therefore have to compare it with their source
// before freeing it.
TEST(AdjustBitmapDpi, SameObjectWhenNothingChangesElseANewBitmapWithoutAlpha) {
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  FillShades(Bitmap, 8, 4, ie8g);
  Bitmap.GetAlphaBitmap();
  Params.SetDpiX(150);
  Params.SetDpiY(150);
  EXPECT_EQ(AdjustBitmapDpi(&Bitmap, Params, false), &Bitmap);
  EXPECT_EQ(AdjustBitmapDpi(nullptr, Params, false), nullptr);

  for (const bool Filtered : {false, true}) {
    SCOPED_TRACE(Filtered ? "filtered" : "nearest");
    FillShades(Bitmap, 8, 4, ie8g);
    // Has to be set in each round, since the call writes the adjusted resolution back into Params:
    // after the first round both values are 300 and the second would find nothing to do.
    Params.SetDpiX(300);
    Params.SetDpiY(150);
    std::unique_ptr<TIEBitmap> Result(AdjustBitmapDpi(&Bitmap, Params, Filtered));
    ASSERT_NE(Result.get(), &Bitmap);
    EXPECT_EQ(Result->GetWidth(), 8);
    EXPECT_EQ(Result->GetHeight(), 8);
    EXPECT_EQ(Result->GetPixelFormat(), Filtered ? ie24RGB : ie8g);
    EXPECT_FALSE(Result->HasAlpha());
    EXPECT_EQ(Params.DpiY(), 300);
    EXPECT_EQ(Params.ExifYResolution(), 300);
    // The test never sets this field, so the 8 (4 * 300 / 150) comes from the call itself.
    EXPECT_EQ(Params.Height, 8);
    // The source stays the caller's, untouched in size.
    EXPECT_EQ(Bitmap.GetHeight(), 4);
  }
}

// The plug-in format of these tests: a 4 x 2 ie8g image at 200 x 100 dpi.
constexpr std::int32_t DpiPluginType = 301;

// Serves both as the plug-in's read hook and, through a lambda, as a codec's reader. It gives the
// same picture whatever the byte read or the last flag, so differences between the routes can only
// come from the code around it.
void ReadPluginImage(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress&, bool) {
  std::uint8_t Byte = 0;
  Stream.Read(&Byte, 1);
  FillShades(Bitmap, 4, 2, ie8g);
  Params.Width = 4;
  Params.Height = 2;
  Params.SetDpiX(200);
  Params.SetDpiY(100);
}

TEST(AdjustDpiToSquarePixels, EveryLoadRouteAdjustsOnlyWhenAutoAdjustDPIIsOn) {
  TFormatRegistryScope Registry;
  auto Row = std::make_unique<TIEFileFormatInfo>();
  Row->FileType = DpiPluginType;
  Row->Description = L"Plug-in";
  Row->Extensions = L"SQP";
  Row->ReadHook = ReadPluginImage;
  RegisterFormatInfo(std::move(Row));
  TIECodec Codec;
  // The codec signature has an extra mask parameter, which is dropped here; the rest is passed on.
  Codec.Read = [](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                  std::unique_ptr<TIEMask>&) { ReadPluginImage(Stream, Bitmap, Params, Progress, ParamsOnly); };
  TScopedCodec ScopedCodec(FakeTypeA, Codec);
  TTestTempDir Dir;
  // The extension matches the registered SQP, which ties the file to the plug-in row when no type
  // is given.
  const std::wstring PluginFile = Dir.File("image.sqp", "\x01");

  // A JPEG of 8 x 4 pixels at 300 x 150 dpi, made by the component itself.
  TMemoryStream Jpeg;
  {
    TImagingIO Writer(nullptr);
    Writer.WorkingBitmap()->AllocatePixels(8, 4, ie24RGB);
    Writer.WorkingBitmap()->FillAll(90);
    Writer.Params().SetDpiX(300);
    Writer.Params().SetDpiY(150);
    Writer.SaveJpegStream(Jpeg);
  }
  const std::wstring JpegFile = Dir.File(
      "image.jpg", std::string(static_cast<const char*>(Jpeg.Memory()), static_cast<std::size_t>(Jpeg.Size())));

  // Width, Height and Dpi are the adjusted values. Both sources are wider than high with DpiX
  // twice DpiY, so the stored height and DpiY are half of these: 8 x 4 at 300 x 150 becomes 8 x 8
  // at 300. A new route needs the same proportions, or the halving in the loop fails.
  const struct {
    const char* Name;
    std::function<void(TImagingIO&)> Load;
    std::int32_t Width, Height, Dpi;
  } Routes[] = {
      {"JPEG file", [&](TImagingIO& IO) { IO.LoadJpegFile(JpegFile); }, 8, 8, 300},
      {"JPEG stream",
       [&](TImagingIO& IO) {
         // The stream is shared by both rounds and was last left behind the written data, so each
         // load must rewind it.
         Jpeg.SetPosition(0);
         IO.LoadJpegStream(Jpeg);
       },
       8, 8, 300},
      {"codec table",
       [](TImagingIO& IO) {
         auto Stream = OneByteStream(1);
         IO.LoadCodecStream(FakeTypeA, *Stream);
       },
       4, 4, 200},
      {"plug-in file", [&](TImagingIO& IO) { IO.LoadImageFile(PluginFile); }, 4, 4, 200},
      {"plug-in file by type", [&](TImagingIO& IO) { IO.LoadImageFileAs(PluginFile, DpiPluginType); }, 4, 4, 200},
      {"plug-in stream",
       [](TImagingIO& IO) {
         auto Stream = OneByteStream(1);
         IO.LoadImageStreamAs(*Stream, DpiPluginType);
       },
       4, 4, 200},
  };
  for (const auto& Route : Routes) {
    // The round with the option off proves that the image really arrives with unequal resolutions
    // and that the loader leaves them alone.
    for (const bool AutoAdjust : {false, true}) {
      SCOPED_TRACE(std::string(Route.Name) + (AutoAdjust ? " adjusted" : " as stored"));
      TImagingIO IO(nullptr);
      IO.SetAutoAdjustDPI(AutoAdjust);
      Route.Load(IO);
      ASSERT_FALSE(IO.Aborting());
      // The same in both rounds, because the width is the larger side and is never scaled here.
      EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), Route.Width);
      EXPECT_EQ(IO.WorkingBitmap()->GetHeight(), AutoAdjust ? Route.Height : Route.Height / 2);
      EXPECT_EQ(IO.Params().DpiY(), AutoAdjust ? Route.Dpi : Route.Dpi / 2);
    }
  }
}

}  // namespace

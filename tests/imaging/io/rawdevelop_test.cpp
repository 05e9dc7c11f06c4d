#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bitmaphash.h"
#include "exceptions.h"
#include "iebitmap.h"
#include "ieraw_develop.h"
#include "ieraw_rowstages.h"

namespace {

// Red, green, green, blue: red at even rows and columns, blue at odd ones.
constexpr std::uint32_t RggbPattern = 0x94949494;

// A context whose image is Height x Width pixels, all zero.
TCameraRawContext SensorImage(std::int32_t Height, std::int32_t Width, std::uint32_t Filters, std::int32_t Colors) {
  TCameraRawContext Context;
  Context.Height = Height;
  Context.Width = Width;
  Context.Filters = Filters;
  Context.Colors = Colors;
  Context.AllocateImage();
  return Context;
}

// A 4 x 4 RGGB image whose samples are Red, Green and Blue by colour.
TCameraRawContext FlatBayer(std::uint16_t Red, std::uint16_t Green, std::uint16_t Blue) {
  TCameraRawContext Context = SensorImage(4, 4, RggbPattern, 3);
  const std::uint16_t ByColor[3] = {Red, Green, Blue};
  for (std::int32_t Row = 0; Row < 4; ++Row) {
    for (std::int32_t Column = 0; Column < 4; ++Column) {
      Context.StoreSample(Row, Column, ByColor[Context.PatternColor(Row, Column)]);
    }
  }
  return Context;
}

std::uint16_t SampleAt(TCameraRawContext& Context, std::int32_t Row, std::int32_t Column) {
  return CameraRawPixel(Context, Row, Column)[static_cast<std::size_t>(Context.PatternColor(Row, Column))];
}

// The white patch of the camera balance, Red, Green and Blue by colour.
void SetWhiteSample(TCameraRawContext& Context, std::uint16_t Red, std::uint16_t Green, std::uint16_t Blue) {
  const std::uint16_t ByColor[3] = {Red, Green, Blue};
  for (std::int32_t Row = 0; Row < 8; ++Row) {
    for (std::int32_t Column = 0; Column < 8; ++Column) {
      Context.WhiteSample[Row][Column] = ByColor[Context.PatternColor(Row, Column)];
    }
  }
}

std::vector<std::uint8_t> RowBytes(TIEBitmap& Bitmap, std::int32_t Row) {
  const std::uint8_t* Data = Bitmap.GetRow(Row);
  return {Data, Data + Bitmap.GetWidth() * Bitmap.GetBitCount() / 8};
}

std::vector<std::uint16_t> RowWords(TIEBitmap& Bitmap, std::int32_t Row) {
  std::vector<std::uint16_t> Words(static_cast<std::size_t>(Bitmap.GetWidth()) * 3);
  std::memcpy(Words.data(), Bitmap.GetRow(Row), Words.size() * 2);
  return Words;
}

// The message of the Exception that Action raises; empty when it raises none.
template <typename TAction>
std::string RaisedMessage(TAction Action) {
  try {
    Action();
  } catch (const Exception& E) {
    return E.Message();
  }
  return {};
}

}  // namespace

TEST(CameraRawWhiteBalance, SubtractsBlackAndScalesByFixedAutomaticAndCameraMultipliers) {
  // Black 10 and white 1000 leave a white level of 990. The flat image has
  // red 110, green 210 and blue 60 (100, 200 and 50 above black); the
  // automatic cases change four samples: a red one near saturation (skipped
  // by the averages), a green one below black (counted as 0), a blue one of
  // 0 (skipped, and kept at 0).
  struct TBalanceCase {
    const char* Name;
    bool Auto;
    bool Camera;
    float CameraRed;
    float CameraBlue;
    bool UseMatrix;
    bool WhitePatch;
    float Expected[3];
  };
  const TBalanceCase Cases[] = {
      // Fixed multipliers 2, 1, 1.5, with the red and blue factors 0.5 and 2
      // unless a matrix takes them.
      {"fixed", false, false, 0.0f, 0.0f, false, false, {1.0f, 1.0f, 3.0f}},
      {"fixed with a matrix", false, false, 0.0f, 0.0f, true, false, {2.0f, 1.0f, 1.5f}},
      // Averages 100, 175 (seven 200 and one 0) and 50.
      {"automatic", true, false, 0.0f, 0.0f, true, false, {1.75f, 1.0f, 3.5f}},
      {"camera balance not to be used", false, true, -1.0f, 0.0f, true, false, {1.75f, 1.0f, 3.5f}},
      // The white patch averages 400, 800 and 200 above black.
      {"camera white patch", false, true, 1.5f, 1.25f, true, true, {2.0f, 1.0f, 4.0f}},
      {"camera multipliers", false, true, 1.5f, 1.25f, true, false, {1.5f, 1.0f, 1.25f}},
      {"camera without multipliers", false, true, 0.0f, 1.25f, true, false, {2.0f, 1.0f, 1.5f}},
      // A damaged file's multiplier scales red far past white.
      {"camera multiplier past white", false, true, 4e9f, 1.0f, true, false, {4e9f, 1.0f, 1.0f}},
  };
  for (const TBalanceCase& Case : Cases) {
    TCameraRawContext Context = FlatBayer(110, 210, 60);
    if (Case.Auto || Case.CameraRed == -1.0f) {
      Context.StoreSample(0, 0, 990);
      Context.StoreSample(0, 1, 5);
      Context.StoreSample(1, 1, 0);
    }
    if (Case.WhitePatch) SetWhiteSample(Context, 410, 810, 210);
    Context.BlackLevel = 10;
    Context.WhiteLevel = 1000;
    Context.Multipliers[0] = 2.0f;
    Context.Multipliers[2] = 1.5f;
    Context.RedScale = 0.5f;
    Context.BlueScale = 2.0f;
    Context.AutoBalance = Case.Auto;
    Context.CameraBalance = Case.Camera;
    Context.CameraRed = Case.CameraRed;
    Context.CameraBlue = Case.CameraBlue;
    Context.UseMatrix = Case.UseMatrix;
    apply_white_balance(Context);
    EXPECT_EQ(Context.WhiteLevel, 990) << Case.Name;
    for (std::size_t Color = 0; Color < 3; ++Color) {
      EXPECT_FLOAT_EQ(Context.Multipliers[Color], Case.Expected[Color]) << Case.Name << " colour " << Color;
    }
    // Trunc((sample - black) x multiplier) within 0..990.
    const auto Scaled = [](float Value) { return static_cast<std::uint16_t>(std::min(Value, 990.0f)); };
    EXPECT_EQ(SampleAt(Context, 2, 2), Scaled(100 * Case.Expected[0])) << Case.Name;
    EXPECT_EQ(SampleAt(Context, 2, 1), Scaled(200 * Case.Expected[1])) << Case.Name;
    EXPECT_EQ(SampleAt(Context, 3, 3), Scaled(50 * Case.Expected[2])) << Case.Name;
    if (Case.Auto) {
      EXPECT_EQ(SampleAt(Context, 0, 0), 990) << Case.Name;
      EXPECT_EQ(SampleAt(Context, 0, 1), 0) << Case.Name;
      EXPECT_EQ(SampleAt(Context, 1, 1), 0) << Case.Name;
    }
  }
}

TEST(CameraRawWhiteBalance, AColourWithoutCountedSamplesGetsAFiniteMultiplier) {
  // Every blue sample near saturation: no blue average. Blue stays unscaled.
  TCameraRawContext Saturated = FlatBayer(110, 210, 995);
  Saturated.BlackLevel = 10;
  Saturated.WhiteLevel = 1000;
  Saturated.AutoBalance = true;
  apply_white_balance(Saturated);
  EXPECT_FLOAT_EQ(Saturated.Multipliers[0], 2.0f);
  EXPECT_FLOAT_EQ(Saturated.Multipliers[1], 1.0f);
  EXPECT_FLOAT_EQ(Saturated.Multipliers[2], 1.0f);
  EXPECT_EQ(SampleAt(Saturated, 1, 1), 985);

  // A picture at the black level: every average is 0.
  TCameraRawContext Black = FlatBayer(10, 10, 10);
  Black.BlackLevel = 10;
  Black.AutoBalance = true;
  apply_white_balance(Black);
  for (float Multiplier : Black.Multipliers) EXPECT_TRUE(std::isfinite(Multiplier));
  EXPECT_EQ(SampleAt(Black, 0, 0), 0);

  // Four colours on a pattern of three: colour 3 never occurs in the white
  // patch, so the patch is not used and the fixed multipliers stay.
  TCameraRawContext Uncounted = FlatBayer(110, 210, 60);
  Uncounted.Colors = 4;
  SetWhiteSample(Uncounted, 410, 810, 210);
  Uncounted.CameraBalance = true;
  apply_white_balance(Uncounted);
  for (float Multiplier : Uncounted.Multipliers) EXPECT_FLOAT_EQ(Multiplier, 1.0f);
}

TEST(CameraRawInterpolation, BilinearFillsTheMissingColoursOfInnerPixels) {
  const std::uint16_t Sensor[4][4] = {{10, 21, 33, 47}, {52, 64, 75, 89}, {91, 103, 118, 120}, {133, 141, 157, 169}};
  TCameraRawContext Context = SensorImage(4, 4, RggbPattern, 3);
  for (std::int32_t Row = 0; Row < 4; ++Row) {
    for (std::int32_t Column = 0; Column < 4; ++Column) Context.StoreSample(Row, Column, Sensor[Row][Column]);
  }
  vng_interpolate(Context);
  // Sides weigh 2 and corners 1, and the sums are divided by each colour's
  // weight: on a blue pixel red is the mean of the four corners and green of
  // the four sides, on a green one red and blue the means of two sides.
  const struct {
    std::int32_t Row;
    std::int32_t Column;
    TCameraRawPixel Expected;
  } Pixels[] = {
      {1, 1, {63, 62, 64, 0}},    {1, 2, {75, 75, 76, 0}}, {2, 1, {104, 103, 102, 0}},
      {2, 2, {118, 113, 115, 0}}, {0, 0, {10, 0, 0, 0}},   {3, 3, {0, 0, 169, 0}},
  };
  for (const auto& Pixel : Pixels) {
    EXPECT_EQ(CameraRawPixel(Context, Pixel.Row, Pixel.Column), Pixel.Expected) << Pixel.Row << ", " << Pixel.Column;
  }

  // Four colours on a pattern that has three: colour 3 has no neighbour to
  // weigh, and stays as it was.
  TCameraRawContext Uncounted = SensorImage(4, 4, RggbPattern, 4);
  for (std::int32_t Row = 0; Row < 4; ++Row) {
    for (std::int32_t Column = 0; Column < 4; ++Column) Uncounted.StoreSample(Row, Column, Sensor[Row][Column]);
  }
  vng_interpolate(Uncounted);
  EXPECT_EQ(CameraRawPixel(Uncounted, 1, 1), (TCameraRawPixel{63, 62, 64, 0}));
}

TEST(CameraRawColorConversion, MatrixCmyMergedGreensAndGreyWithBrightnessHistogram) {
  struct TConversionCase {
    const char* Name;
    std::int32_t Colors;
    bool UseMatrix;
    bool IsCmy;
    bool DocumentMode;
    TCameraRawPixel Pixel;
    TCameraRawPixel Expected;
  };
  // The pixel at (0, 0) of a pattern whose colour there is 2.
  const TConversionCase Cases[] = {
      // (100 + 0.5 x 200, 200, 0.25 x 100 + 2 x 300 - 0.5 x 400); brightness
      // sqrt(200² + 200² + 425²) / 2 = 255.3.
      {"matrix", 4, true, false, false, {100, 200, 300, 400}, {200, 200, 425, 255}},
      // An output above white is limited to white (16384), a negative one to 0.
      {"matrix limited", 4, true, false, false, {20000, 0, 0, 60000}, {16384, 0, 0, 8192}},
      {"cmy", 3, false, true, false, {100, 200, 50, 0}, {250, 150, 0, 145}},
      {"cmy limited", 3, false, true, false, {20000, 20000, 0, 0}, {16384, 0, 0, 8192}},
      // Two greens merged: (201 + 300) >> 1.
      {"four colours without a matrix", 4, false, false, false, {100, 201, 50, 300}, {100, 250, 50, 136}},
      {"rgb", 3, false, false, false, {300, 400, 1200, 0}, {300, 400, 1200, 650}},
      {"grey", 1, false, false, false, {500, 7, 9, 0}, {500, 500, 500, 433}},
      // Document mode takes the pattern colour, 2 here, as grey.
      {"document", 3, false, false, true, {1, 2, 700, 0}, {700, 700, 700, 606}},
  };
  for (const TConversionCase& Case : Cases) {
    TCameraRawContext Context = SensorImage(1, 1, 0x16161616, Case.Colors);
    static constexpr float Matrix[3][4] = {
        {1.0f, 0.5f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 2.0f, -0.5f}};
    std::memcpy(Context.Matrix, Matrix, sizeof(Matrix));
    Context.UseMatrix = Case.UseMatrix;
    Context.IsCmy = Case.IsCmy;
    Context.DocumentMode = Case.DocumentMode;
    CameraRawPixel(Context, 0, 0) = Case.Pixel;
    convert_to_output_rgb(Context);
    EXPECT_EQ(CameraRawPixel(Context, 0, 0), Case.Expected) << Case.Name;
    ASSERT_EQ(Context.Histogram.size(), 8192u);
    EXPECT_EQ(Context.Histogram[Case.Expected[3] >> 3], 1) << Case.Name;
  }
}

TEST(CameraRawColorConversion, OnlyPixelsInsideTheTrimAndBrightnessStaysInTheHistogram) {
  TCameraRawContext Context = SensorImage(3, 3, RggbPattern, 3);
  Context.WhiteLevel = 65535;
  Context.Trim = 1;
  for (TCameraRawPixel& Pixel : Context.Image) Pixel = {65535, 65535, 65535, 0};
  convert_to_output_rgb(Context);
  // sqrt(3) x 65535 / 2 = 56754.8: the brightest pixel there can be.
  EXPECT_EQ(CameraRawPixel(Context, 1, 1)[3], 56754);
  EXPECT_EQ(CameraRawPixel(Context, 0, 0)[3], 0);
  EXPECT_EQ(Context.Histogram[56754 >> 3], 1);
  std::int64_t Counted = 0;
  for (std::int32_t Count : Context.Histogram) Counted += Count;
  EXPECT_EQ(Counted, 1);
}

TEST(CameraRawOutput, WhitePointFromTheHistogram) {
  struct TWhiteCase {
    const char* Name;
    const char* Make;
    std::int32_t Side;
    std::vector<std::pair<std::size_t, std::int32_t>> Counts;
    std::int32_t Expected;
  };
  const TWhiteCase Cases[] = {
      // 100 pixels: the brightest one is allowed to exceed, the second is not.
      {"99th percentile", "NIKON", 10, {{500, 1}, {400, 1}, {300, 5}}, 400 * 16},
      // 400 pixels: 4 may exceed, or 2 for Fuji.
      {"99th percentile of 400", "NIKON", 20, {{1000, 2}, {900, 1}, {800, 2}}, 800 * 16},
      {"Fuji's 99.5th percentile", "FUJIFILM", 20, {{1000, 2}, {900, 1}, {800, 2}}, 900 * 16},
      {"black picture", "NIKON", 10, {{0, 100}}, 1},
      {"empty histogram", "NIKON", 10, {}, 1},
  };
  for (const TWhiteCase& Case : Cases) {
    TCameraRawContext Context = SensorImage(Case.Side, Case.Side, RggbPattern, 3);
    Context.Make = Case.Make;
    Context.Histogram.assign(8192, 0);
    for (const auto& [Level, Count] : Case.Counts) Context.Histogram[Level] = Count;
    EXPECT_EQ(CameraRawWhite(Context), Case.Expected) << Case.Name;
  }
}

TEST(CameraRawOutput, GammaAndBrightnessCurve) {
  TCameraRawContext Context;
  Context.Gamma = 0.5f;
  Context.Brightness = 1.0f;
  // Factor 442 / 4096, times (2i / 4096)^-0.5.
  const std::vector<double> Scale = CameraRawOutputScale(Context, 4096, 1.0, "write_ppm");
  ASSERT_EQ(Scale.size(), 65536u);
  EXPECT_EQ(Scale[0], 0.0);
  EXPECT_DOUBLE_EQ(Scale[2048], 442.0 / 4096);
  EXPECT_DOUBLE_EQ(Scale[512], 2 * 442.0 / 4096);
  EXPECT_DOUBLE_EQ(Scale[8192], 442.0 / 4096 / 2);
  // Linear, twice as bright, for 16 bits.
  Context.Gamma = 1.0f;
  Context.Brightness = 2.0f;
  const std::vector<double> Linear = CameraRawOutputScale(Context, 4096, 65535.0 / 255, "write_ppm16");
  EXPECT_DOUBLE_EQ(Linear[1], 2 * 442.0 / 4096 * 257);
  EXPECT_DOUBLE_EQ(Linear[65535], 2 * 442.0 / 4096 * 257);
}

TEST(CameraRawOutput, ChannelOrderMagnificationAndTrim) {
  struct TOutputCase {
    const char* Name;
    std::int32_t XMagnification;
    std::int32_t YMagnification;
    std::int32_t Trim;
  };
  const TOutputCase Cases[] = {
      {"plain", 1, 1, 0}, {"rows twice", 1, 2, 0}, {"columns twice", 2, 1, 0}, {"trimmed", 1, 1, 1}};
  for (const TOutputCase& Case : Cases) {
    // Linear output with white 4096 (a single pixel brighter than 4096 / 2
    // in a picture of 12): a channel c becomes trunc(c x 442 / 4096), within
    // 255, or trunc(c x 442 x 257 / 4096), within 65535.
    TCameraRawContext Context = SensorImage(3, 4, RggbPattern, 3);
    Context.Gamma = 1.0f;
    Context.XMagnification = Case.XMagnification;
    Context.YMagnification = Case.YMagnification;
    Context.Trim = Case.Trim;
    Context.Histogram.assign(8192, 0);
    Context.Histogram[256] = 1;
    for (std::int32_t Row = 0; Row < 3; ++Row) {
      for (std::int32_t Column = 0; Column < 4; ++Column) {
        const auto Base = static_cast<std::uint16_t>(1000 * (Row * 4 + Column));
        CameraRawPixel(Context, Row, Column) = {Base, static_cast<std::uint16_t>(Base + 100),
                                                static_cast<std::uint16_t>(Base + 200), 1234};
      }
    }
    TIEBitmap Wide;
    write_ppm16(Context, Wide);
    TIEBitmap Narrow;
    write_ppm(Context, Narrow);
    const std::int32_t Width = (4 - 2 * Case.Trim) * Case.XMagnification;
    const std::int32_t Height = (3 - 2 * Case.Trim) * Case.YMagnification;
    ASSERT_EQ(Wide.GetPixelFormat(), ieRGB48) << Case.Name;
    ASSERT_EQ(Narrow.GetPixelFormat(), ie24RGB) << Case.Name;
    ASSERT_EQ(Wide.GetWidth(), Width) << Case.Name;
    ASSERT_EQ(Wide.GetHeight(), Height) << Case.Name;
    ASSERT_EQ(Narrow.GetWidth(), Width) << Case.Name;
    ASSERT_EQ(Narrow.GetHeight(), Height) << Case.Name;
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      const std::vector<std::uint16_t> Words = RowWords(Wide, Y);
      const std::vector<std::uint8_t> Bytes = RowBytes(Narrow, Y);
      for (std::int32_t X = 0; X < Width; ++X) {
        const TCameraRawPixel& Source =
            CameraRawPixel(Context, Case.Trim + Y / Case.YMagnification, Case.Trim + X / Case.XMagnification);
        for (std::size_t C = 0; C < 3; ++C) {
          const std::int64_t Wide16 = std::min<std::int64_t>(std::int64_t{Source[C]} * 442 * 257 / 4096, 65535);
          const std::int64_t Narrow8 = std::min<std::int64_t>(std::int64_t{Source[C]} * 442 / 4096, 255);
          // 16 bits red, green, blue; 8 bits blue, green, red.
          EXPECT_EQ(Words[static_cast<std::size_t>(X) * 3 + C], Wide16) << Case.Name << " " << X << ", " << Y;
          EXPECT_EQ(Bytes[static_cast<std::size_t>(X) * 3 + 2 - C], Narrow8) << Case.Name << " " << X << ", " << Y;
        }
      }
    }
  }
}

TEST(CameraRawOutput, GammaActsThroughEachPixelsBrightness) {
  TCameraRawContext Context = SensorImage(1, 1, RggbPattern, 3);
  Context.Gamma = 0.5f;
  Context.Histogram.assign(8192, 0);
  Context.Histogram[256] = 1;
  // Brightness 1024 of white 4096: 442 / 4096 x (2048 / 4096)^-0.5 = 0.1526.
  CameraRawPixel(Context, 0, 0) = {1000, 2000, 0, 1024};
  TIEBitmap Bitmap;
  write_ppm(Context, Bitmap);
  EXPECT_EQ(RowBytes(Bitmap, 0), (std::vector<std::uint8_t>{0, 255, 152}));
}

TEST(CameraRawOutput, APictureWithoutPixelsIsRefused) {
  const struct {
    const char* Name;
    std::int32_t Side;
    std::int32_t Trim;
    std::int32_t XMagnification;
    std::int32_t YMagnification;
  } Cases[] = {
      {"trimmed away", 2, 1, 1, 1},
      {"no columns", 3, 0, 0, 1},
      {"no rows", 3, 0, 1, 0},
      {"negative magnification", 3, 0, -1, 1},
  };
  for (const auto& Case : Cases) {
    TCameraRawContext Context = SensorImage(Case.Side, Case.Side, RggbPattern, 3);
    Context.Trim = Case.Trim;
    Context.XMagnification = Case.XMagnification;
    Context.YMagnification = Case.YMagnification;
    convert_to_output_rgb(Context);
    TIEBitmap Bitmap;
    EXPECT_EQ(RaisedMessage([&] { write_ppm16(Context, Bitmap); }), ": Empty picture in write_ppm16()") << Case.Name;
    EXPECT_EQ(RaisedMessage([&] { write_ppm(Context, Bitmap); }), ": Empty picture in write_ppm()") << Case.Name;
    EXPECT_TRUE(Bitmap.IsVoid()) << Case.Name;
  }
}

TEST(CameraRawOutput, HalfSizeDevelopsEachBlockAsOnePixel) {
  // Half size: the samples of each 2 x 2 block land in one pixel, and the
  // pattern becomes 0, so nothing is interpolated.
  TCameraRawContext Context;
  Context.Height = 4;
  Context.Width = 4;
  Context.Filters = RggbPattern;
  Context.Shrink = 1;
  Context.AllocateImage();
  ASSERT_EQ(Context.ImageHeight, 2);
  ASSERT_EQ(Context.ImageWidth, 2);
  for (std::int32_t Row = 0; Row < 4; ++Row) {
    for (std::int32_t Column = 0; Column < 4; ++Column) {
      Context.StoreSample(Row, Column, static_cast<std::uint16_t>(1000 + 100 * (Row * 4 + Column)));
    }
  }
  Context.Filters = 0;
  Context.Multipliers[0] = 2.0f;
  Context.Gamma = 1.0f;
  apply_white_balance(Context);
  convert_to_output_rgb(Context);
  // Block (0, 0): red 1000 x 2, green 1400 (the later of its greens), blue
  // 1500; brightness sqrt(2000² + 1400² + 1500²) / 2 = 1432.6.
  EXPECT_EQ(CameraRawPixel(Context, 0, 0), (TCameraRawPixel{2000, 1400, 1500, 1432}));
  // The brightest, block (1, 1): red 4000, green 2400, blue 2500, brightness
  // 2646; of 4 pixels none may exceed the white point.
  EXPECT_EQ(CameraRawWhite(Context), 2646 / 8 * 16);
  TIEBitmap Bitmap;
  write_ppm16(Context, Bitmap);
  ASSERT_EQ(Bitmap.GetWidth(), 2);
  ASSERT_EQ(Bitmap.GetHeight(), 2);
  // 2000 x 442 x 257 / 5280 = 43028.03.
  EXPECT_EQ(RowWords(Bitmap, 0)[0], 43028);
}

namespace {

// A picture on the 45-degree layout of a Fuji sensor: datum (r, c) of a
// 8 x 4 picture (value 10 (r + 1) + c + 1) at sensor row 3 - c + r / 2 and
// column c + (r + 1) / 2, with the one-pixel border trimmed. Black elsewhere.
//     .  13  23  34  44   .
//    12  22  33  43  54  64
//    21  32  42  53  63  74
//    31  41  52  62  73  83
//     .  51  61  72  82   .
constexpr std::uint8_t FujiDiamond[5][6] = {{0, 13, 23, 34, 44, 0},
                                            {12, 22, 33, 43, 54, 64},
                                            {21, 32, 42, 53, 63, 74},
                                            {31, 41, 52, 62, 73, 83},
                                            {0, 51, 61, 72, 82, 0}};

// The first row runs from column 1 to 4: 2 (6 - 1) - 4 = 6 rows of 8. Even
// places of output row y are grid row y + 1; the others, the mean of the
// four grid neighbours, or the pixel above them where those run out; column
// 0 repeats column 1 and the last row the one above it.
constexpr std::uint8_t FujiTurned[6][8] = {{0, 0, 3, 0, 3, 0, 0, 0},        {8, 8, 12, 11, 13, 9, 0, 0},
                                           {21, 21, 21, 22, 22, 23, 14, 0}, {21, 21, 32, 32, 33, 33, 34, 0},
                                           {0, 0, 32, 42, 33, 43, 34, 44},  {0, 0, 32, 42, 33, 43, 34, 44}};

template <typename TSample>
void FillDiamond(TIEBitmap& Bitmap, TIEBitmapPixelFormat Format) {
  ASSERT_TRUE(Bitmap.AllocatePixels(6, 5, Format));
  for (std::int32_t Row = 0; Row < 5; ++Row) {
    std::vector<TSample> Samples;
    for (std::uint8_t Value : FujiDiamond[Row]) Samples.insert(Samples.end(), 3, Value);
    std::memcpy(Bitmap.GetRow(Row), Samples.data(), Samples.size() * sizeof(TSample));
  }
}

template <typename TSample>
void ExpectTurned(TIEBitmap& Bitmap, TIEBitmapPixelFormat Format) {
  ASSERT_EQ(Bitmap.GetPixelFormat(), Format);
  ASSERT_EQ(Bitmap.GetWidth(), 8);
  ASSERT_EQ(Bitmap.GetHeight(), 6);
  for (std::int32_t Row = 0; Row < 6; ++Row) {
    std::vector<TSample> Samples(24);
    std::memcpy(Samples.data(), Bitmap.GetRow(Row), Samples.size() * sizeof(TSample));
    for (std::size_t Column = 0; Column < 8; ++Column) {
      for (std::size_t C = 0; C < 3; ++C) {
        EXPECT_EQ(Samples[Column * 3 + C], FujiTurned[Row][Column]) << "row " << Row << " column " << Column;
      }
    }
  }
}

}  // namespace

TEST(CameraRawFujiRotation, TurnsADiamondUpright) {
  TIEBitmap Narrow;
  FillDiamond<std::uint8_t>(Narrow, ie24RGB);
  fuji_rotate24(Narrow);
  ExpectTurned<std::uint8_t>(Narrow, ie24RGB);
  TIEBitmap Wide;
  FillDiamond<std::uint16_t>(Wide, ieRGB48);
  fuji_rotate48(Wide);
  ExpectTurned<std::uint16_t>(Wide, ieRGB48);
}

TEST(CameraRawFujiRotation, RefusesAPictureWithoutACornerInItsFirstRow) {
  const struct {
    const char* Name;
    std::vector<std::uint8_t> FirstRow;
  } Cases[] = {
      {"black first row", {0, 0, 0, 0, 0, 0}},
      // Only column 0 lit: a turned picture 0 wide.
      {"corner at the left edge", {9, 0, 0, 0, 0, 0}},
      // Lit from column 4 of 6: 2 (6 - 4) - 4 = 0 rows.
      {"corner at the right edge", {0, 0, 0, 0, 9, 9}},
  };
  for (const auto& Case : Cases) {
    TIEBitmap Bitmap;
    ASSERT_TRUE(Bitmap.AllocatePixels(6, 5, ie24RGB));
    Bitmap.FillAll(7);
    for (std::int32_t Column = 0; Column < 6; ++Column) {
      std::memset(Bitmap.GetRow(0) + Column * 3, Case.FirstRow[static_cast<std::size_t>(Column)], 3);
    }
    EXPECT_EQ(RaisedMessage([&] { fuji_rotate24(Bitmap); }), ": Cannot turn the picture upright in fuji_rotate24()")
        << Case.Name;
    EXPECT_EQ(Bitmap.GetWidth(), 6) << Case.Name;
  }
}

namespace {

// A Width x Height picture lit in its first row from column Left to Right
// (both inclusive) and black beside them; every other sample is noise, a few
// pixels black, so that each place of the turned picture shows where it came
// from.
template <typename TSample>
void FillNoise(TIEBitmap& Bitmap, TIEBitmapPixelFormat Format, std::int32_t Width, std::int32_t Height,
               std::int32_t Left, std::int32_t Right) {
  ASSERT_TRUE(Bitmap.AllocatePixels(Width, Height, Format));
  std::mt19937 Noise(static_cast<std::uint32_t>(Width * 1000 + Height));
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    std::vector<TSample> Samples(static_cast<std::size_t>(Width) * 3);
    for (std::int32_t Column = 0; Column < Width; ++Column) {
      const bool Black = Row == 0 ? Column < Left || Column > Right : Noise() % 16 == 0;
      for (std::size_t Channel = 0; Channel < 3; ++Channel) {
        Samples[static_cast<std::size_t>(Column) * 3 + Channel] = Black ? 0 : static_cast<TSample>(Noise());
      }
    }
    std::memcpy(Bitmap.GetRow(Row), Samples.data(), Samples.size() * sizeof(TSample));
  }
}

}  // namespace

TEST(CameraRawFujiRotation, TurnsNoiseToTheSamePixelsInBothDepths) {
  const struct {
    std::int32_t Width, Height, Left, Right;
    std::int32_t TurnedWidth, TurnedHeight;
    std::uint64_t Narrow, Wide;
  } Cases[] = {
      // Wider than high, as the cameras' pictures are.
      {37, 23, 9, 30, 60, 52, 0xa26e730b36e7cadc, 0xc7f208ec3348dcc7},
      // The corner reaching the right edge; a picture higher than wide.
      {64, 64, 20, 63, 126, 84, 0xc0ad2c402e630119, 0x0ee2f203621bc810},
      {50, 90, 1, 48, 96, 94, 0xbc1d8c261d35bcc4, 0xc22e01eac081ef72},
      // Fewer rows than the turned picture has: the rest of the grid stays black.
      {12, 3, 5, 7, 14, 10, 0x18c470b03e75a337, 0x543ee6a74acf1be2},
      // Two rows: the second repeats the first.
      {8, 6, 5, 6, 12, 2, 0x055f8e9efe3972c5, 0x6a1134c5f262925d},
  };
  for (const auto& Case : Cases) {
    TIEBitmap Narrow;
    FillNoise<std::uint8_t>(Narrow, ie24RGB, Case.Width, Case.Height, Case.Left, Case.Right);
    fuji_rotate24(Narrow);
    TIEBitmap Wide;
    FillNoise<std::uint16_t>(Wide, ieRGB48, Case.Width, Case.Height, Case.Left, Case.Right);
    fuji_rotate48(Wide);
    for (TIEBitmap* Turned : {&Narrow, &Wide}) {
      EXPECT_EQ(Turned->GetWidth(), Case.TurnedWidth) << Case.Width << " x " << Case.Height;
      EXPECT_EQ(Turned->GetHeight(), Case.TurnedHeight) << Case.Width << " x " << Case.Height;
    }
    EXPECT_EQ(PixelHash(Narrow), Case.Narrow) << Case.Width << " x " << Case.Height;
    EXPECT_EQ(PixelHash(Wide), Case.Wide) << Case.Width << " x " << Case.Height;
  }
}

TEST(CameraRawFoveon, CurvesAreOddAroundZeroAndStepPastTheirEnds) {
  const std::int16_t Curve[] = {0, 2, 5};
  const struct {
    std::int64_t Index;
    std::int32_t Expected;
  } Cases[] = {{-100, -6}, {-3, -6}, {-2, -5}, {-1, -2}, {0, 0}, {1, 2}, {2, 5}, {3, 6}, {100, 6}};
  for (const auto& Case : Cases) EXPECT_EQ(foveon_apply_curve(Curve, Case.Index), Case.Expected) << Case.Index;
}

TEST(CameraRawFoveon, SharpensCorrectsAndTransformsEachPixel) {
  // Too small for the neighbourhood steps: only the per-pixel correction and
  // the colour transform act. The second pixel is sharpened by the first:
  // differences 100, -100 and 0 add 79, -79 (rounded toward zero) and 0.
  TCameraRawContext Context = SensorImage(1, 2, 0, 3);
  CameraRawPixel(Context, 0, 0) = {1000, 2000, 3000, 0};
  CameraRawPixel(Context, 0, 1) = {1100, 1900, 3000, 0};
  foveon_interpolate(Context);
  EXPECT_EQ(CameraRawPixel(Context, 0, 0), (TCameraRawPixel{740, 899, 4098, 0}));
  EXPECT_EQ(CameraRawPixel(Context, 0, 1), (TCameraRawPixel{974, 53, 4524, 0}));
}

TEST(CameraRawFoveon, KeepsTheLevelOfTheBlockAveragesFromBottomToTop) {
  // Every row the same: away from the top and bottom borders, every row
  // comes out the same, high in the picture as low. Block averages that
  // faded on their way up would pull the upper rows to another colour.
  constexpr std::int32_t Height = 80;
  TCameraRawContext Context = SensorImage(Height, 8, 0, 3);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    for (std::int32_t Column = 0; Column < 8; ++Column) {
      CameraRawPixel(Context, Row, Column) = {static_cast<std::uint16_t>(1000 + 37 * Column),
                                              static_cast<std::uint16_t>(1500 - 20 * Column),
                                              static_cast<std::uint16_t>(800 + 50 * (Column % 3)), 0};
    }
  }
  foveon_interpolate(Context);
  for (std::int32_t Row = 8; Row < Height - 8; ++Row) {
    for (std::int32_t Column = 0; Column < 8; ++Column) {
      ASSERT_EQ(CameraRawPixel(Context, Row, Column), CameraRawPixel(Context, 8, Column)) << Row << ", " << Column;
    }
  }
}

TEST(CameraRawMatrices, BuildersGiveTheirCamerasMatrices) {
  TCameraRawContext Context;
  cmyg_matrix(Context);
  EXPECT_TRUE(Context.UseMatrix);
  const double Cmyg[3][4] = {{-1.1744419, 1.7315581, -1.2307015, 1.6735853},
                             {1.1767562, -0.5016220, 0.2025335, 0.1223322},
                             {-1.0146666, 1.4642894, 1.5233385, -0.9729612}};
  for (std::size_t Row = 0; Row < 3; ++Row) {
    double Sum = 0;
    for (std::size_t Column = 0; Column < 4; ++Column) {
      EXPECT_NEAR(Context.Matrix[Row][Column], Cmyg[Row][Column], 1e-5) << Row << ", " << Column;
      Sum += Context.Matrix[Row][Column];
    }
    // All four colours at 1 are white.
    EXPECT_NEAR(Sum, 1.0, 1e-6) << Row;
  }

  TCameraRawContext Sigma;
  Sigma.Multipliers[0] = 1.179f;
  Sigma.Multipliers[2] = 0.713f;
  foveon_matrix(Sigma);
  EXPECT_FLOAT_EQ(Sigma.Matrix[0][0], 2.034395f * 1.179f);
  EXPECT_FLOAT_EQ(Sigma.Matrix[1][2], -0.0028293f);
  EXPECT_FLOAT_EQ(Sigma.Matrix[2][1], -0.153336f * 0.713f);
  EXPECT_EQ(Sigma.Matrix[0][3], 0.0f);

  TCameraRawContext Nikon;
  nikon_e950_matrix(Nikon);
  EXPECT_EQ(Nikon.Matrix[0][0], -1.93628f);
  EXPECT_EQ(Nikon.Matrix[1][3], 0.40868f);
  EXPECT_EQ(Nikon.Matrix[2][2], 2.941367f);

  TCameraRawContext Sony;
  sony_f828_matrix(Sony);
  EXPECT_EQ(Sony.Matrix[0][1], 0.0f);
  EXPECT_EQ(Sony.Matrix[1][0], -0.288764f);
  EXPECT_EQ(Sony.Matrix[2][2], 1.138007f);

  TCameraRawContext Kodak;
  kodak_dc20_matrix(Kodak, 0.5f);
  const float Dc20[3][4] = {
      {1.625f, 0.375f, -0.875f, -0.125f}, {-0.125f, 0.625f, 0.625f, -0.125f}, {-0.125f, -0.875f, 0.375f, 1.625f}};
  EXPECT_EQ(std::memcmp(Kodak.Matrix, Dc20, sizeof(Dc20)), 0);
}

TEST(CameraRawMatrices, TheRecordedMatrixTakesTheRedAndBlueFactors) {
  TCameraRawContext Kodak;
  Kodak.MatrixBuilder = TCameraRawMatrix::kodak_dc20;
  Kodak.MatrixJuice = 0.5f;
  Kodak.RedScale = 2.0f;
  Kodak.BlueScale = 0.5f;
  BuildCameraMatrix(Kodak);
  EXPECT_TRUE(Kodak.UseMatrix);
  EXPECT_EQ(Kodak.Matrix[0][0], 3.25f);
  EXPECT_EQ(Kodak.Matrix[1][1], 0.625f);
  EXPECT_EQ(Kodak.Matrix[2][3], 0.8125f);

  TCameraRawContext Plain;
  Plain.RedScale = 2.0f;
  BuildCameraMatrix(Plain);
  EXPECT_FALSE(Plain.UseMatrix);
  EXPECT_EQ(Plain.Matrix[0][0], 0.0f);
}

namespace {

// A sensor of Height x Width positions on Filters, every position given a
// sample of a fixed pseudo-random sequence through the decoders' store (so
// that a half-size image gets each block's samples), with the extremes 0 and
// 65535 among them.
TCameraRawContext NoisySensor(std::int32_t Height, std::int32_t Width, std::uint32_t Filters, std::int32_t Colors,
                              std::int32_t Shrink) {
  TCameraRawContext Context;
  Context.Height = Height;
  Context.Width = Width;
  Context.Filters = Filters;
  Context.Colors = Colors;
  Context.Shrink = Shrink;
  Context.AllocateImage();
  std::mt19937 Random(Filters ^ static_cast<std::uint32_t>(Height * 131 + Width));
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    for (std::int32_t Column = 0; Column < Width; ++Column) {
      const std::uint32_t Draw = Random();
      const std::uint16_t Sample = Draw % 7 == 0 ? 65535 : Draw % 11 == 0 ? 0 : static_cast<std::uint16_t>(Draw >> 16);
      Context.StoreSample(Row, Column, Sample);
    }
  }
  return Context;
}

// Patterns of two rows and of eight, with three and four colours; on the
// last, a pixel's eight neighbours all carry one colour (weight 12).
constexpr std::uint32_t Patterns[] = {0x94949494, 0x61616161, 0x1E4E1E4E, 0x9C36E1B4, 0x4B4B4B4B, 0x54545454};

}  // namespace

TEST(CameraRawInterpolation, EachMissingColourIsTheWeightedMeanOfItsNeighboursOnEveryPattern) {
  const struct {
    std::int32_t Height;
    std::int32_t Width;
  } Sizes[] = {{9, 7}, {3, 3}, {2, 5}, {5, 2}};
  for (const std::uint32_t Filters : Patterns) {
    for (const std::int32_t Colors : {3, 4}) {
      for (const auto& Size : Sizes) {
        TCameraRawContext Context = NoisySensor(Size.Height, Size.Width, Filters, Colors, 0);
        const std::vector<TCameraRawPixel> Sensor = Context.Image;
        vng_interpolate(Context);
        for (std::int32_t Row = 0; Row < Size.Height; ++Row) {
          for (std::int32_t Column = 0; Column < Size.Width; ++Column) {
            TCameraRawPixel Expected = Sensor[static_cast<std::size_t>(Row * Size.Width + Column)];
            const bool Inner = Row > 0 && Row < Size.Height - 1 && Column > 0 && Column < Size.Width - 1;
            for (std::int32_t Color = 0; Inner && Color < Colors; ++Color) {
              if (Color == Context.PatternColor(Row, Column)) continue;
              std::uint32_t Sum = 0;
              std::uint32_t Weights = 0;
              for (std::int32_t Dy = -1; Dy <= 1; ++Dy) {
                for (std::int32_t Dx = -1; Dx <= 1; ++Dx) {
                  if ((Dy == 0 && Dx == 0) || Context.PatternColor(Row + Dy, Column + Dx) != Color) continue;
                  const std::uint32_t Weight = Dy == 0 || Dx == 0 ? 2 : 1;
                  Sum += Weight * Sensor[static_cast<std::size_t>((Row + Dy) * Size.Width + Column + Dx)][Color];
                  Weights += Weight;
                }
              }
              if (Weights > 0) Expected[Color] = static_cast<std::uint16_t>(Sum / Weights);
            }
            ASSERT_EQ(CameraRawPixel(Context, Row, Column), Expected)
                << std::hex << Filters << std::dec << ", " << Colors << " colours, " << Size.Height << " x "
                << Size.Width << ", at " << Row << ", " << Column;
          }
        }
      }
    }
  }
}

TEST(CameraRawDevelopment, RowByRowGivesTheBytesOfTheWholeImageStages) {
  struct TRowsCase {
    const char* Name;
    std::uint32_t Filters;
    std::int32_t Colors;
    std::int32_t Shrink;
    bool Balance;
    bool AutoBalance;
    bool UseMatrix;
    bool IsCmy;
    bool DocumentMode;
  };
  const TRowsCase Cases[] = {
      {"rgb", 0x94949494, 3, 0, true, false, false, false, false},
      {"automatic balance", 0x61616161, 3, 0, true, true, false, false, false},
      // The matrix and the merged greens rewrite a pixel's own samples, which
      // the row below still interpolates from.
      {"matrix on eight rows", 0x1E4E1E4E, 4, 0, true, false, true, false, false},
      {"merged greens", 0x4B4B4B4B, 4, 0, true, true, false, false, false},
      {"cmy", 0x9C36E1B4, 3, 0, true, false, false, true, false},
      {"half size", 0x94949494, 3, 1, true, false, false, false, false},
      {"document", 0x94949494, 3, 0, true, false, false, false, true},
      {"reconstructed, no balance", 0x94949494, 3, 0, false, false, false, false, false},
      {"no pattern", 0, 3, 0, true, false, true, false, false},
  };
  const struct {
    std::int32_t Height;
    std::int32_t Width;
  } Sizes[] = {{11, 9}, {1, 6}, {2, 2}, {3, 1}, {6, 3}};
  for (const TRowsCase& Case : Cases) {
    for (const auto& Size : Sizes) {
      const auto Sensor = [&] {
        TCameraRawContext Context = NoisySensor(Size.Height, Size.Width, Case.Filters, Case.Colors, Case.Shrink);
        Context.BlackLevel = 600;
        Context.WhiteLevel = 60000;
        Context.Multipliers[0] = 1.75f;
        Context.Multipliers[2] = 1.25f;
        Context.AutoBalance = Case.AutoBalance;
        Context.UseMatrix = Case.UseMatrix;
        Context.IsCmy = Case.IsCmy;
        Context.DocumentMode = Case.DocumentMode;
        static constexpr float Matrix[3][4] = {
            {1.5f, -0.25f, 0.125f, 0.5f}, {-0.5f, 1.25f, 0.0f, 0.75f}, {0.25f, -0.5f, 2.0f, -0.125f}};
        std::memcpy(Context.Matrix, Matrix, sizeof(Matrix));
        return Context;
      };
      TCameraRawContext Staged = Sensor();
      if (Case.Balance) apply_white_balance(Staged);
      if (Staged.Shrink != 0) Staged.Filters = 0;
      Staged.Trim = 0;
      if (Staged.Filters != 0 && !Staged.DocumentMode) {
        Staged.Trim = 1;
        vng_interpolate(Staged);
      }
      convert_to_output_rgb(Staged);

      TCameraRawContext Rows = Sensor();
      DevelopCameraRawRows(Rows, Case.Balance);
      const std::string Name =
          std::string(Case.Name) + ", " + std::to_string(Size.Height) + " x " + std::to_string(Size.Width);
      EXPECT_EQ(Rows.Image, Staged.Image) << Name;
      EXPECT_EQ(Rows.Histogram, Staged.Histogram) << Name;
      EXPECT_EQ(Rows.Trim, Staged.Trim) << Name;
      EXPECT_EQ(Rows.Colors, Staged.Colors) << Name;
      EXPECT_EQ(Rows.Filters, Staged.Filters) << Name;
      EXPECT_EQ(Rows.WhiteLevel, Staged.WhiteLevel) << Name;
      for (std::size_t Color = 0; Color < 4; ++Color) {
        EXPECT_EQ(Rows.Multipliers[Color], Staged.Multipliers[Color]) << Name << " colour " << Color;
      }
    }
  }
}

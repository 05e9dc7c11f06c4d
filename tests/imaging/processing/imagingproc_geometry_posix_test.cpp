// Cropping, trimming and turning against ImageMagick on a public photo. Whole
// turns, crops and trims move pixels without arithmetic, so they must agree
// exactly (convert turns clockwise for positive angles, we counter-clockwise).
// Other angles only agree roughly: convert's shears place and blend pixels
// with their own rounding and margins, so the centres of both results are
// compared by their mean difference.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "imaging/bitmappixels.h"
#include "imagingproc.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

// ImageMagick itself, not a look-alike that may come first on the path.
const std::string Convert = "/usr/bin/convert";

std::string Photo() { return std::string(STAMPORA_TESTDATA) + "/jpeg-testimages/testorig.ppm"; }

// The picture of a convert command that writes raw RGB (ie24RGB keeps blue first).
void RunIntoBitmap(const std::string& Arguments, TIEBitmap& Bitmap) {
  std::istringstream Size(RunReferenceTool(Convert + " " + Arguments + " -format '%w %h' info:"));
  std::int32_t Width = 0, Height = 0;
  Size >> Width >> Height;
  const std::string Rgb = RunReferenceTool(Convert + " " + Arguments + " -depth 8 rgb:-");
  ASSERT_EQ(Rgb.size(), static_cast<std::size_t>(Width) * Height * 3) << Arguments;
  ASSERT_TRUE(Bitmap.AllocatePixels(Width, Height, ie24RGB));
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      const auto* P = reinterpret_cast<const std::uint8_t*>(Rgb.data()) + (static_cast<std::size_t>(Y) * Width + X) * 3;
      Bitmap.SetPixelBGR(X, Y, MakeColorBGR(P[0], P[1], P[2]));
    }
  }
}

void ExpectSamePicture(TIEBitmap& Ours, TIEBitmap& Theirs, const std::string& What) {
  ExpectPixelsFrom(
      Ours, Theirs, Theirs.GetWidth(), Theirs.GetHeight(),
      [](std::int32_t X, std::int32_t Y) {
        return std::pair{X, Y};
      },
      What);
}

class TGeometryReference : public ::testing::Test {
 protected:
  void SetUp() override {
    RunIntoBitmap(ShellQuoted(Photo()), Picture);
    Proc.SetAttachedBitmap(&Picture);
  }

  TIEBitmap Picture;
  TImagingProc Proc{nullptr};
};

TEST_F(TGeometryReference, WholeTurnsEqualConvertRotate) {
  for (const double Angle : {90.0, 180.0, 270.0}) {
    TIEBitmap Theirs;
    RunIntoBitmap(ShellQuoted(Photo()) + " -rotate " + std::to_string(static_cast<int>(Angle)), Theirs);
    SetUp();
    Proc.Rotate(-Angle, false, 0);
    ExpectSamePicture(Picture, Theirs, "rotate " + std::to_string(Angle));
  }
}

TEST_F(TGeometryReference, CropEqualsConvertCrop) {
  TIEBitmap Theirs;
  RunIntoBitmap(ShellQuoted(Photo()) + " -crop 100x50+20+30 +repage", Theirs);
  Proc.Crop(20, 30, 119, 79);
  ExpectSamePicture(Picture, Theirs, "crop");
}

// The photo in a transparent frame: convert's trim and our crop to the opaque
// part both give the photo back.
TEST_F(TGeometryReference, CropTransparentBorderEqualsConvertTrim) {
  TIEBitmap Theirs;
  RunIntoBitmap(
      ShellQuoted(Photo()) + " -alpha set -background none -gravity center -extent 251x171 -trim +repage -alpha off",
      Theirs);
  TIEBitmap Original;
  Original.Assign(&Picture);
  Proc.ImageResize(251, 171, 1, 1, 0);
  Proc.CropTransparentBorder();
  ExpectSamePicture(Picture, Theirs, "trim");
  ExpectSamePicture(Picture, Original, "photo back");
}

double CentreMeanDifference(TIEBitmap& A, TIEBitmap& B, std::int32_t Width, std::int32_t Height) {
  const std::int32_t AX = (A.GetWidth() - Width) / 2, AY = (A.GetHeight() - Height) / 2;
  const std::int32_t BX = (B.GetWidth() - Width) / 2, BY = (B.GetHeight() - Height) / 2;
  double Sum = 0;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      const TIEColorBGR P = A.GetPixelBGR(AX + X, AY + Y), Q = B.GetPixelBGR(BX + X, BY + Y);
      Sum += std::abs(P.r - Q.r) + std::abs(P.g - Q.g) + std::abs(P.b - Q.b);
    }
  }
  return Sum / (3.0 * Width * Height);
}

// Measured mean differences of the centres: 8.4 levels for the shears (their
// one-pixel margins move the picture by about a pixel against convert's),
// 2.4 for the bilinear, 2.7 for the cubic and 1.9 for the nearest sampling;
// turned the wrong way the shears differ by 27.
TEST_F(TGeometryReference, OtherAnglesCloseToConvertRotate) {
  TIEBitmap Theirs;
  RunIntoBitmap(ShellQuoted(Photo()) + " -background black -rotate -30", Theirs);
  const struct {
    bool AntiAlias;
    std::int32_t Mode;
    double Tolerance;
  } Engines[] = {{true, 0, 12}, {true, 1, 5}, {true, 2, 5}, {false, 0, 5}};
  for (const auto& E : Engines) {
    SetUp();
    Proc.Rotate(30, E.AntiAlias, E.Mode, 0);
    EXPECT_LT(CentreMeanDifference(Picture, Theirs, 120, 90), E.Tolerance) << E.AntiAlias << " mode " << E.Mode;
  }
  SetUp();
  Proc.Rotate(-30, true, 0, 0);
  EXPECT_GT(CentreMeanDifference(Picture, Theirs, 120, 90), 20) << "the other way round";
}

}  // namespace

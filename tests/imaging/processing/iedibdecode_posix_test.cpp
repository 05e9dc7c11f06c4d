// Packed DIBs written by netpbm and ImageMagick decode to the pixels that
// bmptopnm gives, and YUV frames written by ffmpeg decode as the conversion
// formulas say, each pixel taking the chroma of its block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iebits.h"
#include "iedibdecode.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

struct TRgbImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Rgb;  // top row first, R, G, B
};

// Any netpbm image as a PPM of maxval 255 (ppmtoppm turns bits and greys into colours).
TRgbImage ReadAsPpm(const std::string& Command) {
  const std::string Ppm = RunReferenceTool(Command + " | ppmtoppm");
  std::istringstream Header(Ppm);
  std::string Magic;
  std::int32_t MaxValue = 0;
  TRgbImage Image;
  Header >> Magic >> Image.Width >> Image.Height >> MaxValue;
  EXPECT_EQ(Magic, "P6");
  EXPECT_EQ(MaxValue, 255);
  const auto Start = static_cast<std::size_t>(Header.tellg()) + 1;
  Image.Rgb.assign(Ppm.begin() + static_cast<std::ptrdiff_t>(Start), Ppm.end());
  EXPECT_EQ(Image.Rgb.size(), static_cast<std::size_t>(Image.Width) * Image.Height * 3);
  return Image;
}

std::string SourcePhoto() {
  const std::wstring Path = TestDataPath("jpeg-testimages", "testorig.jpg");
  // 37 × 23: an odd width pads every row.
  return "djpeg -scale 1/4 " + ShellQuoted(std::string(Path.begin(), Path.end())) +
         " | pamcut -left 10 -top 10 -width 37 -height 23";
}

// A channel of maxval 255 from bmptopnm as the top Bits bits that our decoding keeps.
std::uint8_t Narrowed(std::uint8_t Value, std::int32_t Bits) {
  const auto Levels = static_cast<long double>((1 << Bits) - 1);
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(std::nearbyint(Value * Levels / 255)) << (8 - Bits));
}

struct TBmpCase {
  const char* Name;
  const char* Writer;  // turns the PPM on stdin into a BMP file named by $OUT
  std::int32_t BitCount;
};

TEST(CopyDIBToIEBitmapReference, PackedDIBsOfEveryDepthMatchBmptopnm) {
  const TBmpCase Cases[] = {
      {"ppmtobmp 24", "ppmtobmp -bpp 24 > $OUT", 24},
      {"ppmtobmp 8", "pnmquant 200 | ppmtobmp -bpp 8 > $OUT", 8},
      {"ppmtobmp 4", "pnmquant 16 | ppmtobmp -bpp 4 > $OUT", 4},
      {"ppmtobmp 1", "ppmtopgm | pgmtopbm -threshold | ppmtobmp -bpp 1 > $OUT", 1},
      {"convert RGB565", "convert ppm:- -define bmp:subtype=RGB565 BMP:$OUT", 16},
      {"convert RGB555", "convert ppm:- -define bmp:subtype=RGB555 BMP:$OUT", 16},
      {"convert ARGB1555", "convert ppm:- -alpha on -define bmp:subtype=ARGB1555 BMP:$OUT", 16},
      {"convert 32 bits", "convert ppm:- -alpha on BMP:$OUT", 32},
  };
  TScratchDirectory Scratch;
  const std::string Bmp = Scratch.File("image.bmp");
  for (const TBmpCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    RunReferenceTool(SourcePhoto() + " | OUT=" + ShellQuoted(Bmp) + " sh -c " + ShellQuoted(Case.Writer));
    const std::vector<std::uint8_t> File = ReadWholeFile(Bmp);
    ASSERT_GT(File.size(), 14u);
    const std::vector<std::uint8_t> Dib(File.begin() + 14, File.end());
    const TRgbImage Expected = ReadAsPpm("bmptopnm " + ShellQuoted(Bmp) + " 2>/dev/null");
    TIEBitmap Bitmap;
    ASSERT_EQ(CopyDIBToIEBitmap(Dib, Bitmap), Case.BitCount);
    ASSERT_EQ(Bitmap.GetWidth(), Expected.Width);
    ASSERT_EQ(Bitmap.GetHeight(), Expected.Height);
    // The channel widths of 16-bit data: 5-6-5 only for the RGB565 masks.
    const bool Green6 = Case.BitCount == 16 && std::string(Case.Name).find("565") != std::string::npos;
    std::int32_t Mismatches = 0;
    for (std::int32_t Y = 0; Y < Expected.Height; ++Y) {
      const std::uint8_t* Row = Bitmap.GetRow(Y);
      for (std::int32_t X = 0; X < Expected.Width; ++X) {
        const std::uint8_t* Theirs = &Expected.Rgb[(static_cast<std::size_t>(Y) * Expected.Width + X) * 3];
        std::uint8_t Ours[3];  // R, G, B
        if (Case.BitCount == 1) {
          // Bits are copied, so the colour is the table entry of the bit.
          const std::size_t Entry = 40 + (Row[X / 8] >> (7 - X % 8) & 1) * 4;
          Ours[0] = Dib[Entry + 2], Ours[1] = Dib[Entry + 1], Ours[2] = Dib[Entry];
        } else {
          Ours[0] = Row[X * 3 + 2], Ours[1] = Row[X * 3 + 1], Ours[2] = Row[X * 3];
        }
        std::uint8_t Reference[3] = {Theirs[0], Theirs[1], Theirs[2]};
        if (Case.BitCount == 16) {
          Reference[0] = Narrowed(Theirs[0], 5);
          Reference[1] = Narrowed(Theirs[1], Green6 ? 6 : 5);
          Reference[2] = Narrowed(Theirs[2], 5);
        }
        if (Ours[0] != Reference[0] || Ours[1] != Reference[1] || Ours[2] != Reference[2]) ++Mismatches;
      }
    }
    EXPECT_EQ(Mismatches, 0);
  }
}

// The conversion as written, evaluated here on its own: rounded half to even, then clamped.
std::uint8_t ExpectedChannel(long double Value) {
  const long double Rounded = std::nearbyint(Value);
  return static_cast<std::uint8_t>(Rounded < 0 ? 0 : Rounded > 255 ? 255 : Rounded);
}

struct TYUVReferenceCase {
  const char* FfmpegFormat;
  std::uint32_t Code;
  bool SwapChromaPlanes;  // the layout stores V before U where ffmpeg stores U first
  bool FirstRowAtBottom;
};

TEST(CopyDIBToIEBitmapReference, FfmpegYUVFramesDecodeByTheFormulas) {
  const TYUVReferenceCase Cases[] = {
      {"yuyv422", IEFourCC("YUY2"), false, false}, {"yuyv422", IEFourCC("YUNV"), false, false},
      {"uyvy422", IEFourCC("UYVY"), false, false}, {"uyvy422", IEFourCC("UYNV"), false, false},
      {"uyvy422", IEFourCC("cyuv"), false, true},  {"yvyu422", IEFourCC("YVYU"), false, false},
      {"yuv420p", IEFourCC("I420"), false, false}, {"yuv420p", IEFourCC("IYUV"), false, false},
      {"yuv420p", IEFourCC("YV12"), true, false},  {"yuv410p", IEFourCC("YVU9"), true, false},
  };
  TScratchDirectory Scratch;
  const std::string Frame = Scratch.File("frame.yuv");
  const std::string Planes = Scratch.File("planes.yuv");
  // 30 × 18 gives rows of an odd number of 2 × 2 chroma blocks.
  for (const auto& [Width, Height] : {std::pair{64, 48}, std::pair{30, 18}}) {
    const std::string Size = std::to_string(Width) + "x" + std::to_string(Height);
    for (const TYUVReferenceCase& Case : Cases) {
      SCOPED_TRACE(std::string(Case.FfmpegFormat) + " " + Size);
      // ffmpeg stretches a partial chroma block over the row instead of repeating it, so
      // its picture is no reference there.
      if (Case.Code == IEFourCC("YVU9") && Width % 4 != 0) continue;
      RunReferenceTool("ffmpeg -v error -y -f lavfi -i testsrc=size=" + Size + " -frames:v 1 -pix_fmt " +
                       Case.FfmpegFormat + " -f rawvideo " + ShellQuoted(Frame));
      // The same frame with the chroma of each block repeated over its pixels.
      RunReferenceTool("ffmpeg -v error -y -f rawvideo -pix_fmt " + std::string(Case.FfmpegFormat) + " -s " + Size +
                       " -i " + ShellQuoted(Frame) + " -sws_flags neighbor -pix_fmt yuv444p -f rawvideo " +
                       ShellQuoted(Planes));
      std::vector<std::uint8_t> Bits = ReadWholeFile(Frame);
      const std::vector<std::uint8_t> Samples = ReadWholeFile(Planes);
      const auto PlaneSize = static_cast<std::size_t>(Width) * Height;
      ASSERT_EQ(Samples.size(), PlaneSize * 3);
      ASSERT_EQ(static_cast<std::int64_t>(Bits.size()), YUVFrameSize(Case.Code, Width, Height));
      if (Case.SwapChromaPlanes) {
        const std::size_t Chroma = (Bits.size() - PlaneSize) / 2;
        std::swap_ranges(Bits.begin() + static_cast<std::ptrdiff_t>(PlaneSize),
                         Bits.begin() + static_cast<std::ptrdiff_t>(PlaneSize + Chroma),
                         Bits.begin() + static_cast<std::ptrdiff_t>(PlaneSize + Chroma));
      }
      std::vector<std::uint8_t> Header(40);
      for (std::size_t I = 0; I < 4; ++I) {
        Header[I] = static_cast<std::uint8_t>(40u >> (8 * I));
        Header[4 + I] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Width) >> (8 * I));
        Header[8 + I] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Height) >> (8 * I));
        Header[16 + I] = static_cast<std::uint8_t>(Case.Code >> (8 * I));
      }
      Header[14] = 16;
      TIEBitmap Bitmap;
      ASSERT_EQ(CopyDIBToIEBitmap(Header, Bitmap, Bits), 16);
      std::int32_t Mismatches = 0;
      for (std::int32_t Y = 0; Y < Height; ++Y) {
        const std::uint8_t* Row = Bitmap.GetRow(Case.FirstRowAtBottom ? Height - 1 - Y : Y);
        for (std::int32_t X = 0; X < Width; ++X) {
          const std::size_t At = static_cast<std::size_t>(Y) * Width + X;
          const long double Luma = 1.164L * (Samples[At] - 16);
          const int U = Samples[PlaneSize + At] - 128, V = Samples[2 * PlaneSize + At] - 128;
          if (Row[X * 3] != ExpectedChannel(Luma + 2.018L * U) ||
              Row[X * 3 + 1] != ExpectedChannel(Luma - 0.813L * V - 0.391L * U) ||
              Row[X * 3 + 2] != ExpectedChannel(Luma + 1.596L * V))
            ++Mismatches;
        }
      }
      EXPECT_EQ(Mismatches, 0);
    }
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "ieraw_develop.h"
#include "iestreams.h"
#include "pngpam.h"
#include "referencetools_posix.h"

namespace {

// A headerless Nikon E950 dump, known by its size: 1203 rows of 1616
// 10-bit samples, most significant bit first, each row followed by 28
// unused bytes; the i-th row stored is picture row (2 i) mod 1203.
constexpr std::int32_t E950Height = 1203;
constexpr std::int32_t E950Width = 1616;
constexpr std::size_t E950FileSize = 2465792;

std::vector<std::uint8_t> E950Dump(const std::vector<std::vector<std::uint16_t>>& Picture) {
  std::vector<std::uint8_t> File;
  for (std::int32_t Stored = 0; Stored < E950Height; ++Stored) {
    const std::vector<std::uint16_t>& Row = Picture[static_cast<std::size_t>(Stored * 2 % E950Height)];
    std::uint32_t Bits = 0;
    std::int32_t Count = 0;
    for (std::uint16_t Sample : Row) {
      Bits = Bits << 10 | Sample;
      Count += 10;
      while (Count >= 8) {
        Count -= 8;
        File.push_back(static_cast<std::uint8_t>(Bits >> Count));
      }
    }
    File.insert(File.end(), 28, 0);
  }
  File.resize(E950FileSize, 0);
  return File;
}

// The samples of a binary 16-bit PGM.
std::vector<std::uint16_t> ReadPgm16(const std::string& Bytes, std::int32_t& Width, std::int32_t& Height) {
  std::istringstream Header(Bytes);
  std::string Magic;
  std::int32_t MaxValue = 0;
  Header >> Magic >> Width >> Height >> MaxValue;
  const auto Start = static_cast<std::size_t>(Header.tellg()) + 1;
  const std::size_t Count = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
  if (Magic != "P5" || MaxValue != 65535 || Bytes.size() < Start + 2 * Count) {
    ADD_FAILURE() << "not a 16-bit binary PGM";
    return {};
  }
  std::vector<std::uint16_t> Samples(Count);
  for (std::size_t Index = 0; Index < Count; ++Index) {
    const auto* At = reinterpret_cast<const std::uint8_t*>(Bytes.data() + Start + 2 * Index);
    Samples[Index] = static_cast<std::uint16_t>(At[0] << 8 | At[1]);
  }
  return Samples;
}

}  // namespace

// The pipeline on the patch of a Nikon E950 dump against dcraw run on the
// dump with bilinear interpolation (-q 0), the camera's own colours (-o 0,
// the four interpolated colours out), linear 16-bit output without
// brightening (-4) and our fixed multipliers (-r; dcraw divides them by the
// smallest, which is 1).
//
// Scales: our decoder stores a sample v as 16 v (white 16384); dcraw scales it
// by 65535 / 989, its saturation level for the camera, before interpolating.
// Tolerance: our samples are truncated twice in sensor steps of 1 / 16384
// (the balance and the bilinear division) where dcraw rounds at 16 bits, so
// the two agree within 2.5 of our steps (1.5 seen); merging the two greens
// (>> 1) adds half a step, and the output's truncation one output level.
TEST(CameraRawDevelopReference, BilinearRawColourAgreesWithDcraw) {
  ASSERT_TRUE(ReferenceToolPresent("dcraw"));
  constexpr std::int32_t Patch = 40;
  std::vector<std::vector<std::uint16_t>> Picture(E950Height, std::vector<std::uint16_t>(E950Width, 0));
  std::uint32_t Seed = 12345;
  for (std::int32_t Row = 0; Row < Patch; ++Row) {
    for (std::int32_t Column = 0; Column < Patch; ++Column) {
      Seed = Seed * 1103515245u + 12345u;
      // Below dcraw's saturation after the largest multiplier (800 x 1.18).
      Picture[Row][Column] = static_cast<std::uint16_t>(50 + (Seed >> 16) % 751);
    }
  }
  const std::vector<std::uint8_t> Dump = E950Dump(Picture);
  TScratchDirectory Scratch;
  const std::string FileName = Scratch.File("e950.raw");
  std::ofstream(FileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(Dump.data()), static_cast<std::streamsize>(Dump.size()));

  // Identification knows the camera by the file's size.
  TIEMemStream Stream(Dump.data(), static_cast<std::int64_t>(Dump.size()));
  TCameraRawContext Context;
  Context.Stream = &Stream;
  ASSERT_EQ(IdentifyCameraRaw(Context), 0);
  ASSERT_EQ(Context.Model, "E950");
  ASSERT_EQ(Context.Colors, 4);

  // dcraw reads the dump as we wrote it.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  const std::vector<std::uint16_t> Sensor =
      ReadPgm16(RunReferenceTool("dcraw -D -4 -c " + ShellQuoted(FileName)), Width, Height);
  ASSERT_EQ(Width, E950Width);
  ASSERT_EQ(Height, E950Height);
  for (std::int32_t Row = 0; Row < Patch; ++Row) {
    for (std::int32_t Column = 0; Column < Patch; ++Column) {
      ASSERT_EQ(Sensor[static_cast<std::size_t>(Row * Width + Column)], Picture[Row][Column]) << Row << ", " << Column;
    }
  }

  char Multipliers[128];
  std::snprintf(Multipliers, sizeof(Multipliers), "%.9g %.9g %.9g %.9g", Context.Multipliers[0], Context.Multipliers[1],
                Context.Multipliers[2], Context.Multipliers[3]);
  TPamPicture Reference;
  ASSERT_TRUE(
      ReadPam(RunReferenceTool("dcraw -c -q 0 -o 0 -4 -r " + std::string(Multipliers) + " " + ShellQuoted(FileName)),
              Reference));
  ASSERT_EQ(Reference.Depth, 4);
  const auto ReferenceSample = [&](std::int32_t Row, std::int32_t Column, std::size_t Color) {
    return Reference.Samples[(static_cast<std::size_t>(Row) * static_cast<std::size_t>(Reference.Width) +
                              static_cast<std::size_t>(Column)) *
                                 4 +
                             Color] *
           (989.0 * 16 / 65535);
  };

  // Our stages on the patch, the reader's way: the decoder's samples, the
  // balance, the bilinear pass inside a one-pixel trim, the colours, the output.
  Context.Height = Patch;
  Context.Width = Patch;
  Context.AllocateImage();
  for (std::int32_t Row = 0; Row < Patch; ++Row) {
    for (std::int32_t Column = 0; Column < Patch; ++Column) {
      Context.StoreSample(Row, Column, static_cast<std::uint16_t>(Picture[Row][Column] * 16));
    }
  }
  Context.Gamma = 1.0f;
  Context.Brightness = 0.25f;
  apply_white_balance(Context);
  Context.Trim = 1;
  vng_interpolate(Context);
  for (std::int32_t Row = 1; Row < Patch - 1; ++Row) {
    for (std::int32_t Column = 1; Column < Patch - 1; ++Column) {
      for (std::size_t Color = 0; Color < 4; ++Color) {
        EXPECT_NEAR(CameraRawPixel(Context, Row, Column)[Color], ReferenceSample(Row, Column, Color), 2.5)
            << Row << ", " << Column << " colour " << Color;
      }
    }
  }

  convert_to_output_rgb(Context);
  TIEBitmap Bitmap;
  write_ppm16(Context, Bitmap);
  ASSERT_EQ(Bitmap.GetWidth(), Patch - 2);
  ASSERT_EQ(Bitmap.GetHeight(), Patch - 2);
  // Without a matrix the output is colour 0, the mean of colours 1 and 3,
  // and colour 2, each times brightness x 442 x 257 / white.
  const double Scale = 0.25 * 442 * 257 / CameraRawWhite(Context);
  for (std::int32_t Y = 0; Y < Patch - 2; ++Y) {
    std::vector<std::uint16_t> Words(static_cast<std::size_t>(Patch - 2) * 3);
    std::memcpy(Words.data(), Bitmap.GetRow(Y), Words.size() * 2);
    for (std::int32_t X = 0; X < Patch - 2; ++X) {
      const double Expected[3] = {
          ReferenceSample(Y + 1, X + 1, 0),
          (ReferenceSample(Y + 1, X + 1, 1) + ReferenceSample(Y + 1, X + 1, 3)) / 2,
          ReferenceSample(Y + 1, X + 1, 2),
      };
      for (std::size_t C = 0; C < 3; ++C) {
        EXPECT_NEAR(Words[static_cast<std::size_t>(X) * 3 + C], Expected[C] * Scale, 3 * Scale + 1)
            << X << ", " << Y << " channel " << C;
      }
    }
  }
}

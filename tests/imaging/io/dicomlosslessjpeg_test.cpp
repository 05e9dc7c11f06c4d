/*
 * Round-trip tests for the lossless JPEG decoder: a computed picture is encoded by the builder,
 * decoded again and compared sample for sample. The picture also gives the decoder its target size
 * and sample width, so the failure test can pair one picture's target with bytes that do not match
 * it. Failures surface as an empty optional, which the tests check before they read any samples.
 */
#include "dicomlosslessjpeg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "losslessjpegbuilder.h"

namespace {

// A picture whose samples vary in both directions and reach both ends of
// the range, so that every predictor meets differences of every size.
TLosslessJpegPicture Picture(std::int32_t Width, std::int32_t Height, std::int32_t Components, std::int32_t Precision,
                             std::int32_t Predictor) {
  TLosslessJpegPicture P{Width, Height, Components, Precision, Predictor, 0, {}};
  const std::uint32_t Max = (1u << Precision) - 1;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      for (std::int32_t C = 0; C < Components; ++C) {
        // At 8 bits, X 2, Y 3, C 0 gives 74 + 303 + 6000 = 6377, which is 233 modulo 256. X + Y is
        // 5, so the mirrored 255 - 233 = 22 is stored.
        const std::uint32_t Value = (X * 37u + Y * 101u + C * 53u + (X * Y) % 7 * 1000u) % (Max + 1);
        P.Samples.push_back(static_cast<std::uint16_t>((X + Y) % 5 == 0 ? Max - Value : Value));
      }
    }
  }
  // The formula alone would store Max here, since X + Y is 0. Both writes need a picture of at
  // least two samples.
  P.Samples[0] = 0;
  P.Samples[1] = static_cast<std::uint16_t>(Max);
  return P;
}

// Decodes Bytes as a frame of P's size; the samples, or nothing on failure.
std::optional<std::vector<std::uint16_t>> Decode(const std::vector<std::uint8_t>& Bytes,
                                                 const TLosslessJpegPicture& P) {
  const std::size_t Count = static_cast<std::size_t>(P.Width) * P.Height * P.Components;
  TLosslessJpegTarget Target{.Width = P.Width, .Height = P.Height, .Components = P.Components};
  std::vector<std::uint16_t> Wide(Count);
  std::vector<std::uint8_t> Narrow(Count);
  // Exactly one output pointer is set, and that choice is how P's precision reaches the decoder.
  if (P.Precision > 8) {
    Target.Samples16 = Wide.data();
  } else {
    Target.Samples8 = Narrow.data();
  }
  if (!DecodeDicomLosslessJpeg(Bytes, Target)) return std::nullopt;
  // Widened so that callers compare 16-bit samples at either depth.
  if (P.Precision <= 8) Wide.assign(Narrow.begin(), Narrow.end());
  return Wide;
}

}  // namespace

TEST(DicomLosslessJpeg, DecodesEveryPredictorDepthAndComponentCount) {
  const struct {
    std::int32_t Components;
    std::int32_t Precision;
  } Layouts[] = {{1, 16}, {1, 12}, {1, 8}, {3, 8}};
  for (const auto& Layout : Layouts) {
    for (std::int32_t Predictor = 1; Predictor <= 7; ++Predictor) {
      const TLosslessJpegPicture P = Picture(13, 9, Layout.Components, Layout.Precision, Predictor);
      const auto Samples = Decode(BuildLosslessJpeg(P), P);
      const std::string What = "components " + std::to_string(Layout.Components) + ", precision " +
                               std::to_string(Layout.Precision) + ", predictor " + std::to_string(Predictor);
      ASSERT_TRUE(Samples) << What;
      EXPECT_EQ(*Samples, P.Samples) << What;
    }
  }
}

TEST(DicomLosslessJpeg, RestartIntervalsStartThePredictionAgain) {
  // Intervals that end inside rows and at row ends.
  for (const std::int32_t Interval : {5, 13}) {
    // Predictor 4 uses the left, upper and upper-left neighbours, so a missed restart would show
    // in the samples. With rows of 13, an interval of 5 ends inside rows and 13 ends with each
    // row.
    TLosslessJpegPicture P = Picture(13, 6, 1, 16, 4);
    P.RestartInterval = Interval;
    const auto Samples = Decode(BuildLosslessJpeg(P), P);
    ASSERT_TRUE(Samples) << Interval;
    EXPECT_EQ(*Samples, P.Samples) << Interval;
  }
}

TEST(DicomLosslessJpeg, DamagedFramesFailWithinTheirBytes) {
  const TLosslessJpegPicture P = Picture(13, 9, 1, 16, 1);
  const std::vector<std::uint8_t> Good = BuildLosslessJpeg(P);
  // Offsets in the hand-made frame: the frame header's segment at 2, the
  // table's at 4 + 11 = 15.
  constexpr std::size_t HeightAt = 7;
  // Past the table's marker and length (4 bytes) and its class and identifier (1 byte) come 16
  // counts, one per code length from 1 to 16, then the symbols.
  constexpr std::size_t TableCountsAt = 15 + 4 + 1;
  struct TDamage {
    const char* What;
    std::vector<std::uint8_t> Bytes;
  };
  std::vector<TDamage> Damages;
  // These bytes stop just before the table's counts, at offset 20.
  Damages.push_back({"a frame item of 20 bytes", std::vector<std::uint8_t>(Good.begin(), Good.begin() + 20)});
  Damages.push_back({"cut inside the coded data", std::vector<std::uint8_t>(Good.begin(), Good.end() - 40)});
  // Whole frames of other sizes than the image's, which would write past it.
  Damages.push_back({"a frame taller than the image", BuildLosslessJpeg(Picture(13, 12, 1, 16, 1))});
  Damages.push_back({"a frame wider than the image", BuildLosslessJpeg(Picture(20, 9, 1, 16, 1))});
  // Each damage below starts from a fresh copy of Good, so a case fails for its own change alone.
  std::vector<std::uint8_t> Bytes = Good;
  // The height is big-endian and 9 fits its low byte, so clearing that byte makes it 0.
  Bytes[HeightAt + 1] = 0;
  Damages.push_back({"a frame of no rows", Bytes});
  Bytes = Good;
  Bytes[TableCountsAt + 4] = 18;
  Damages.push_back({"18 codes in one table", Bytes});
  Bytes = Good;
  // Two codes of length 1 use up the whole code space, leaving no room for the 15 of length 5.
  Bytes[TableCountsAt] = 2;
  Bytes[TableCountsAt + 4] = 15;
  Damages.push_back({"more codes than their lengths hold", Bytes});
  Bytes = Good;
  Bytes[TableCountsAt + 16 + 3] = 17;
  Damages.push_back({"a symbol above 16", Bytes});
  Bytes = Good;
  // High byte of the segment's length, which becomes at least 65280.
  Bytes[TableCountsAt - 3] = 0xFF;
  Damages.push_back({"a table segment longer than the data", Bytes});
  Bytes = Good;
  Bytes[3] = 0xC1;
  Damages.push_back({"an extended (lossy) frame", Bytes});
  Bytes = Good;
  Bytes[2] = 0x00;
  Damages.push_back({"no marker where the headers go on", Bytes});
  for (const TDamage& Damage : Damages) EXPECT_FALSE(Decode(Damage.Bytes, P)) << Damage.What;

  // The frame's depth must fit the output asked for.
  TLosslessJpegPicture Narrow = P;
  // Precision 8 makes Decode offer only the 8-bit buffer to a 16-bit frame.
  Narrow.Precision = 8;
  EXPECT_FALSE(Decode(Good, Narrow));
}

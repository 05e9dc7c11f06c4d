// The frame header found without the JPEG library, against what the library
// itself makes of the same streams.
#include "jpegframeheader.h"

#include <gtest/gtest.h>

#include <string>

#include "jpegfiltfixtures.h"

namespace {

using namespace jpegfixtures;

// The cases are variants of one small gradient JPEG, down to an empty one, each with a flag for
// whether a frame header can be found. Where one is found, its size must be the picture's 24 by
// 16, and a parameters-only read of the same bytes through the library must finish without
// aborting.
TEST(JpegFrameHeader, FoundWhereTheLibraryFindsItAndNowhereElse) {
  const TBytes Plain = GradientJpeg(24, 16);
  TIEBitmap Source;
  PaintGradient(Source, 24, 16);
  TIOParamsVals WriteParams(nullptr);
  WriteParams.JpegProgressive = true;
  const TBytes Progressive = WriteJpeg(Source, WriteParams);
  // The offset of the baseline frame's FF C0. The insertions at Frame land directly ahead of it,
  // and the cut is measured from it.
  const std::size_t Frame = FindMarker(Plain, 0xC0);

  struct TCase {
    const char* Name;
    TBytes Data;
    bool Found;
  };
  TBytes Padded = Plain;
  // Fill bytes and stray bytes before a marker are passed over.
  Insert(Padded, Frame, {0x12, 0x34, 0xFF, 0x00, 0xFF, 0xFF});
  TBytes Leading = Plain;
  Insert(Leading, 0, TBytes(40, 0x20));
  TBytes Restart = Plain;
  Insert(Restart, Frame, {0xFF, 0xD3});
  TBytes NoFrame = Plain;
  RemoveSegment(NoFrame, 0xC0);
  TBytes Unknown = Plain;
  Insert(Unknown, Frame, Segment(0xC8, "jpg"));
  // Six bytes keep the marker, the length, the precision and the first of the two height bytes.
  const TBytes Cut(Plain.begin(), Plain.begin() + static_cast<std::ptrdiff_t>(Frame + 6));
  const TCase Cases[] = {
      {"baseline", Plain, true},
      {"progressive", Progressive, true},
      {"fill and stray bytes", Padded, true},
      {"bytes before the start", Leading, true},
      {"a restart marker", Restart, true},
      {"no frame", NoFrame, false},
      {"a marker the library refuses", Unknown, false},
      {"cut inside the frame", Cut, false},
      {"empty", {}, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::optional<TJpegFrameHeader> Found = FindJpegFrameHeader(Case.Data);
    ASSERT_EQ(Found.has_value(), Case.Found);
    // Streams without a header stop here; the library is not run on them.
    if (!Found) continue;
    EXPECT_EQ(Found->Width, 24);
    EXPECT_EQ(Found->Height, 16);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    EXPECT_FALSE(ReadJpeg(Case.Data, Bitmap, Params, true).Aborting);
  }
}

TEST(JpegFrameHeader, ANewHeightIsTheHeightTheLibraryDecodes) {
  TBytes Jpeg = GradientJpeg(24, 32);
  const std::optional<TJpegFrameHeader> Frame = FindJpegFrameHeader(Jpeg);
  ASSERT_TRUE(Frame);
  // The coded data still holds 32 rows; only the height in the header changes, so the decode ends
  // after row 16.
  SetJpegFrameHeight(Jpeg, *Frame, 16);
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  EXPECT_FALSE(ReadJpeg(Jpeg, Bitmap, Params).Aborting);
  EXPECT_EQ(Bitmap.GetHeight(), 16);
  EXPECT_EQ(Bitmap.GetWidth(), 24);
}

}  // namespace

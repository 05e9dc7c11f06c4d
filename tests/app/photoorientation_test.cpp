#include "photoorientation.h"

#include <gtest/gtest.h>

#include "formatregistry.h"
#include "ioparams.h"

namespace {

// A viewed rectangle, the top row's first two pixels of the picture as
// viewed, found in the pixels of a photo stored 4 x 3, by the side that each
// orientation puts the stored row 0 and column 0 on.
TEST(StoredRect, FindsTheViewedPixelsInTheStoredOnesForEveryOrientation) {
  const TPoint Stored{4, 3};
  const TRect Viewed{0, 0, 2, 1};
  struct TCase {
    std::int32_t Orientation;
    TPoint ViewedSize;
    TRect StoredPixels;
  };
  const TCase Cases[] = {
      {1, {4, 3}, {0, 0, 2, 1}},  // row 0 top, column 0 left
      {2, {4, 3}, {2, 0, 4, 1}},  // row 0 top, column 0 right
      {3, {4, 3}, {2, 2, 4, 3}},  // row 0 bottom, column 0 right
      {4, {4, 3}, {0, 2, 2, 3}},  // row 0 bottom, column 0 left
      {5, {3, 4}, {0, 0, 1, 2}},  // row 0 left, column 0 top
      {6, {3, 4}, {0, 1, 1, 3}},  // row 0 right, column 0 top
      {7, {3, 4}, {3, 1, 4, 3}},  // row 0 right, column 0 bottom
      {8, {3, 4}, {3, 0, 4, 2}},  // row 0 left, column 0 bottom
      // Values outside the tag's range leave the picture as stored.
      {0, {4, 3}, {0, 0, 2, 1}},
      {9, {4, 3}, {0, 0, 2, 1}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Orientation);
    EXPECT_EQ(ViewedSize(Stored, Case.Orientation), Case.ViewedSize);
    EXPECT_EQ(StoredRect(Viewed, Stored, Case.Orientation), Case.StoredPixels);
  }
}

// The whole viewed picture is the whole stored one, whichever way it lies.
TEST(StoredRect, TheWholeViewedPictureIsTheWholePhoto) {
  const TPoint Stored{640, 480};
  for (std::int32_t Orientation = 1; Orientation <= 8; ++Orientation) {
    SCOPED_TRACE(Orientation);
    const TPoint Viewed = ViewedSize(Stored, Orientation);
    EXPECT_EQ(StoredRect(TRect{0, 0, Viewed.X, Viewed.Y}, Stored, Orientation), (TRect{0, 0, 640, 480}));
  }
}

// The orientation the readers turn a picture by: a JPEG's EXIF tag, a TIFF's
// own tag, nothing for other formats, whatever an earlier TIFF left.
TEST(ViewedOrientation, IsTheTagThatTheReadersHonour) {
  struct TCase {
    std::int32_t FileType;
    std::int32_t TiffOrientation;
    bool ExifTag;
    std::int32_t Expected;
  };
  const TCase Cases[] = {
      {ioJPEG, 6, true, 6},  {ioJPEG, 8, true, 8},  {ioJPEG, 6, false, 1}, {ioJPEG, 9, true, 1},
      {ioTIFF, 8, false, 8}, {ioTIFF, 0, false, 1}, {ioPNG, 6, false, 1},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.FileType << " " << Case.TiffOrientation << " " << Case.ExifTag);
    TIOParamsVals Params(nullptr);
    Params.FileType = Case.FileType;
    // The TIFF's tag and the EXIF one, which a JPEG without EXIF data lacks.
    Params.SetOrientation(Case.TiffOrientation);
    if (!Case.ExifTag) Params.ClearExif();
    EXPECT_EQ(ViewedOrientation(Params), Case.Expected);
  }
}

}  // namespace

// Black-and-white conversions: ordered dither, thresholds (fixed, the grey of
// the mean colour, or the maximum-entropy level of the grey histogram), and the
// extraction of a two-colour image as 1-bit pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "iebitmap.h"
#include "ieprocessingkernels.h"

// The progress of a whole-image operation: OnProgress, when set, receives the
// sender and the percentage done after every row.
struct TIEProgressRecord {
  std::function<void(TObject* Sender, std::int32_t Percent)> OnProgress;
  TObject* Sender = nullptr;

  // Reports Trunc(RowsDone × 100 / (Height + 0.5)).
  void RowDone(std::int32_t RowsDone, std::int32_t Height) const;
};

// Thresholds with a meaning of their own: IEThresholdMeanColor (the grey of
// the image's mean colour, in ieprocessingkernels.h) and this one.
constexpr std::int32_t IEThresholdMaxEntropy = -2;  // chosen from the grey histogram

// Replace an ie24RGB bitmap by an ie1g one in place; its alpha channel stays.
// Other formats are left as they are.
void DitherToBlackWhite(TIEBitmap& Bitmap, const TIEProgressRecord& Progress = {});
void ThresholdToBlackWhite(TIEBitmap& Bitmap, std::int32_t Threshold, const TIEProgressRecord& Progress = {});

// Target becomes ie1g of Source's size (allocated when it is not already):
// a pixel whose grey level is below Threshold gives 0 (black), any other 1.
// An ie1g Source is copied as it is.
void ConvertToBlackWhite(TIEBitmap& Source, TIEBitmap& Target, std::int32_t Threshold,
                         const TIEProgressRecord& Progress = {});

// An image of exactly two colours as a new ie1g bitmap of its size: bit 0
// where the pixel is Color0, bit 1 where it is Color1. Color0 is the darker
// one (by the library grey weights; on equal grey the first met). Nullptr for
// an image of one colour, of three or more, or without pixels; the colours
// are then unspecified.
std::unique_ptr<TIEBitmap> ExtractTwoColorBitmap(TIEBitmap& Bitmap, TIEColorBGR& Color0, TIEColorBGR& Color1);

// Running the JPEG 2000 codec on bytes in memory, and the pictures its tests
// write, as the codec tests and the reference comparisons share them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iej2000.h"
#include "iestreams.h"
#include "ioparams.h"
#include "memorystream.h"

namespace j2000fixtures {

using TBytes = std::vector<std::uint8_t>;

// Reads File; answers whether the reader left Aborting clear.
inline bool ReadJ2k(const TBytes& File, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly = false) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadJpeg2000Stream(Stream, Bitmap, Params, Progress, ParamsOnly);
  return !Aborting;
}

// The bytes the writer wrote; Written tells whether it left Aborting clear.
inline TBytes WriteJ2k(TIEBitmap& Bitmap, TIOParamsVals& Params, std::int32_t Format, bool* Written = nullptr) {
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WriteJpeg2000Stream(Stream, Bitmap, Params, Progress, Format);
  if (Written != nullptr) *Written = !Aborting;
  const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
  return {Data, Data + Stream.Size()};
}

// An ie24RGB picture whose channels vary independently over the whole range
// and whose neighbours differ, so that a misplaced sample shows.
inline void PaintPattern(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height) {
  Bitmap.AllocatePixels(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      Bitmap.SetPixelBGR(X, Y,
                         MakeColorBGR(static_cast<std::uint8_t>(X * 37 + Y * 3), static_cast<std::uint8_t>(Y * 29 + X),
                                      static_cast<std::uint8_t>((X ^ Y) * 11 + 255 * ((X + Y) & 1))));
    }
  }
}

// Where Marker (FF xx) first occurs in File, or -1.
inline std::int64_t FindCodestreamMarker(const TBytes& File, std::uint8_t Marker) {
  for (std::size_t I = 0; I + 1 < File.size(); ++I) {
    if (File[I] == 0xFF && File[I + 1] == Marker) return static_cast<std::int64_t>(I);
  }
  return -1;
}

}  // namespace j2000fixtures

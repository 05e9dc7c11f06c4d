/*
 * Copies pixels row by row between bitmaps and planes of 32-bit samples, which leave a kernel room
 * for values beyond a byte.
 */
#include "resampletranscriptplane.h"

#include "iebitmap.h"

namespace transcript {

TSamplePlane ReadSamplePlane(TIEBitmap& Source) {
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  TSamplePlane Plane(Source.GetWidth(), Source.GetHeight(), Format == ie24RGB ? 3 : 1);
  for (std::int32_t Y = 0; Y < Plane.Height; ++Y) {
    const std::uint8_t* Row = Source.GetRow(Y);
    for (std::int32_t X = 0; X < Plane.Width; ++X) {
      if (Format == ie1g) {
        Plane.At(X, Y, 0) = GetRowBit(Row, X) != 0 ? 255 : 0;
      } else {
        // Three bytes a pixel for ie24RGB, so X = 2 reads bytes 6 to 8; one otherwise.
        for (std::int32_t C = 0; C < Plane.Channels; ++C) Plane.At(X, Y, C) = Row[X * Plane.Channels + C];
      }
    }
  }
  return Plane;
}

void WriteSamplePlane(TSamplePlane& Plane, TIEBitmap& Target) {
  const std::int32_t TargetChannels = Target.GetPixelFormat() == ie24RGB ? 3 : 1;
  for (std::int32_t Y = 0; Y < Plane.Height; ++Y) {
    std::uint8_t* Row = Target.GetRow(Y);
    for (std::int32_t X = 0; X < Plane.Width; ++X) {
      for (std::int32_t C = 0; C < TargetChannels; ++C) {
        // The cast wraps rather than clamps, so samples must already lie within 0 to 255: 256
        // would be stored as 0.
        Row[X * TargetChannels + C] = static_cast<std::uint8_t>(Plane.At(X, Y, Plane.Channels == 1 ? 0 : C));
      }
    }
  }
}

}  // namespace transcript

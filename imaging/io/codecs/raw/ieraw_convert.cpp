#include <algorithm>
#include <cmath>

#include "ieraw_develop.h"

namespace {

void SetRgb(TCameraRawPixel& Pixel, std::uint16_t Red, std::uint16_t Green, std::uint16_t Blue) {
  Pixel[0] = Red;
  Pixel[1] = Green;
  Pixel[2] = Blue;
}

// Half the length of the colour vector, which a 16-bit channel holds: at most
// sqrt(3) x 65535 / 2.
std::uint16_t Brightness(const TCameraRawPixel& Pixel) {
  std::int64_t Squares = 0;
  for (std::size_t Channel = 0; Channel < 3; ++Channel) Squares += std::int64_t{Pixel[Channel]} * Pixel[Channel];
  return static_cast<std::uint16_t>(std::min(std::sqrt(static_cast<double>(Squares)) / 2.0, 65535.0));
}

}  // namespace

void convert_to_output_rgb(TCameraRawContext& Context) {
  if (Context.DocumentMode) Context.Colors = 1;
  Context.Histogram.assign(CameraRawHistogramSize, 0);
  const std::int32_t Colors = std::clamp(Context.Colors, 1, 4);
  const std::int32_t White = std::clamp(Context.WhiteLevel, 0, 65535);
  const std::int32_t Trim = Context.Trim;
  for (std::int32_t Row = Trim; Row < Context.ImageHeight - Trim; ++Row) {
    for (std::int32_t Column = Trim; Column < Context.ImageWidth - Trim; ++Column) {
      TCameraRawPixel& Pixel = CameraRawPixel(Context, Row, Column);
      const std::size_t Own = Context.DocumentMode ? static_cast<std::size_t>(Context.PatternColor(Row, Column)) : 0;
      // Four colours without a matrix are two greens to be merged.
      if (Colors == 4 && !Context.UseMatrix) Pixel[1] = static_cast<std::uint16_t>((Pixel[1] + Pixel[3]) >> 1);
      if (Colors == 1) {
        const std::uint16_t Grey = LimitedSample(Pixel[Own], White);
        SetRgb(Pixel, Grey, Grey, Grey);
      } else if (Context.UseMatrix) {
        float Out[3] = {};
        for (std::size_t Output = 0; Output < 3; ++Output) {
          for (std::int32_t Color = 0; Color < Colors; ++Color) {
            Out[Output] += Context.Matrix[Output][Color] * static_cast<float>(Pixel[static_cast<std::size_t>(Color)]);
          }
        }
        SetRgb(Pixel, TruncatedSample(Out[0], White), TruncatedSample(Out[1], White), TruncatedSample(Out[2], White));
      } else if (Context.IsCmy) {
        const std::int32_t C0 = Pixel[0];
        const std::int32_t C1 = Pixel[1];
        const std::int32_t C2 = Pixel[2];
        SetRgb(Pixel, LimitedSample(C0 + C1 - C2, White), LimitedSample(C1 + C2 - C0, White),
               LimitedSample(C2 + C0 - C1, White));
      }
      // Other cameras record red, green and blue already: the channels stay.
      Pixel[3] = Brightness(Pixel);
      ++Context.Histogram[Pixel[3] >> 3];
    }
  }
}

#include <algorithm>
#include <cmath>

#include "ieraw_develop.h"
#include "ieraw_rowstages.h"

namespace {

void SetRgb(TCameraRawPixel& Pixel, std::uint16_t Red, std::uint16_t Green, std::uint16_t Blue) {
  Pixel[0] = Red;
  Pixel[1] = Green;
  Pixel[2] = Blue;
}

// Half the length of the colour vector, which a 16-bit channel holds: at most
// sqrt(3) x 65535 / 2. The squares and their sum stay below 2^35, so doubles
// hold them exactly, and a 32-bit build needs no 64-bit integers for them.
std::uint16_t Brightness(const TCameraRawPixel& Pixel) {
  double Squares = 0.0;
  for (std::size_t Channel = 0; Channel < 3; ++Channel) {
    const double Value = Pixel[Channel];
    Squares += Value * Value;
  }
  return static_cast<std::uint16_t>(std::min(std::sqrt(Squares) / 2.0, 65535.0));
}

}  // namespace

TCameraRawColorConversion::TCameraRawColorConversion(TCameraRawContext& Context)
    : FColors(std::clamp(Context.DocumentMode ? 1 : Context.Colors, 1, 4)),
      FWhite(std::clamp(Context.WhiteLevel, 0, 65535)),
      FUseMatrix(Context.UseMatrix),
      FIsCmy(Context.IsCmy),
      FDocumentMode(Context.DocumentMode) {
  if (Context.DocumentMode) Context.Colors = 1;
  Context.Histogram.assign(CameraRawHistogramSize, 0);
  std::copy(&Context.Matrix[0][0], &Context.Matrix[0][0] + 12, &FMatrix[0][0]);
}

// What the pixels need is copied out of the context first: the histogram's
// counts are stored through a plain pointer, which could otherwise be any of
// the context's members, so the compiler would read them all again for every
// pixel.
void TCameraRawColorConversion::ConvertRow(TCameraRawContext& Context, std::int32_t Row) const {
  const std::int32_t Trim = Context.Trim;
  const std::int32_t Columns = Context.ImageWidth - 2 * Trim;
  if (Columns <= 0) return;
  // A document's grey is the sample of each pixel's pattern colour.
  std::size_t Own[2] = {};
  if (FDocumentMode) {
    Own[Trim & 1] = static_cast<std::size_t>(Context.PatternColor(Row, Trim));
    Own[(Trim + 1) & 1] = static_cast<std::size_t>(Context.PatternColor(Row, Trim + 1));
  }
  std::int32_t* const Histogram = Context.Histogram.data();
  TCameraRawPixel* const Pixels = &CameraRawPixel(Context, Row, Trim);
  for (std::int32_t Column = 0; Column < Columns; ++Column) {
    TCameraRawPixel& Pixel = Pixels[Column];
    // Four colours without a matrix are two greens to be merged.
    if (FColors == 4 && !FUseMatrix) Pixel[1] = static_cast<std::uint16_t>((Pixel[1] + Pixel[3]) >> 1);
    if (FColors == 1) {
      const std::uint16_t Grey = LimitedSample(Pixel[Own[(Trim + Column) & 1]], FWhite);
      SetRgb(Pixel, Grey, Grey, Grey);
    } else if (FUseMatrix) {
      float Out[3] = {};
      for (std::size_t Output = 0; Output < 3; ++Output) {
        for (std::int32_t Color = 0; Color < FColors; ++Color) {
          Out[Output] += FMatrix[Output][Color] * static_cast<float>(Pixel[static_cast<std::size_t>(Color)]);
        }
      }
      SetRgb(Pixel, TruncatedSample(Out[0], FWhite), TruncatedSample(Out[1], FWhite), TruncatedSample(Out[2], FWhite));
    } else if (FIsCmy) {
      const std::int32_t C0 = Pixel[0];
      const std::int32_t C1 = Pixel[1];
      const std::int32_t C2 = Pixel[2];
      SetRgb(Pixel, LimitedSample(C0 + C1 - C2, FWhite), LimitedSample(C1 + C2 - C0, FWhite),
             LimitedSample(C2 + C0 - C1, FWhite));
    }
    // Other cameras record red, green and blue already: the channels stay.
    Pixel[3] = Brightness(Pixel);
    ++Histogram[Pixel[3] >> 3];
  }
}

void convert_to_output_rgb(TCameraRawContext& Context) {
  const TCameraRawColorConversion Conversion(Context);
  for (std::int32_t Row = Context.Trim; Row < Context.ImageHeight - Context.Trim; ++Row) {
    Conversion.ConvertRow(Context, Row);
  }
}

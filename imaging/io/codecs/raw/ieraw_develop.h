// Developing a camera's sensor image into an RGB picture: white balance and
// black subtraction, Foveon colour reconstruction or demosaicing, colour
// conversion with a brightness histogram, output into a bitmap with a white
// point, gamma and brightness curve, the turn of 45-degree Fuji pictures, and
// the colour matrices that some cameras need. The stages work in place on the
// context's image, whose size (ImageHeight x ImageWidth) the reader has made
// the context's height and width.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ieraw.h"

class TIEBitmap;

// The pixel of the image at Row, Column (not range-tested).
inline TCameraRawPixel& CameraRawPixel(TCameraRawContext& Context, std::int32_t Row, std::int32_t Column) {
  return Context.Image[static_cast<std::size_t>(Row) * static_cast<std::size_t>(Context.ImageWidth) +
                       static_cast<std::size_t>(Column)];
}

// Value within 0..Max (at most 65535), as a sample.
inline std::uint16_t LimitedSample(std::int64_t Value, std::int32_t Max) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(Value, 0, Max));
}
// Trunc(Value) within 0..Max (at most 65535), as a sample; a value that is
// not a number (from a damaged file's factors) gives 0.
template <typename TReal>
std::uint16_t TruncatedSample(TReal Value, std::int32_t Max) {
  if (!(Value > 0)) return 0;
  if (Value >= static_cast<TReal>(Max)) return static_cast<std::uint16_t>(Max);
  return static_cast<std::uint16_t>(Value);
}

// White level minus black, the multipliers (fixed, automatic or the camera's
// own), and every sample scaled by its colour's multiplier. This stage,
// demosaicing and conversion each over the whole image; a development takes
// them row by row (DevelopCameraRawRows in ieraw_rowstages.h), to the same
// bytes.
void apply_white_balance(TCameraRawContext& Context);
// The colours of a Foveon sensor: sharpened, corrected, smoothed in hue.
void foveon_interpolate(TCameraRawContext& Context);
// Bilinear demosaicing of the pixels inside a one-pixel border.
void vng_interpolate(TCameraRawContext& Context);
// Camera colours to red, green, blue inside the trim, each pixel's brightness
// into channel 3 and the histogram of brightness >> 3.
void convert_to_output_rgb(TCameraRawContext& Context);

// The output: the developed picture (inside the trim, magnified) into Bitmap,
// ieRGB48 with red, green, blue or ie24RGB with blue, green, red. A picture
// of no pixels raises Exception.
void write_ppm16(TCameraRawContext& Context, TIEBitmap& Bitmap);
void write_ppm(TCameraRawContext& Context, TIEBitmap& Bitmap);
// The white point of the output: twice the brightness that the brightest 1 %
// of the pixels (0.5 % for Fuji) exceed, from the histogram; at least 1.
std::int32_t CameraRawWhite(const TCameraRawContext& Context);
// The output factor of each brightness (65536 values) for White: the gamma
// and brightness curve, times OutputRange (1 for 8 bits, 65535 / 255 for 16).
std::vector<double> CameraRawOutputScale(const TCameraRawContext& Context, std::int32_t White, double OutputRange,
                                         const char* Routine);

// Turn a picture that stands on its corner (a 45-degree Fuji sensor) upright
// in place: ieRGB48 and ie24RGB. A picture whose first row is black, or that
// would turn into no pixels, raises Exception.
void fuji_rotate48(TIEBitmap& Bitmap);
void fuji_rotate24(TIEBitmap& Bitmap);

// A counted Foveon curve at Index, odd around 0 and one past its last value
// beyond its ends.
std::int32_t foveon_apply_curve(std::span<const std::int16_t> Curve, std::int64_t Index);

// The colour matrices (rows red, green, blue; a column per pattern colour).
// Each fills the matrix and sets UseMatrix.
void cmyg_matrix(TCameraRawContext& Context);
void foveon_matrix(TCameraRawContext& Context);
void nikon_e950_matrix(TCameraRawContext& Context);
void sony_f828_matrix(TCameraRawContext& Context);
void kodak_dc20_matrix(TCameraRawContext& Context, float Juice);
// Builds the matrix that identification recorded for the camera and applies
// the red and blue factors to its first and third rows; the reader calls it
// after identification, before the stages.
void BuildCameraMatrix(TCameraRawContext& Context);

// The processing kernels that the foundation's own operations call: bit copies
// for masks and 1-bit rectangles, the black-and-white and palette conversions
// of the pixel-format conversion, the flips and quarter turns of EXIF
// orientation, the blur of the soft shadow frame, the resampling pre-pass of
// scaled drawing, the colour models of the blend operations and the packed
// device-independent bitmaps of the imaging annotations. The
// processing layer sits above the foundation, so it registers them when it is
// installed (InstallImagingProcessing); until then an operation that needs one
// raises.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "iepixelhelpers.h"
#include "ieresamplefilter.h"

class TIEBitmap;

struct TIEProcessingKernels {
  // Copies BitCount bits from bit SourceBit of Source to bit DestBit of Dest;
  // SourceSize bytes may be read from the byte that holds SourceBit onward.
  void (*CopyBits)(std::uint8_t* Dest, const std::uint8_t* Source, std::int32_t DestBit, std::int32_t SourceBit,
                   std::int32_t BitCount, std::int32_t SourceSize) = nullptr;
  // Target becomes ie1g: pixels whose grey is below Threshold are black;
  // IEThresholdMeanColor takes the grey of the mean colour.
  void (*ConvertToBlackWhite)(TIEBitmap& Source, TIEBitmap& Target, std::int32_t Threshold) = nullptr;
  // An ie24RGB bitmap becomes ie1g in place, ordered-dithered or thresholded.
  void (*DitherToBlackWhite)(TIEBitmap& Bitmap) = nullptr;
  void (*ThresholdToBlackWhite)(TIEBitmap& Bitmap, std::int32_t Threshold) = nullptr;
  // Dest (ie8p, allocated at Source's size) gets a palette of at most
  // Dest.UsedColors colours chosen for the ie24RGB Source, and its indexes.
  void (*QuantizeToPalette)(TIEBitmap& Source, TIEBitmap& Dest) = nullptr;
  // Mirrors in place: left-right when LeftRight, else top-bottom; the alpha
  // channel follows.
  void (*FlipBitmap)(TIEBitmap& Bitmap, bool LeftRight) = nullptr;
  // Turns by a quarter: counter-clockwise when CounterClockwise; the alpha
  // channel follows.
  void (*TurnQuarter)(TIEBitmap& Bitmap, bool CounterClockwise) = nullptr;
  // Gaussian blur of the inclusive rectangle of an ie8g bitmap.
  void (*GaussianBlurGray8)(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                            double Radius) = nullptr;
  // The resampling pre-pass of scaled drawing. ShrinkAreaAverage reduces the
  // inclusive rectangle of an ie1g Source into an ie24RGB Target;
  // ResampleBilevel scales an ie1g Source (into ie1g for the projections,
  // else into ie24RGB); ResampleFiltered scales ie24RGB and other deep
  // formats; ResampleGray8 scales alpha channels. Targets are allocated by
  // the caller at the wanted size.
  void (*ShrinkAreaAverage)(TIEBitmap& Source, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                            TIEBitmap& Target) = nullptr;
  void (*ResampleBilevel)(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter) = nullptr;
  void (*ResampleFiltered)(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter) = nullptr;
  void (*ResampleGray8)(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter) = nullptr;
  // Hue, saturation and lightness (each 0..1) of a colour and back, for the
  // colour blend operations.
  void (*RGBToHSL)(TIEColorBGR Color, double& H, double& S, double& L) = nullptr;
  TIEColorBGR (*HSLToRGB)(double H, double S, double L) = nullptr;
  // Decodes a packed DIB into Bitmap (ie1g for 1 bit per pixel, else
  // ie24RGB); answers its bits per pixel, 0 when the bytes given do not hold
  // it (Bitmap then stays as it was).
  std::int32_t (*DecodePackedDIB)(std::span<const std::uint8_t> Dib, TIEBitmap& Bitmap) = nullptr;
  // The whole of Bitmap as a packed DIB at DpiX x DpiY; empty when the
  // bitmap is empty or the block would pass the limits.
  std::vector<std::uint8_t> (*BuildPackedDIB)(TIEBitmap& Bitmap, std::int32_t DpiX, std::int32_t DpiY) = nullptr;
};

// The threshold that takes the grey of the image's mean colour.
constexpr std::int32_t IEThresholdMeanColor = -1;

// Set once while the library is composed, before any thread uses it.
void RegisterProcessingKernels(const TIEProcessingKernels& Kernels);
// The registered kernels; raises when the processing layer is not installed.
const TIEProcessingKernels& ProcessingKernels();

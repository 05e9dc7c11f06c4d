// The processing kernels that the foundation's own operations call: bit copies
// for masks and 1-bit rectangles, the black-and-white and palette conversions
// of the pixel-format conversion, and the flips and quarter turns of EXIF
// orientation. The processing layer sits above the foundation, so it registers
// them when it is installed (InstallImagingProcessing); until then an
// operation that needs one raises.
#pragma once

#include <cstdint>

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
};

// The threshold that takes the grey of the image's mean colour.
constexpr std::int32_t IEThresholdMeanColor = -1;

// Set once while the library is composed, before any thread uses it.
void RegisterProcessingKernels(const TIEProcessingKernels& Kernels);
// The registered kernels; raises when the processing layer is not installed.
const TIEProcessingKernels& ProcessingKernels();

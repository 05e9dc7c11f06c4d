/*
 * Connects the processing functions to the library by filling one table of kernels and registering
 * it, then registering the module with its start-up and shut-down hooks. Functions that already
 * fit their table entry are assigned directly; the small wrappers here adapt the others by fixing
 * or dropping arguments.
 */
#include "ieprocessinginstall.h"

#include "iebilevel.h"
#include "iebitcopy.h"
#include "iecolormodels.h"
#include "iedibdecode.h"
#include "iedibexport.h"
#include "ieflip.h"
#include "iegaussblur.h"
#include "ielibrary.h"
#include "ieprocessingkernels.h"
#include "ieprocessingstartup.h"
#include "iequantizer.h"
#include "ieresample.h"
#include "ieresamplebilevel.h"
#include "ierotateshear.h"

namespace {

// Default arguments are not part of a function's type, so a wrapper has to leave out the progress
// record; the conversion then runs without reporting.
void ConvertToBlackWhiteKernel(TIEBitmap& Source, TIEBitmap& Target, std::int32_t Threshold) {
  ConvertToBlackWhite(Source, Target, Threshold);
}

void DitherToBlackWhiteKernel(TIEBitmap& Bitmap) { DitherToBlackWhite(Bitmap); }

void ThresholdToBlackWhiteKernel(TIEBitmap& Bitmap, std::int32_t Threshold) {
  ThresholdToBlackWhite(Bitmap, Threshold);
}

void FlipKernel(TIEBitmap& Bitmap, bool LeftRight) {
  FlipBitmap(Bitmap, LeftRight ? IEFlipLeftRight : IEFlipTopBottom);
}

// The shear engine turns quarter turns losslessly; the alpha channel is a
// separate bitmap that the turn leaves to its caller.
void TurnQuarterKernel(TIEBitmap& Bitmap, bool CounterClockwise) {
  // Positive angles turn counter-clockwise.
  const double Angle = CounterClockwise ? 90 : -90;
  RotateShear(Bitmap, false, TIEColorBGR{0, 0, 0}, Angle);
  // The alpha bitmap gets the same Angle as the colours, otherwise the two would no longer line
  // up.
  if (Bitmap.HasAlpha()) RotateShear8(*Bitmap.GetAlphaBitmap(), false, 0, Angle);
}

// Scaled drawing reports no progress.
void ResampleFilteredKernel(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter) {
  ResampleFiltered(Source, Target, Filter);
}

std::int32_t DecodePackedDIBKernel(std::span<const std::uint8_t> Dib, TIEBitmap& Bitmap) {
  return CopyDIBToIEBitmap(Dib, Bitmap);
}

std::vector<std::uint8_t> BuildPackedDIBKernel(TIEBitmap& Bitmap, std::int32_t DpiX, std::int32_t DpiY) {
  return BuildPackedDIB(Bitmap, 0, 0, 0, 0, DpiX, DpiY);
}

}  // namespace

// Only hands functions over: no kernel or hook runs here. The table is filled completely before it
// is registered, so a new kernel's assignment belongs above that call.
void InstallImagingProcessing() {
  TIEProcessingKernels Kernels;
  Kernels.CopyBits = CopyBits;
  Kernels.ConvertToBlackWhite = ConvertToBlackWhiteKernel;
  Kernels.DitherToBlackWhite = DitherToBlackWhiteKernel;
  Kernels.ThresholdToBlackWhite = ThresholdToBlackWhiteKernel;
  Kernels.QuantizeToPalette = QuantizeToPalette;
  Kernels.FlipBitmap = FlipKernel;
  Kernels.TurnQuarter = TurnQuarterKernel;
  Kernels.GaussianBlurGray8 = GaussianBlurGray8;
  Kernels.ShrinkAreaAverage = ShrinkAreaAverage;
  Kernels.ResampleBilevel = ResampleBilevel;
  Kernels.ResampleFiltered = ResampleFilteredKernel;
  Kernels.ResampleGray8 = ResampleGray8;
  Kernels.RGBToHSL = RGBToHSL;
  Kernels.HSLToRGB = HSLToRGB;
  Kernels.DecodePackedDIB = DecodePackedDIBKernel;
  Kernels.BuildPackedDIB = BuildPackedDIBKernel;
  RegisterProcessingKernels(Kernels);
  // The hooks are passed as functions for the library to call; InitImageProcessing must not be
  // called directly here.
  RegisterImagingLibraryModule(ielmProcessing, {"processing", InitImageProcessing, DoneImageProcessing});
}

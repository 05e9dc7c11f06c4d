// What the DICOM reader learns of the image from the data set, and the
// decoding of one frame of its pixel data.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ieabortflag.h"

class TIEBitmap;
class TIEByteReader;
class TIOParamsVals;

// The image description of group 0028 and the file's encoding.
struct TDicomImage {
  bool LittleEndian = true;
  // Trimmed of its padding.
  std::string TransferSyntax;
  std::int32_t SamplesPerPixel = 1;
  // Trimmed and in capitals.
  std::string Photometric;
  std::int32_t Planar = 0;
  std::int32_t Frames = 1;
  // 1: signed samples.
  std::int32_t PixelRepresentation = 0;
  std::int32_t Columns = 0;
  std::int32_t Rows = 0;
  std::int32_t BitsAllocated = 0;
  std::int32_t BitsStored = 0;
  // -1: none.
  long double WindowCentre = -1;
  long double WindowWidth = -1;
  long double Intercept = 0;
  long double Slope = 1;
};

// Decodes the frame that Params' image index selects from the pixel data
// value at the reader's position (ValueLength bytes, or -1 for encapsulated
// data of undefined length) into Bitmap. A damaged or truncated frame, or
// encapsulated data of a coding that is not read, sets Aborting; a sample
// layout that is not read leaves Bitmap empty.
void DecodeDicomFrame(TIEByteReader& Reader, std::int64_t ValueLength, const TDicomImage& Image, TIOParamsVals& Params,
                      TIEBitmap& Bitmap, TIEAbortFlag& Aborting);

// The grey post-processing of a decoded ie8g or ieGray16 bitmap: rescale,
// window, lift, stretch to the full range and the MONOCHROME1 inversion.
void PostProcessDicomGrey(TIEBitmap& Bitmap, const TDicomImage& Image);
// Only the MONOCHROME1 inversion.
void InvertDicomMonochrome1(TIEBitmap& Bitmap, const TDicomImage& Image);

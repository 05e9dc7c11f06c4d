// Running the TGA, PCX and DCX codecs on bytes in memory, as the codec tests
// and the reference comparisons do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iemask.h"
#include "iestreams.h"
#include "ietgafil.h"
#include "imaging/testbytes.h"
#include "ioparams.h"
#include "littleendianbytes.h"
#include "memorystream.h"
#include "pcxfilter.h"

namespace tgapcxfixtures {

using TBytes = std::vector<std::uint8_t>;

// The outcome of one codec call: whether it left Aborting clear.
struct TCodecRun {
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  TCodecRun() { Progress.Aborting = &Aborting; }
};

inline bool ReadTga(const TBytes& File, TIEBitmap& Bitmap, TIOParamsVals& Params, std::unique_ptr<TIEMask>& Mask,
                    bool ParamsOnly = false) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TCodecRun Run;
  ReadTgaStream(Stream, Bitmap, Params, Run.Progress, ParamsOnly, Mask, false);
  return !Run.Aborting;
}

inline TBytes WriteTga(TIEBitmap& Bitmap, TIOParamsVals& Params, const TIEMask* Alpha = nullptr) {
  TMemoryStream Stream;
  TCodecRun Run;
  WriteTgaStream(Stream, Bitmap, Params, Run.Progress, Alpha);
  return StreamBytes(Stream);
}

inline bool ReadPcx(const TBytes& File, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly = false) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TCodecRun Run;
  ReadPcxStream(Stream, Bitmap, Params, static_cast<std::int64_t>(File.size()), Run.Progress, ParamsOnly);
  return !Run.Aborting;
}

inline TBytes WritePcx(TIEBitmap& Bitmap, TIOParamsVals& Params) {
  TMemoryStream Stream;
  TCodecRun Run;
  WritePcxStream(Stream, Bitmap, Params, Run.Progress);
  return StreamBytes(Stream);
}

inline bool ReadDcx(const TBytes& File, TIEBitmap& Bitmap, TIOParamsVals& Params) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TCodecRun Run;
  ReadDcxStream(Stream, Bitmap, Params, Run.Progress, false);
  return !Run.Aborting;
}

// A bitmap of Width x Height whose pixels take Colors in turn, left to right
// and down, shifted by one on every row.
inline void PaintColors(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height,
                        const std::vector<TIEColorBGR>& Colors) {
  Bitmap.AllocatePixels(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      Bitmap.SetPixelBGR(X, Y, Colors[static_cast<std::size_t>(X + Y) % Colors.size()]);
    }
  }
}

// N distinct colours.
inline std::vector<TIEColorBGR> DistinctColors(std::int32_t N) {
  std::vector<TIEColorBGR> Colors;
  for (std::int32_t Index = 0; Index < N; ++Index) {
    Colors.push_back(MakeColorBGR(static_cast<std::uint8_t>(Index * 37 % 256), static_cast<std::uint8_t>(Index * 11),
                                  static_cast<std::uint8_t>(255 - Index)));
  }
  return Colors;
}

// Whether two bitmaps hold the same pixels, compared as colours.
inline bool SamePixels(TIEBitmap& A, TIEBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return false;
  for (std::int32_t Y = 0; Y < A.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < A.GetWidth(); ++X) {
      if (!SameColorBGR(A.GetPixelAsBGR(X, Y), B.GetPixelAsBGR(X, Y))) return false;
    }
  }
  return true;
}

}  // namespace tgapcxfixtures

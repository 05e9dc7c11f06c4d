// Small BMP files made byte by byte, and the BMP codec run on bytes in
// memory, for the codec's tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bmpfilt.h"
#include "codecprogress.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "ioparams.h"
#include "littleendianbytes.h"
#include "memorystream.h"

namespace bmpfixtures {

using TBytes = std::vector<std::uint8_t>;

// What a hand-made file declares; the palette and masks are written as given.
struct TBmpSpec {
  std::uint32_t HeaderSize = 40;
  std::int32_t Width = 1;
  std::int32_t Height = 1;
  std::uint16_t BitCount = 24;
  std::uint32_t Compression = 0;
  std::uint32_t ColorsUsed = 0;
  std::int32_t PixelsPerMetre = 0;
  // Blue, green, red each (the fourth byte is written as 0, or left out
  // after a core header).
  std::vector<TIEColorBGR> Palette = {};
  std::vector<std::uint32_t> Masks = {};
  TBytes Pixels = {};
};

// A whole file: file header, information header, palette, masks, pixels;
// the pixel offset points behind the masks.
inline TBytes BuildBmp(const TBmpSpec& Spec) {
  TBytes Info;
  AppendLE32(Info, Spec.HeaderSize);
  if (Spec.HeaderSize == 12) {
    AppendLE16(Info, static_cast<std::uint32_t>(Spec.Width));
    AppendLE16(Info, static_cast<std::uint32_t>(Spec.Height));
    AppendLE16(Info, 1);
    AppendLE16(Info, Spec.BitCount);
  } else {
    AppendLE32(Info, static_cast<std::uint32_t>(Spec.Width));
    AppendLE32(Info, static_cast<std::uint32_t>(Spec.Height));
    AppendLE16(Info, 1);
    AppendLE16(Info, Spec.BitCount);
    AppendLE32(Info, Spec.Compression);
    AppendLE32(Info, static_cast<std::uint32_t>(Spec.Pixels.size()));
    AppendLE32(Info, static_cast<std::uint32_t>(Spec.PixelsPerMetre));
    AppendLE32(Info, static_cast<std::uint32_t>(Spec.PixelsPerMetre));
    AppendLE32(Info, Spec.ColorsUsed);
    AppendLE32(Info, 0);
    Info.resize(Spec.HeaderSize, 0);
  }
  for (const TIEColorBGR& Entry : Spec.Palette) {
    Info.insert(Info.end(), {Entry.b, Entry.g, Entry.r});
    if (Spec.HeaderSize != 12) Info.push_back(0);
  }
  for (std::uint32_t Mask : Spec.Masks) AppendLE32(Info, Mask);
  const auto Offset = static_cast<std::uint32_t>(14 + Info.size());
  TBytes File = {'B', 'M'};
  AppendLE32(File, static_cast<std::uint32_t>(Offset + Spec.Pixels.size()));
  AppendLE32(File, 0);
  AppendLE32(File, Offset);
  File.insert(File.end(), Info.begin(), Info.end());
  File.insert(File.end(), Spec.Pixels.begin(), Spec.Pixels.end());
  return File;
}

// One read of File; true when it did not fail.
struct TBmpRead {
  TIEBitmap Bitmap;
  TIOParamsVals Params{nullptr};
  std::unique_ptr<TIEMask> Mask;

  bool Read(const TBytes& File, TBmpReadOptions Options = {}) {
    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    ReadBmpStream(Stream, Bitmap, Params, Progress, Mask, Options);
    return !Aborting;
  }
};

// Bitmap written with Params; empty when the writer failed.
inline TBytes WriteBmp(TIEBitmap& Bitmap, TIOParamsVals& Params, bool SaveAlpha) {
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WriteBmpStream(Stream, Bitmap, Params, Progress, SaveAlpha);
  if (Aborting) return {};
  const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
  return TBytes(Data, Data + Stream.Size());
}

}  // namespace bmpfixtures

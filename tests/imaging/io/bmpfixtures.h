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
struct TBmpLayout {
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
inline TBytes BuildBmp(const TBmpLayout& Layout) {
  TBytes Info;
  AppendLE32(Info, Layout.HeaderSize);
  if (Layout.HeaderSize == 12) {
    AppendLE16(Info, static_cast<std::uint32_t>(Layout.Width));
    AppendLE16(Info, static_cast<std::uint32_t>(Layout.Height));
    AppendLE16(Info, 1);
    AppendLE16(Info, Layout.BitCount);
  } else {
    AppendLE32(Info, static_cast<std::uint32_t>(Layout.Width));
    AppendLE32(Info, static_cast<std::uint32_t>(Layout.Height));
    AppendLE16(Info, 1);
    AppendLE16(Info, Layout.BitCount);
    AppendLE32(Info, Layout.Compression);
    AppendLE32(Info, static_cast<std::uint32_t>(Layout.Pixels.size()));
    AppendLE32(Info, static_cast<std::uint32_t>(Layout.PixelsPerMetre));
    AppendLE32(Info, static_cast<std::uint32_t>(Layout.PixelsPerMetre));
    AppendLE32(Info, Layout.ColorsUsed);
    AppendLE32(Info, 0);
    Info.resize(Layout.HeaderSize, 0);
  }
  for (const TIEColorBGR& Entry : Layout.Palette) {
    Info.insert(Info.end(), {Entry.b, Entry.g, Entry.r});
    if (Layout.HeaderSize != 12) Info.push_back(0);
  }
  for (std::uint32_t Mask : Layout.Masks) AppendLE32(Info, Mask);
  const auto Offset = static_cast<std::uint32_t>(14 + Info.size());
  TBytes File = {'B', 'M'};
  AppendLE32(File, static_cast<std::uint32_t>(Offset + Layout.Pixels.size()));
  AppendLE32(File, 0);
  AppendLE32(File, Offset);
  File.insert(File.end(), Info.begin(), Info.end());
  File.insert(File.end(), Layout.Pixels.begin(), Layout.Pixels.end());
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

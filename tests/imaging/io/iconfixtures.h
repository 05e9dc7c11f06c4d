// Icon and cursor files built byte by byte for the codec's tests: a
// directory over images that are a 40-byte header, a palette, colour rows
// and an AND mask, each given as the file holds them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "icofilt.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "ioparams.h"
#include "littleendianbytes.h"

namespace iconfixtures {

using TBytes = std::vector<std::uint8_t>;

// A device-independent bitmap as an icon stores it: HeaderHeight is twice
// the image's height; Rows holds the colour rows and then the AND mask,
// bottom row first, padded as the test wants.
inline TBytes IconDib(std::int32_t Width, std::int32_t HeaderHeight, std::uint16_t BitCount,
                      const std::vector<std::uint32_t>& Palette, const TBytes& Rows) {
  TBytes Dib;
  AppendLE32(Dib, 40);
  AppendLE32(Dib, static_cast<std::uint32_t>(Width));
  AppendLE32(Dib, static_cast<std::uint32_t>(HeaderHeight));
  AppendLE16(Dib, 1);
  AppendLE16(Dib, BitCount);
  for (int Field = 0; Field < 6; ++Field) AppendLE32(Dib, Field == 2 || Field == 3 ? 3780 : 0);  // 96 dpi
  for (std::uint32_t Color : Palette) AppendLE32(Dib, Color);
  Dib.insert(Dib.end(), Rows.begin(), Rows.end());
  return Dib;
}

struct TEntry {
  std::uint8_t Width = 0;
  std::uint8_t Height = 0;
  std::uint8_t ColorCount = 0;
  std::uint16_t Word1 = 0;  // planes, or the hot spot's x
  std::uint16_t Word2 = 0;  // bit count, or the hot spot's y
  TBytes Image;
};

// A directory of Type (1 icon, 2 cursor) over the entries' images, laid out
// one after the other behind it.
inline TBytes IconFile(std::uint16_t Type, const std::vector<TEntry>& Entries) {
  TBytes File;
  AppendLE16(File, 0);
  AppendLE16(File, Type);
  AppendLE16(File, static_cast<std::uint32_t>(Entries.size()));
  auto Offset = static_cast<std::uint32_t>(6 + 16 * Entries.size());
  for (const TEntry& Entry : Entries) {
    File.push_back(Entry.Width);
    File.push_back(Entry.Height);
    File.push_back(Entry.ColorCount);
    File.push_back(0);
    AppendLE16(File, Entry.Word1);
    AppendLE16(File, Entry.Word2);
    AppendLE32(File, static_cast<std::uint32_t>(Entry.Image.size()));
    AppendLE32(File, Offset);
    Offset += static_cast<std::uint32_t>(Entry.Image.size());
  }
  for (const TEntry& Entry : Entries) File.insert(File.end(), Entry.Image.begin(), Entry.Image.end());
  return File;
}

// One read of the icon (or cursor) reader and what it left.
struct TIconRead {
  TIEBitmap Bitmap;
  TIOParamsVals Params{nullptr};
  std::unique_ptr<TIEMask> Mask;
  TIEAbortFlag Aborting = false;

  void Read(const TBytes& File, bool Cursor = false, bool ParamsOnly = false, bool IgnoreMask = false) {
    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    if (Cursor) {
      ReadCurStream(Stream, Bitmap, Params, ParamsOnly, Progress, Mask, IgnoreMask);
    } else {
      ReadIcoStream(Stream, Bitmap, Params, ParamsOnly, Progress, Mask, IgnoreMask);
    }
  }
};

}  // namespace iconfixtures

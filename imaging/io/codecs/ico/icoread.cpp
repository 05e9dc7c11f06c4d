// Reading icon and cursor files: the directory, the chosen entry's header
// and colour table, and (for a stream that is a bitmap file after all) the
// bitmap-file fallback.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "bmpfilt.h"
#include "codecprogress.h"
#include "icofilt.h"
#include "icoformat.h"
#include "iconimage.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iedefs.h"
#include "iedibformat.h"
#include "ielimits.h"
#include "iemask.h"
#include "ioparams.h"
#include "pixelspermetre.h"
#include "pngfilt.h"
#include "streamprobe.h"

namespace {

// Reads one image out of an icon or cursor stream, both formats sharing one routine that a flag
// steers. Control runs from the directory to the entry that Params.ImageIndex picks, then either
// goes to the PNG reader or parses a bitmap header and colour table and passes a TIconImage to
// DecodeIconImage. Entry offsets count from where the stream stood on entry. Failures are reported
// through the flag behind Progress.Aborting, not through a result, and Params may be partly filled
// by then. Transparency leaves through Mask.
constexpr std::uint16_t BitmapFileMagic = 0x4D42;  // "BM"
constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Beyond this the header's size is taken over the entry's, which a damaged
// directory may give wrongly.
constexpr std::int32_t LargestTrustedHeaderSide = 2048;

struct TIconEntry {
  std::uint8_t Width = 0;
  std::uint8_t Height = 0;
  std::uint8_t ColorCount = 0;
  // Planes and bit count of an icon; the hot spot of a cursor.
  std::uint16_t Word1 = 0;
  std::uint16_t Word2 = 0;
  std::uint32_t Offset = 0;
};

struct TInfoHeader {
  std::uint32_t Size = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint16_t BitCount = 0;
  std::int32_t XPelsPerMeter = 0;
  std::int32_t YPelsPerMeter = 0;
};

void Fail(TCodecProgress& Progress) { *Progress.Aborting = true; }

// Each entry takes 16 bytes. The caller checks that Count of them fit before calling, so the
// vector is not sized from a count the file cannot back.
std::vector<TIconEntry> ReadEntries(TIEByteReader& File, std::uint16_t Count) {
  std::vector<TIconEntry> Entries(Count);
  for (TIconEntry& Entry : Entries) {
    Entry.Width = File.ReadUInt8();
    Entry.Height = File.ReadUInt8();
    Entry.ColorCount = File.ReadUInt8();
    File.Skip(1);
    Entry.Word1 = File.ReadUInt16LE();
    Entry.Word2 = File.ReadUInt16LE();
    // The byte count: the image's rows are measured against the file instead.
    File.Skip(4);
    Entry.Offset = File.ReadUInt32LE();
  }
  return Entries;
}

// Takes the 40 bytes of the basic header in file order; the skips keep the later fields aligned. A
// longer header is allowed, since the caller seeks past it by Size.
TInfoHeader ReadInfoHeader(TIEByteReader& File) {
  TInfoHeader Header;
  Header.Size = File.ReadUInt32LE();
  Header.Width = File.ReadInt32LE();
  Header.Height = File.ReadInt32LE();
  File.Skip(2);  // planes
  Header.BitCount = File.ReadUInt16LE();
  File.Skip(8);  // compression, image size
  Header.XPelsPerMeter = File.ReadInt32LE();
  Header.YPelsPerMeter = File.ReadInt32LE();
  File.Skip(8);  // colours used and important
  return Header;
}

// The bits needed for Count colours.
std::int32_t BitsForColorCount(std::uint32_t Count) {
  if (Count == 0) return 0;
  // For 16, countl_zero is 27 and Highest 4, which is the answer as 16 is a power of two; for 17
  // Highest is also 4, but 5 bits are needed.
  const std::int32_t Highest = 31 - std::countl_zero(Count);
  return std::has_single_bit(Count) ? Highest : Highest + 1;
}

std::int32_t DpiOfPelsPerMeter(std::int32_t PelsPerMeter, std::int32_t Default) {
  const std::int32_t Dpi = DpiOfPixelsPerMetre(PelsPerMeter);
  return Dpi < 1 ? Default : Dpi;
}

void SetResolution(TIOParamsVals& Params, std::int32_t XPelsPerMeter, std::int32_t YPelsPerMeter) {
  Params.SetDpiX(DpiOfPelsPerMeter(XPelsPerMeter, IEDefaultDpiX));
  Params.SetDpiY(DpiOfPelsPerMeter(YPelsPerMeter, IEDefaultDpiY));
}

void SetDepth(TIOParamsVals& Params, std::int32_t BitsPerSample, std::int32_t SamplesPerPixel) {
  Params.BitsPerSample = BitsPerSample;
  Params.SamplesPerPixel = SamplesPerPixel;
}

void SetImageSize(TIOParamsVals& Params, std::int32_t Width, std::int32_t Height) {
  Params.Width = Width;
  Params.Height = Height;
  Params.OriginalWidth = Width;
  Params.OriginalHeight = Height;
}

// The sizes and depths of the first 16 entries that give both sides, in
// order; the rest of the tables zero.
void RecordIconSizes(TIOParamsVals& Params, std::span<const TIconEntry> Entries) {
  Params.IcoSizes.fill({0, 0});
  Params.IcoBitCounts.fill(0);
  std::size_t Recorded = 0;
  for (const TIconEntry& Entry : Entries.first(std::min<std::size_t>(Entries.size(), Params.IcoSizes.size()))) {
    // Recorded moves on only for kept entries, so the table has no gaps and its first zero size
    // ends it.
    if (Entry.Width == 0 || Entry.Height == 0) continue;
    Params.IcoSizes[Recorded] = {Entry.Width, Entry.Height};
    const std::int32_t ColorBits = BitsForColorCount(Entry.ColorCount);
    // The entry's bit count wins, then its colour count, then 24: a Word2 of 0 with 16 colours
    // records 4.
    Params.IcoBitCounts[Recorded] = Entry.Word2 != 0 ? Entry.Word2 : ColorBits != 0 ? ColorBits : 24;
    ++Recorded;
  }
}

bool StartsWithPngSignature(TIEByteReader& File, std::int64_t Offset) {
  TIEByteReader Start = File.Window(Offset, sizeof PngSignature);
  std::uint8_t Bytes[sizeof PngSignature];
  return Start.ReadBytes(Bytes, sizeof Bytes) && std::equal(Bytes, Bytes + sizeof Bytes, PngSignature);
}

// An entry coded as PNG: the PNG reader's pixels as ie1g or ie24RGB, its
// alpha channel handed back as the mask (none when every pixel is opaque).
void ReadPngIcon(TStream& Stream, std::int64_t Offset, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly,
                 TCodecProgress& Progress, std::unique_ptr<TIEMask>& Mask, bool IgnoreMask) {
  Stream.SetPosition(Offset);
  const bool Native = Params.NativePixelFormat;
  Params.NativePixelFormat = false;
  // Alpha left from an earlier image would pass the HasAlpha test below as the PNG's own.
  Bitmap.DropAlpha(false, 0);
  ReadPngStream(Stream, Bitmap, Params, Progress, ParamsOnly);
  Params.NativePixelFormat = Native;
  if (ParamsOnly || !Bitmap.HasAlpha()) return;
  // A read that was stopped may leave the alpha incomplete, so no mask is made from it.
  if (!IgnoreMask && (Progress.Aborting == nullptr || !*Progress.Aborting)) {
    auto Alpha = std::make_unique<TIEMask>();
    Bitmap.GetAlphaBitmap()->CopyPlaneToMask(*Alpha);
    Alpha->UpdateSolid();
    if (!Alpha->Solid()) Mask = std::move(Alpha);
  }
  Bitmap.DropAlpha(false, 0);
}

void ReadIconDirectory(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly,
                       TCodecProgress& Progress, std::unique_ptr<TIEMask>& Mask, bool IgnoreMask, bool Cursor) {
  const std::int64_t Start = Stream.Position();
  TIEByteReader File(Stream, Start, -1);
  const std::uint16_t Reserved = File.ReadUInt16LE();
  File.Skip(2);  // type
  const std::uint16_t Count = File.ReadUInt16LE();
  if (File.Failed()) {
    Fail(Progress);
    return;
  }
  if (!Cursor && Reserved == BitmapFileMagic) {
    Stream.SetPosition(Start);
    ReadBmpStream(Stream, Bitmap, Params, Progress, Mask,
                  {.DataSize = Stream.Size() - Start, .ParamsOnly = ParamsOnly, .IgnoreAlpha = IgnoreMask});
    return;
  }
  if (!File.Fits(ico::DirectoryHeaderSize, Count, ico::DirectoryEntrySize)) {
    Fail(Progress);
    return;
  }
  const std::int32_t Index = Params.ImageIndex();
  // An index outside the directory returns without raising the abort flag and with Bitmap
  // untouched. Past this line Count is at least 1, which Entries.back() relies on.
  if (Index < 0 || Index >= Count) return;
  const std::vector<TIconEntry> Entries = ReadEntries(File, Count);
  if (!Cursor) RecordIconSizes(Params, Entries);
  // An icon entry without a size of its own stands for the last one.
  const TIconEntry& Entry =
      Cursor || (Entries[Index].Width != 0 && Entries[Index].Height != 0) ? Entries[Index] : Entries.back();
  if (Cursor) {
    Params.CurHotSpotX = Entry.Word1;
    Params.CurHotSpotY = Entry.Word2;
  }
  if (!File.Seek(Entry.Offset)) {
    Fail(Progress);
    return;
  }
  // PNG data has no bitmap header, so this test must come before ReadInfoHeader. The PNG reader
  // works on the stream itself, hence Start is added to the offset.
  if (StartsWithPngSignature(File, Entry.Offset)) {
    ReadPngIcon(Stream, Start + Entry.Offset, Bitmap, Params, ParamsOnly, Progress, Mask, IgnoreMask);
    return;
  }
  const TInfoHeader Header = ReadInfoHeader(File);
  if (File.Failed() || Header.Size < DibInfoHeaderSize) {
    Fail(Progress);
    return;
  }
  SetResolution(Params, Header.XPelsPerMeter, Header.YPelsPerMeter);

  // A cursor's colour count byte says 255 for 256 colours.
  const std::uint32_t ColorCount = Cursor && Entry.ColorCount == 255 ? 256 : Entry.ColorCount;
  std::int32_t Bits = Header.BitCount;
  // A cursor is left out because its Word2 is the hot spot's Y. An icon with 0 in both the header
  // and Word2 and 16 colours in the entry ends up at 4 bits.
  if (Bits == 0 && !Cursor) Bits = Entry.Word2;
  if (Bits == 0) Bits = BitsForColorCount(ColorCount);
  if (Bits == 0) {
    Fail(Progress);
    return;
  }
  if (Cursor) {
    SetDepth(Params, Bits, 1);
  } else {
    // Icons report channels: 32 bits become 4 samples of 8, 24 become 3 of 8, and 4 stay 1 of 4.
    SetDepth(Params, Bits > 8 ? 8 : Bits, Bits == 32 ? 4 : Bits > 8 ? 3 : 1);
  }

  // A 256-pixel side does not fit the entry's byte and is stored as 0, so the header decides: 256
  // by 512 there means 256 by 256, the AND mask taking the other half.
  std::int32_t Width = Entry.Width != 0 ? Entry.Width : Header.Width;
  std::int32_t Height = Entry.Height != 0 ? Entry.Height : Header.Height / 2;
  // An icon whose widths disagree follows its header: an entry of 32 by 32 over a header of 48 by
  // 96 gives 48 by 48. The height is compared with the limit before halving.
  if (!Cursor && Header.Width != 0 && Entry.Width != Header.Width && Header.Width < LargestTrustedHeaderSide &&
      Header.Height < LargestTrustedHeaderSide) {
    Width = Header.Width;
    Height = Header.Height / 2;
  }
  if (!IEPixelCountAllowed(Width, Height)) {
    Fail(Progress);
    return;
  }

  TIconImage Image;
  Image.Width = Width;
  Image.Height = Height;
  Image.BitCount = Bits;
  Image.Background = Cursor ? Params.CurBackground : Params.IcoBackground;
  // The colour table follows the header.
  File.Seek(std::int64_t{Entry.Offset} + Header.Size);
  if (Bits <= 8) {
    // A cursor's table may be shorter than its depth allows, 10 colours at 4 bits for instance; an
    // icon's has 1 << Bits entries, 16 at 4 bits.
    const std::uint32_t Colors = Cursor && ColorCount != 0 ? ColorCount : 1u << Bits;
    if (!File.CanRead(Colors, 4)) {
      Fail(Progress);
      return;
    }
    Image.Palette.resize(Colors);
    for (TIEColorBGR& Color : Image.Palette) {
      Color.b = File.ReadUInt8();
      Color.g = File.ReadUInt8();
      Color.r = File.ReadUInt8();
      File.Skip(1);
    }
    Params.ColorMap = Image.Palette;
  } else {
    Params.ColorMap.clear();
  }
  if (File.Failed()) {
    Fail(Progress);
    return;
  }
  SetImageSize(Params, Width, Height);
  // Callers that want only Params stop here, with sizes, depth and colours filled in but no row
  // decoded.
  if (ParamsOnly) return;

  Image.RowsOffset = File.Position();
  if (!DecodeIconImage(File, Image, Bitmap, IgnoreMask ? nullptr : &Mask, Progress)) {
    Fail(Progress);
    return;
  }
  // A cursor keeps its mask as decoded, even a solid one; for an icon a solid mask is dropped.
  if (Cursor || IgnoreMask || Mask == nullptr) return;
  Mask->UpdateSolid();
  if (Mask->Solid()) Mask.reset();
}

}  // namespace

std::int32_t GetIcoImageCount(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader File(Stream, Stream.Position(), ico::DirectoryHeaderSize);
  File.Skip(4);
  return File.ReadUInt16LE();
}

void ReadIcoStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly, TCodecProgress& Progress,
                   std::unique_ptr<TIEMask>& Mask, bool IgnoreMask) {
  ReadIconDirectory(Stream, Bitmap, Params, ParamsOnly, Progress, Mask, IgnoreMask, false);
}

// Differs from ReadIcoStream in the flag alone: Word1 and Word2 become the hot spot, there is no
// bitmap-file fallback and the cursor background is used.
void ReadCurStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly, TCodecProgress& Progress,
                   std::unique_ptr<TIEMask>& Mask, bool IgnoreMask) {
  ReadIconDirectory(Stream, Bitmap, Params, ParamsOnly, Progress, Mask, IgnoreMask, true);
}

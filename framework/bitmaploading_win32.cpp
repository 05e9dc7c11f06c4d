// Reading a bitmap file into a bitmap. The file's rows go into the bitmap's
// own rows unchanged: a device-independent bitmap of the file's depth lays
// them out as the file does.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics.h"
#include "graphicserrors.h"
#include "stream.h"

namespace {

constexpr std::int64_t FileHeaderSize = 14;
constexpr std::int64_t CoreHeaderSize = 12;
constexpr std::int64_t InfoHeaderSize = 40;
// The largest information header there is; later fields are not read.
constexpr std::int64_t MaxHeaderSize = 124;

[[noreturn]] void InvalidBitmap() { throw EInvalidGraphic("Bitmap image is not valid"); }

std::uint32_t Read16(const std::uint8_t* Bytes) { return Bytes[0] | (std::uint32_t{Bytes[1]} << 8); }

std::uint32_t Read32(const std::uint8_t* Bytes) { return Read16(Bytes) | (Read16(Bytes + 2) << 16); }

// What the headers declare, checked.
struct TBitmapLayout {
  std::int32_t Width;
  std::int32_t Height;
  bool BottomUp;
  TPixelFormat Format;
  std::int64_t RowBytes;
  // The colour table as the file stores it, and the bytes of one entry.
  std::int64_t TableOffset;
  std::int32_t TableEntries;
  std::int64_t TableEntryBytes;
};

// The format of rows of BitCount bits with these masks (red, green, blue);
// only the masks of the platform's own layouts are read.
TPixelFormat MaskedFormat(std::uint32_t BitCount, const std::array<std::uint32_t, 3>& Masks) {
  if (BitCount == 16 && Masks == std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}) return pf15bit;
  if (BitCount == 16 && Masks == std::array<std::uint32_t, 3>{0xF800, 0x07E0, 0x001F}) return pf16bit;
  if (BitCount == 32 && Masks == std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF}) return pf32bit;
  InvalidBitmap();
}

TPixelFormat PlainFormat(std::uint32_t BitCount) {
  switch (BitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf15bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: InvalidBitmap();
  }
}

// Reads the headers and checks that the stream holds the colour table and
// every row; offsets are from the file's start.
TBitmapLayout ReadLayout(TStream& Stream, std::int64_t Available, std::int64_t& PixelOffset) {
  std::uint8_t Bytes[FileHeaderSize + MaxHeaderSize] = {};
  if (Available < FileHeaderSize + CoreHeaderSize) InvalidBitmap();
  Stream.ReadBuffer(Bytes, FileHeaderSize + 4);
  if (Bytes[0] != 'B' || Bytes[1] != 'M') InvalidBitmap();
  const std::int64_t HeaderSize = Read32(Bytes + FileHeaderSize);
  const bool Core = HeaderSize == CoreHeaderSize;
  // The 40-byte header, with the masks (52, 56), the OS/2 fields (64) or
  // the colour space (108, 124) after it.
  if (!Core && HeaderSize != 40 && HeaderSize != 52 && HeaderSize != 56 && HeaderSize != 64 && HeaderSize != 108 &&
      HeaderSize != MaxHeaderSize)
    InvalidBitmap();
  if (Available < FileHeaderSize + HeaderSize) InvalidBitmap();
  const std::uint8_t* Info = Bytes + FileHeaderSize;
  Stream.ReadBuffer(Bytes + FileHeaderSize + 4, static_cast<std::int32_t>(HeaderSize - 4));

  std::int64_t Width, Height;
  std::uint32_t Planes, BitCount, Compression = 0, ColorsUsed = 0;
  if (Core) {
    Width = Read16(Info + 4);
    Height = Read16(Info + 6);
    Planes = Read16(Info + 8);
    BitCount = Read16(Info + 10);
  } else {
    Width = static_cast<std::int32_t>(Read32(Info + 4));
    Height = static_cast<std::int32_t>(Read32(Info + 8));
    Planes = Read16(Info + 12);
    BitCount = Read16(Info + 14);
    Compression = Read32(Info + 16);
    ColorsUsed = Read32(Info + 32);
  }
  if (Width <= 0 || Height == 0 || Height == INT32_MIN || Planes != 1) InvalidBitmap();

  TBitmapLayout Layout{};
  Layout.Width = static_cast<std::int32_t>(Width);
  Layout.Height = static_cast<std::int32_t>(std::abs(Height));
  Layout.BottomUp = Height > 0;
  Layout.TableOffset = FileHeaderSize + HeaderSize;
  Layout.TableEntryBytes = Core ? 3 : 4;
  constexpr std::uint32_t PlainRows = 0, MaskedRows = 3;
  if (Compression == PlainRows) {
    Layout.Format = PlainFormat(BitCount);
  } else if (Compression == MaskedRows && HeaderSize != 64) {
    // The masks follow a 40-byte header and sit inside the longer ones.
    std::uint8_t MaskBytes[12];
    if (HeaderSize == InfoHeaderSize) {
      if (Available < Layout.TableOffset + 12) InvalidBitmap();
      Stream.ReadBuffer(MaskBytes, 12);
      Layout.TableOffset += 12;
    } else {
      std::copy_n(Info + InfoHeaderSize, 12, MaskBytes);
    }
    Layout.Format = MaskedFormat(BitCount, {Read32(MaskBytes), Read32(MaskBytes + 4), Read32(MaskBytes + 8)});
  } else {
    InvalidBitmap();
  }
  if (BitCount <= 8) {
    const std::uint32_t Entries = 1u << BitCount;
    Layout.TableEntries = static_cast<std::int32_t>(ColorsUsed == 0 || ColorsUsed > Entries ? Entries : ColorsUsed);
  }

  const std::int64_t TableEnd = Layout.TableOffset + Layout.TableEntries * Layout.TableEntryBytes;
  const std::int64_t DeclaredOffset = Read32(Bytes + 10);
  // A file that gives no pixel offset has its rows right after the table.
  PixelOffset = DeclaredOffset == 0 ? TableEnd : DeclaredOffset;
  Layout.RowBytes = (Width * BitCount + 31) / 32 * 4;
  if (TableEnd > Available || PixelOffset > Available || Layout.RowBytes > INT32_MAX ||
      Layout.RowBytes > (Available - PixelOffset) / Layout.Height)
    InvalidBitmap();
  return Layout;
}

}  // namespace

void TBitmap::LoadFromStream(TStream& Stream) {
  const std::int64_t Start = Stream.Position();
  std::int64_t PixelOffset = 0;
  const TBitmapLayout Layout = ReadLayout(Stream, Stream.Size() - Start, PixelOffset);

  TBitmap Loaded;
  Loaded.SetPixelFormat(Layout.Format);
  Loaded.SetSize(Layout.Width, Layout.Height);
  if (Layout.TableEntries > 0) {
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Layout.TableEntries * Layout.TableEntryBytes));
    Stream.SetPosition(Start + Layout.TableOffset);
    Stream.ReadBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
    std::vector<RGBQUAD> Table(static_cast<std::size_t>(Layout.TableEntries));
    for (std::size_t I = 0; I < Table.size(); ++I) {
      const std::uint8_t* Entry = Bytes.data() + I * Layout.TableEntryBytes;
      Table[I] = RGBQUAD{Entry[0], Entry[1], Entry[2], 0};
    }
    Loaded.SetDIBColorTable(0, Layout.TableEntries, Table.data());
  }
  Stream.SetPosition(Start + PixelOffset);
  for (std::int32_t I = 0; I < Layout.Height; ++I) {
    const std::int32_t Row = Layout.BottomUp ? Layout.Height - 1 - I : I;
    Stream.ReadBuffer(Loaded.ScanLine(Row), static_cast<std::int32_t>(Layout.RowBytes));
  }
  Assign(&Loaded);
}

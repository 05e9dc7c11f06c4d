#include "iedibdecode.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "iebitmap.h"
#include "iebits.h"
#include "iebytereader.h"
#include "iedibformat.h"
#include "ielimits.h"

namespace {

constexpr std::size_t MasksSize = 12;
// Headers of this size and more carry the bit-field masks at offset 40 themselves.
constexpr std::size_t HeaderWithMasksSize = 52;

// Where the rows of one DIB go in the bitmap, and how many whole rows the
// pixel area holds. The bitmap comes uncleared: every byte of every row is
// written, the rows that the data does not cover and the padding after the
// pixels black.
class TRowSink {
 public:
  TRowSink(TIEBitmap& Bitmap, std::span<const std::uint8_t> Pixels, std::int32_t RowLength, bool TopDown)
      : FBitmap(Bitmap), FPixels(Pixels), FRowLength(RowLength), FTopDown(TopDown) {}

  template <typename TDecodeRow>
  void ForEachRow(TDecodeRow DecodeRow) {
    const std::int32_t Height = FBitmap.GetHeight();
    const auto RowsPresent = static_cast<std::int32_t>(
        std::min<std::size_t>(FPixels.size() / static_cast<std::size_t>(FRowLength), static_cast<std::size_t>(Height)));
    const auto TargetLength = static_cast<std::size_t>(FBitmap.GetRowLength());
    const std::size_t Pixels = FBitmap.GetPixelFormat() == ie1g ? (static_cast<std::size_t>(FBitmap.GetWidth()) + 7) / 8
                                                                : static_cast<std::size_t>(FBitmap.GetWidth()) * 3;
    const TIERowAccessScope Access(FBitmap, ieraWrite);
    for (std::int32_t K = 0; K < Height; ++K) {
      std::uint8_t* const Target = FBitmap.GetRow(FTopDown ? K : Height - 1 - K);
      if (K < RowsPresent) {
        DecodeRow(FPixels.data() + static_cast<std::size_t>(K) * static_cast<std::size_t>(FRowLength), Target);
        std::memset(Target + Pixels, 0, TargetLength - Pixels);
      } else {
        std::memset(Target, 0, TargetLength);
      }
    }
  }

 private:
  TIEBitmap& FBitmap;
  std::span<const std::uint8_t> FPixels;
  std::int32_t FRowLength;
  bool FTopDown;
};

// The colours of the indexes of a table; indexes beyond the colours present
// give black rather than bytes of whatever follows the table.
std::array<TIEColorBGR, 256> TableColors(std::span<const std::uint8_t> Table) {
  std::array<TIEColorBGR, 256> Colors{};
  for (std::size_t Index = 0; Index < std::min<std::size_t>(Colors.size(), Table.size() / 4); ++Index)
    Colors[Index] = {Table[Index * 4], Table[Index * 4 + 1], Table[Index * 4 + 2]};
  return Colors;
}

void Decode8BitRows(TRowSink& Sink, std::span<const std::uint8_t> Table, std::int32_t Width) {
  const std::array<TIEColorBGR, 256> Colors = TableColors(Table);
  Sink.ForEachRow([&](const std::uint8_t* Source, std::uint8_t* Target) {
    auto* const Pixels = reinterpret_cast<TIEColorBGR*>(Target);
    for (std::int32_t X = 0; X < Width; ++X) Pixels[X] = Colors[Source[X]];
  });
}

// Each byte of 4-bit rows is two pixels: one table of the 256 pairs turns a
// byte into its six bytes at once.
void Decode4BitRows(TRowSink& Sink, std::span<const std::uint8_t> Table, std::int32_t Width) {
  constexpr std::size_t PairSize = 2 * sizeof(TIEColorBGR);
  const std::array<TIEColorBGR, 256> Colors = TableColors(Table);
  std::array<std::array<TIEColorBGR, 2>, 256> Pairs{};
  for (std::size_t Byte = 0; Byte < Pairs.size(); ++Byte) Pairs[Byte] = {Colors[Byte >> 4], Colors[Byte & 0x0F]};
  const auto WholeBytes = static_cast<std::size_t>(Width / 2);
  Sink.ForEachRow([&](const std::uint8_t* Source, std::uint8_t* Target) {
    for (std::size_t At = 0; At < WholeBytes; ++At)
      std::memcpy(Target + At * PairSize, Pairs[Source[At]].data(), PairSize);
    // An odd width leaves the high nibble of one byte more.
    if (Width % 2 != 0) std::memcpy(Target + WholeBytes * PairSize, &Pairs[Source[WholeBytes]][0], PairSize / 2);
  });
}

void Decode16BitRows(TRowSink& Sink, std::uint32_t RedMask, std::uint32_t GreenMask, std::uint32_t BlueMask,
                     std::int32_t Width) {
  const TBitField16Colors Colors(RedMask, GreenMask, BlueMask);
  Sink.ForEachRow([&](const std::uint8_t* Source, std::uint8_t* Target) {
    auto* const Pixels = reinterpret_cast<TIEColorBGR*>(Target);
    for (std::int32_t X = 0; X < Width; ++X) Pixels[X] = Colors(GetLE16(Source + X * 2));
  });
}

// Writes every row of the uncleared bitmap; false, writing nothing, for data
// that it does not decode.
bool DecodeRGBRows(const TDibHeader& Header, std::span<const std::uint8_t> Dib, std::span<const std::uint8_t> Bits,
                   TIEBitmap& Bitmap) {
  const std::int32_t RowLength = IERowLengthOrZero(Header.Width, Header.BitCount, 32);
  if (RowLength == 0) return false;
  const bool TopDown = Header.Height < 0;
  // A 40-byte header has its masks in front of the rows; larger ones hold them.
  const bool MasksInHeader = Header.HeaderSize >= HeaderWithMasksSize;
  const std::span<const std::uint8_t> BehindHeader = Dib.subspan(Header.HeaderSize);
  const auto PixelArea = [&](std::size_t TableBytes) {
    if (!Bits.empty()) return Bits;
    return TableBytes <= BehindHeader.size() ? BehindHeader.subspan(TableBytes) : std::span<const std::uint8_t>{};
  };
  const auto FullTableBytes = [&](std::uint32_t FullCount) -> std::size_t {
    return static_cast<std::size_t>(Header.ColorsUsed == 0 ? FullCount : Header.ColorsUsed) * 4;
  };
  switch (Header.BitCount) {
    case 1: {
      TRowSink Sink(Bitmap, PixelArea(FullTableBytes(2)), RowLength, TopDown);
      const auto Bytes = static_cast<std::size_t>((Header.Width + 7) / 8);
      Sink.ForEachRow([&](const std::uint8_t* Source, std::uint8_t* Target) { std::memcpy(Target, Source, Bytes); });
      return true;
    }
    case 4:
    case 8: {
      const std::size_t TableBytes = FullTableBytes(Header.BitCount == 4 ? 16 : 256);
      const std::span<const std::uint8_t> Table = BehindHeader.first(std::min(TableBytes, BehindHeader.size()));
      TRowSink Sink(Bitmap, PixelArea(TableBytes), RowLength, TopDown);
      if (Header.BitCount == 4) {
        Decode4BitRows(Sink, Table, Header.Width);
      } else {
        Decode8BitRows(Sink, Table, Header.Width);
      }
      return true;
    }
    case 16: {
      std::span<const std::uint8_t> Pixels = PixelArea(0);
      std::uint32_t Masks[3] = {0x7C00, 0x03E0, 0x001F};
      if (Header.Compression == DibBitFields) {
        std::span<const std::uint8_t> MaskBytes = Dib.subspan(DibInfoHeaderSize);
        if (!MasksInHeader) {
          if (Pixels.size() < MasksSize) return false;
          MaskBytes = Pixels;
          Pixels = Pixels.subspan(MasksSize);
        }
        TIEByteReader MaskReader(MaskBytes, true);
        for (std::uint32_t& Mask : Masks) Mask = MaskReader.ReadUInt32();
      }
      TRowSink Sink(Bitmap, Pixels, RowLength, TopDown);
      Decode16BitRows(Sink, Masks[0], Masks[1], Masks[2], Header.Width);
      return true;
    }
    case 24: {
      if (Header.Compression != DibUncompressed) return false;
      TRowSink Sink(Bitmap, PixelArea(0), RowLength, TopDown);
      const auto Bytes = static_cast<std::size_t>(Header.Width) * 3;
      Sink.ForEachRow([&](const std::uint8_t* Source, std::uint8_t* Target) { std::memcpy(Target, Source, Bytes); });
      return true;
    }
    case 32: {
      std::span<const std::uint8_t> Pixels = PixelArea(0);
      // The masks of bit-field data are skipped: the bytes are always B, G, R, x.
      if (Header.Compression == DibBitFields && !MasksInHeader)
        Pixels = Pixels.subspan(std::min(MasksSize, Pixels.size()));
      TRowSink Sink(Bitmap, Pixels, RowLength, TopDown);
      Sink.ForEachRow([&](const std::uint8_t* Source, std::uint8_t* Target) {
        for (std::int32_t X = 0; X < Header.Width; ++X) std::memcpy(Target + X * 3, Source + X * 4, 3);
      });
      return true;
    }
    default: return false;
  }
}

// A shift by a signed count: negative counts shift left; hostile masks can ask for either.
std::uint32_t ShiftRight(std::uint32_t Value, std::int32_t Count) {
  if (Count >= 32 || Count <= -32) return 0;
  return Count >= 0 ? Value >> Count : Value << -Count;
}

}  // namespace

TBitField16Colors::TBitField16Colors(std::uint32_t RedMask, std::uint32_t GreenMask, std::uint32_t BlueMask)
    : FRedMask(RedMask), FGreenMask(GreenMask), FBlueMask(BlueMask) {
  const std::int32_t RedWidth = MaskBitWidth(RedMask);
  const std::int32_t GreenWidth = MaskBitWidth(GreenMask);
  const std::int32_t BlueWidth = MaskBitWidth(BlueMask);
  FRedShift = RedWidth + GreenWidth + BlueWidth - 8;
  FGreenShift = GreenWidth + BlueWidth - 8;
  FBlueShift = BlueWidth - 8;
}

TIEColorBGR TBitField16Colors::operator()(std::uint32_t Word) const {
  return {static_cast<std::uint8_t>(ShiftRight((Word & 0xFFu) & (FBlueMask & 0xFFu), FBlueShift)),
          static_cast<std::uint8_t>(ShiftRight(Word & FGreenMask, FGreenShift)),
          static_cast<std::uint8_t>(ShiftRight(Word & FRedMask, FRedShift))};
}

TDibHeader ReadDibHeader(std::span<const std::uint8_t> Dib) {
  TIEByteReader Reader(Dib, true);
  TDibHeader Header;
  Header.HeaderSize = Reader.ReadUInt32();
  Header.Width = Reader.ReadInt32();
  Header.Height = Reader.ReadInt32();
  // The planes.
  Reader.Skip(2);
  Header.BitCount = Reader.ReadUInt16();
  Header.Compression = Reader.ReadUInt32();
  // The image size and the two resolutions.
  Reader.Skip(12);
  Header.ColorsUsed = Reader.ReadUInt32();
  return Header;
}

std::int32_t CopyDIBToIEBitmap(std::span<const std::uint8_t> Dib, TIEBitmap& Bitmap,
                               std::span<const std::uint8_t> Bits) {
  if (Dib.size() < DibInfoHeaderSize) return 0;
  const TDibHeader Header = ReadDibHeader(Dib);
  if (Header.HeaderSize < DibInfoHeaderSize || Header.HeaderSize > Dib.size()) return 0;
  if (Header.Width < 1 || Header.Height == 0 || Header.Height == INT32_MIN || Header.BitCount < 1) return 0;
  const std::int32_t Height = Header.Height < 0 ? -Header.Height : Header.Height;
  if (!IEImageSizeAllowed(Header.Width, Height, std::max(Header.BitCount, 24), 32)) return 0;
  // The pixels the header announces must be there, so that a few bytes cannot ask for a huge bitmap.
  const bool YUV = IsYUVLayout(Header.Compression);
  const std::int64_t Needed = YUV ? YUVFrameSize(Header.Compression, Header.Width, Height)
                                  : std::int64_t{IERowLengthOrZero(Header.Width, Header.BitCount, 32)} * Height;
  const std::size_t Available = YUV || !Bits.empty() ? Bits.size() : Dib.size() - Header.HeaderSize;
  if (Needed == 0 || static_cast<std::uint64_t>(Needed) > Available) return 0;
  // Decoded rows are written once, not cleared first: a picture of hundreds
  // of megabytes costs its one pass.
  if (!Bitmap.AllocatePixelsToOverwrite(Header.Width, Height, Header.BitCount == 1 ? ie1g : ie24RGB))
    return Header.BitCount;
  // Run-length data (compression 1 and 2) is not decoded: read as rows it
  // would run past its end. What the data does not cover stays black rather
  // than whatever the memory held.
  const bool RowsDecoded = (Header.Compression == DibUncompressed || Header.Compression == DibBitFields) &&
                           DecodeRGBRows(Header, Dib, Bits, Bitmap);
  if (!RowsDecoded) Bitmap.FillAll(0);
  if (YUV) DecodeYUVFrame(Header.Compression, Bits, Bitmap, Header.Height < 0);
  return Header.BitCount;
}

#include "iedibdecode.h"

#include <algorithm>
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

// Where the rows of one DIB go in the bitmap, and how many whole rows the pixel area holds.
class TRowSink {
 public:
  TRowSink(TIEBitmap& Bitmap, std::span<const std::uint8_t> Pixels, std::int32_t RowLength, bool TopDown)
      : FBitmap(Bitmap), FPixels(Pixels), FRowLength(RowLength), FTopDown(TopDown) {}

  template <typename TDecodeRow>
  void ForEachRow(TDecodeRow DecodeRow) {
    const std::int32_t Height = FBitmap.GetHeight();
    const auto RowsPresent = static_cast<std::int32_t>(
        std::min<std::size_t>(FPixels.size() / static_cast<std::size_t>(FRowLength), static_cast<std::size_t>(Height)));
    const TIERowAccessScope Access(FBitmap, ieraWrite);
    for (std::int32_t K = 0; K < RowsPresent; ++K) {
      std::uint8_t* const Target = FBitmap.GetRow(FTopDown ? K : Height - 1 - K);
      DecodeRow(FPixels.data() + static_cast<std::size_t>(K) * static_cast<std::size_t>(FRowLength), Target);
    }
  }

 private:
  TIEBitmap& FBitmap;
  std::span<const std::uint8_t> FPixels;
  std::int32_t FRowLength;
  bool FTopDown;
};

// Indexes beyond the colours present give black rather than bytes of whatever follows the table.
TIEColorBGR TableColor(std::span<const std::uint8_t> Table, std::uint32_t Index) {
  const std::size_t Offset = static_cast<std::size_t>(Index) * 4;
  if (Offset + 4 > Table.size()) return {};
  return {Table[Offset], Table[Offset + 1], Table[Offset + 2]};
}

void DecodeIndexedRows(TRowSink& Sink, std::span<const std::uint8_t> Table, std::int32_t BitCount, std::int32_t Width) {
  Sink.ForEachRow([&](const std::uint8_t* Source, std::uint8_t* Target) {
    auto* const Pixels = reinterpret_cast<TIEColorBGR*>(Target);
    for (std::int32_t X = 0; X < Width; ++X) {
      const std::uint32_t Index = BitCount == 8 ? Source[X] : (X % 2 == 0 ? Source[X / 2] >> 4 : Source[X / 2] & 0x0Fu);
      Pixels[X] = TableColor(Table, Index);
    }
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

void DecodeRGBRows(const TDibHeader& Header, std::span<const std::uint8_t> Dib, std::span<const std::uint8_t> Bits,
                   TIEBitmap& Bitmap) {
  const std::int32_t RowLength = IERowLengthOrZero(Header.Width, Header.BitCount, 32);
  if (RowLength == 0) return;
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
      break;
    }
    case 4:
    case 8: {
      const std::size_t TableBytes = FullTableBytes(Header.BitCount == 4 ? 16 : 256);
      const std::span<const std::uint8_t> Table = BehindHeader.first(std::min(TableBytes, BehindHeader.size()));
      TRowSink Sink(Bitmap, PixelArea(TableBytes), RowLength, TopDown);
      DecodeIndexedRows(Sink, Table, Header.BitCount, Header.Width);
      break;
    }
    case 16: {
      std::span<const std::uint8_t> Pixels = PixelArea(0);
      std::uint32_t Masks[3] = {0x7C00, 0x03E0, 0x001F};
      if (Header.Compression == DibBitFields) {
        std::span<const std::uint8_t> MaskBytes = Dib.subspan(DibInfoHeaderSize);
        if (!MasksInHeader) {
          if (Pixels.size() < MasksSize) break;
          MaskBytes = Pixels;
          Pixels = Pixels.subspan(MasksSize);
        }
        TIEByteReader MaskReader(MaskBytes, true);
        for (std::uint32_t& Mask : Masks) Mask = MaskReader.ReadUInt32();
      }
      TRowSink Sink(Bitmap, Pixels, RowLength, TopDown);
      Decode16BitRows(Sink, Masks[0], Masks[1], Masks[2], Header.Width);
      break;
    }
    case 24: {
      if (Header.Compression != DibUncompressed) break;
      TRowSink Sink(Bitmap, PixelArea(0), RowLength, TopDown);
      const auto Bytes = static_cast<std::size_t>(Header.Width) * 3;
      Sink.ForEachRow([&](const std::uint8_t* Source, std::uint8_t* Target) { std::memcpy(Target, Source, Bytes); });
      break;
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
      break;
    }
    default: break;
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
  if (!Bitmap.AllocatePixels(Header.Width, Height, Header.BitCount == 1 ? ie1g : ie24RGB)) return Header.BitCount;
  // Rows that the data does not cover stay black rather than whatever the memory held.
  Bitmap.FillAll(0);
  // Run-length data (compression 1 and 2) is not decoded: read as rows it would run past its end.
  if (Header.Compression == DibUncompressed || Header.Compression == DibBitFields) {
    DecodeRGBRows(Header, Dib, Bits, Bitmap);
  } else if (YUV) {
    DecodeYUVFrame(Header.Compression, Bits, Bitmap, Header.Height < 0);
  }
  return Header.BitCount;
}

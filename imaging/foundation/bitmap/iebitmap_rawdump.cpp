// The raw dump of a TIEBitmap ("TIEBITMAPRAW"): header, palette, rows and the
// alpha channel, little-endian, as the undo entries and the layers stream keep it.
#include <bit>
#include <cstring>
#include <vector>

#include "exceptions.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "ielimits.h"
#include "iememory.h"
#include "iestreams.h"

namespace {

constexpr char RawDumpMagic[12] = {'T', 'I', 'E', 'B', 'I', 'T', 'M', 'A', 'P', 'R', 'A', 'W'};

// Header fields in dump order after the palette.
struct TRawDumpHeader {
  std::int32_t Width;
  std::int32_t Height;
  std::uint8_t PixelFormat;
  std::uint8_t Solid;
  std::int32_t UsedColors;
  double DisplayBlack;
  double DisplayWhite;
  std::int32_t ChannelOffsets[4];
  std::uint8_t ChannelOffsetsEnabled;
  std::int32_t Contrast;
  std::int32_t RowAlignment;
};

// Writes little-endian fields one after the other.
class TDumpWriter {
 public:
  explicit TDumpWriter(TStream& Stream) : FStream(Stream) {}
  void Bytes(const void* Data, std::size_t Count) { FStream.WriteBuffer(Data, static_cast<std::int32_t>(Count)); }
  void Int32(std::int32_t Value) {
    const std::uint32_t U = static_cast<std::uint32_t>(Value);
    const std::uint8_t B[4] = {static_cast<std::uint8_t>(U), static_cast<std::uint8_t>(U >> 8),
                               static_cast<std::uint8_t>(U >> 16), static_cast<std::uint8_t>(U >> 24)};
    Bytes(B, 4);
  }
  void Byte(std::uint8_t Value) { Bytes(&Value, 1); }
  void Double(double Value) {
    const auto U = std::bit_cast<std::uint64_t>(Value);
    Int32(static_cast<std::int32_t>(U & 0xFFFFFFFFu));
    Int32(static_cast<std::int32_t>(U >> 32));
  }

 private:
  TStream& FStream;
};

// Reads the fields one after the other. The stream's size is not always
// known (an inflating stream), so each field is taken whole from the stream,
// which raises EReadError when it ends first, and decoded by a byte reader.
class TDumpReader {
 public:
  explicit TDumpReader(TStream& Stream) : FStream(Stream) {}
  void Bytes(void* Data, std::size_t Count) { FStream.ReadBuffer(Data, static_cast<std::int32_t>(Count)); }
  std::int32_t Int32() { return Field<4>().ReadInt32LE(); }
  std::uint8_t Byte() { return Field<1>().ReadUInt8(); }
  double Double() { return std::bit_cast<double>(Field<8>().ReadUInt64LE()); }

 private:
  template <std::size_t Size>
  TIEByteReader Field() {
    Bytes(FField, Size);
    return TIEByteReader(FField, Size);
  }

  TStream& FStream;
  std::uint8_t FField[8] = {};
};

// A stream over caller memory of a known size that takes writes up to it.
class TFixedMemoryStream : public TCustomMemoryStream {
 public:
  TFixedMemoryStream(void* Data, std::int64_t Size) { SetPointer(Data, Size); }
  std::int32_t Write(const void* Data, std::int32_t Count) override {
    if (Count <= 0 || FPosition < 0 || FPosition >= FSize) return 0;
    const std::int64_t Room = FSize - FPosition;
    const std::int32_t N = Room < Count ? static_cast<std::int32_t>(Room) : Count;
    std::memcpy(static_cast<std::uint8_t*>(FMemory) + FPosition, Data, static_cast<std::size_t>(N));
    FPosition += N;
    return N;
  }
};

// Bytes the stream still holds when that is known without consuming it, else -1.
std::int64_t KnownRemainder(TStream& Stream) {
  if (dynamic_cast<TCustomMemoryStream*>(&Stream) != nullptr || dynamic_cast<THandleStream*>(&Stream) != nullptr) {
    return Stream.Size() - Stream.Position();
  }
  return -1;
}

void WriteRows(TIEBitmap& Bitmap, TDumpWriter& Out) {
  TIERowAccessScope Access(Bitmap, ieraRead);
  const std::int32_t Height = Bitmap.GetHeight(), Length = Bitmap.GetRowLength();
  for (std::int32_t Row = 0; Row < Height; ++Row) Out.Bytes(Bitmap.GetRow(Row), static_cast<std::size_t>(Length));
}

void ReadRows(TIEBitmap& Bitmap, TDumpReader& In) {
  TIERowAccessScope Access(Bitmap, ieraWrite);
  const std::int32_t Height = Bitmap.GetHeight(), Length = Bitmap.GetRowLength();
  for (std::int32_t Row = 0; Row < Height; ++Row) In.Bytes(Bitmap.GetRow(Row), static_cast<std::size_t>(Length));
}

// Grows the stream once by Extra bytes when the memory allows, so that a
// memory stream does not grow row by row.
void PreGrow(TStream& Stream, std::int64_t Extra) {
  if (Stream.Size() + Extra >= GetPhysicalMemory(true)) return;
  try {
    const std::int64_t Here = Stream.Position();
    Stream.SetSize(Stream.Size() + Extra);
    Stream.SetPosition(Here);
  } catch (const Exception&) {
    // Only a speed-up: the rows are written all the same.
  }
}

}  // namespace

std::int64_t TIEBitmap::RawDumpSize() {
  std::int64_t Size = 12 + 4 + 4 + 3 * static_cast<std::int64_t>(FPaletteLength) + 4 + 4 + 1 + 1 + 4 + 8 + 8 + 16 + 1 +
                      4 + 4 + static_cast<std::int64_t>(GetRowLength()) * GetHeight() + 1;
  if (FAlphaBitmap) Size += static_cast<std::int64_t>(FAlphaBitmap->GetRowLength()) * FAlphaBitmap->GetHeight() + 1;
  return Size;
}

void TIEBitmap::WriteRawDump(void* Buffer, TStream* Stream) {
  if (Buffer != nullptr) {
    TFixedMemoryStream Memory(Buffer, RawDumpSize());
    WriteRawDump(nullptr, &Memory);
    return;
  }
  if (Stream == nullptr) return;
  TDumpWriter Out(*Stream);
  Out.Bytes(RawDumpMagic, sizeof RawDumpMagic);
  Out.Int32(0);
  Out.Int32(FPaletteLength);
  for (std::int32_t I = 0; I < FPaletteLength; ++I) Out.Bytes(&FPalette[static_cast<std::size_t>(I)], 3);
  Out.Int32(GetWidth());
  Out.Int32(GetHeight());
  Out.Byte(FPixelFormat);
  Out.Byte(Solid ? 1 : 0);
  Out.Int32(UsedColors);
  Out.Double(DisplayBlack);
  Out.Double(DisplayWhite);
  for (std::int32_t Offset : ChannelOffsets) Out.Int32(Offset);
  Out.Byte(ChannelOffsetsEnabled ? 1 : 0);
  Out.Int32(Contrast);
  Out.Int32(FRowAlignment);
  PreGrow(*Stream, static_cast<std::int64_t>(FRowLength) * FHeight);
  WriteRows(*this, Out);
  Out.Byte(FAlphaBitmap ? 1 : 0);
  if (FAlphaBitmap) {
    PreGrow(*Stream, static_cast<std::int64_t>(FAlphaBitmap->FRowLength) * FAlphaBitmap->FHeight);
    WriteRows(*FAlphaBitmap, Out);
    Out.Byte(FAlphaBitmap->Solid ? 1 : 0);
  }
}

bool TIEBitmap::ReadRawDump(const void* Buffer, std::int64_t BufferSize, TStream* Stream) {
  if (Buffer != nullptr) {
    TIEMemStream Memory(Buffer, BufferSize);
    return ReadRawDump(nullptr, 0, &Memory);
  }
  if (Stream == nullptr) return false;
  TDumpReader In(*Stream);
  char Magic[sizeof RawDumpMagic];
  In.Bytes(Magic, sizeof Magic);
  if (std::memcmp(Magic, RawDumpMagic, sizeof Magic) != 0) return false;
  if (In.Int32() < 0) return false;
  const std::int32_t PaletteCount = In.Int32();
  // A dump holds at most 256 palette entries; anything else is damage.
  if (PaletteCount < 0 || PaletteCount > 256) return false;
  std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(PaletteCount));
  In.Bytes(Palette.data(), 3 * Palette.size());
  TRawDumpHeader H;
  H.Width = In.Int32();
  H.Height = In.Int32();
  H.PixelFormat = In.Byte();
  H.Solid = In.Byte();
  H.UsedColors = In.Int32();
  H.DisplayBlack = In.Double();
  H.DisplayWhite = In.Double();
  for (std::int32_t& Offset : H.ChannelOffsets) Offset = In.Int32();
  H.ChannelOffsetsEnabled = In.Byte();
  H.Contrast = In.Int32();
  H.RowAlignment = In.Int32();
  if (H.PixelFormat >= IEPixelFormatCount || H.RowAlignment < 8 || H.RowAlignment % 8 != 0) return false;
  const auto Format = static_cast<TIEBitmapPixelFormat>(H.PixelFormat);
  // The rows must be there before a bitmap of that size is allocated.
  const std::int32_t RowLength = IERowLengthOrZero(H.Width, IEBitmapBitCount[Format], H.RowAlignment);
  const std::int64_t Remainder = KnownRemainder(*Stream);
  if (Remainder >= 0 && static_cast<std::int64_t>(RowLength) * (H.Height > 0 ? H.Height : 0) > Remainder) {
    throw EReadError("Stream read error");
  }
  FRowAlignment = H.RowAlignment;
  if (!AllocatePixels(H.Width, H.Height, Format)) return false;
  Solid = H.Solid != 0;
  UsedColors = H.UsedColors;
  DisplayBlack = H.DisplayBlack;
  DisplayWhite = H.DisplayWhite;
  std::memcpy(ChannelOffsets, H.ChannelOffsets, sizeof ChannelOffsets);
  ChannelOffsetsEnabled = H.ChannelOffsetsEnabled != 0;
  Contrast = H.Contrast;
  const std::int32_t Entries = std::min(PaletteCount, FPaletteLength);
  for (std::int32_t I = 0; I < Entries; ++I)
    FPalette[static_cast<std::size_t>(I)] = Palette[static_cast<std::size_t>(I)];
  ReadRows(*this, In);
  if (In.Byte() != 0) {
    // An alpha channel takes at least a byte a pixel; it must be there before it is allocated.
    const std::int64_t AlphaRemainder = KnownRemainder(*Stream);
    if (AlphaRemainder >= 0 && std::int64_t{H.Width} * H.Height > AlphaRemainder) throw EReadError("Stream read error");
    TIEBitmap* Alpha = GetAlphaBitmap();
    if (Alpha == nullptr) return false;
    ReadRows(*Alpha, In);
    Alpha->Solid = In.Byte() != 0;
  }
  return true;
}

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iedefs.h"
#include "ielimits.h"
#include "iemask.h"
#include "ietgafil.h"
#include "ioparams.h"
#include "tgaformat.h"

namespace {

// The bytes of the largest pixel: 32 bits.
constexpr std::int32_t MaxUnitSize = 4;
// Run-length packets hold up to this many pixels.
constexpr std::uint64_t MaxPacketLength = 128;

struct TTgaHeader {
  std::uint8_t IdLength;
  std::uint8_t ColorMapType;
  std::uint8_t ImageType;
  std::uint16_t MapFirst;
  std::uint16_t MapLength;
  std::uint8_t MapEntrySize;
  std::uint16_t XOrigin;
  std::uint16_t YOrigin;
  std::uint16_t Width;
  std::uint16_t Height;
  std::uint8_t Depth;
  std::uint8_t Descriptor;
};

std::optional<TTgaHeader> ReadTgaHeader(TIEByteReader& File) {
  std::uint8_t Bytes[tga::HeaderSize];
  if (!File.ReadBytes(Bytes, tga::HeaderSize)) return std::nullopt;
  return TTgaHeader{Bytes[tga::IdLengthAt],
                    Bytes[tga::ColorMapTypeAt],
                    Bytes[tga::ImageTypeAt],
                    GetLE16(Bytes + tga::MapFirstAt),
                    GetLE16(Bytes + tga::MapLengthAt),
                    Bytes[tga::MapEntrySizeAt],
                    GetLE16(Bytes + tga::XOriginAt),
                    GetLE16(Bytes + tga::YOriginAt),
                    GetLE16(Bytes + tga::WidthAt),
                    GetLE16(Bytes + tga::HeightAt),
                    Bytes[tga::DepthAt],
                    Bytes[tga::DescriptorAt]};
}

// A 16-bit pixel or map entry: blue in bits 0-4, green 5-9, red 10-14.
TIEColorBGR Color555(std::uint16_t Value) {
  return MakeColorBGR(static_cast<std::uint8_t>(((Value >> 10) & 0x1F) * 8),
                      static_cast<std::uint8_t>(((Value >> 5) & 0x1F) * 8),
                      static_cast<std::uint8_t>((Value & 0x1F) * 8));
}

// The colours that 8-bit indexes stand for, and their alphas.
struct TColorTable {
  std::array<TIEColorBGR, tga::PaletteSize> Colors;
  std::array<std::uint8_t, tga::PaletteSize> Alphas;
  bool HasAlphas = false;
  // The last entry that the file's map filled; larger indexes read as it.
  std::int32_t LastMapped = tga::PaletteSize - 1;

  // A 3-3-2 colour cube, as a file without a map gets it.
  TColorTable() {
    for (std::int32_t Index = 0; Index < tga::PaletteSize; ++Index) {
      const std::int32_t R = Index >> 5;
      const std::int32_t G = (Index >> 2) & 7;
      const std::int32_t B = Index & 3;
      Colors[Index] = MakeColorBGR(static_cast<std::uint8_t>(R * 32 + 28), static_cast<std::uint8_t>(G * 32 + 28),
                                   static_cast<std::uint8_t>(B * 64 + 60));
    }
    Alphas.fill(255);
  }

  std::uint8_t Lookup(std::uint8_t Index) const { return std::min<std::int32_t>(Index, LastMapped) & 0xFF; }
};

// Reads the colour map into the table; entries past the table's end are
// passed over (8-bit indexes cannot reach them). False for a map that the
// file cannot hold.
bool ReadTgaColorMap(TIEByteReader& File, const TTgaHeader& Header, TColorTable& Table) {
  const std::int32_t EntrySize = Header.MapEntrySize;
  const std::int32_t EntryBytes = (EntrySize + 7) / 8;
  if (!File.CanRead(Header.MapLength, static_cast<std::uint64_t>(EntryBytes))) return false;
  // Entries of other sizes are not read, only passed over.
  const bool Known = EntrySize == 15 || EntrySize == 16 || EntrySize == 24 || EntrySize == 32;
  const std::int32_t End = Known ? std::min(Header.MapFirst + Header.MapLength, tga::PaletteSize) : 0;
  for (std::int32_t Entry = Header.MapFirst; Entry < End; ++Entry) {
    std::uint8_t Bytes[MaxUnitSize];
    File.ReadBytes(Bytes, static_cast<std::size_t>(EntryBytes));
    if (EntryBytes == 2) {
      Table.Colors[Entry] = Color555(GetLE16(Bytes));
      continue;
    }
    Table.Colors[Entry] = MakeColorBGR(Bytes[2], Bytes[1], Bytes[0]);
    if (EntryBytes == 4) {
      Table.Alphas[Entry] = Bytes[3];
      Table.HasAlphas = true;
    }
  }
  if (End > Header.MapFirst) Table.LastMapped = End - 1;
  const std::int32_t Read = std::max(End - Header.MapFirst, 0);
  return File.Skip(static_cast<std::uint64_t>(Header.MapLength - Read) * EntryBytes);
}

// The pixels of the image data, row by row, as units of the pixel depth
// (bytes of 8 pixels for 1-bit images). A run-length packet that passes the
// end of a row is cut there and goes on in the next row.
class TTgaRowDecoder {
 public:
  TTgaRowDecoder(TIEByteReader& Data, bool RunLength, std::int32_t UnitSize)
      : FData(Data), FRunLength(RunLength), FUnitSize(UnitSize) {}

  // Count units into Units; false when the data ends first.
  bool DecodeRow(std::uint8_t* Units, std::int32_t Count) {
    if (!FRunLength) return FData.ReadBytes(Units, static_cast<std::size_t>(Count) * FUnitSize);
    std::int32_t Done = 0;
    while (Done < Count) {
      if (FPacketLeft == 0 && !StartPacket()) return false;
      const std::int32_t Take = std::min(FPacketLeft, Count - Done);
      std::uint8_t* Out = Units + static_cast<std::size_t>(Done) * FUnitSize;
      if (FRun) {
        for (std::int32_t Unit = 0; Unit < Take; ++Unit) std::memcpy(Out + Unit * FUnitSize, FRunValue, FUnitSize);
      } else if (!FData.ReadBytes(Out, static_cast<std::size_t>(Take) * FUnitSize)) {
        return false;
      }
      Done += Take;
      FPacketLeft -= Take;
    }
    return true;
  }

 private:
  bool StartPacket() {
    const std::uint8_t Header = FData.ReadUInt8();
    FPacketLeft = (Header & 0x7F) + 1;
    FRun = (Header & 0x80) != 0;
    if (FRun) FData.ReadBytes(FRunValue, static_cast<std::size_t>(FUnitSize));
    return !FData.Failed();
  }

  TIEByteReader& FData;
  bool FRunLength;
  std::int32_t FUnitSize;
  std::int32_t FPacketLeft = 0;
  bool FRun = false;
  std::uint8_t FRunValue[MaxUnitSize] = {};
};

// Decoded units into blue, green, red (and alpha) of each pixel.
void UnitsToPixels(const std::uint8_t* Units, std::int32_t Width, std::int32_t Depth, const TColorTable& Table,
                   std::uint8_t* Pixels, std::uint8_t* Alphas) {
  for (std::int32_t X = 0; X < Width; ++X, Pixels += 3) {
    TIEColorBGR Color;
    switch (Depth) {
      case 4: {
        // The first pixel in the high nibble.
        const std::uint8_t Packed = Units[X / 2];
        const std::uint8_t Index = Table.Lookup(X % 2 == 0 ? Packed >> 4 : Packed & 0x0F);
        Color = Table.Colors[Index];
        if (Table.HasAlphas) Alphas[X] = Table.Alphas[Index];
        break;
      }
      case 8: {
        const std::uint8_t Index = Table.Lookup(Units[X]);
        Color = Table.Colors[Index];
        if (Table.HasAlphas) Alphas[X] = Table.Alphas[Index];
        break;
      }
      case 16: Color = Color555(GetLE16(Units + 2 * X)); break;
      case 24: Color = MakeColorBGR(Units[3 * X + 2], Units[3 * X + 1], Units[3 * X]); break;
      default:
        Color = MakeColorBGR(Units[4 * X + 2], Units[4 * X + 1], Units[4 * X]);
        Alphas[X] = Units[4 * X + 3];
        break;
    }
    Pixels[0] = Color.b;
    Pixels[1] = Color.g;
    Pixels[2] = Color.r;
  }
}

void MirrorRow(std::uint8_t* Pixels, std::uint8_t* Alphas, std::int32_t Width) {
  for (std::int32_t Left = 0, Right = Width - 1; Left < Right; ++Left, --Right) {
    std::swap_ranges(Pixels + 3 * Left, Pixels + 3 * Left + 3, Pixels + 3 * Right);
    std::swap(Alphas[Left], Alphas[Right]);
  }
}

void FillTgaParams(TIOParamsVals& Params, const TTgaHeader& Header) {
  Params.Width = Params.OriginalWidth = Header.Width;
  Params.Height = Params.OriginalHeight = Header.Height;
  Params.SetDpiX(IEDefaultDpiX);
  Params.SetDpiY(IEDefaultDpiY);
  switch (Header.Depth) {
    case 1: Params.BitsPerSample = 1, Params.SamplesPerPixel = 1; break;
    case 4: Params.BitsPerSample = 4, Params.SamplesPerPixel = 1; break;
    case 8: Params.BitsPerSample = 8, Params.SamplesPerPixel = 1; break;
    case 16: Params.BitsPerSample = 5, Params.SamplesPerPixel = 3; break;
    case 24: Params.BitsPerSample = 8, Params.SamplesPerPixel = 3; break;
    default: Params.BitsPerSample = 8, Params.SamplesPerPixel = 4; break;
  }
}

// Whether the data can hold Units units of UnitSize bytes: all of them raw,
// or a packet header and a value for every 128 of them run-length coded.
bool DataCanHold(const TIEByteReader& Data, bool RunLength, std::int64_t Units, std::int32_t UnitSize) {
  const auto Size = static_cast<std::uint64_t>(UnitSize);
  const std::uint64_t Bytes = static_cast<std::uint64_t>(Units) * Size;
  return Data.CanRead(RunLength ? IELeastCodedBytes(Bytes, {MaxPacketLength * Size, Size + 1}) : Bytes);
}

}  // namespace

void ReadTgaStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                   std::unique_ptr<TIEMask>& Mask, bool IgnoreAlpha) {
  TIEAbortFlag NoFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, NoFlag);
  TIEByteReader File(Stream, Stream.Position(), -1);
  tga::ReadExtensionArea(File, Params);
  File.Seek(0);
  const std::optional<TTgaHeader> Header = ReadTgaHeader(File);
  if (!Header) {
    Aborting = true;
    return;
  }
  Params.TgaXOrigin = Header->XOrigin;
  Params.TgaYOrigin = Header->YOrigin;
  if (!tga::KnownImageType(Header->ImageType) || !tga::KnownDepth(Header->Depth)) {
    Aborting = true;
    return;
  }
  std::string Id = File.ReadString(Header->IdLength);
  // The writer ends the identifier with a zero byte, which is no part of it.
  if (!Id.empty() && Id.back() == '\0') Id.pop_back();
  Params.TgaImageId = std::move(Id);

  TColorTable Table;
  if (Header->ColorMapType == 1) {
    if (!ReadTgaColorMap(File, *Header, Table)) {
      Aborting = true;
      return;
    }
    Params.ColorMap.assign(Table.Colors.begin(),
                           Table.Colors.begin() + std::min<std::int32_t>(Header->MapLength, tga::PaletteSize));
    Params.TgaGrayscale = false;
  } else if (Header->Depth == 8) {
    for (std::int32_t Index = 0; Index < tga::PaletteSize; ++Index) {
      const auto Level = static_cast<std::uint8_t>(Index);
      Table.Colors[Index] = MakeColorBGR(Level, Level, Level);
    }
    Params.TgaGrayscale = true;
  } else if (Header->Depth == 1) {
    Table.Colors[0] = MakeColorBGR(0, 0, 0);
    Table.Colors[1] = MakeColorBGR(255, 255, 255);
  }
  const bool RunLength = (Header->ImageType & tga::RunLengthType) != 0;
  Params.TgaCompressed = RunLength;
  FillTgaParams(Params, *Header);
  if (ParamsOnly) return;

  const std::int32_t Width = Header->Width;
  const std::int32_t Height = Header->Height;
  const bool Bilevel = Header->Depth == 1;
  // 1-bit and 4-bit pixels are packed into bytes, which are the units of their runs.
  const std::int32_t UnitsPerRow = Bilevel ? (Width + 7) / 8 : Header->Depth == 4 ? (Width + 1) / 2 : Width;
  const std::int32_t UnitSize = std::max(Header->Depth / 8, 1);
  if (Width == 0 || Height == 0 || !DataCanHold(File, RunLength, std::int64_t{UnitsPerRow} * Height, UnitSize) ||
      !Bitmap.AllocatePixels(Width, Height, Bilevel ? ie1g : ie24RGB)) {
    Aborting = true;
    return;
  }
  const bool ReadsAlpha =
      !IgnoreAlpha && !Bilevel && (Header->Depth == 32 || (Header->ColorMapType == 1 && Header->MapEntrySize == 32));
  if (ReadsAlpha) {
    if (!Mask) Mask = std::make_unique<TIEMask>();
    if (!Mask->AllocatePlane(Width, Height, 8)) {
      Aborting = true;
      return;
    }
    Mask->FillPlane(255);
    Mask->SetSolid(false);
  }

  TCodecRowProgress RowProgress(Progress, Height);
  std::vector<std::uint8_t> Units(static_cast<std::size_t>(UnitsPerRow) * UnitSize);
  std::vector<std::uint8_t> Pixels(static_cast<std::size_t>(Width) * 3);
  std::vector<std::uint8_t> Alphas(static_cast<std::size_t>(Width));
  TTgaRowDecoder Decoder(File, RunLength, UnitSize);
  const bool TopDown = (Header->Descriptor & tga::TopToBottom) != 0;
  const bool Mirrored = (Header->Descriptor & tga::RightToLeft) != 0;
  for (std::int32_t Step = 0; Step < Height && !Aborting; ++Step) {
    const std::int32_t Row = TopDown ? Step : Height - 1 - Step;
    if (!Decoder.DecodeRow(Units.data(), UnitsPerRow)) {
      Aborting = true;
      break;
    }
    if (Bilevel) {
      std::memcpy(Bitmap.GetRow(Row), Units.data(), Units.size());
    } else {
      std::fill(Alphas.begin(), Alphas.end(), std::uint8_t{255});
      UnitsToPixels(Units.data(), Width, Header->Depth, Table, Pixels.data(), Alphas.data());
      if (Mirrored) MirrorRow(Pixels.data(), Alphas.data(), Width);
      std::memcpy(Bitmap.GetRow(Row), Pixels.data(), Pixels.size());
      if (ReadsAlpha) std::memcpy(Mask->RowPointer(Row), Alphas.data(), Alphas.size());
    }
    RowProgress.Advance(1);
  }
  if (Mask) {
    Mask->UpdateBoundingBox();
    if (Mask->IsBlank()) Mask.reset();
  }
}

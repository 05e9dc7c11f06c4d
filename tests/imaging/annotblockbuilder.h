// Builds imaging annotation blocks by hand, record by record, as the TIFF
// tag holds them: a header (a value and the format flag), then records of a
// type and a size; named blocks of an 8-byte name, a data size (four more
// bytes after it when the format flag is 0) and the data.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TAnnotBlockBuilder {
 public:
  using TBytes = std::vector<std::uint8_t>;

  // PaddedSizes: format flag 0, four bytes after every named block's size.
  explicit TAnnotBlockBuilder(bool PaddedSizes = false) : FPaddedSizes(PaddedSizes) {
    Put32(FBlock, 0);
    Put32(FBlock, PaddedSizes ? 0 : 1);
  }

  // A named block that applies to all marks (record 2).
  TAnnotBlockBuilder& Defaults(std::string_view Name, const TBytes& Data) { return Named(2, Name, Data); }
  // The attributes of the next mark (record 5, 164 bytes).
  TAnnotBlockBuilder& Mark(const TBytes& Attributes) {
    Record(5, static_cast<std::uint32_t>(Attributes.size()));
    FBlock.insert(FBlock.end(), Attributes.begin(), Attributes.end());
    return *this;
  }
  // A named block of the mark whose attributes came last (record 6).
  TAnnotBlockBuilder& Block(std::string_view Name, const TBytes& Data) { return Named(6, Name, Data); }
  // A named block whose size field says DeclaredSize, followed by Data.
  TAnnotBlockBuilder& BlockDeclaring(std::string_view Name, std::uint32_t DeclaredSize, const TBytes& Data) {
    return Named(6, Name, DeclaredSize, Data);
  }
  // A record's type and size alone.
  TAnnotBlockBuilder& Record(std::uint32_t Type, std::uint32_t Size) {
    Put32(FBlock, Type);
    Put32(FBlock, Size);
    return *this;
  }
  TAnnotBlockBuilder& Raw(const TBytes& Bytes) {
    FBlock.insert(FBlock.end(), Bytes.begin(), Bytes.end());
    return *this;
  }

  const TBytes& Bytes() const& { return FBlock; }
  // The block itself, from a builder done with.
  TBytes Bytes() && { return std::move(FBlock); }

  // 164 attribute bytes: the mark type at 0, the font height at 48, and a
  // pattern from Seed everywhere else, so that every byte is told apart.
  static TBytes Attributes(std::uint32_t MarkType, std::int32_t FontHeight = 0, std::uint8_t Seed = 0) {
    TBytes Result(164);
    for (std::size_t I = 0; I < Result.size(); ++I) Result[I] = static_cast<std::uint8_t>(Seed + I * 7);
    Set32(Result, 0, MarkType);
    Set32(Result, 48, static_cast<std::uint32_t>(FontHeight));
    return Result;
  }
  // "OiAnoDat" of a line mark: the maximum count, the count, the points.
  static TBytes Points(std::uint32_t MaxCount, std::uint32_t Count,
                       const std::vector<std::pair<std::int32_t, std::int32_t>>& Points) {
    TBytes Result;
    Put32(Result, MaxCount);
    Put32(Result, Count);
    for (const auto& [X, Y] : Points) {
      Put32(Result, static_cast<std::uint32_t>(X));
      Put32(Result, static_cast<std::uint32_t>(Y));
    }
    return Result;
  }
  // "OiAnText": orientation 0, reserved 1000, the creation scale, the
  // length, the text and its zero.
  static TBytes Text(std::int32_t CreationScale, const std::string& Text) {
    TBytes Result;
    Put32(Result, 0);
    Put32(Result, 1000);
    Put32(Result, static_cast<std::uint32_t>(CreationScale));
    Put32(Result, static_cast<std::uint32_t>(Text.size()));
    Result.insert(Result.end(), Text.begin(), Text.end());
    Result.push_back(0);
    return Result;
  }
  // A zero-terminated text, as "OiGroup", "OiIndex" and "OiFilNam" hold.
  static TBytes CText(const std::string& Text) {
    TBytes Result(Text.begin(), Text.end());
    Result.push_back(0);
    return Result;
  }
  // "OiDIB": a packed 24-bit DIB (40-byte header, rows bottom row first,
  // padded to four bytes) whose pixels are blue, green, red of Pixel(x, y).
  template <typename TPixel>
  static TBytes Dib24(std::int32_t Width, std::int32_t Height, TPixel Pixel) {
    TBytes Result = DibHeader(Width, Height, 24);
    const std::size_t RowLength = (static_cast<std::size_t>(Width) * 3 + 3) / 4 * 4;
    for (std::int32_t Y = Height - 1; Y >= 0; --Y) {
      TBytes Row(RowLength, 0);
      for (std::int32_t X = 0; X < Width; ++X) {
        const std::array<std::uint8_t, 3> BGR = Pixel(X, Y);
        std::copy(BGR.begin(), BGR.end(), Row.begin() + X * 3);
      }
      Result.insert(Result.end(), Row.begin(), Row.end());
    }
    return Result;
  }
  // A DIB's 40-byte header alone: Width x Height at BitCount bits, uncompressed.
  static TBytes DibHeader(std::int32_t Width, std::int32_t Height, std::uint16_t BitCount) {
    TBytes Result;
    Put32(Result, 40);
    Put32(Result, static_cast<std::uint32_t>(Width));
    Put32(Result, static_cast<std::uint32_t>(Height));
    Result.insert(Result.end(), {1, 0, static_cast<std::uint8_t>(BitCount), static_cast<std::uint8_t>(BitCount >> 8)});
    Result.resize(40, 0);
    return Result;
  }

  // Count rectangles (mark type 6) with their attributes alone.
  static TBytes Rectangles(std::uint32_t Count) {
    const TBytes Rectangle = Attributes(6);
    TAnnotBlockBuilder Builder;
    Builder.Reserve(std::size_t{Count} * (8 + Rectangle.size()));
    for (std::uint32_t Mark = 0; Mark < Count; ++Mark) Builder.Mark(Rectangle);
    return std::move(Builder).Bytes();
  }
  // Count image marks (type 1), each with a Side x Side 4-bit picture of
  // grey stripes.
  static TBytes FourBitPictures(std::uint32_t Count, std::int32_t Side) {
    TBytes Dib = DibHeader(Side, Side, 4);
    for (std::uint8_t Entry = 0; Entry < 16; ++Entry) Dib.insert(Dib.end(), {Entry, Entry, Entry, 0});
    Dib.resize(Dib.size() + static_cast<std::size_t>(Side) / 2 * static_cast<std::size_t>(Side), 0x5A);
    const TBytes Image = Attributes(1);
    TAnnotBlockBuilder Builder;
    // Each mark's record and attributes, and its picture's record, name and size.
    Builder.Reserve(Count * (8 + Image.size() + 20 + Dib.size()));
    for (std::uint32_t Mark = 0; Mark < Count; ++Mark) Builder.Mark(Image).Block("OiDIB", Dib);
    return std::move(Builder).Bytes();
  }

  static void Put32(TBytes& Bytes, std::uint32_t Value) {
    for (int I = 0; I < 4; ++I) Bytes.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
  }

 private:
  // Room for Count more bytes, so that a block of hundreds of megabytes is
  // built without copying it as it grows.
  void Reserve(std::size_t Count) { FBlock.reserve(FBlock.size() + Count); }
  static void Set32(TBytes& Bytes, std::size_t At, std::uint32_t Value) {
    for (std::size_t I = 0; I < 4; ++I) Bytes[At + I] = static_cast<std::uint8_t>(Value >> (8 * I));
  }
  // Names are padded with zeros to eight bytes.
  void PutName(std::string_view Name) {
    std::array<std::uint8_t, 8> Padded{};
    std::copy(Name.begin(), Name.end(), Padded.begin());
    FBlock.insert(FBlock.end(), Padded.begin(), Padded.end());
  }
  TAnnotBlockBuilder& Named(std::uint32_t Type, std::string_view Name, const TBytes& Data) {
    return Named(Type, Name, static_cast<std::uint32_t>(Data.size()), Data);
  }
  TAnnotBlockBuilder& Named(std::uint32_t Type, std::string_view Name, std::uint32_t DeclaredSize, const TBytes& Data) {
    Record(Type, 12);
    PutName(Name);
    Put32(FBlock, DeclaredSize);
    if (FPaddedSizes) FBlock.insert(FBlock.end(), {0xEE, 0xEE, 0xEE, 0xEE});
    FBlock.insert(FBlock.end(), Data.begin(), Data.end());
    return *this;
  }

  bool FPaddedSizes;
  TBytes FBlock;
};

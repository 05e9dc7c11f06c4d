// Bilevel test images for the fax coders (rows of 1 bit a pixel, black as 1
// bits, as the encoders take them) and strips made and read back with each
// of the four coders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "ieabortflag.h"
#include "memorystream.h"
#include "tifccitt.h"

namespace ccitttest {

using TBytes = std::vector<std::uint8_t>;

struct TFaxImage {
  std::int32_t Width = 0;
  std::vector<TBytes> Rows;
};

inline std::size_t RowBytes(std::int32_t Width) { return (static_cast<std::size_t>(Width) + 7) / 8; }

inline bool IsBlack(const TBytes& Row, std::int32_t X) {
  return ((Row[static_cast<std::size_t>(X) / 8] >> (7 - X % 8)) & 1) != 0;
}

// A row from the pixels where its colour changes, starting white.
inline TBytes RowFromChanges(std::int32_t Width, const std::vector<std::int32_t>& Changes) {
  TBytes Row(RowBytes(Width), 0);
  bool Black = false;
  std::size_t Next = 0;
  for (std::int32_t X = 0; X < Width; ++X) {
    while (Next < Changes.size() && Changes[Next] == X) {
      Black = !Black;
      ++Next;
    }
    if (Black) Row[static_cast<std::size_t>(X) / 8] |= static_cast<std::uint8_t>(0x80 >> (X % 8));
  }
  return Row;
}

// Rows of runs of every length up to past the longest run code, each row
// mostly a small shift of the one before (so that all the two-dimensional
// modes occur), now and then a row of its own.
inline TFaxImage RandomFaxImage(std::int32_t Width, std::int32_t Height, std::uint32_t Seed) {
  std::mt19937 Random(Seed);
  const auto Uniform = [&](std::int32_t Low, std::int32_t High) {
    return std::uniform_int_distribution<std::int32_t>(Low, High)(Random);
  };
  TFaxImage Image;
  Image.Width = Width;
  std::vector<std::int32_t> Changes;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    if (Y == 0 || Uniform(0, 5) == 0) {
      Changes.clear();
      const std::int32_t Longest = Uniform(0, 1) == 0 ? 12 : 2700;
      for (std::int32_t X = Uniform(0, 3); X < Width; X += Uniform(1, Longest)) Changes.push_back(X);
    } else {
      for (std::int32_t& Change : Changes) Change += Uniform(0, 2) == 0 ? Uniform(-5, 5) : 0;
      if (Uniform(0, 3) == 0) Changes.push_back(Uniform(0, Width - 1));
      std::sort(Changes.begin(), Changes.end());
      Changes.erase(std::unique(Changes.begin(), Changes.end()), Changes.end());
      std::erase_if(Changes, [&](std::int32_t X) { return X < 0 || X >= Width; });
    }
    Image.Rows.push_back(RowFromChanges(Width, Changes));
  }
  return Image;
}

enum class TFaxCoder { Rle, G3OneD, G3TwoD, G4 };

inline TBytes EncodeFax(const TFaxImage& Image, TFaxCoder Coder, std::int32_t FillOrder) {
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  TCcittEncoderState State;
  const auto Encode = [&](const std::uint8_t* Row) {
    switch (Coder) {
      case TFaxCoder::Rle: EncodeCcittRleRow(Row, Image.Width, Stream, FillOrder, Aborting); break;
      case TFaxCoder::G3OneD: EncodeCcittG3Row1D(Row, Image.Width, Stream, FillOrder, Aborting, State); break;
      case TFaxCoder::G3TwoD: EncodeCcittG3Row2D(Row, Image.Width, Stream, FillOrder, Aborting, State); break;
      case TFaxCoder::G4: EncodeCcittG4Row(Row, Image.Width, Stream, FillOrder, Aborting, State); break;
    }
  };
  for (const TBytes& Row : Image.Rows) Encode(Row.data());
  Encode(nullptr);
  const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
  return TBytes(Data, Data + Stream.Size());
}

// Decodes Height rows and turns them back to black as 1 bits. Each row is
// decoded into a buffer with guard bytes after it, which must stay as they
// were: a decoder never writes past its row.
inline TFaxImage DecodeFax(std::span<const std::uint8_t> Data, TFaxCoder Coder, std::int32_t FillOrder,
                           std::int32_t Width, std::int32_t Height, bool* GuardsKept = nullptr) {
  constexpr std::uint8_t Guard = 0xA5;
  constexpr std::size_t GuardBytes = 16;
  TFaxImage Image;
  Image.Width = Width;
  const std::size_t Bytes = RowBytes(Width);
  TBytes Reference(Bytes + GuardBytes, Guard);
  std::fill_n(Reference.begin(), Bytes, std::uint8_t{0xFF});
  std::vector<std::int32_t> ReferenceChanges;
  std::int64_t Position = 0;
  std::size_t Consumed = 0;
  if (GuardsKept != nullptr) *GuardsKept = true;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    TBytes Row(Bytes + GuardBytes, Guard);
    switch (Coder) {
      case TFaxCoder::Rle:
        if (Consumed < Data.size())
          Consumed += DecodeCcittRleRow(Row.data(), Data.subspan(Consumed), FillOrder, Width);
        else
          std::fill_n(Row.begin(), Bytes, std::uint8_t{0xFF});
        break;
      case TFaxCoder::G3OneD: Position = DecodeCcittG3Row1D(Row.data(), Data, FillOrder, Position, Width); break;
      case TFaxCoder::G3TwoD:
      case TFaxCoder::G4:
        Position = DecodeCcitt2DRow(Row.data(), Data, Coder == TFaxCoder::G3TwoD, FillOrder, Position, Reference.data(),
                                    ReferenceChanges, Width);
        break;
    }
    const bool Kept = std::all_of(Row.begin() + static_cast<std::ptrdiff_t>(Bytes), Row.end(),
                                  [](std::uint8_t B) { return B == Guard; }) &&
                      std::all_of(Reference.begin() + static_cast<std::ptrdiff_t>(Bytes), Reference.end(),
                                  [](std::uint8_t B) { return B == Guard; });
    if (GuardsKept != nullptr && !Kept) *GuardsKept = false;
    Row.resize(Bytes);
    for (std::uint8_t& Byte : Row) Byte = static_cast<std::uint8_t>(~Byte);
    // Bits past the row's width are no pixels.
    if (Width % 8 != 0) Row.back() &= static_cast<std::uint8_t>(0xFF << (8 - Width % 8));
    Image.Rows.push_back(std::move(Row));
  }
  return Image;
}

// The first row where two images differ, or -1 when they are the same
// (a row count that differs counts from the shorter one's end).
inline std::int64_t FirstDifferentRow(const TFaxImage& A, const TFaxImage& B) {
  const std::size_t Rows = std::min(A.Rows.size(), B.Rows.size());
  for (std::size_t Y = 0; Y < Rows; ++Y) {
    if (A.Rows[Y] != B.Rows[Y]) return static_cast<std::int64_t>(Y);
  }
  return A.Rows.size() == B.Rows.size() && A.Width == B.Width ? -1 : static_cast<std::int64_t>(Rows);
}

}  // namespace ccitttest

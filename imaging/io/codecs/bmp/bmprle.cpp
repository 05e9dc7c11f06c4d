/*
 * Turns run-length codes into bitmap rows, and rows of palette indexes into such codes. The
 * decoding entry points differ only in two switches and a palette; they share DecodeRle, which
 * reads byte pairs from the reader and hands pixels through PutRepeated to a TRlePixelWriter. That
 * writer holds the current row and column and applies the rules at the right edge. The encoding
 * entry points each build a TRleRowEncoder for a single row, which looks for runs, gathers the
 * values between them as literals and closes with an end of line. The end-of-bitmap pair is left
 * to the caller of the encoders.
 */
#include "bmprle.h"

#include <algorithm>
#include <cstdlib>

#include "codecprogress.h"
#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iebytereader.h"

namespace {

constexpr std::uint8_t EscapeEndOfLine = 0;
constexpr std::uint8_t EscapeEndOfBitmap = 1;
constexpr std::uint8_t EscapeDelta = 2;
// A count is stored in one byte, so longer runs and literal blocks are split.
constexpr std::int32_t MaxCount = 255;

// The write position of a decoder and what it writes there.
class TRlePixelWriter {
 public:
  TRlePixelWriter(TIEBitmap& Bitmap, std::int32_t TopRow, bool FourBit, bool ToRgb,
                  std::span<const TIEColorBGR> Palette)
      : FBitmap(Bitmap),
        FWidth(Bitmap.GetWidth()),
        FTopRow(TopRow),
        FFourBit(FourBit),
        FToRgb(ToRgb),
        FPalette(Palette),
        FCounter(Bitmap.GetHeight() - 1) {
    SelectRow();
  }

  std::int32_t Counter() const { return FCounter; }
  // False once the counter has dropped below 0. FRow is then null, so DecodeRle has to return
  // before it calls Put again.
  bool InsideImage() const { return FCounter >= 0; }

  void Put(std::uint8_t Index) {
    std::int32_t X = FColumn;
    if (X >= FWidth) {
      // Past the right edge 4-bit pixels are lost, while 8-bit ones pile up on the row's last pixel.
      if (FFourBit) return;
      // FColumn stays at FWidth here, so each further 8-bit pixel overwrites the same last one.
      X = FWidth - 1;
    } else {
      ++FColumn;
    }
    if (!FToRgb) {
      FRow[X] = Index;
    } else if (!FPalette.empty()) {
      reinterpret_cast<TIEColorBGR*>(FRow)[X] = FPalette[std::min<std::size_t>(Index, FPalette.size() - 1)];
    }
  }

  void EndLine() {
    --FCounter;
    FColumn = 0;
    SelectRow();
  }

  // The column never passes the width, so that no count of moves overflows it.
  void Move(std::int32_t Right, std::int32_t Up) {
    FColumn = std::min(FColumn + Right, FWidth);
    FCounter -= Up;
    SelectRow();
  }

 private:
  // The counter runs from Height - 1 down to 0 in both row orders. With 10 rows, TopRow 0 maps
  // counters 9, 8, 7 to rows 9, 8, 7, while TopRow 9 maps them to rows 0, 1, 2.
  void SelectRow() { FRow = FCounter >= 0 ? FBitmap.GetRow(std::abs(FTopRow - FCounter)) : nullptr; }

  TIEBitmap& FBitmap;
  std::int32_t FWidth;
  std::int32_t FTopRow;
  bool FFourBit;
  bool FToRgb;
  std::span<const TIEColorBGR> FPalette;
  std::int32_t FCounter;
  std::int32_t FColumn = 0;
  std::uint8_t* FRow = nullptr;
};

// Count pixels of one byte: the byte itself, or its high and low nibble in turn.
void PutRepeated(TRlePixelWriter& Writer, std::int32_t Count, std::uint8_t Value, bool FourBit) {
  for (std::int32_t I = 0; I < Count; ++I) {
    // In 4-bit data the high nibble comes first: count 5 with value 0x12 puts 1, 2, 1, 2, 1.
    Writer.Put(!FourBit ? Value : (I % 2 == 0 ? Value >> 4 : Value & 0x0F));
  }
}

bool DecodeRle(TIEBitmap& Bitmap, TIEByteReader& In, std::int32_t TopRow, TCodecProgress& Progress, bool FourBit,
               bool ToRgb, std::span<const TIEColorBGR> Palette) {
  const std::int32_t Height = Bitmap.GetHeight();
  // The writer relies on at least one column and one row: it clamps to FWidth - 1 and selects row
  // Height - 1 at once.
  if (Bitmap.GetWidth() < 1 || Height < 1) return true;
  TIEAbortFlag Unused = false;
  // Held as a reference, so that a flag set inside OnProgress is seen by the check that follows
  // it.
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, Unused);
  // Pixels that the codes skip keep what the rows held, so rows are read as well as written.
  const TIERowAccessScope Access(Bitmap, ieraRead | ieraWrite);
  TRlePixelWriter Writer(Bitmap, TopRow, FourBit, ToRgb, Palette);
  while (In.CanRead(2)) {
    const std::uint8_t Count = In.ReadUInt8();
    const std::uint8_t Code = In.ReadUInt8();
    if (Count > 0) {
      PutRepeated(Writer, Count, Code, FourBit);
      continue;
    }
    switch (Code) {
      case EscapeEndOfLine:
        Writer.EndLine();
        // Ending the last row finishes the image, even if no end-of-bitmap code follows.
        if (!Writer.InsideImage()) return true;
        if (Progress.OnProgress) {
          Progress.OnProgress(
              Progress.Sender,
              static_cast<std::int32_t>(static_cast<long double>(Height - Writer.Counter()) * Progress.PercentPerRow));
        }
        // An abort is no data error and so answers true.
        if (Aborting) return true;
        break;
      case EscapeEndOfBitmap: return true;
      case EscapeDelta: {
        const std::uint8_t Right = In.ReadUInt8();
        const std::uint8_t Up = In.ReadUInt8();
        // The two distances are read without a CanRead before them, so the reader's state is
        // checked before they are used.
        if (In.Failed()) return false;
        Writer.Move(Right, Up);
        // Moved above the top row: nothing more can be written.
        if (!Writer.InsideImage()) return true;
        break;
      }
      default: {
        const std::int32_t Bytes = FourBit ? (Code + 1) / 2 : Code;
        // The whole block is checked first, so a literal block that is cut off writes none of its
        // pixels.
        if (!In.CanRead(static_cast<std::uint64_t>(Bytes))) return false;
        for (std::int32_t I = 0; I < Bytes; ++I) {
          const std::uint8_t Value = In.ReadUInt8();
          // Each literal byte of 4-bit data holds two pixels, except the last of an odd count:
          // Code 5 takes 3 bytes that give 2, 2 and 1 pixels.
          PutRepeated(Writer, FourBit ? std::min(2, Code - I * 2) : 1, Value, FourBit);
        }
        if (Bytes % 2 != 0) In.Skip(1);
        break;
      }
    }
  }
  return false;
}

// Appends the codes of one row.
class TRleRowEncoder {
 public:
  TRleRowEncoder(std::span<const std::uint8_t> Values, std::uint8_t* Out, bool FourBit)
      : FValues(Values), FOut(Out), FFourBit(FourBit) {}

  // Meant to be called once per object, because FCount is not set back. Two or more equal values
  // become a run, all others literals: 8-bit values 7 7 7 9 give 3 7, 1 9, 0 0.
  std::int32_t Encode() {
    const std::size_t End = FValues.size();
    std::size_t Position = 0;
    std::size_t LiteralStart = 0;
    while (Position < End) {
      if (Position - LiteralStart > MaxCount) {
        FlushLiterals(LiteralStart, Position);
        LiteralStart = Position;
      }
      // The last value has no neighbour to repeat, and stays a literal.
      if (Position + 1 >= End || Value(Position) != Value(Position + 1)) {
        ++Position;
        continue;
      }
      // The literals before the run go out first, to keep the pixels in order.
      FlushLiterals(LiteralStart, Position);
      std::size_t RunEnd = Position + 1;
      while (RunEnd < End && RunEnd - Position < MaxCount && Value(RunEnd) == Value(Position)) ++RunEnd;
      Emit(static_cast<std::uint8_t>(RunEnd - Position));
      // A 4-bit run alternates the two nibbles when decoded, so both hold the value: 7 is stored
      // as 0x77.
      Emit(FFourBit ? static_cast<std::uint8_t>(Value(Position) << 4 | Value(Position)) : Value(Position));
      Position = RunEnd;
      LiteralStart = Position;
    }
    FlushLiterals(LiteralStart, End);
    Emit(0);
    Emit(EscapeEndOfLine);
    return FCount;
  }

 private:
  // The mask keeps stray high bits out of the neighbouring nibble, and makes values that differ
  // only in those bits equal for the run search.
  std::uint8_t Value(std::size_t Index) const {
    return FFourBit ? static_cast<std::uint8_t>(FValues[Index] & 0x0F) : FValues[Index];
  }
  void Emit(std::uint8_t Byte) { FOut[FCount++] = Byte; }

  void FlushLiterals(std::size_t From, std::size_t To) {
    while (From < To) {
      const std::size_t Piece = std::min<std::size_t>(To - From, MaxCount);
      FlushPiece(From, Piece);
      From += Piece;
    }
  }

  // Literal blocks exist only from 3 values up, since 0 1 and 0 2 are escapes of their own; one or
  // two values are written as short runs instead. Three 8-bit values 1 2 3 become 0 3 1 2 3 0, the
  // last byte being padding.
  void FlushPiece(std::size_t From, std::size_t Count) {
    if (Count == 1) {
      Emit(1);
      Emit(FFourBit ? static_cast<std::uint8_t>(Value(From) << 4) : Value(From));
      return;
    }
    if (Count == 2) {
      if (FFourBit) {
        Emit(2);
        Emit(static_cast<std::uint8_t>(Value(From) << 4 | Value(From + 1)));
      } else {
        Emit(1);
        Emit(Value(From));
        Emit(1);
        Emit(Value(From + 1));
      }
      return;
    }
    Emit(0);
    Emit(static_cast<std::uint8_t>(Count));
    std::int32_t Bytes = 0;
    for (std::size_t I = 0; I < Count; I += FFourBit ? 2 : 1, ++Bytes) {
      if (!FFourBit) {
        Emit(Value(From + I));
      } else {
        // An odd count leaves the low nibble of the last byte unused, and it is set to 0.
        const std::uint8_t Low = I + 1 < Count ? Value(From + I + 1) : 0;
        Emit(static_cast<std::uint8_t>(Value(From + I) << 4 | Low));
      }
    }
    if (Bytes % 2 != 0) Emit(0);
  }

  std::span<const std::uint8_t> FValues;
  std::uint8_t* FOut;
  bool FFourBit;
  std::int32_t FCount = 0;
};

}  // namespace

bool DecodeRle8ToIndex(TIEBitmap& Bitmap, TIEByteReader& Data, std::int32_t TopRow, TCodecProgress& Progress) {
  return DecodeRle(Bitmap, Data, TopRow, Progress, false, false, {});
}

bool DecodeRle8ToRgb(TIEBitmap& Bitmap, TIEByteReader& Data, std::int32_t TopRow, TCodecProgress& Progress,
                     std::span<const TIEColorBGR> Palette) {
  return DecodeRle(Bitmap, Data, TopRow, Progress, false, true, Palette);
}

bool DecodeRle4ToIndex(TIEBitmap& Bitmap, TIEByteReader& Data, std::int32_t TopRow, TCodecProgress& Progress) {
  return DecodeRle(Bitmap, Data, TopRow, Progress, true, false, {});
}

bool DecodeRle4ToRgb(TIEBitmap& Bitmap, TIEByteReader& Data, std::int32_t TopRow, TCodecProgress& Progress,
                     std::span<const TIEColorBGR> Palette) {
  return DecodeRle(Bitmap, Data, TopRow, Progress, true, true, Palette);
}

std::int32_t EncodeRle8Row(std::span<const std::uint8_t> Values, std::uint8_t* Out) {
  return TRleRowEncoder(Values, Out, false).Encode();
}

std::int32_t EncodeRle4Row(std::span<const std::uint8_t> Values, std::uint8_t* Out) {
  return TRleRowEncoder(Values, Out, true).Encode();
}

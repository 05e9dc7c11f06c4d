// Decoding of fax-coded rows: one-dimensional (modified Huffman) rows and
// two-dimensional rows against a reference row, into rows where white is 1.
#include <algorithm>
#include <cstring>

#include "ccittcodes.h"
#include "tifccitt.h"

namespace {

// Decoded rows hold black as 0 bits.
constexpr std::uint32_t DecodedBlack = 0;

void FillWhite(std::uint8_t* Row, std::int32_t Width) { std::memset(Row, 0xFF, CcittRowBytes(Width)); }

// The bits of pixels From to To - 1 (From < To) of the byte of pixel From,
// To at most the byte's end.
std::uint8_t PixelMask(std::int64_t From, std::int64_t To) {
  return static_cast<std::uint8_t>((0xFFu >> (From & 7)) & ~(0xFFu >> (To - (From & ~std::int64_t{7}))));
}

// Clears the bits of pixels From to To - 1, clipped to the row.
void PaintBlack(std::uint8_t* Row, std::int64_t From, std::int64_t To, std::int32_t Width) {
  From = std::max<std::int64_t>(From, 0);
  To = std::min<std::int64_t>(To, Width);
  if (From >= To) return;
  const std::int64_t FirstByte = From >> 3, LastByte = (To - 1) >> 3;
  if (FirstByte == LastByte) {
    Row[FirstByte] &= static_cast<std::uint8_t>(~PixelMask(From, To));
    return;
  }
  Row[FirstByte] &= static_cast<std::uint8_t>(~PixelMask(From, (FirstByte + 1) * 8));
  std::memset(Row + FirstByte + 1, 0, static_cast<std::size_t>(LastByte - FirstByte - 1));
  Row[LastByte] &= static_cast<std::uint8_t>(~PixelMask(LastByte * 8, To));
}

// A run of one colour in makeup and terminating codes, from Position on,
// which advances past it; negative when an EOL, a skipped code, no code or
// the end of the data comes first.
std::int64_t DecodeRun(TCcittColour Colour, const TCcittBitSource& Source, std::int64_t& Position) {
  std::int64_t Run = 0;
  for (;;) {
    if (Source.AtEnd(Position)) return -1;
    const std::int32_t Entry = DecodeCcittCode(Colour, Source, Position);
    if (Entry >= CcittEolEntry) return -1;
    Position += CcittCodeOf(Colour, Entry).Length;
    Run += CcittRunOf(Entry);
    if (Entry < CcittFirstMakeup) return Run;
  }
}

// Uncompressed mode: codes of 0 bits ended by a 1 bit move a0 without
// painting, until an exit code (which names the colour that follows), the
// end of the row or the end of the data.
void SkipUncompressed(const TCcittBitSource& Source, std::int64_t& Position, std::int64_t& A0, TCcittColour& Colour,
                      std::int32_t Width) {
  A0 = std::max<std::int64_t>(A0, 0);
  while (A0 < Width && !Source.AtEnd(Position)) {
    std::int32_t Length = 1;
    while (Length <= 11 && !Source.AtEnd(Position) && Source.Bit(Position) == 0) {
      ++Position;
      ++Length;
    }
    // Twelve zeros end the mode too; they are no code of it.
    if (Length > 11 || Source.AtEnd(Position)) return;
    ++Position;
    if (Length <= 5) {
      A0 += Length;
    } else if (Length == 6) {
      A0 += 5;
    } else {
      Colour = Source.Bit(Position) != 0 ? ccBlack : ccWhite;
      ++Position;
      A0 += Length - 7;
      return;
    }
  }
}

}  // namespace

std::int64_t DecodeCcittG3Row1D(std::uint8_t* Row, std::span<const std::uint8_t> Data, std::int32_t FillOrder,
                                std::int64_t BitPosition, std::int32_t Width) {
  FillWhite(Row, Width);
  const TCcittBitSource Source(Data, FillOrder);
  std::int64_t Position = BitPosition, Start = BitPosition, X = 0;
  TCcittColour Colour = ccWhite;
  bool AfterMakeup = false;
  while (X < Width || AfterMakeup) {
    // Data that ends mid-row leaves the rest of it white.
    if (Source.AtEnd(Position)) break;
    const std::int32_t Entry = DecodeCcittCode(Colour, Source, Position);
    if (Entry == CcittNoCode) {
      ++Position;
      ++Start;
      continue;
    }
    const std::int32_t Run = CcittRunOf(Entry);
    const std::int64_t Length = CcittCodeOf(Colour, Entry).Length;
    if (Run == CcittRunEndOfLine) {
      // Leading EOLs belong to the row; a later one ends it and stays for the next.
      if (Position == Start) {
        Position += Length;
        Start = Position;
        continue;
      }
      if (Colour == ccBlack) PaintBlack(Row, X, Width, Width);
      break;
    }
    Position += Length;
    if (Run == CcittRunIgnored) continue;
    if (Colour == ccBlack) PaintBlack(Row, X, X + Run, Width);
    X += Run;
    AfterMakeup = Entry >= CcittFirstMakeup;
    if (!AfterMakeup) Colour = OtherColour(Colour);
  }
  return Position;
}

std::size_t DecodeCcittRleRow(std::uint8_t* Row, std::span<const std::uint8_t> Data, std::int32_t FillOrder,
                              std::int32_t Width) {
  const std::int64_t Bits = DecodeCcittG3Row1D(Row, Data, FillOrder, 0, Width);
  return static_cast<std::size_t>((Bits + 7) / 8);
}

std::int64_t DecodeCcitt2DRow(std::uint8_t* Row, std::span<const std::uint8_t> Data, bool Group3Mode,
                              std::int32_t FillOrder, std::int64_t BitPosition, std::uint8_t* ReferenceRow,
                              std::vector<std::int32_t>& ReferenceChanges, std::int32_t Width) {
  FillWhite(Row, Width);
  FindCcittChanges(ReferenceRow, Width, DecodedBlack, ReferenceChanges);
  std::size_t Cursor = 0;
  const TCcittBitSource Source(Data, FillOrder);
  std::int64_t Position = BitPosition, A0 = -1;
  TCcittColour Colour = ccWhite;
  bool FirstCode = true;
  while (A0 < Width && !Source.AtEnd(Position)) {
    TCcittMode Mode = CcittModeAt(Source.Fetch(Position));
    Position += CcittModeCode(Mode).Length;
    if (Mode == cmNone) {
      if (!Group3Mode) {
        FirstCode = false;
        continue;
      }
      // Fill bits up to the 1 that ends an EOL.
      while (!Source.AtEnd(Position) && Source.Bit(Position) == 0) ++Position;
      if (!Source.AtEnd(Position)) ++Position;
      Mode = cmEndOfLine;
    }
    if (Mode == cmEndOfLine) {
      if (!FirstCode) {
        if (Colour == ccBlack) PaintBlack(Row, A0, Width, Width);
        // The EOL starts the next row.
        Position -= CcittEolCode.Length;
        break;
      }
      FirstCode = false;
      const bool OneDimensional = Source.Bit(Position) != 0;
      ++Position;
      if (OneDimensional) {
        Position = DecodeCcittG3Row1D(Row, Data, FillOrder, Position, Width);
        break;
      }
      continue;
    }
    FirstCode = false;
    const TCcittChanges Changes = CcittReferenceChanges(ReferenceChanges, A0, Colour, Width, Cursor);
    switch (Mode) {
      case cmPass:
        if (Colour == ccBlack) PaintBlack(Row, A0, Changes.B2, Width);
        A0 = Changes.B2;
        break;
      case cmHorizontal: {
        std::int64_t After = Position;
        const std::int64_t First = DecodeRun(Colour, Source, After);
        if (First < 0) break;
        const std::int64_t Second = DecodeRun(OtherColour(Colour), Source, After);
        if (Second < 0) break;
        Position = After;
        const std::int64_t From = std::max<std::int64_t>(A0, 0);
        const std::int64_t Middle = std::min<std::int64_t>(From + First, Width);
        const std::int64_t End = std::min<std::int64_t>(Middle + Second, Width);
        PaintBlack(Row, Colour == ccBlack ? From : Middle, Colour == ccBlack ? Middle : End, Width);
        A0 = End;
        break;
      }
      case cmUncompressed:
      case cmUncompressed1D: SkipUncompressed(Source, Position, A0, Colour, Width); break;
      default: {
        const std::int64_t A1 = std::int64_t{Changes.B1} + (static_cast<std::int32_t>(Mode) - cmVertical0);
        if (Colour == ccBlack) PaintBlack(Row, A0, A1, Width);
        A0 = A1;
        Colour = OtherColour(Colour);
        break;
      }
    }
  }
  std::memcpy(ReferenceRow, Row, CcittRowBytes(Width));
  return Position;
}

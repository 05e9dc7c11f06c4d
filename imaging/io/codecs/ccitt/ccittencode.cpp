// Encoding of bilevel rows (0 white, 1 black) as fax codes: modified Huffman
// rows, Group 3 one- and two-dimensional rows and Group 4 rows.
#include <cstring>
#include <utility>

#include "ccittcodes.h"
#include "iestreams.h"
#include "tifccitt.h"

namespace {

// Rows to encode hold black as 1 bits.
constexpr std::uint32_t EncodedBlack = 1;
constexpr std::int32_t VerticalReach = 3;

// Collects codes most significant bit first and writes whole bytes, each
// bit-reversed for FillOrder 2; the bits of an unfinished byte stay in the
// encoder state for the next row.
class TCcittBitWriter {
 public:
  TCcittBitWriter(TStream& Stream, std::int32_t FillOrder, TIEAbortFlag& Aborting, TCcittEncoderState& State)
      : FStream(Stream), FReversed(FillOrder == 2), FAborting(Aborting), FState(State), FBytes(State.Coded) {
    FBytes.clear();
    FPending = State.PendingByte >> (8 - State.PendingBits);
    FPendingBits = State.PendingBits;
  }

  void Put(const TCcittCode& Code) { Put(Code.Bits, Code.Length); }
  // Length is at most 24 (no code written is longer than 13 bits), so that
  // with the fewer than 8 bits pending between calls they fit one word.
  void Put(std::uint32_t Bits, std::int32_t Length) {
    FPending = (FPending << Length) | (Bits & ((1u << Length) - 1));
    FPendingBits += Length;
    while (FPendingBits >= 8) {
      FPendingBits -= 8;
      const auto Byte = static_cast<std::uint8_t>(FPending >> FPendingBits);
      FBytes.push_back(FReversed ? ReversedCcittByte(Byte) : Byte);
    }
  }

  void PutRun(TCcittColour Colour, std::int32_t Run) {
    while (Run >= 64) {
      const std::int32_t Makeup = Run <= CcittLongestRunCode ? Run / 64 * 64 : CcittLongestRunCode;
      const std::int32_t Entry =
          Makeup <= 1728 ? CcittFirstMakeup + Makeup / 64 - 1 : CcittFirstExtendedMakeup + (Makeup - 1792) / 64;
      Put(CcittCodeOf(Colour, Entry));
      Run -= Makeup;
    }
    Put(CcittCodeOf(Colour, Run));
  }

  // Zero bits up to the next byte boundary.
  void PadToByte() {
    if (FPendingBits > 0) Put(0, 8 - FPendingBits);
  }

  // Writes the whole bytes and leaves the rest in the state.
  void Finish() {
    if (!FBytes.empty())
      StreamWriteChecked(FStream, FAborting, FBytes.data(), static_cast<std::int32_t>(FBytes.size()));
    FState.PendingBits = FPendingBits;
    FState.PendingByte = static_cast<std::uint8_t>(FPendingBits == 0 ? 0 : FPending << (8 - FPendingBits));
  }

 private:
  TStream& FStream;
  bool FReversed;
  TIEAbortFlag& FAborting;
  TCcittEncoderState& FState;
  // The row's whole bytes, in the state's buffer so that rows reuse it.
  std::vector<std::uint8_t>& FBytes;
  // The pending bits are the low FPendingBits bits.
  std::uint32_t FPending = 0;
  std::int32_t FPendingBits = 0;
};

void EncodeRuns1D(TCcittBitWriter& Writer, const std::uint8_t* Row, std::int32_t Width) {
  TCcittColour Colour = ccWhite;
  std::int32_t X = 0;
  while (X < Width) {
    const std::uint32_t Bit = Colour == ccBlack ? EncodedBlack : EncodedBlack ^ 1u;
    const std::int32_t Next = FindCcittBit(Row, X, Width, Bit ^ 1u);
    Writer.PutRun(Colour, Next - X);
    X = Next;
    Colour = OtherColour(Colour);
  }
}

// One row in modified READ against the state's reference row: pass, horizontal and vertical
// modes from the changing elements a0, a1, a2 of the row and b1, b2 of the
// reference. The pixels from a0 to a1 have a0's colour, so a1 is the row's
// first change after a0, and a2 the change after a1.
void EncodeRow2D(TCcittBitWriter& Writer, const std::uint8_t* Row, std::int32_t Width, TCcittEncoderState& State) {
  FindCcittChanges(Row, Width, EncodedBlack, State.RowChanges);
  const std::vector<std::int32_t>& RowChanges = State.RowChanges;
  std::size_t Next = 0, Cursor = 0;
  std::int64_t A0 = -1;
  TCcittColour Colour = ccWhite;
  while (A0 < Width) {
    while (RowChanges[Next] <= A0) ++Next;
    const std::int32_t A1 = RowChanges[Next];
    const TCcittChanges Changes = CcittReferenceChanges(State.ReferenceChanges, A0, Colour, Width, Cursor);
    if (Changes.B2 < A1) {
      Writer.Put(CcittModeCode(cmPass));
      A0 = Changes.B2;
    } else if (const std::int32_t Offset = A1 - Changes.B1; Offset < -VerticalReach || Offset > VerticalReach) {
      const std::int32_t A2 = RowChanges[Next + 1];
      const auto From = static_cast<std::int32_t>(A0 < 0 ? 0 : A0);
      Writer.Put(CcittModeCode(cmHorizontal));
      Writer.PutRun(Colour, A1 - From);
      Writer.PutRun(OtherColour(Colour), A2 - A1);
      A0 = A2;
    } else {
      Writer.Put(CcittModeCode(static_cast<TCcittMode>(cmVertical0 + Offset)));
      A0 = A1;
      Colour = OtherColour(Colour);
    }
  }
}

// Row becomes the reference row, with its changing elements: those that
// EncodeRow2D found (RowChangesFound), or found now.
void KeepAsReference(TCcittEncoderState& State, const std::uint8_t* Row, std::int32_t Width, bool RowChangesFound) {
  State.ReferenceRow.assign(Row, Row + CcittRowBytes(Width));
  if (RowChangesFound) {
    std::swap(State.RowChanges, State.ReferenceChanges);
  } else {
    FindCcittChanges(Row, Width, EncodedBlack, State.ReferenceChanges);
  }
}

void ResetState(TCcittEncoderState& State) {
  std::vector<std::uint8_t>().swap(State.ReferenceRow);
  State.PendingBits = 0;
  State.PendingByte = 0;
}

}  // namespace

void EncodeCcittRleRow(const std::uint8_t* Row, std::int32_t Width, TStream& Stream, std::int32_t FillOrder,
                       TIEAbortFlag& Aborting) {
  if (Row == nullptr) return;
  TCcittEncoderState State;
  TCcittBitWriter Writer(Stream, FillOrder, Aborting, State);
  EncodeRuns1D(Writer, Row, Width);
  Writer.PadToByte();
  Writer.Finish();
}

void EncodeCcittG3Row1D(const std::uint8_t* Row, std::int32_t Width, TStream& Stream, std::int32_t FillOrder,
                        TIEAbortFlag& Aborting, TCcittEncoderState& State) {
  TCcittBitWriter Writer(Stream, FillOrder, Aborting, State);
  if (Row == nullptr) {
    Writer.PadToByte();
    Writer.Finish();
    ResetState(State);
    return;
  }
  // Every Group 3 row starts with an EOL: readers find rows by them.
  Writer.Put(CcittEolCode);
  EncodeRuns1D(Writer, Row, Width);
  Writer.Finish();
}

void EncodeCcittG3Row2D(const std::uint8_t* Row, std::int32_t Width, TStream& Stream, std::int32_t FillOrder,
                        TIEAbortFlag& Aborting, TCcittEncoderState& State) {
  TCcittBitWriter Writer(Stream, FillOrder, Aborting, State);
  Writer.Put(CcittEolCode);
  if (Row == nullptr) {
    Writer.PadToByte();
    Writer.Finish();
    ResetState(State);
    return;
  }
  // The first row of a strip has no row before it: it is coded on its own.
  const bool TwoDimensional = !State.ReferenceRow.empty();
  if (TwoDimensional) {
    Writer.Put(0, 1);
    EncodeRow2D(Writer, Row, Width, State);
  } else {
    Writer.Put(1, 1);
    EncodeRuns1D(Writer, Row, Width);
  }
  Writer.Finish();
  KeepAsReference(State, Row, Width, TwoDimensional);
}

void EncodeCcittG4Row(const std::uint8_t* Row, std::int32_t Width, TStream& Stream, std::int32_t FillOrder,
                      TIEAbortFlag& Aborting, TCcittEncoderState& State) {
  TCcittBitWriter Writer(Stream, FillOrder, Aborting, State);
  if (Row == nullptr) {
    // EOFB: two EOL codes.
    Writer.Put(CcittEolCode);
    Writer.Put(CcittEolCode);
    Writer.PadToByte();
    Writer.Finish();
    ResetState(State);
    return;
  }
  // The first row is coded against a white row.
  if (State.ReferenceRow.empty()) {
    State.ReferenceRow.assign(CcittRowBytes(Width), 0);
    FindCcittChanges(State.ReferenceRow.data(), Width, EncodedBlack, State.ReferenceChanges);
  }
  EncodeRow2D(Writer, Row, Width, State);
  Writer.Finish();
  KeepAsReference(State, Row, Width, true);
}

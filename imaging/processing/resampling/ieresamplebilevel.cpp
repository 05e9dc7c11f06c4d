#include "ieresamplebilevel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "iebilevel.h"
#include "ieresamplefast.h"

namespace {

bool HasPixels(TIEBitmap& Bitmap) { return Bitmap.GetWidth() > 0 && Bitmap.GetHeight() > 0; }

// The inclusive source range that one target index looks at.
struct TSourceSpan {
  std::int32_t First;
  std::int32_t Last;
};

// The area-average blocks along one axis of a rectangle of Length source
// samples that starts at Origin, Factor samples per target sample: a block
// starts Factor / 2 before the target's position and ends half of Factor's
// whole part after it, so neighbouring blocks overlap.
std::vector<TSourceSpan> AreaSpans(std::int32_t Origin, std::int32_t Length, std::int32_t TargetSize) {
  const double Factor = static_cast<double>(static_cast<long double>(Length) / TargetSize);
  const auto Whole = static_cast<std::int32_t>(Factor);
  std::vector<TSourceSpan> Spans(static_cast<std::size_t>(TargetSize));
  for (std::int32_t I = 0; I < TargetSize; ++I) {
    const auto First = static_cast<std::int32_t>(Factor * static_cast<long double>(I) - Factor / 2.0L);
    const auto Last = static_cast<std::int32_t>(Whole / 2.0L + Factor * static_cast<long double>(I));
    Spans[static_cast<std::size_t>(I)] = {Origin + First, Origin + Last};
  }
  return Spans;
}

std::int64_t CountSetBits(const std::uint8_t* Row, TSourceSpan Span) {
  std::int64_t Count = 0;
  for (std::int32_t X = Span.First; X <= Span.Last; ++X) Count += GetRowBit(Row, X) != 0 ? 1 : 0;
  return Count;
}

// The projection's source blocks along one axis: target index 0 looks at
// sample 0 alone, index i at the samples from where index i − 1 falls to where
// i falls. The last block runs to the last sample, so that nothing at the far
// edge is skipped.
std::vector<TSourceSpan> ProjectionSpans(std::int32_t SourceSize, std::int32_t TargetSize) {
  const long double Ratio = static_cast<long double>(SourceSize) / TargetSize;
  std::vector<TSourceSpan> Spans(static_cast<std::size_t>(TargetSize));
  Spans[0] = {0, 0};
  for (std::int32_t I = 1; I < TargetSize; ++I) {
    Spans[static_cast<std::size_t>(I)] = {static_cast<std::int32_t>(Ratio * (I - 1)),
                                          static_cast<std::int32_t>(Ratio * I)};
  }
  Spans.back().Last = SourceSize - 1;
  return Spans;
}

// Whether the span of a source row holds a pixel of the winning colour.
using TWinnerScan = bool (*)(const std::uint8_t* Row, TSourceSpan Span);

bool HasWhiteRGB(const std::uint8_t* Row, TSourceSpan Span) {
  for (const std::uint8_t* P = Row + Span.First * 3; P <= Row + Span.Last * 3; P += 3) {
    if (P[0] > 128 && P[1] > 128 && P[2] > 128) return true;
  }
  return false;
}

bool HasBlackRGB(const std::uint8_t* Row, TSourceSpan Span) {
  for (const std::uint8_t* P = Row + Span.First * 3; P <= Row + Span.Last * 3; P += 3) {
    if (P[0] < 128 && P[1] < 128 && P[2] < 128) return true;
  }
  return false;
}

bool HasSetBit(const std::uint8_t* Row, TSourceSpan Span) {
  for (std::int32_t X = Span.First; X <= Span.Last; ++X) {
    if (GetRowBit(Row, X) != 0) return true;
  }
  return false;
}

bool HasClearBit(const std::uint8_t* Row, TSourceSpan Span) {
  for (std::int32_t X = Span.First; X <= Span.Last; ++X) {
    if (GetRowBit(Row, X) == 0) return true;
  }
  return false;
}

// Target rows start all in the losing colour; a pixel whose source block holds
// the winning colour takes it.
void Project(TIEBitmap& Source, TIEBitmap& Target, bool WhiteWins, TWinnerScan HasWinner,
             const TIEProgressRecord& Progress) {
  if (!HasPixels(Source) || !HasPixels(Target)) return;
  const std::int32_t TW = Target.GetWidth(), TH = Target.GetHeight();
  if (Target.GetPixelFormat() != ie1g && !Target.AllocatePixels(TW, TH, ie1g)) return;
  const std::vector<TSourceSpan> Columns = ProjectionSpans(Source.GetWidth(), TW);
  const std::vector<TSourceSpan> Rows = ProjectionSpans(Source.GetHeight(), TH);
  TIERowAccessScope SourceAccess(Source, ieraRead);
  TIERowAccessScope TargetAccess(Target, ieraWrite);
  std::vector<std::uint8_t> Won(static_cast<std::size_t>(TW));
  for (std::int32_t R = 0; R < TH; ++R) {
    std::fill(Won.begin(), Won.end(), 0);
    const TSourceSpan RowSpan = Rows[static_cast<std::size_t>(R)];
    for (std::int32_t Y = RowSpan.First; Y <= RowSpan.Last; ++Y) {
      const std::uint8_t* Line = Source.GetRow(Y);
      if (Line == nullptr) continue;
      for (std::size_t K = 0; K < Won.size(); ++K) {
        if (Won[K] == 0 && HasWinner(Line, Columns[K])) Won[K] = 1;
      }
    }
    if (std::uint8_t* Out = Target.GetRow(R)) {
      std::memset(Out, WhiteWins ? 0x00 : 0xFF, static_cast<std::size_t>(Target.GetRowLength()));
      for (std::int32_t K = 0; K < TW; ++K) {
        if (Won[static_cast<std::size_t>(K)] != 0) SetRowBit(Out, K, WhiteWins);
      }
    }
    Progress.RowDone(R, TH);
  }
}

// Interpolation of the bits read as 0 or 255, written as grey into the three
// channels of an ie24RGB Target.
void InterpolateBilevel(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender, const TIEProgressEvent& OnProgress) {
  if (Target.GetPixelFormat() != ie24RGB) return;
  TIERowAccessScope SourceAccess(Source, ieraRead);
  TIERowAccessScope TargetAccess(Target, ieraWrite);
  std::vector<std::uint8_t> Levels(static_cast<std::size_t>(Source.GetWidth()));
  TFastLinearJob Job;
  Job.SourceWidth = Source.GetWidth();
  Job.SourceHeight = Source.GetHeight();
  Job.TargetWidth = Target.GetWidth();
  Job.TargetHeight = Target.GetHeight();
  Job.Channels = 1;
  Job.InterpolateOnly = true;
  Job.ReadSourceRow = [&Source, &Levels](std::int32_t Row) -> const std::uint8_t* {
    const std::uint8_t* Bits = Source.GetRow(Row);
    if (Bits == nullptr) return nullptr;
    for (std::size_t X = 0; X < Levels.size(); ++X) {
      Levels[X] = GetRowBit(Bits, static_cast<std::int32_t>(X)) != 0 ? 255 : 0;
    }
    return Levels.data();
  };
  Job.WriteTargetRow = [&Target, TW = Job.TargetWidth](std::int32_t Row, const std::uint8_t* Greys) {
    std::uint8_t* Out = Target.GetRow(Row);
    if (Out == nullptr) return;
    for (std::int32_t X = 0; X < TW; ++X, Out += 3) std::memset(Out, Greys[X], 3);
  };
  RunFastLinear(Job, Sender, OnProgress);
}

}  // namespace

void ResampleBilevel(TIEBitmap& Source, TIEBitmap& Target, TResampleFilter Filter) {
  if (Source.GetPixelFormat() != ie1g) return;
  switch (Filter) {
    case rfFastLinear:
    case rfBilinear:
    case rfBicubic: ResampleBilevelLinear(Source, Target); break;
    case rfProjectBW: ProjectBilevel(Source, Target, false); break;
    case rfProjectWB: ProjectBilevel(Source, Target, true); break;
    default: ResampleSeparable(Source, Target, Filter); break;
  }
}

void ResampleBilevelLinear(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender, const TIEProgressEvent& OnProgress) {
  if (Source.GetPixelFormat() != ie1g || !HasPixels(Source) || !HasPixels(Target)) return;
  const std::int32_t SW = Source.GetWidth(), SH = Source.GetHeight();
  const std::int32_t TW = Target.GetWidth(), TH = Target.GetHeight();
  if (TW == SW && TH == SH) {
    Target.Assign(&Source);
  } else if (TW >= SW || TH >= SH) {
    InterpolateBilevel(Source, Target, Sender, OnProgress);
  } else {
    ShrinkAreaAverage(Source, 0, 0, SW - 1, SH - 1, Target);
  }
}

void ShrinkAreaAverage(TIEBitmap& Source, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                       TIEBitmap& Target) {
  if (!HasPixels(Source) || !HasPixels(Target)) return;
  if (Source.GetPixelFormat() != ie1g || Target.GetPixelFormat() != ie24RGB) return;
  // A rectangle that does not lie within Source would be read outside its rows.
  if (X1 < 0 || Y1 < 0 || X2 < X1 || Y2 < Y1 || X2 >= Source.GetWidth() || Y2 >= Source.GetHeight()) return;
  const std::int32_t TW = Target.GetWidth(), TH = Target.GetHeight();
  std::vector<TSourceSpan> Columns = AreaSpans(X1, X2 - X1 + 1, TW);
  std::vector<TSourceSpan> Rows = AreaSpans(0, Y2 - Y1 + 1, TH);
  // Blocks that start before the rectangle are cut at the image's left edge,
  // and at the rectangle's top edge.
  for (TSourceSpan& Span : Columns) Span.First = MaxOf(Span.First, 0);
  for (TSourceSpan& Span : Rows) Span.First = MaxOf(Span.First, 0);
  TIERowAccessScope SourceAccess(Source, ieraRead);
  TIERowAccessScope TargetAccess(Target, ieraWrite);
  std::vector<std::int64_t> SetBits(static_cast<std::size_t>(TW));
  for (std::int32_t I = 0; I < TH; ++I) {
    std::fill(SetBits.begin(), SetBits.end(), 0);
    const TSourceSpan RowSpan = Rows[static_cast<std::size_t>(I)];
    for (std::int32_t Y = RowSpan.First; Y <= RowSpan.Last; ++Y) {
      const std::uint8_t* Line = Source.GetRow(Y1 + Y);
      if (Line == nullptr) continue;
      for (std::size_t J = 0; J < SetBits.size(); ++J) SetBits[J] += CountSetBits(Line, Columns[J]);
    }
    std::uint8_t* Out = Target.GetRow(I);
    if (Out == nullptr) continue;
    const std::int64_t BlockRows = RowSpan.Last - RowSpan.First + 1;
    for (std::size_t J = 0; J < SetBits.size(); ++J, Out += 3) {
      const std::int64_t Pixels = BlockRows * (Columns[J].Last - Columns[J].First + 1);
      std::memset(Out, static_cast<std::uint8_t>(255 * SetBits[J] / Pixels), 3);
    }
  }
}

void ProjectRGBToBilevel(TIEBitmap& Source, TIEBitmap& Target, bool WhiteWins, TObject* Sender,
                         const TIEProgressEvent& OnProgress) {
  if (Source.GetPixelFormat() != ie24RGB) return;
  Project(Source, Target, WhiteWins, WhiteWins ? HasWhiteRGB : HasBlackRGB, {OnProgress, Sender});
}

void ProjectBilevel(TIEBitmap& Source, TIEBitmap& Target, bool WhiteWins) {
  if (Source.GetPixelFormat() != ie1g) return;
  Project(Source, Target, WhiteWins, WhiteWins ? HasSetBit : HasClearBit, {});
}

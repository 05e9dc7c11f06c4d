// Scaled drawing into a 24-bit destination: both rectangles clipped to their
// bitmaps, the drawn area clipped first and then drawn, the column and row
// tables (the caller's when they fit), the resampling pre-pass, and the row
// renderer of the source's format.
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "iebitmap.h"
#include "ierectresample.h"
#include "iesaturatingmath.h"
#include "types.h"

namespace {

constexpr std::int32_t OneToOne = 16384;

// Both rectangles, each inside its bitmap and not empty.
struct TDrawRects {
  std::int32_t DX, DY, DW, DH;
  std::int32_t SX, SY, SW, SH;
};

// One axis of the two rectangles, before clipping.
struct TSpan {
  std::int64_t Dest, DestLength, Src, SrcLength;
};

// A destination rectangle that starts before the destination loses that
// part, and the source the share of it that it maps to.
void ClipLeadingEdge(TSpan& Span, double Ratio) {
  if (Span.Dest >= 0) return;
  const std::int64_t Cut = RoundToInt64(static_cast<long double>(-Span.Dest) * Ratio);
  Span.DestLength += Span.Dest;
  Span.SrcLength -= Cut;
  Span.Src += Cut;
  Span.Dest = 0;
}

void ClipTrailingEdge(TSpan& Span, double Ratio, std::int64_t Extent) {
  if (Span.Dest + Span.DestLength <= Extent) return;
  const std::int64_t Over = Span.Dest + Span.DestLength - Extent;
  Span.SrcLength -= TruncToInt64(static_cast<long double>(Over) * Ratio);
  Span.DestLength = Extent - Span.Dest;
}

// The rectangles limited to their bitmaps; nothing when either becomes empty.
// A source rectangle that reaches past the source is cut at its edge, so that
// no route reads beyond a row.
std::optional<TDrawRects> LimitRects(const TSpan& X, const TSpan& Y, std::int32_t DestWidth, std::int32_t DestHeight,
                                     std::int32_t Width, std::int32_t Height) {
  TDrawRects R;
  R.DX = LimitToInt32(X.Dest, 0, DestWidth - 1);
  R.DY = LimitToInt32(Y.Dest, 0, DestHeight - 1);
  R.DW = LimitToInt32(X.DestLength, 0, DestWidth);
  R.DH = LimitToInt32(Y.DestLength, 0, DestHeight);
  R.SX = LimitToInt32(X.Src, 0, Width - 1);
  R.SY = LimitToInt32(Y.Src, 0, Height - 1);
  R.SW = LimitToInt32(X.SrcLength, 0, Width - R.SX);
  R.SH = LimitToInt32(Y.SrcLength, 0, Height - R.SY);
  if (R.DW == 0 || R.DH == 0 || R.SW == 0 || R.SH == 0) return std::nullopt;
  return R;
}

// A caller's table entered at Offset for the drawn span First .. Last: its
// trailing entries that lie past the source (Limit and beyond) shorten the
// span. Null, and Last untouched, when the table does not reach Last or names
// any other pixel outside the source: the drawing then builds its own.
const std::int32_t* FittingCallerTable(const TIEScaleTable& Table, std::int32_t Offset, std::int32_t First,
                                       std::int32_t& Last, std::int32_t Limit) {
  if (Table.empty() || static_cast<std::int64_t>(Table.size()) < std::int64_t{Offset} + Last - First + 1) {
    return nullptr;
  }
  const std::int32_t* Entries = Table.data() + Offset;
  std::int32_t Trimmed = Last;
  while (Trimmed >= First && Entries[Trimmed - First] >= Limit) --Trimmed;
  for (std::int32_t I = 0; I <= Trimmed - First; ++I) {
    if (Entries[I] < 0 || Entries[I] >= Limit) return nullptr;
  }
  Last = Trimmed;
  return Entries;
}

// Source positions of destination positions First .. Last: Trunc((p − Origin)
// × Ratio + SourceOrigin), limited to the source.
TIEScaleTable BuildScaleTable(std::int32_t First, std::int32_t Last, std::int32_t Origin, double Ratio,
                              std::int32_t SourceOrigin, std::int32_t Limit) {
  TIEScaleTable Table(static_cast<std::size_t>(Last - First + 1));
  for (std::int32_t P = First; P <= Last; ++P) {
    Table[static_cast<std::size_t>(P - First)] =
        TruncLimited(static_cast<long double>(P - Origin) * Ratio + SourceOrigin, 0, Limit - 1);
  }
  return Table;
}

using TRenderer = void (TIEBitmap::*)(const TIERenderRowsArgs&);

// The plain (Alpha false) or alpha renderer of a source format; null for none.
TRenderer RendererOf(TIEBitmapPixelFormat Format, bool Alpha) {
  switch (Format) {
    case ie24RGB: return Alpha ? &TIEBitmap::RenderRowsRGB24Alpha : &TIEBitmap::RenderRowsRGB24;
    case ieRGB32: return Alpha ? &TIEBitmap::RenderRowsRGB32Alpha : &TIEBitmap::RenderRowsRGB32;
    case ie1g: return Alpha ? &TIEBitmap::RenderRowsGray1Alpha : &TIEBitmap::RenderRowsGray1;
    case ie8g: return Alpha ? &TIEBitmap::RenderRowsGray8Alpha : &TIEBitmap::RenderRowsGray8;
    case ie8p: return Alpha ? &TIEBitmap::RenderRowsPalette8Alpha : &TIEBitmap::RenderRowsPalette8;
    case ieGray16: return Alpha ? &TIEBitmap::RenderRowsGray16Alpha : &TIEBitmap::RenderRowsGray16;
    case ie32f: return Alpha ? &TIEBitmap::RenderRowsFloatAlpha : &TIEBitmap::RenderRowsFloat;
    case ieCMYK: return Alpha ? &TIEBitmap::RenderRowsCMYKAlpha : &TIEBitmap::RenderRowsCMYK;
    case ieCIELab: return Alpha ? &TIEBitmap::RenderRowsCIELabAlpha : &TIEBitmap::RenderRowsCIELab;
    case ieRGB48: return Alpha ? &TIEBitmap::RenderRowsRGB48Alpha : &TIEBitmap::RenderRowsRGB48;
    default: return nullptr;
  }
}

// The rows of the destination that the renderers write, by row index. A
// file-backed destination maps one row at a time, so its drawn rows are pinned
// for the drawing (and unpinned, written back, at the end) rather than taken
// from a table that would outlive them. A caller's table is used when it has
// a row for every row of the destination and still addresses its drawn rows
// (a destination that was reallocated since has moved them).
class TDestRows {
 public:
  TDestRows(TIEBitmap& Dest, TIEDestRowTable& CallerTable, std::int32_t Y1, std::int32_t Y2)
      : FDest(Dest), FPinned(Dest.Location() == ieTempFile), FY1(Y1), FY2(Y2) {
    const std::int32_t Height = Dest.GetHeight();
    if (!FPinned && static_cast<std::int32_t>(CallerTable.size()) == Height &&
        CallerTable[static_cast<std::size_t>(Y1)] == Dest.GetRow(Y1) &&
        CallerTable[static_cast<std::size_t>(Y2)] == Dest.GetRow(Y2)) {
      FRows = CallerTable.data();
      return;
    }
    FBuilt.assign(static_cast<std::size_t>(Height), nullptr);
    if (FPinned) {
      for (std::int32_t Y = Y1; Y <= Y2; ++Y) FBuilt[static_cast<std::size_t>(Y)] = Dest.GetRowPinned(Y);
    } else {
      for (std::int32_t Y = 0; Y < Height; ++Y) FBuilt[static_cast<std::size_t>(Y)] = Dest.GetRow(Y);
    }
    FRows = FBuilt.data();
  }
  ~TDestRows() {
    if (!FPinned) return;
    for (std::int32_t Y = FY2; Y >= FY1; --Y) FDest.UnpinRow(Y);
  }
  TDestRows(const TDestRows&) = delete;
  TDestRows& operator=(const TDestRows&) = delete;

  std::uint8_t* const* Rows() const { return FRows; }
  // The table built here, when it may be kept by the caller.
  void HandBack(TIEDestRowTable& CallerTable) {
    if (!FPinned && !FBuilt.empty()) CallerTable = std::move(FBuilt);
  }

 private:
  TIEBitmap& FDest;
  bool FPinned;
  std::int32_t FY1, FY2;
  TIEDestRowTable FBuilt;
  std::uint8_t* const* FRows = nullptr;
};

struct TDrawOptions {
  bool UseAlpha;
  bool ReuseRows;
  std::uint8_t Opacity;
  TResampleFilter Filter;
  bool FreeTables;
  std::int32_t Operation;
};

// The resampling pre-pass: the source rectangle scaled to the destination
// rectangle's size by the filter, then drawn 1:1 with private tables.
void DrawResampled(TIEBitmap& Source, TIEBitmap& Dest, TIEDestRowTable& DestRowTable, const TRect* ClipRect,
                   const TDrawRects& R, const TDrawOptions& Options) {
  const bool AlphaUsed = Options.UseAlpha && Source.HasAlpha();
  const bool Projection = Options.Filter == rfProjectBW || Options.Filter == rfProjectWB;
  std::unique_ptr<TIEBitmap> Scaled;
  if (R.SW >= R.DW && Source.GetPixelFormat() == ie1g && !Projection && !AlphaUsed) {
    Scaled = ShrinkRectAreaAverage(Source, R.SX, R.SY, R.SW, R.SH, R.DW, R.DH);
  } else {
    Scaled = ResampleRect(Source, R.SX, R.SY, R.SW, R.SH, R.DW, R.DH, Options.Filter, AlphaUsed);
    if (Scaled) {
      std::copy_n(Source.ChannelOffsets, 4, Scaled->ChannelOffsets);
      Scaled->ChannelOffsetsEnabled = Source.ChannelOffsetsEnabled;
      Scaled->Contrast = Source.Contrast;
    }
  }
  if (!Scaled) return;
  TIEScaleTable XTable, YTable;
  Scaled->DrawScaledToIEBitmapFull(Dest, DestRowTable, XTable, YTable, ClipRect, R.DX, R.DY, R.DW, R.DH, 0, 0, R.DW,
                                   R.DH, Options.UseAlpha, Options.ReuseRows, Options.Opacity, rfNone,
                                   Options.FreeTables, Options.Operation);
}

// Steps from the limited rectangles on: pre-pass, drawn area, tables, renderer.
void DrawRects(TIEBitmap& Source, TIEBitmap& Dest, TIEDestRowTable& DestRowTable, TIEScaleTable& XTable,
               TIEScaleTable& YTable, const TRect* ClipRect, const TDrawRects& R, double XRatio, double YRatio,
               const TDrawOptions& Options) {
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  const std::int32_t Width = Source.GetWidth(), Height = Source.GetHeight();
  if (Options.Filter != rfNone && (R.DW != R.SW || R.DH != R.SH) && (Format == ie1g || Format == ie24RGB)) {
    DrawResampled(Source, Dest, DestRowTable, ClipRect, R, Options);
    return;
  }
  const std::int32_t YFix = TruncLimited(static_cast<long double>(R.SH) / R.DH * OneToOne);
  const std::int32_t XFix = TruncLimited(static_cast<long double>(R.SW) / R.DW * OneToOne);

  // The drawn area: the destination rectangle, the clip rectangle and the
  // destination intersected, so that a clip rectangle larger than the
  // destination or apart from it draws nothing outside.
  const std::int32_t LastX = std::min(R.DX + R.DW - 1, Dest.GetWidth() - 1);
  const std::int32_t LastY = std::min(R.DY + R.DH - 1, Dest.GetHeight() - 1);
  constexpr std::int32_t Unbounded = 2147483646;
  std::int32_t X1 = std::max(ClipRect != nullptr ? ClipRect->Left : -Unbounded, R.DX);
  std::int32_t Y1 = std::max(ClipRect != nullptr ? ClipRect->Top : -Unbounded, R.DY);
  std::int32_t X2 = std::min(ClipRect != nullptr ? ClipRect->Right : Unbounded, LastX);
  std::int32_t Y2 = std::min(ClipRect != nullptr ? ClipRect->Bottom : Unbounded, LastY);
  if (X2 < X1 || Y2 < Y1) return;

  const std::int32_t* CallerY = FittingCallerTable(YTable, Y1 - R.DY, Y1, Y2, Height);
  const std::int32_t* CallerX = FittingCallerTable(XTable, X1 - R.DX, X1, X2, Width);
  if (X2 < X1 || Y2 < Y1) return;

  TIEBitmap* Alpha = Source.HasAlpha() ? Source.GetAlphaBitmap() : nullptr;
  // An alpha channel of another size than its bitmap cannot be read at the
  // bitmap's positions.
  const bool UseAlphaNow = Options.UseAlpha && Alpha != nullptr && !Alpha->Solid && Alpha->GetWidth() >= Width &&
                           Alpha->GetHeight() >= Height;
  const bool NeedsTables = XFix != OneToOne || YFix != OneToOne || Format != ie24RGB || Options.Opacity < 255 ||
                           UseAlphaNow || Source.ChannelOffsetsEnabled || Source.Contrast != 0 ||
                           Options.Operation != 0;
  TIEScaleTable BuiltX, BuiltY;
  if (NeedsTables) {
    if (CallerX == nullptr) {
      BuiltX = BuildScaleTable(X1, X2, R.DX, XRatio, R.SX, Width);
      CallerX = BuiltX.data();
    }
    if (CallerY == nullptr) {
      BuiltY = BuildScaleTable(Y1, Y2, R.DY, YRatio, R.SY, Height);
      CallerY = BuiltY.data();
    }
  }
  const TRenderer Renderer = RendererOf(Format, Options.Opacity < 255 || UseAlphaNow);
  if (Renderer == nullptr) return;

  TIERowAccessScope DestAccess(Dest, ieraRead | ieraWrite);
  TDestRows DestRows(Dest, DestRowTable, Y1, Y2);
  std::vector<std::uint8_t> OpacityRow;
  if (Options.Opacity < 255) OpacityRow.assign(static_cast<std::size_t>(Width), Options.Opacity);
  TIERenderRowsArgs Args{};
  Args.DestRows = DestRows.Rows();
  Args.Dest = &Dest;
  Args.Operation = Options.Operation;
  Args.ReuseRows = Options.ReuseRows;
  Args.XFix = XFix;
  Args.YFix = YFix;
  Args.Y1 = Y1;
  Args.Y2 = Y2;
  Args.X1 = X1;
  Args.X2 = X2;
  Args.DestY = R.DY;
  Args.DestX = R.DX;
  Args.SrcY = R.SY;
  Args.SrcX = R.SX;
  Args.YTable = NeedsTables ? CallerY : nullptr;
  Args.XTable = NeedsTables ? CallerX : nullptr;
  Args.OpacityRow = OpacityRow.empty() ? nullptr : OpacityRow.data();
  Args.UseAlphaNow = UseAlphaNow;
  Args.Opacity = Options.Opacity;
  {
    std::optional<TIERowAccessScope> AlphaAccess;
    if (UseAlphaNow) AlphaAccess.emplace(*Alpha, ieraRead);
    (Source.*Renderer)(Args);
  }
  if (Options.FreeTables) return;
  if (!BuiltX.empty()) XTable = std::move(BuiltX);
  if (!BuiltY.empty()) YTable = std::move(BuiltY);
  DestRows.HandBack(DestRowTable);
}

}  // namespace

void TIEBitmap::DrawScaledToIEBitmapFull(TIEBitmap& Dest, TIEDestRowTable& DestRowTable, TIEScaleTable& XTable,
                                         TIEScaleTable& YTable, const TRect* ClipRect, std::int32_t DestX,
                                         std::int32_t DestY, std::int32_t DestWidth, std::int32_t DestHeight,
                                         std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                                         std::int32_t SrcHeight, bool UseAlpha, bool ReuseRows, std::uint8_t Opacity,
                                         TResampleFilter Filter, bool FreeTables, std::int32_t Operation) {
  if (Dest.GetPixelFormat() != ie24RGB) return;
  const std::int32_t DestBitmapWidth = Dest.GetWidth(), DestBitmapHeight = Dest.GetHeight();
  if (DestWidth == 0 || DestHeight == 0 || SrcWidth == 0 || SrcHeight == 0) return;
  if (DestY > DestBitmapHeight - 1 || DestX > DestBitmapWidth - 1) return;
  // The ratios are kept as doubles; the products with them are extended.
  const double YRatio = static_cast<double>(static_cast<long double>(SrcHeight) / DestHeight);
  const double XRatio = static_cast<double>(static_cast<long double>(SrcWidth) / DestWidth);
  TSpan X{DestX, DestWidth, SrcX, SrcWidth};
  TSpan Y{DestY, DestHeight, SrcY, SrcHeight};
  ClipLeadingEdge(Y, YRatio);
  ClipLeadingEdge(X, XRatio);
  ClipTrailingEdge(Y, YRatio, DestBitmapHeight);
  ClipTrailingEdge(X, XRatio, DestBitmapWidth);
  const std::optional<TDrawRects> Rects = LimitRects(X, Y, DestBitmapWidth, DestBitmapHeight, GetWidth(), GetHeight());
  if (!Rects) return;
  TIERowAccessScope SourceAccess(*this, ieraRead);
  // Drawing reports no error: a failure leaves the destination partly drawn.
  try {
    DrawRects(*this, Dest, DestRowTable, XTable, YTable, ClipRect, *Rects, XRatio, YRatio,
              {UseAlpha, ReuseRows, Opacity, Filter, FreeTables, Operation});
  } catch (const std::exception&) {
  }
}

void TIEBitmap::DrawScaledToIEBitmap(TIEBitmap& Dest, std::int32_t DestX, std::int32_t DestY, std::int32_t DestWidth,
                                     std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY,
                                     std::int32_t SrcWidth, std::int32_t SrcHeight, std::uint8_t Opacity,
                                     TResampleFilter Filter, std::int32_t Operation) {
  TIEDestRowTable DestRowTable;
  TIEScaleTable XTable, YTable;
  DrawScaledToIEBitmapFull(Dest, DestRowTable, XTable, YTable, nullptr, DestX, DestY, DestWidth, DestHeight, SrcX, SrcY,
                           SrcWidth, SrcHeight, true, false, Opacity, Filter, true, Operation);
}

#include "ierotatebitbyte.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "exceptions.h"
#include "iepinnedrows.h"
#include "ierotateangle.h"
#include "ierotatequarter.h"
#include "iesaturatingmath.h"

namespace {

constexpr long double DegreesPerRadian = 57.29577951308232L;

// Four decimals, cut toward zero.
long double TruncatedToFourDecimals(long double Value) { return std::trunc(Value * 10000) / 10000; }

// The result size of a turn by truncated sines and, per result column, the
// column-dependent part of the source position.
struct TTruncatedTurn {
  std::int32_t SourceWidth, SourceHeight;
  long double C, S;
  std::int32_t Width = 0, Height = 0;
  std::vector<std::int32_t> DX, DY;

  TTruncatedTurn(double Angle, std::int32_t W, std::int32_t H) : SourceWidth(W), SourceHeight(H) {
    const long double A = -static_cast<long double>(Angle) / DegreesPerRadian;
    C = TruncatedToFourDecimals(std::cos(A));
    S = TruncatedToFourDecimals(std::sin(A));
    // |C| and |S| are at most 1, so the sizes stay below W + H.
    Width = TruncToInt32(std::fabs(W * C) + std::fabs(H * S));
    Height = TruncToInt32(std::fabs(W * S) + std::fabs(H * C));
    if (Width < 1 || Height < 1) return;
    const long double CentreX = static_cast<long double>(Width) / 2 - 0.5L;
    DX.resize(static_cast<std::size_t>(Width));
    DY.resize(static_cast<std::size_t>(Width));
    for (std::int32_t K = 0; K < Width; ++K) {
      DX[static_cast<std::size_t>(K)] = TruncToInt32(C * (K - CentreX));
      DY[static_cast<std::size_t>(K)] = TruncToInt32(S * -(K - CentreX));
    }
  }

  bool IsEmpty() const { return Width < 1 || Height < 1; }

  // The source position of result row T at column 0 before the column's offsets.
  std::int32_t RowX(std::int32_t T) const {
    return TruncToInt32((static_cast<long double>(SourceWidth) / 2 - 0.5L) + S * RowOffset(T));
  }
  std::int32_t RowY(std::int32_t T) const {
    return TruncToInt32((static_cast<long double>(SourceHeight) / 2 - 0.5L) + C * RowOffset(T));
  }

 private:
  long double RowOffset(std::int32_t T) const { return T - (static_cast<long double>(Height) / 2 - 0.5L); }
};

// Result receives Bitmap turned by one of the angles that move whole pixels
// exactly; false for any other angle.
bool TurnExactly(TIEBitmap& Bitmap, double Angle, TIEBitmap& Result) {
  if (Angle == 90) {
    RotateQuarterCCW(Bitmap, Result);
  } else if (Angle == -90 || Angle == 270) {
    RotateQuarterCW(Bitmap, Result);
  } else if (Angle == 180 || Angle == -180) {
    RotateHalf(Bitmap, Result);
  } else {
    return false;
  }
  return true;
}

// What a result pixel outside the source becomes: a bit or a byte.
struct TOutside {
  bool Bit;
  std::uint8_t Byte;
};

// Fills Result (allocated here) from Bitmap through the tables of Turn;
// RowDone hears each finished result row.
template <typename TRowDone>
void TurnByTruncatedSines(TIEBitmap& Bitmap, TIEBitmap& Result, const TTruncatedTurn& Turn, TOutside Outside,
                          TRowDone RowDone) {
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  const bool Bits = Format == ie1g;
  // Allocation passes the limits gate.
  if (!Result.AllocatePixels(Turn.Width, Turn.Height, Format)) throw EOutOfMemory("Out of memory");
  Bitmap.ClonePaletteInto(Result);
  const TIEPinnedRows Source(Bitmap, ieraRead);
  const TIERowAccessScope Access(Result, ieraWrite);
  const auto RowLength = static_cast<std::size_t>(Result.GetRowLength());
  for (std::int32_t T = 0; T < Turn.Height; ++T) {
    std::uint8_t* Row = Result.GetRow(T);
    if (Row == nullptr) throw EOutOfMemory("Out of memory");
    std::memset(Row, 0, RowLength);
    const std::int32_t X0 = Turn.RowX(T), Y0 = Turn.RowY(T);
    for (std::int32_t K = 0; K < Turn.Width; ++K) {
      const std::int32_t SX = X0 + Turn.DX[static_cast<std::size_t>(K)];
      const std::int32_t SY = Y0 + Turn.DY[static_cast<std::size_t>(K)];
      const bool Inside = SX >= 0 && SX < Turn.SourceWidth && SY >= 0 && SY < Turn.SourceHeight;
      if (Bits) {
        if (Inside ? GetRowBit(Source[SY], SX) != 0 : Outside.Bit) SetRowBit(Row, K, true);
      } else {
        Row[K] = Inside ? Source[SY][SX] : Outside.Byte;
      }
    }
    RowDone(T);
  }
}

void TakeResult(TIEBitmap& Bitmap, TIEBitmap& Result) {
  Bitmap.CopyImageKeepAlpha(Result);
  if (Bitmap.IsVoid()) throw EOutOfMemory("Out of memory");
}

}  // namespace

void Rotate1Bit(TIEBitmap& Bitmap, bool Background, TCodecProgress& Progress, double Angle) {
  RequireFiniteAngle(Angle);
  if (Bitmap.GetPixelFormat() != ie1g || HasNoPixels(Bitmap)) return;
  TIEBitmap Result;
  if (!TurnExactly(Bitmap, Angle, Result)) {
    const TTruncatedTurn Turn(Angle, Bitmap.GetWidth(), Bitmap.GetHeight());
    if (Turn.IsEmpty()) return;
    Progress.PercentPerRow = static_cast<double>(100.0L / Turn.Height);
    const long double PercentPerRow = Progress.PercentPerRow;
    TurnByTruncatedSines(Bitmap, Result, Turn, TOutside{Background, 0}, [&Progress, PercentPerRow](std::int32_t T) {
      if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, TruncToInt32(T * PercentPerRow));
    });
  }
  TakeResult(Bitmap, Result);
}

void Rotate8Bit(TIEBitmap& Bitmap, std::uint8_t Background, double Angle) {
  RequireFiniteAngle(Angle);
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if ((Format != ie8g && Format != ie8p) || HasNoPixels(Bitmap)) return;
  TIEBitmap Result;
  if (!TurnExactly(Bitmap, Angle, Result)) {
    const TTruncatedTurn Turn(Angle, Bitmap.GetWidth(), Bitmap.GetHeight());
    if (Turn.IsEmpty()) return;
    TurnByTruncatedSines(Bitmap, Result, Turn, TOutside{false, Background}, [](std::int32_t) {});
  }
  TakeResult(Bitmap, Result);
}

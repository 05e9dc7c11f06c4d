// Area averages of 1-bit images and the projections to black and white.
#include <vector>

#include "iebitmap.h"
#include "resampletranscript.h"

namespace transcript {

namespace {

// The conversion cuts towards zero instead of flooring, so -1.5 gives -1 and -0.5 gives 0. The
// first window in ShrinkAreaAverage starts at such a negative position.
std::int32_t Trunc(long double X) { return static_cast<std::int32_t>(X); }

// All three channels must lie strictly beyond 128, here and in IsBlack. A pixel with a channel at
// exactly 128 is neither white nor black and wins in neither mode.
bool IsWhite(const std::uint8_t* Pixel) { return Pixel[0] > 128 && Pixel[1] > 128 && Pixel[2] > 128; }
bool IsBlack(const std::uint8_t* Pixel) { return Pixel[0] < 128 && Pixel[1] < 128 && Pixel[2] < 128; }

// Whether the block of Source at rows FirstRow..LastRow and columns
// FirstColumn..LastColumn holds a pixel of the winning colour.
bool BlockHoldsWinner(TIEBitmap& Source, std::int32_t FirstRow, std::int32_t LastRow, std::int32_t FirstColumn,
                      std::int32_t LastColumn, bool WhiteWins) {
  // Any format other than ie1g is read as three bytes per pixel.
  const bool Bilevel = Source.GetPixelFormat() == ie1g;
  // Both ends are inclusive and are not checked here, so the caller must keep the block inside
  // Source.
  for (std::int32_t Y = FirstRow; Y <= LastRow; ++Y) {
    const std::uint8_t* Row = Source.GetRow(Y);
    for (std::int32_t X = FirstColumn; X <= LastColumn; ++X) {
      bool Wins;
      if (Bilevel) {
        // A set bit counts as white. When black is to win, the comparison with WhiteWins makes a
        // clear bit the winner.
        Wins = (GetRowBit(Row, X) != 0) == WhiteWins;
      } else {
        Wins = WhiteWins ? IsWhite(Row + X * 3) : IsBlack(Row + X * 3);
      }
      if (Wins) return true;
    }
  }
  return false;
}

// Each target pixel looks at a block of source pixels and takes the winning colour if the block
// holds even one such pixel. Neighbouring blocks share their boundary row and column: 8 source
// columns on 4 target columns give the blocks 0..0, 0..2, 2..4 and 4..7.
void Project(TIEBitmap& Source, TIEBitmap& Target, bool WhiteWins, TObject* Sender,
             const TIEProgressEvent& OnProgress) {
  const std::int32_t SW = Source.GetWidth();
  const std::int32_t SH = Source.GetHeight();
  const std::int32_t TW = Target.GetWidth();
  const std::int32_t TH = Target.GetHeight();
  // An empty source has no pixel for the first block to look at.
  if (SW == 0 || SH == 0) return;
  // The size was read above, so the new 1-bit pixels keep it. SetRowBit below needs this format.
  if (Target.GetPixelFormat() != ie1g) Target.AllocatePixels(TW, TH, ie1g);
  std::vector<std::int32_t> XMap;
  for (std::int32_t I = 0; I < TW; ++I) XMap.push_back(Trunc(static_cast<long double>(SW) / TW * I));
  const long double RY = static_cast<long double>(SH) / TH;
  std::vector<bool> Pixels(static_cast<std::size_t>(TW));
  for (std::int32_t R = 0; R < TH; ++R) {
    // With 9 source rows on 3 target rows, RY is 3 and the blocks are rows 0..0, 0..3 and 3..8. A
    // single target row spans the whole height.
    const std::int32_t FirstRow = R == 0 ? 0 : Trunc(RY * (R - 1));
    // The last row and column reach the source's end, so that nothing in the
    // bottom and right strips is lost.
    const std::int32_t LastRow = R == TH - 1 ? SH - 1 : R == 0 ? 0 : Trunc(RY * R);
    for (std::int32_t K = 0; K < TW; ++K) {
      const std::int32_t FirstColumn = K == 0 ? 0 : XMap[K - 1];
      const std::int32_t LastColumn = K == TW - 1 ? SW - 1 : K == 0 ? 0 : XMap[K];
      // The row starts in the losing colour; a winner in the block flips the pixel.
      Pixels[K] =
          BlockHoldsWinner(Source, FirstRow, LastRow, FirstColumn, LastColumn, WhiteWins) ? WhiteWins : !WhiteWins;
    }
    std::uint8_t* Row = Target.GetRow(R);
    for (std::int32_t K = 0; K < TW; ++K) SetRowBit(Row, K, Pixels[K]);
    // The half in the divisor keeps the figure below 100: four rows report 0, 22, 44 and 66.
    if (OnProgress) OnProgress(Sender, Trunc(R * 100 / (TH + 0.5L)));
  }
}

}  // namespace

// Each target pixel becomes the share of set bits in a window around its scaled position, written
// as the same grey to all three channels.
void ShrinkAreaAverage(TIEBitmap& Source, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                       TIEBitmap& Target) {
  const std::int32_t SW = Source.GetWidth();
  const std::int32_t SH = Source.GetHeight();
  const std::int32_t TW = Target.GetWidth();
  const std::int32_t TH = Target.GetHeight();
  if (SW == 0 || SH == 0 || TW == 0 || TH == 0) return;
  // The quotient is rounded to double before use. That rounding can move a window edge, so it
  // belongs to the byte-for-byte result.
  const auto FX = static_cast<double>(static_cast<long double>(X2 - X1 + 1) / TW);
  const auto FY = static_cast<double>(static_cast<long double>(Y2 - Y1 + 1) / TH);
  const std::int32_t GX = Trunc(FX);
  const std::int32_t GY = Trunc(FY);
  const auto LimitRow = [&](std::int32_t Row) { return Row < 0 ? 0 : Row > SH - 1 ? SH - 1 : Row; };
  const auto LimitColumn = [&](std::int32_t Column) {
    if (Column < 0) return 0;
    return Column - X1 > SW ? SW - 1 : Column;
  };
  for (std::int32_t I = 0; I < TH; ++I) {
    // The window reaches back by half of FY but forward by half of the truncated GY, and the
    // columns work alike. With FY = 2.5 and I = 2, the rows run from 3 (3.75 cut) to 6 (5 + 1).
    const std::int32_t FirstRow = LimitRow(Trunc(FY * static_cast<long double>(I) - FY / 2.0L));
    const std::int32_t LastRow = LimitRow(Trunc(GY / 2.0L + FY * static_cast<long double>(I)));
    std::uint8_t* TargetRow = Target.GetRow(I);
    for (std::int32_t J = 0; J < TW; ++J) {
      const std::int32_t FirstColumn = LimitColumn(X1 + Trunc(FX * static_cast<long double>(J) - FX / 2.0L));
      const std::int32_t LastColumn = LimitColumn(X1 + Trunc(GX / 2.0L + FX * static_cast<long double>(J)));
      std::int32_t SetBits = 0;
      for (std::int32_t Y = FirstRow; Y <= LastRow; ++Y) {
        const std::uint8_t* Row = Source.GetRow(Y1 + Y);
        for (std::int32_t X = FirstColumn; X <= LastColumn; ++X) SetBits += GetRowBit(Row, X) != 0;
      }
      const std::int32_t Pixels = (LastRow - FirstRow + 1) * (LastColumn - FirstColumn + 1);
      // Multiplying before the integer division keeps the precision: 3 set bits among 8 pixels
      // give 765 / 8 = 95. The product fits 32 bits up to 8,421,504 set bits.
      const auto Value = static_cast<std::uint8_t>(255 * SetBits / Pixels);
      TargetRow[J * 3] = Value;
      TargetRow[J * 3 + 1] = Value;
      TargetRow[J * 3 + 2] = Value;
    }
  }
}

void ProjectRGBToBilevel(TIEBitmap& Source, TIEBitmap& Target, bool WhiteWins, TObject* Sender,
                         const TIEProgressEvent& OnProgress) {
  Project(Source, Target, WhiteWins, Sender, OnProgress);
}

// The empty event makes Project skip its progress calls.
void ProjectBilevel(TIEBitmap& Source, TIEBitmap& Target, bool WhiteWins) {
  Project(Source, Target, WhiteWins, nullptr, {});
}

}  // namespace transcript

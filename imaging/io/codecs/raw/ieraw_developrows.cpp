#include <optional>
#include <span>

#include "ieraw_develop.h"
#include "ieraw_rowstages.h"

void DevelopCameraRawRows(TCameraRawContext& Context, bool Balance) {
  std::optional<TCameraRawWhiteBalance> WhiteBalance;
  if (Balance) WhiteBalance.emplace(Context);
  // A half-size image holds every colour of its 2 x 2 block in each pixel.
  if (Context.Shrink != 0) Context.Filters = 0;
  std::optional<TCameraRawBilinearInterpolation> Interpolation;
  if (Context.Filters != 0 && !Context.DocumentMode) Interpolation.emplace(Context);
  Context.Trim = Interpolation ? 1 : 0;
  const TCameraRawColorConversion Conversion(Context);

  const std::int32_t Height = Context.ImageHeight;
  const auto Width = static_cast<std::size_t>(Context.ImageWidth);
  const auto BalanceRow = [&](std::int32_t Row) {
    if (WhiteBalance && Row < Height) {
      WhiteBalance->Balance(std::span(&Context.Image[static_cast<std::size_t>(Row) * Width], Width));
    }
  };
  const auto ConvertRow = [&](std::int32_t Row) {
    if (Row >= Context.Trim && Row < Height - Context.Trim) Conversion.ConvertRow(Context, Row);
  };
  if (Width == 0) return;
  // Row by row: the row below is balanced before a row is interpolated, and
  // a row is converted once the row below it is interpolated.
  BalanceRow(0);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    BalanceRow(Row + 1);
    if (Interpolation && Row >= 1 && Row < Height - 1) Interpolation->InterpolateRow(Context, Row);
    ConvertRow(Row - 1);
  }
  ConvertRow(Height - 1);
}

/*
 * Convolves a rectangle of an 8-bit grey bitmap with a 3 × 3 integer filter and keeps one
 * process-wide list of named filters. The convolution multiplies by table lookup, reads each
 * output row's neighbourhood through a three-row window and collects the results in a separate
 * plane, copied back after the last sum. The list starts as a copy of a constant table and grows
 * by appending; the convolution takes its filter as an argument and does not consult it. Nothing
 * here locks the list, so changing it must not overlap with reading it.
 */
#include "iefilter3x3.h"

#include <algorithm>

#include "exceptions.h"
#include "ielimits.h"

namespace {

const std::array<TIENamedFilter3x3, IEBuiltinFilter3x3Count>& BuiltinFilters() {
  // The divisor sets the brightness of flat areas: on a flat 200, Blur gives 1800 / 9 = 200 and
  // Low Pass 1 gives 1800 / 10 = 180, while Edges, whose coefficients sum to 0, gives 0.
  static const std::array<TIENamedFilter3x3, IEBuiltinFilter3x3Count> Filters{{
      {L"None", {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0}},
      {L"Blur", {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9}},
      {L"Edges", {{1, 1, 1, 1, -8, 1, 1, 1, 1}, 1}},
      {L"Emboss", {{-1, 0, 1, -1, 1, 1, -1, 0, 1}, 1}},
      {L"High Pass 1", {{0, -1, 0, -1, 5, -1, 0, -1, 0}, 1}},
      {L"High Pass 2", {{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1}},
      {L"High Pass 3", {{1, -2, 1, -2, 5, -2, 1, -2, 1}, 1}},
      {L"Low Pass 1", {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 10}},
      {L"Low Pass 2", {{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16}},
  }};
  return Filters;
}

std::vector<TIENamedFilter3x3>& FilterList() {
  static std::vector<TIENamedFilter3x3> List;
  return List;
}

// A coefficient may be any 32-bit value, so products and sums are taken in
// 64 bits, where nine of them cannot overflow.
using TProductTable = std::array<std::array<std::int64_t, 256>, 9>;

TProductTable BuildProducts(const TIEFilter3x3& Filter) {
  TProductTable Products;
  for (std::size_t K = 0; K < 9; ++K) {
    for (std::int64_t V = 0; V < 256; ++V) Products[K][static_cast<std::size_t>(V)] = Filter.Coefficients[K] * V;
  }
  return Products;
}

}  // namespace

// An index past the table raises std::out_of_range; a negative one becomes a huge unsigned value
// and is refused the same way.
const TIENamedFilter3x3& BuiltinFilter3x3(std::int32_t Index) {
  return BuiltinFilters().at(static_cast<std::size_t>(Index));
}

void ApplyFilter3x3Gray(TIEBitmap& Bitmap, const TIEFilter3x3& Filter, std::int32_t X1, std::int32_t Y1,
                        std::int32_t X2, std::int32_t Y2) {
  if (Bitmap.GetPixelFormat() != ie8g) return;
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  X1 = std::max(X1, 0);
  Y1 = std::max(Y1, 0);
  X2 = std::min(X2, Width);
  Y2 = std::min(Y2, Height);
  if (X1 >= X2 || Y1 >= Y2) return;
  const std::int32_t Columns = X2 - X1;
  const std::int32_t Rows = Y2 - Y1;
  if (!IEImageSizeAllowed(Columns, Rows, 8, 8) || !IEImageSizeAllowed(Width, 3, 8, 8)) {
    throw EOutOfMemory("Out of memory");
  }
  const std::int64_t Divisor = Filter.Divisor == 0 ? 1 : Filter.Divisor;
  const TProductTable Products = BuildProducts(Filter);

  // Three source rows with the edge pixel repeated once on either side, so
  // that every neighbour of a pixel of the image lies inside them.
  const std::size_t PaddedWidth = static_cast<std::size_t>(Width) + 2;
  std::vector<std::uint8_t> Window(PaddedWidth * 3);
  const auto LoadRow = [&](std::int32_t Slot, std::int32_t Y) {
    const std::uint8_t* Row = Bitmap.GetRow(std::clamp(Y, 0, Height - 1));
    std::uint8_t* Line = Window.data() + static_cast<std::size_t>(Slot) * PaddedWidth;
    std::copy_n(Row, Width, Line + 1);
    Line[0] = Row[0];
    Line[Width + 1] = Row[Width - 1];
  };
  std::vector<std::uint8_t> Result(static_cast<std::size_t>(Columns) * static_cast<std::size_t>(Rows));
  for (std::int32_t Y = Y1; Y < Y2; ++Y) {
    // For Y = 0 the slots ask for rows -1, 0 and 1; LoadRow limits -1 to 0, so the top row stands
    // in for its missing neighbour.
    for (std::int32_t Slot = 0; Slot < 3; ++Slot) LoadRow(Slot, Y - 1 + Slot);
    std::uint8_t* Out = Result.data() + static_cast<std::size_t>(Y - Y1) * static_cast<std::size_t>(Columns);
    for (std::int32_t X = X1; X < X2; ++X) {
      // Column X of the image is column X + 1 of the window.
      std::int64_t Sum = 0;
      for (std::size_t K = 0; K < 9; ++K) {
        // K / 3 picks the window row and K % 3 the column: K = 4 reads row 1, column X + 1, the
        // pixel being replaced.
        const std::size_t At = (K / 3) * PaddedWidth + static_cast<std::size_t>(X) + K % 3;
        Sum += Products[K][Window[At]];
      }
      // The sign is dropped before the division, so a sum of -300 with divisor 1 ends as 255, not
      // 0.
      const std::int64_t Value = (Sum < 0 ? -Sum : Sum) / Divisor;
      Out[X - X1] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(Value, 0, 255));
    }
  }
  for (std::int32_t Y = Y1; Y < Y2; ++Y) {
    std::copy_n(Result.data() + static_cast<std::size_t>(Y - Y1) * static_cast<std::size_t>(Columns), Columns,
                Bitmap.GetRow(Y) + X1);
  }
}

const std::vector<TIENamedFilter3x3>& Filters3x3() { return FilterList(); }

// The whole list is replaced, so a repeated call leaves no duplicates but drops filters appended
// earlier.
void BuildFilters3x3() {
  const auto& Builtin = BuiltinFilters();
  FilterList().assign(Builtin.begin(), Builtin.end());
}

void FreeFilters3x3() {
  FilterList().clear();
  FilterList().shrink_to_fit();
}

void AddFilter3x3(const TIEFilter3x3& Filter, const std::wstring& Name) { FilterList().push_back({Name, Filter}); }

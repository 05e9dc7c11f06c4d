#include "iequicksort.h"

namespace {

void QuickSortRange(std::int32_t L, std::int32_t R, const TIEQuickSortCompare& Compare,
                    const TIEQuickSortExchange& Exchange) {
  std::int32_t I;
  do {
    I = L;
    std::int32_t J = R;
    std::int32_t P = static_cast<std::int32_t>((static_cast<std::uint32_t>(L) + static_cast<std::uint32_t>(R)) >> 1);
    do {
      // A consistent Compare stops both scans at the pivot item at the latest;
      // the bounds keep an inconsistent one inside the range.
      while (Compare(I, P) < 0 && I < R) ++I;
      while (Compare(J, P) > 0 && J > L) --J;
      if (I <= J) {
        // The pivot index follows the pivot item.
        if (I == P) {
          P = J;
        } else if (J == P) {
          P = I;
        }
        Exchange(I, J);
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) QuickSortRange(L, J, Compare, Exchange);
    L = I;
  } while (I < R);
}

}  // namespace

void IEQuickSort(std::int32_t Count, const TIEQuickSortCompare& Compare, const TIEQuickSortExchange& Exchange) {
  if (Count > 0) QuickSortRange(0, Count - 1, Compare, Exchange);
}

// A quicksort of items that the caller holds, driven by callbacks.
#pragma once

#include <cstdint>
#include <functional>

// Answers a negative, zero or positive value as item I sorts before, with or after item J.
using TIEQuickSortCompare = std::function<std::int32_t(std::int32_t I, std::int32_t J)>;
using TIEQuickSortExchange = std::function<void(std::int32_t I, std::int32_t J)>;

// Sorts items 0 .. Count − 1 (not stably); nothing happens for Count ≤ 0. The
// callbacks only ever see indexes in that range, even when Compare is not
// consistent.
void IEQuickSort(std::int32_t Count, const TIEQuickSortCompare& Compare, const TIEQuickSortExchange& Exchange);

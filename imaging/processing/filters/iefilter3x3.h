// 3 × 3 convolution of 8-bit planes and the library-wide list of named filters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "iebitmap.h"

struct TIEFilter3x3 {
  // Row by row from the top-left; the centre is Coefficients[4].
  std::array<std::int32_t, 9> Coefficients;
  // 0 is taken as 1.
  std::int32_t Divisor;
};

struct TIENamedFilter3x3 {
  std::wstring Name;
  TIEFilter3x3 Filter;
};

// The filters every list starts with, in their order: None, Blur, Edges,
// Emboss, High Pass 1 .. 3, Low Pass 1 and 2.
constexpr std::int32_t IEBuiltinFilter3x3Count = 9;
constexpr std::int32_t IEBlurFilter3x3Index = 1;
const TIENamedFilter3x3& BuiltinFilter3x3(std::int32_t Index);

// Replaces every pixel (x, y) of the rectangle X1 .. X2 - 1, Y1 .. Y2 - 1 of
// an ie8g bitmap by ClampByte(|S| div Divisor), S being the filter's weighted
// sum over the 3 × 3 neighbourhood with neighbours beyond the image reading
// the nearest edge pixel. Every sum reads the unfiltered plane. The
// rectangle is limited to the bitmap; other formats and empty rectangles
// change nothing. Raises EOutOfMemory when the limits gate refuses the
// rectangle's work plane.
void ApplyFilter3x3Gray(TIEBitmap& Bitmap, const TIEFilter3x3& Filter, std::int32_t X1, std::int32_t Y1,
                        std::int32_t X2, std::int32_t Y2);

// The list: built with the built-in filters at library start-up and only read
// afterwards; empty before the start-up and after the shut-down.
const std::vector<TIENamedFilter3x3>& Filters3x3();
void BuildFilters3x3();
void FreeFilters3x3();
// Appends a filter under Name.
void AddFilter3x3(const TIEFilter3x3& Filter, const std::wstring& Name);

#include "ielimits.h"

#include <limits>

#include "iebits.h"

std::int32_t IERowLengthOrZero(std::int32_t Width, std::int32_t BitCount, std::int32_t AlignmentBits) {
  if (Width < 0 || BitCount < 0 || AlignmentBits < 8) return 0;
  const std::int64_t Length = CalcRowLength(Width, BitCount, AlignmentBits);
  return Length > std::numeric_limits<std::int32_t>::max() ? 0 : static_cast<std::int32_t>(Length);
}

bool IEImageSizeAllowed(std::int32_t Width, std::int32_t Height, std::int32_t BitCount, std::int32_t AlignmentBits) {
  if (Width < 1 || Height < 1 || Width > IEMaxImageSide || Height > IEMaxImageSide) return false;
  const std::int32_t RowLength = IERowLengthOrZero(Width, BitCount, AlignmentBits);
  return RowLength > 0 && static_cast<std::int64_t>(RowLength) * Height <= IEMaxImageBytes;
}

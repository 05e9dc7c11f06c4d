/*
 * Holds one process-wide set of size limits behind a mutex and answers whether a width, height and
 * depth pass them. The size checks work on a copy taken once under the lock, so a change made
 * meanwhile cannot mix old and new values in one answer. A reset goes through the same clamping
 * setter as any other change.
 */
#include "ielimits.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "iebits.h"

namespace {

// Built on first call, so a static initialiser elsewhere can already take the lock.
std::mutex& LimitsLock() {
  static std::mutex Lock;
  return Lock;
}

// Guarded by LimitsLock: a reader never sees half of a change.
TIELimits LimitsInForce = IEDefaultLimits;

bool PixelCountWithin(const TIELimits& Limits, std::int32_t Width, std::int32_t Height) {
  // Both sides are checked first, so the product cannot overflow.
  return Width >= 1 && Height >= 1 && Width <= Limits.MaxSide && Height <= Limits.MaxSide &&
         std::int64_t{Width} * Height <= Limits.MaxPixels;
}

}  // namespace

TIELimits IELimits() {
  const std::lock_guard<std::mutex> Guard(LimitsLock());
  return LimitsInForce;
}

void SetIELimits(const TIELimits& Limits) {
  const TIELimits Kept{std::clamp(Limits.MaxSide, 1, IEMaxImageSide), std::max<std::int64_t>(Limits.MaxPixels, 1),
                       std::max<std::int64_t>(Limits.MaxImageBytes, 1)};
  const std::lock_guard<std::mutex> Guard(LimitsLock());
  LimitsInForce = Kept;
}

void ResetIELimits() { SetIELimits(IEDefaultLimits); }

std::int32_t IERowLengthOrZero(std::int32_t Width, std::int32_t BitCount, std::int32_t AlignmentBits) {
  if (Width < 0 || BitCount < 0 || AlignmentBits < 8) return 0;
  const std::int64_t Length = CalcRowLength(Width, BitCount, AlignmentBits);
  // Zero stands for a row too long for 31 bits, so callers must treat it as a refusal, not as an
  // empty row.
  return Length > std::numeric_limits<std::int32_t>::max() ? 0 : static_cast<std::int32_t>(Length);
}

bool IEPixelCountAllowed(std::int32_t Width, std::int32_t Height) {
  return PixelCountWithin(IELimits(), Width, Height);
}

bool IEImageSizeAllowed(std::int32_t Width, std::int32_t Height, std::int32_t BitCount, std::int32_t AlignmentBits) {
  const TIELimits Limits = IELimits();
  if (!PixelCountWithin(Limits, Width, Height)) return false;
  const std::int32_t RowLength = IERowLengthOrZero(Width, BitCount, AlignmentBits);
  // At the default limits 16,384 x 16,384 pixels of 32 bits make 65,536 x 16,384 bytes, exactly
  // 2^30, and pass; at 48 bits they fail.
  return RowLength > 0 && std::int64_t{RowLength} * Height <= Limits.MaxImageBytes;
}

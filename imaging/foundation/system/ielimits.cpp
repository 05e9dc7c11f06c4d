/*
 * Decides whether an image or buffer size is admitted, by sides, pixels and bytes. A request is
 * held against the process-wide limits, copied under a lock, and then against the charge ceilings
 * of the calling thread, chained from the innermost outwards. Asking uses up nothing; only Charge
 * lowers a budget. Admitted byte sizes feed a high-water mark shared by all threads. The last two
 * functions judge whether coded data is long enough for the image it should hold.
 */
#include "ielimits.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

#include "iebits.h"

namespace {

std::mutex& LimitsLock() {
  static std::mutex Lock;
  return Lock;
}

// Guarded by LimitsLock: a reader never sees half of a change.
TIELimits LimitsInForce = IEDefaultLimits;

std::atomic<std::int64_t> LargestAdmitted{0};

// The innermost charge ceiling in force on this thread, if any.
thread_local const TIEChargeCeiling* Ceiling = nullptr;

void NoteAdmitted(std::int64_t Bytes) {
  std::int64_t Seen = LargestAdmitted.load(std::memory_order_relaxed);
  // A failed exchange reloads Seen, so the loop ends once this value is stored or another thread
  // has recorded one at least as large.
  while (Bytes > Seen && !LargestAdmitted.compare_exchange_weak(Seen, Bytes, std::memory_order_relaxed)) {
  }
}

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
  // Values below 1 become 1, so a zero does not mean unlimited.
  const TIELimits Kept{std::clamp(Limits.MaxSide, 1, IEMaxImageSide), std::max<std::int64_t>(Limits.MaxPixels, 1),
                       std::max<std::int64_t>(Limits.MaxImageBytes, 1),
                       std::max<std::int64_t>(Limits.MaxObjectBytes, 1)};
  const std::lock_guard<std::mutex> Guard(LimitsLock());
  LimitsInForce = Kept;
}

void ResetIELimits() { SetIELimits(IEDefaultLimits); }

std::int32_t IERowLengthOrZero(std::int32_t Width, std::int32_t BitCount, std::int32_t AlignmentBits) {
  if (Width < 0 || BitCount < 0 || AlignmentBits < 8) return 0;
  const std::int64_t Length = CalcRowLength(Width, BitCount, AlignmentBits);
  return Length > std::numeric_limits<std::int32_t>::max() ? 0 : static_cast<std::int32_t>(Length);
}

bool IEPixelCountAllowed(std::int32_t Width, std::int32_t Height) {
  if (!PixelCountWithin(IELimits(), Width, Height)) return false;
  return Ceiling == nullptr || Ceiling->Admits(std::int64_t{Width} * Height, 0);
}

bool IEImageSizeAllowed(std::int32_t Width, std::int32_t Height, std::int32_t BitCount, std::int32_t AlignmentBits) {
  const TIELimits Limits = IELimits();
  if (!PixelCountWithin(Limits, Width, Height)) return false;
  const std::int32_t RowLength = IERowLengthOrZero(Width, BitCount, AlignmentBits);
  const std::int64_t Bytes = std::int64_t{RowLength} * Height;
  // A row length of 0 marks a failed calculation; without this test its product of 0 bytes would
  // pass the limit.
  if (RowLength <= 0 || Bytes > Limits.MaxImageBytes) return false;
  if (Ceiling != nullptr && !Ceiling->Admits(std::int64_t{Width} * Height, Bytes)) return false;
  NoteAdmitted(Bytes);
  return true;
}

bool IEHeldBytesAllowed(std::int64_t Bytes) {
  if (Bytes < 0 || Bytes > IELimits().MaxImageBytes) return false;
  if (Ceiling != nullptr && !Ceiling->Admits(0, Bytes)) return false;
  NoteAdmitted(Bytes);
  return true;
}

std::int64_t IELargestAdmittedBytes() { return LargestAdmitted.load(std::memory_order_relaxed); }

void ResetIELargestAdmittedBytes() { LargestAdmitted.store(0, std::memory_order_relaxed); }

bool TIEMemoryCharge::Charge(std::uint64_t Bytes, std::uint64_t Pixels) {
  // A negative remainder counts as 0 in the unsigned comparison. Passing it also proves that the
  // casts below fit; a refusal changes neither budget.
  if (Bytes > static_cast<std::uint64_t>(std::max<std::int64_t>(FBytesLeft, 0)) ||
      Pixels > static_cast<std::uint64_t>(std::max<std::int64_t>(FPixelsLeft, 0)))
    return false;
  FBytesLeft -= static_cast<std::int64_t>(Bytes);
  FPixelsLeft -= static_cast<std::int64_t>(Pixels);
  FCharged += static_cast<std::int64_t>(Bytes);
  NoteAdmitted(FCharged);
  return true;
}

TIEChargeCeiling::TIEChargeCeiling(const TIEMemoryCharge& Charge) : FCharge(Charge), FOuter(Ceiling) { Ceiling = this; }

// Scopes must end in reverse order of creation, on the thread that made them, or the chain would
// lead to a dead one.
TIEChargeCeiling::~TIEChargeCeiling() { Ceiling = FOuter; }

// The tightest scope decides: with 500 bytes left inside and 200 outside, 300 bytes are refused.
bool TIEChargeCeiling::Admits(std::int64_t Pixels, std::int64_t Bytes) const {
  for (const TIEChargeCeiling* Scope = this; Scope != nullptr; Scope = Scope->FOuter)
    if (Pixels > Scope->FCharge.PixelsLeft() || Bytes > Scope->FCharge.BytesLeft()) return false;
  return true;
}

// Rounds down: 2500 decoded bytes at 3 coded per 1000 give 2 × 3 + 500 × 3 / 1000 = 7.
std::uint64_t IELeastCodedBytes(std::uint64_t DecodedBytes, TIECodingDensity Density) {
  if (Density.Decoded == 0) return 0;
  // In two parts, so that no product overflows.
  return DecodedBytes / Density.Decoded * Density.Coded +
         DecodedBytes % Density.Decoded * Density.Coded / Density.Decoded;
}

bool IECodedDataSuffices(std::uint64_t ImageBytes, std::uint64_t LeastCodedBytes, std::int64_t Present) {
  if (ImageBytes <= IEImageBytesReadRegardless || Present < 0) return true;
  // Half of the least size, rounded up, is enough: for 7 bytes, 3 + 1 = 4.
  return static_cast<std::uint64_t>(Present) >= LeastCodedBytes / 2 + LeastCodedBytes % 2;
}

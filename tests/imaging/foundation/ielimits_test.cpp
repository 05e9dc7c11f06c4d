/*
 * Checks the gate that admits or refuses images and memory blocks by side, pixel count and bytes,
 * and the settings behind it, which the whole process shares. Memory charges add up what one piece
 * of work uses, and a ceiling makes the gate respect what a charge has left, on the current thread
 * only. The tests change the limits through scopes that put the former ones back, so they don't
 * affect each other. The rest covers the least size of coded data for an image, the reset at
 * library start, and reading the limits while another thread writes them.
 */
#include "ielimits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "ielibrary.h"
#include "imaging/limitsscope.h"
#include "imaging/stoppedlibrary.h"

namespace {

std::string SizeText(std::int32_t Width, std::int32_t Height, std::int32_t Bits) {
  return std::to_string(Width) + "x" + std::to_string(Height) + "x" + std::to_string(Bits);
}

TEST(IELimits, TheDefaultsHoldALargePhotoAndNothingBeyondA32BitProcess) {
  // The table's borderline sizes hold for the default limits only, so changed limits end the test
  // here.
  ASSERT_EQ(IELimits(), IEDefaultLimits);
  const struct {
    std::int32_t Width, Height, Bits;
    bool Allowed;
  } Cases[] = {
      // A 100-megapixel photo at 48 bits, its alpha plane, and at 64 bits.
      {12288, 8192, 48, true},
      {12288, 8192, 8, true},
      {12288, 8192, 64, true},
      // The pixel count: 2^28 pixels pass, one row more does not.
      {16384, 16384, 24, true},
      {16384, 16385, 1, false},
      // The bytes: 2^28 pixels of 32 bits make exactly 1 GiB; of 48 bits, more.
      {16384, 16384, 32, true},
      {16384, 16384, 48, false},
      // The side.
      {131072, 1, 24, true},
      {131073, 1, 24, false},
      {1, 131073, 8, false},
      // Sizes that the gate let through before, each gigabytes.
      {65500, 65500, 24, false},
      {4194304, 5461, 24, false},
      {0, 10, 24, false},
      {10, -1, 24, false},
  };
  // At 64 bits, 12288 x 8192 pixels take 768 MiB and stay below the 1 GiB bound; 16384 x 16384 at
  // 48 bits would take 1.5 GiB.
  for (const auto& C : Cases) {
    SCOPED_TRACE(SizeText(C.Width, C.Height, C.Bits));
    EXPECT_EQ(IEImageSizeAllowed(C.Width, C.Height, C.Bits, 32), C.Allowed);
  }
}

TEST(IELimits, SettingsMoveTheGateButNeverOpenIt) {
  {
    const TLimitsScope Small({1000, 4000, 30000});
    // Exactly 4000 pixels on the longest allowed side: the limits themselves are still admitted.
    EXPECT_TRUE(IEImageSizeAllowed(1000, 4, 24, 32));
    EXPECT_FALSE(IEImageSizeAllowed(1001, 1, 8, 32));   // side
    EXPECT_FALSE(IEImageSizeAllowed(1000, 5, 8, 32));   // pixels
    EXPECT_FALSE(IEImageSizeAllowed(100, 40, 64, 32));  // 32,000 bytes
    EXPECT_TRUE(IEImageSizeAllowed(100, 37, 64, 32));   // 29,600 bytes
    // Blocks held at once count together as one.
    EXPECT_TRUE(IEHeldBytesAllowed(30000));
    EXPECT_FALSE(IEHeldBytesAllowed(30001));
  }
  EXPECT_EQ(IELimits(), IEDefaultLimits);

  // Out-of-range settings are moved to the nearest usable value instead of refused: the side comes
  // down to its maximum, and -5 and 0 go up to 1.
  const TLimitsScope Absurd({0x7FFFFFFF, -5, 0});
  const TIELimits Kept = IELimits();
  EXPECT_EQ(Kept.MaxSide, IEMaxImageSide);
  EXPECT_EQ(Kept.MaxPixels, 1);
  EXPECT_EQ(Kept.MaxImageBytes, 1);
  // One byte is too little even for a single 8-bit pixel, so the gate counts more for a row than
  // its pixel bytes. With 100 bytes, below, the same image passes.
  EXPECT_FALSE(IEImageSizeAllowed(1, 1, 8, 32));
  SetIELimits({0, 100, 100});
  EXPECT_EQ(IELimits().MaxSide, 1);
  EXPECT_TRUE(IEImageSizeAllowed(1, 1, 8, 32));
}

TEST(IELimits, TheGateNotesTheLargestBlockItAdmitted) {
  ResetIELargestAdmittedBytes();
  EXPECT_EQ(IELargestAdmittedBytes(), 0);
  EXPECT_TRUE(IEImageSizeAllowed(100, 100, 24, 32));
  EXPECT_TRUE(IEImageSizeAllowed(10, 10, 24, 32));
  EXPECT_FALSE(IEImageSizeAllowed(16384, 16384, 48, 32));
  // 100 rows of 300 bytes. The smaller image doesn't lower the mark, and the refused one doesn't
  // raise it.
  EXPECT_EQ(IELargestAdmittedBytes(), 30000);
  EXPECT_TRUE(IEHeldBytesAllowed(40000));
  EXPECT_EQ(IELargestAdmittedBytes(), 40000);
}

TEST(IELimits, AChargeHoldsItsTotalsWithinItsLimitsAndTheGateNotesThem) {
  ResetIELargestAdmittedBytes();
  TIEMemoryCharge Charge(1000, 50);
  EXPECT_TRUE(Charge.Charge(600, 20));
  // 600 + 401 is one byte too many, and 20 + 31 below one pixel too many. A refused charge adds
  // nothing, which is why 400 and 30 still fit exactly afterwards.
  EXPECT_FALSE(Charge.Charge(401));
  EXPECT_FALSE(Charge.Charge(1, 31));
  // A plain 64-bit sum would wrap from 600 to 599 and seem to fit.
  EXPECT_FALSE(Charge.Charge(UINT64_MAX, UINT64_MAX));
  EXPECT_TRUE(Charge.Charge(400, 30));
  EXPECT_EQ(Charge.Charged(), 1000);
  EXPECT_EQ(Charge.BytesLeft(), 0);
  EXPECT_EQ(Charge.PixelsLeft(), 0);
  EXPECT_EQ(IELargestAdmittedBytes(), 1000);
}

TEST(IELimits, AChargesCeilingBoundsTheGateOnItsOwnThreadWhileItLives) {
  TIEMemoryCharge Outer(1 << 20, 100000);
  // Leaves 40000 pixels, exactly an image of 200 x 200.
  ASSERT_TRUE(Outer.Charge(0, 60000));
  {
    const TIEChargeCeiling Ceiling(Outer);
    EXPECT_TRUE(IEImageSizeAllowed(200, 200, 24, 32));
    EXPECT_FALSE(IEImageSizeAllowed(201, 200, 8, 32));  // pixels left
    EXPECT_FALSE(IEPixelCountAllowed(201, 200));
    TIEMemoryCharge Inner(100000);
    {
      const TIEChargeCeiling Nested(Inner);
      // 200 rows of 600 bytes make 120000, more than the inner 100000. At 8 bits the image needs
      // only 40000. The nested ceiling adds its own bound without lifting the outer one, and
      // asking the gate doesn't use up the charge.
      EXPECT_FALSE(IEImageSizeAllowed(200, 200, 24, 32));  // the inner bytes
      EXPECT_TRUE(IEImageSizeAllowed(200, 200, 8, 32));
      EXPECT_FALSE(IEImageSizeAllowed(201, 200, 8, 32));  // the outer pixels
    }
    // Another thread is not bound.
    bool Elsewhere = false;
    std::thread([&] { Elsewhere = IEImageSizeAllowed(1000, 1000, 24, 32); }).join();
    EXPECT_TRUE(Elsewhere);
  }
  EXPECT_TRUE(IEImageSizeAllowed(1000, 1000, 24, 32));
}

TEST(IELimits, CodedDataMustBeAbleToFillHalfOfALargeImage) {
  EXPECT_EQ(IELeastCodedBytes(1000, IERawCoding), 1000u);
  EXPECT_EQ(IELeastCodedBytes(1280, IEPackBitsCoding), 20u);
  // A remainder that doesn't fill a whole unit is dropped: 1031 bytes more still give 7.
  EXPECT_EQ(IELeastCodedBytes(1032 * 7 + 1031, IEDeflateCoding), 7u);
  EXPECT_EQ(IELeastCodedBytes(8192 * 5 + 4096, IELzwCoding), 16u);
  EXPECT_EQ(IELeastCodedBytes(UINT64_MAX, IEPackBitsCoding), UINT64_MAX / 64);
  // Images of up to 4 MiB are read whatever their data; larger ones need half
  // of their least coded bytes (rounded up), unless the data's size is unknown.
  constexpr std::uint64_t Small = IEImageBytesReadRegardless;
  EXPECT_TRUE(IECodedDataSuffices(Small, Small, 0));
  // Half of 1001 is 500.5, so 501 coded bytes are needed and 500 are too few.
  EXPECT_FALSE(IECodedDataSuffices(Small + 1, 1001, 500));
  EXPECT_TRUE(IECodedDataSuffices(Small + 1, 1001, 501));
  EXPECT_TRUE(IECodedDataSuffices(UINT64_MAX, UINT64_MAX, -1));
}

TEST(IELimits, TheLibraryStartPutsTheDefaultsBack) {
  // Declared before Stopped and so destroyed after it, which puts the former limits back last,
  // whatever the library start has set.
  const TLimitsScope Small({10, 10, 10});
  const TStoppedImagingLibrary Stopped;
  InitImagingLibrary();
  EXPECT_EQ(IELimits(), IEDefaultLimits);
  SetIELimits({10, 10, 10});
  // Only the first start resets.
  InitImagingLibrary();
  EXPECT_EQ(IELimits().MaxSide, 10);
}

TEST(IELimits, ReadersSeeEachSettingWhole) {
  // The two settings differ in every field, so a mixture of both equals neither.
  const TIELimits First{100, 1000, 10000};
  const TIELimits Second{200, 2000, 20000};
  const TLimitsScope Scope(First);
  std::atomic<bool> Done = false;
  std::thread Writer([&] {
    for (int Round = 0; Round < 20000; ++Round) SetIELimits(Round % 2 == 0 ? Second : First);
    Done = true;
  });
  bool Whole = true;
  // Reads until the writer reports its last round, so reads and writes overlap; only this thread
  // touches Whole.
  while (!Done) {
    const TIELimits Seen = IELimits();
    Whole = Whole && (Seen == First || Seen == Second);
  }
  Writer.join();
  EXPECT_TRUE(Whole);
}

}  // namespace

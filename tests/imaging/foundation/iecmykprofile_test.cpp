// The CMYK output profile that the library carries.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "iecmykprofiledata.h"
#include "ieicc.h"
#include "iezlib.h"

namespace {

// The inflated bytes are checked twice: raw header fields at their fixed ICC offsets, then the
// texts TIEICC reads from the same buffer.
TEST(BuiltinCMYKProfile, InflatesToAWholeCMYKPrinterProfileThatNamesItsSource) {
  const std::span<const std::uint8_t> Deflated = IEBuiltinCMYKProfile();
  const std::vector<std::uint8_t> Profile =
      ZDecompressBuffer(Deflated.data(), static_cast<std::int32_t>(Deflated.size()));
  // Stops the test here on a short or empty result, since the checks below index the 128-byte ICC
  // header directly.
  ASSERT_GT(Profile.size(), 128u);
  auto Text = [&](std::size_t At) { return std::string(Profile.begin() + At, Profile.begin() + At + 4); };
  // ICC numbers are big-endian: bytes 0, 1, 2, 3 give 66051. Widening before the shift keeps a
  // high first byte out of an int's sign bit.
  const std::uint32_t DeclaredSize = (std::uint32_t{Profile[0]} << 24) | (std::uint32_t{Profile[1]} << 16) |
                                     (std::uint32_t{Profile[2]} << 8) | std::uint32_t{Profile[3]};
  EXPECT_EQ(DeclaredSize, Profile.size());
  EXPECT_EQ(Profile[8], 2) << "ICC version 2";
  EXPECT_EQ(Text(12), "prtr");
  EXPECT_EQ(Text(16), "CMYK");
  // Signatures fill four bytes, so the trailing space counts.
  EXPECT_EQ(Text(20), "Lab ");
  EXPECT_EQ(Text(36), "acsp");

  TIEICC Icc;
  Icc.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
  EXPECT_EQ(Icc.Description(), "Coated offset CMYK (FOGRA39L)");
  EXPECT_NE(Icc.Notice().find("FOGRA39L characterisation data"), std::string::npos) << Icc.Notice();
}

}  // namespace

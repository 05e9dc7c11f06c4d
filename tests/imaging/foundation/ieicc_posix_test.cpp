// Without a colour system no profile opens, and CMYK pixels keep the plain formulas.
#include <gtest/gtest.h>
#include <zlib.h>

#include "iccprofilebuilder.h"
#include "ieicc.h"

namespace {

TEST(IEICCWithoutColorSystem, EveryProfileIsInvalid) {
  EXPECT_FALSE(LoadColorSystem());
  const icctest::TBytes Profile = icctest::CMYKOutputProfile("Desc", "Note");
  TIEICC Icc;
  Icc.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
  EXPECT_FALSE(Icc.IsValid());
  // The texts come straight from the profile's tags, so they are there although the profile is not
  // valid.
  EXPECT_EQ(Icc.Description(), "Desc");
  TIEICC SRGB;
  SRGB.LoadSystemSRGB();
  EXPECT_FALSE(SRGB.IsValid());

  uLongf DeflatedSize = compressBound(static_cast<uLong>(Profile.size()));
  icctest::TBytes Deflated(DeflatedSize);
  ASSERT_EQ(compress(Deflated.data(), &DeflatedSize, Profile.data(), static_cast<uLong>(Profile.size())), Z_OK);
  // The profile data is handed over zlib-compressed, hence the compress call above.
  SetCMYKProfileData(Deflated.data(), static_cast<std::int32_t>(DeflatedSize));
  const bool Saved = IECMYKColorManagement;
  IECMYKColorManagement = true;
  EXPECT_FALSE(InitCMYKProfiles());
  // Even with colour management switched on the plain formula applies: a K of 255 leaves 255, 128
  // and 0 as they are.
  EXPECT_EQ(CMYKToRGB(TIEColorCMYK{255, 128, 0, 255}), MakeColorBGR(255, 128, 0));
  IECMYKColorManagement = Saved;
  // The profile data is global as well; later tests should not inherit it.
  SetCMYKProfileData(nullptr, 0);
}

}  // namespace

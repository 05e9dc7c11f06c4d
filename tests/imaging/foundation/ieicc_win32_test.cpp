// The profiles over the real colour system (mscms.dll; Wine's under Wine).
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "iccprofilebuilder.h"
#include "ieicc.h"

namespace {

using icctest::TBytes;

const wchar_t SRGBFileName[] = L"sRGB Color Space Profile.icm";

// GetSystemDirectoryW returns the length without the closing zero, so exactly the path is taken.
// The path normally has no trailing backslash, which is why the literal begins with one. The
// result ends in one, so a file name can be added directly.
std::wstring SystemColorDirectory() {
  wchar_t System[MAX_PATH];
  const UINT Length = GetSystemDirectoryW(System, MAX_PATH);
  return std::wstring(System, Length) + L"\\spool\\drivers\\color\\";
}

// A file that does not open gives an empty vector rather than an error, so callers must check the
// size.
TBytes ReadFileBytes(const std::wstring& Name) {
  std::ifstream File(Name.c_str(), std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

// Size goes into compress as the room available and comes back as the bytes written. compressBound
// is the worst case, so the vector is cut to the real length afterwards. The check is an EXPECT
// because a fatal gtest assertion cannot be used in a function that returns a value.
TBytes Deflate(const TBytes& Data) {
  uLongf Size = compressBound(static_cast<uLong>(Data.size()));
  TBytes Deflated(Size);
  EXPECT_EQ(compress(Deflated.data(), &Size, Data.data(), static_cast<uLong>(Data.size())), Z_OK);
  Deflated.resize(Size);
  return Deflated;
}

void LoadProfile(TIEICC& Icc, const TBytes& Bytes) {
  Icc.LoadFromBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
}

// The system sRGB profile and the test CMYK printer profile, opened.
class IEICCWin32 : public testing::Test {
 protected:
  // The colour system comes first, since both profiles are opened through it. A fatal failure here
  // makes gtest skip the test body, so the tests may take both profiles as open.
  void SetUp() override {
    ASSERT_TRUE(LoadColorSystem()) << "mscms.dll did not load";
    SRGB.LoadSystemSRGB();
    ASSERT_TRUE(SRGB.IsValid()) << "the system sRGB profile did not open";
    LoadProfile(CMYK, icctest::CMYKOutputProfile("Test press", "No rights reserved"));
    ASSERT_TRUE(CMYK.IsValid()) << "the CMYK profile built by the test did not open";
  }

  // Converts one pixel into the fixture's sRGB profile. Dst is a reference to an array of exactly
  // three bytes, filled in the order blue, green, red.
  bool ToBGR(TIEICC& Source, TIERowColorFormat Format, const void* Src, std::uint8_t (&Dst)[3]) {
    return Source.Transform(SRGB, Format, ierfBGR, IEICCIntentPerceptual, IEICCTransformFlags, Src, Dst, 1);
  }

  // gtest builds a new fixture for each test, so a test may free, reload or mark these profiles as
  // applied without disturbing the next one.
  TIEICC SRGB;
  TIEICC CMYK;
};

TEST_F(IEICCWin32, SystemSRGBProfileIsThereAndItsBytesOpenToo) {
  EXPECT_NE(GetFileAttributesW((SystemColorDirectory() + SRGBFileName).c_str()), INVALID_FILE_ATTRIBUTES);
  // A profile opened as the system's own is expected to hold no bytes of its own, so the second
  // half of the test has to read the file itself.
  EXPECT_EQ(SRGB.RawLength(), 0);
  const TBytes Bytes = ReadFileBytes(SystemColorDirectory() + SRGBFileName);
  // An ICC header takes 128 bytes, so a usable profile is longer. This also stops the test when
  // the file could not be read.
  ASSERT_GT(Bytes.size(), 128u);
  TIEICC FromBytes;
  LoadProfile(FromBytes, Bytes);
  EXPECT_TRUE(FromBytes.IsValid());
  EXPECT_FALSE(FromBytes.Description().empty());
  EXPECT_FALSE(FromBytes.Notice().empty());
}

TEST_F(IEICCWin32, TransformsBetweenCMYKAndSRGB) {
  // CMYK as stored inverted: 255 is no ink.
  const struct {
    TIEColorCMYK Stored;
    // Inclusive bounds in the order of Out: blue, green, red. Full cyan, stored as {0, 255, 255,
    // 255}, must give blue and green of at least 200 and red of at most 60.
    int MinB, MaxB, MinG, MaxG, MinR, MaxR;
  } ToRGB[] = {
      {{255, 255, 255, 255}, 245, 255, 245, 255, 245, 255},  // paper white
      {{255, 255, 255, 0}, 0, 10, 0, 10, 0, 10},             // full black
      {{0, 255, 255, 255}, 200, 255, 200, 255, 0, 60},       // cyan
      {{255, 255, 0, 255}, 0, 60, 200, 255, 200, 255},       // yellow
  };
  for (const auto& Case : ToRGB) {
    std::uint8_t Out[3] = {};
    ASSERT_TRUE(ToBGR(CMYK, ierfCMYKInverted, &Case.Stored, Out));
    EXPECT_TRUE(Out[0] >= Case.MinB && Out[0] <= Case.MaxB) << int(Out[0]);
    EXPECT_TRUE(Out[1] >= Case.MinG && Out[1] <= Case.MaxG) << int(Out[1]);
    EXPECT_TRUE(Out[2] >= Case.MinR && Out[2] <= Case.MaxR) << int(Out[2]);
  }
  // The transform stays with the source profile after the call, ready for the next one, until it
  // is freed.
  EXPECT_TRUE(CMYK.HasTransform());

  // Back: only the black ink follows lightness in this profile.
  std::uint8_t Colors[3][3] = {{255, 255, 255}, {128, 128, 128}, {0, 0, 0}};
  TIEColorCMYK Stored[3] = {};
  // White, mid grey and black go through in one call of three pixels. Stored inverted, white must
  // have k near 255 and black k near 0.
  ASSERT_TRUE(
      SRGB.Transform(CMYK, ierfBGR, ierfCMYKInverted, IEICCIntentPerceptual, IEICCTransformFlags, Colors, Stored, 3));
  EXPECT_GE(Stored[0].k, 250);
  EXPECT_LE(Stored[2].k, 5);
  // The grey must lie more than 50 from both ends, which a mere switch between ink and no ink
  // would fail.
  EXPECT_GT(Stored[1].k, Stored[2].k + 50);
  EXPECT_LT(Stored[1].k, Stored[0].k - 50);
  for (const auto& C : Stored) EXPECT_GE(std::min({C.c, C.m, C.y}), 250);
}

TEST_F(IEICCWin32, EverySourceLayoutOfAColourGivesTheSameResult) {
  // sRGB to sRGB from R,G,B, B,G,R and both 48-bit byte orders.
  const std::uint8_t RGB[3] = {200, 100, 30};
  const std::uint8_t BGR[3] = {30, 100, 200};
  // Low byte first: 0x11, 200 is 200 * 256 + 17 = 51217. The low bytes are not zero, yet the
  // result must equal that of the 8-bit rows. Read in the wrong order, red would come out near 17
  // instead of 200.
  const std::uint8_t RGB48[6] = {0x11, 200, 0x22, 100, 0x33, 30};
  const std::uint8_t RGB48BigEndian[6] = {200, 0x11, 100, 0x22, 30, 0x33};
  std::uint8_t Expected[3] = {};
  // The R,G,B row sets the reference. Converting sRGB to itself should hardly change a colour, so
  // it is first checked against the input within 1, and the other layouts must then match it
  // exactly.
  ASSERT_TRUE(ToBGR(SRGB, ierfRGB, RGB, Expected));
  EXPECT_NEAR(Expected[0], 30, 1);
  EXPECT_NEAR(Expected[1], 100, 1);
  EXPECT_NEAR(Expected[2], 200, 1);
  const struct {
    TIERowColorFormat Format;
    const std::uint8_t* Source;
  } Layouts[] = {{ierfBGR, BGR}, {ierfRGB48, RGB48}, {ierfRGB48BigEndian, RGB48BigEndian}};
  for (const auto& Layout : Layouts) {
    std::uint8_t Out[3] = {};
    ASSERT_TRUE(ToBGR(SRGB, Layout.Format, Layout.Source, Out)) << int(Layout.Format);
    EXPECT_EQ(std::vector<std::uint8_t>(Out, Out + 3), std::vector<std::uint8_t>(Expected, Expected + 3))
        << int(Layout.Format);
  }
  // The source row is read, never changed.
  EXPECT_EQ(BGR[0], 30);

  // Plain inks with a 6-byte stride against the same inks stored inverted.
  const std::uint8_t Inverted[8] = {255 - 10, 255 - 120, 255 - 250, 255 - 40, 255, 255, 255, 0};
  // Each pixel is four inks and two filler bytes, and each ink is 255 minus its stored value in
  // Inverted: 10 against 245. A reader stepping by four would take 0xEE, 0xEE, 0, 0 as the second
  // pixel.
  const std::uint8_t Plain[12] = {10, 120, 250, 40, 0xEE, 0xEE, 0, 0, 0, 255, 0xEE, 0xEE};
  std::uint8_t FromInverted[6] = {};
  std::uint8_t FromPlain[6] = {};
  ASSERT_TRUE(CMYK.Transform(SRGB, ierfCMYKInverted, ierfBGR, IEICCIntentPerceptual, IEICCTransformFlags, Inverted,
                             FromInverted, 2));
  ASSERT_TRUE(CMYK.Transform(SRGB, ierfCMYKPlainStride6, ierfBGR, IEICCIntentPerceptual, IEICCTransformFlags, Plain,
                             FromPlain, 2));
  EXPECT_EQ(std::vector<std::uint8_t>(FromPlain, FromPlain + 6),
            std::vector<std::uint8_t>(FromInverted, FromInverted + 6));
  // Matching the two ink conventions must not happen in the caller's row, where 10 would have
  // become 245.
  EXPECT_EQ(Plain[0], 10);
}

TEST_F(IEICCWin32, DestinationsThatTransformsDoNotWriteAreRefused) {
  const std::uint8_t BGR[3] = {1, 2, 3};
  for (TIERowColorFormat Format : {ierfRGB, ierfCMYKPlainStride6, ierfCIELab, ierfGray, ierfRGB48, ierfYCbCr}) {
    // Six bytes hold a pixel of the widest formats in the list, and the value 7 shows whether
    // anything was written at the start.
    std::uint8_t Out[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(SRGB.Transform(SRGB, ierfBGR, Format, IEICCIntentPerceptual, IEICCTransformFlags, BGR, Out, 1));
    EXPECT_EQ(Out[0], 7) << int(Format);
  }
  std::uint8_t Out[3] = {};
  // Here the source format is what must be refused, since ierfBGR is accepted as a destination
  // elsewhere.
  EXPECT_FALSE(ToBGR(SRGB, static_cast<TIERowColorFormat>(IERowColorFormatCount), BGR, Out));
}

TEST_F(IEICCWin32, TransformIsRemadeWhenWhatItWasMadeForChanges) {
  const std::uint8_t Black[3] = {0, 0, 0};
  TIEColorCMYK Stored{};
  // SRGB is the source in each call, so it is the profile that holds the transform and whose
  // Applied state is watched below.
  auto ToCMYK = [&](TIEICC& Target) {
    return SRGB.Transform(Target, ierfBGR, ierfCMYKInverted, IEICCIntentPerceptual, IEICCTransformFlags, Black, &Stored,
                          1);
  };
  ASSERT_TRUE(ToCMYK(CMYK));
  EXPECT_LE(Stored.k, 5);
  EXPECT_FALSE(SRGB.Applied());
  // The same target again must reuse the transform. Had it been freed and made anew, Applied would
  // now be true.
  ASSERT_TRUE(ToCMYK(CMYK));
  EXPECT_FALSE(SRGB.Applied());
  // Another target with the same formats: its colours, not the old ones.
  TIEICC NoBlackInk;
  // With 0 as the last argument the profile puts no black ink into black, so k tells the two
  // targets apart: at most 5 from CMYK, at least 250 from this one.
  LoadProfile(NoBlackInk, icctest::CMYKOutputProfile("No black", "", 0));
  ASSERT_TRUE(NoBlackInk.IsValid());
  ASSERT_TRUE(ToCMYK(NoBlackInk));
  EXPECT_GE(Stored.k, 250);
  // Freeing the transform counts the profile as applied; clearing forgets it.
  EXPECT_TRUE(SRGB.Applied());
  SRGB.FreeTransform();
  EXPECT_FALSE(SRGB.HasTransform());
  // Loading a profile again starts it afresh, so the applied mark left by FreeTransform is gone.
  SRGB.LoadSystemSRGB();
  EXPECT_FALSE(SRGB.Applied());
}

// Damaged profile bytes past the header, which the plausibility test looks
// at first, go to the colour system. A profile it refuses makes no
// transform and leaves the destination alone; one it opens converts a pixel
// into the destination's three bytes and not one byte further. Both kinds
// must occur, or the damage did not reach what the test is about.
TEST_F(IEICCWin32, DamagedProfileBytesAreRefusedOrConvertSafely) {
  const TBytes Good = CMYK.Raw();
  constexpr std::uint8_t Untouched = 0xA5;
  // Refused or opened; false when the profile broke the rules above.
  const auto BehavesSafely = [this](TIEICC& Icc, bool& Opened) {
    const std::uint8_t Inks[4] = {1, 2, 3, 4};
    std::uint8_t Out[4] = {Untouched, Untouched, Untouched, Untouched};
    // Read before the transform is tried, so it tells how loading went and nothing else.
    Opened = Icc.IsValid();
    const bool Converted =
        Icc.Transform(SRGB, ierfCMYKInverted, ierfBGR, IEICCIntentPerceptual, IEICCTransformFlags, Inks, Out, 1);
    // The fourth byte lies just past the one B,G,R pixel, so a change there is a write too far,
    // whether or not the profile opened.
    if (Out[3] != Untouched) return false;
    if (!Opened) return !Converted && !Icc.HasTransform() && Out[0] == Untouched;
    // A profile can open and still fail to convert. That is accepted as long as none of the three
    // bytes was touched.
    return Converted || (Out[0] == Untouched && Out[1] == Untouched && Out[2] == Untouched);
  };
  // A fixed seed gives the same damage on each run, so a round named in a failure can be repeated.
  std::mt19937 Random(2024);
  int Opened = 0;
  int Refused = 0;
  for (int Round = 0; Round < 400; ++Round) {
    TBytes Damaged = Good;
    // One to eight changes: round 0 makes one, round 7 eight, round 8 one again.
    const int Changes = 1 + Round % 8;
    for (int I = 0; I < Changes; ++I) {
      // The remainder is below size - 128, so the offset runs from 128 to the last byte and the
      // header stays whole.
      Damaged[128 + Random() % (Damaged.size() - 128)] = static_cast<std::uint8_t>(Random());
    }
    TIEICC Icc;
    LoadProfile(Icc, Damaged);
    bool WasOpened = false;
    EXPECT_TRUE(BehavesSafely(Icc, WasOpened)) << "round " << Round;
    if (WasOpened) {
      ++Opened;
    } else {
      ++Refused;
    }
  }
  EXPECT_GT(Opened, 0);
  EXPECT_GT(Refused, 0);
  // A tag that points past the end of the bytes.
  TBytes Outside = Good;
  // The tag table begins with a 4-byte count at 128, and its 12-byte entries follow from 132.
  // Entry 3, counted from 0, starts at 168, and its data offset is 4 bytes in, at 172.
  icctest::Set32(Outside, 132 + 12 * 3 + 4, 0x7FFF0000);
  TIEICC Icc;
  LoadProfile(Icc, Outside);
  bool WasOpened = false;
  EXPECT_TRUE(BehavesSafely(Icc, WasOpened));
}

TEST_F(IEICCWin32, ConvertBitmapReplacesThePixelsAndKeepsTheAlphaChannel) {
  TIEBitmap Bitmap(2, 2, ieCMYK);
  const std::uint8_t Rows[2][8] = {{255, 255, 255, 255, 255, 255, 255, 0}, {0, 255, 255, 255, 255, 255, 0, 255}};
  // Each row is copied through its own pointer, so nothing is assumed about how rows follow one
  // another in memory.
  for (int Y = 0; Y < 2; ++Y) std::memcpy(Bitmap.GetRow(Y), Rows[Y], sizeof Rows[Y]);
  Bitmap.SetAlphaAt(1, 0, 77);
  std::uint8_t Expected[2][6] = {};
  for (int Y = 0; Y < 2; ++Y) {
    // The expected rows come from Transform on the same inks, so ConvertBitmap is held to exactly
    // the same colours. This runs first because ConvertBitmap ends by freeing the transform.
    ASSERT_TRUE(CMYK.Transform(SRGB, ierfCMYKInverted, ierfBGR, IEICCIntentPerceptual, IEICCTransformFlags, Rows[Y],
                               Expected[Y], 2));
  }
  ASSERT_TRUE(CMYK.ConvertBitmap(Bitmap, ie24RGB, SRGB));
  // Fatal, because the loop below reads six bytes from each row, which is right only for two
  // 24-bit pixels.
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  ASSERT_EQ(Bitmap.GetWidth(), 2);
  for (int Y = 0; Y < 2; ++Y) {
    EXPECT_EQ(TBytes(Bitmap.GetRow(Y), Bitmap.GetRow(Y) + 6), TBytes(Expected[Y], Expected[Y] + 6)) << Y;
  }
  EXPECT_EQ(Bitmap.GetAlphaAt(1, 0), 77);
  // Only the alpha at 1, 0 was set, so any other pixel must still be opaque.
  EXPECT_EQ(Bitmap.GetAlphaAt(0, 1), 255);
  EXPECT_TRUE(CMYK.Applied());
  EXPECT_FALSE(CMYK.HasTransform());

  // And back into CMYK: paper white needs no ink, black all the black ink.
  ASSERT_TRUE(SRGB.ConvertBitmap(Bitmap, ieCMYK, CMYK));
  ASSERT_EQ(Bitmap.GetPixelFormat(), ieCMYK);
  const std::uint8_t* Stored = Bitmap.GetRow(0);
  EXPECT_GE(std::min({Stored[0], Stored[1], Stored[2], Stored[3]}), 250);
  // Byte 7 is the k of the second pixel: 4 bytes for the first, then c, m and y.
  EXPECT_LE(Stored[7], 5);
  EXPECT_EQ(Bitmap.GetAlphaAt(1, 0), 77);
}

TEST_F(IEICCWin32, ConvertBitmapRefusesWhatItCannotWriteAndLeavesTheBitmap) {
  TIEBitmap Bitmap(3, 1, ie24RGB);
  const TBytes Pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::memcpy(Bitmap.GetRow(0), Pixels.data(), Pixels.size());
  // The format is compared first, so the nine bytes are read only while the bitmap still has three
  // 24-bit pixels.
  auto Unchanged = [&] {
    return Bitmap.GetPixelFormat() == ie24RGB && TBytes(Bitmap.GetRow(0), Bitmap.GetRow(0) + 9) == Pixels;
  };
  for (TIEBitmapPixelFormat Target : {ie8g, ieRGB48, ieCIELab, ie1g, ie8p, ieRGB32, ie32f, ieGray16}) {
    EXPECT_FALSE(SRGB.ConvertBitmap(Bitmap, Target, SRGB)) << int(Target);
    EXPECT_TRUE(Unchanged()) << int(Target);
  }
  // Never loaded, so it must be refused both as the source and as the target profile.
  TIEICC NotOpened;
  EXPECT_FALSE(NotOpened.ConvertBitmap(Bitmap, ie24RGB, SRGB));
  EXPECT_FALSE(SRGB.ConvertBitmap(Bitmap, ie24RGB, NotOpened));
  EXPECT_TRUE(Unchanged());
  TIEBitmap Palette(3, 1, ie8p);
  EXPECT_FALSE(SRGB.ConvertBitmap(Palette, ie24RGB, SRGB));
  EXPECT_EQ(Palette.GetPixelFormat(), ie8p);
}

// Saves and restores the library-wide CMYK state around a test.
class IECMYKProfilesWin32 : public IEICCWin32 {
 protected:
  void SetUp() override {
    IEICCWin32::SetUp();
    SavedSwitch = IECMYKColorManagement;
  }
  void TearDown() override {
    // gtest runs this after a failed test body too, so neither the switch nor an installed profile
    // reaches the next test.
    IECMYKColorManagement = SavedSwitch;
    SetCMYKProfileData(nullptr, 0);
  }
  // SetCMYKProfileData is handed the profile as a zlib stream, not as plain bytes.
  void Install(const TBytes& Profile) {
    const TBytes Deflated = Deflate(Profile);
    SetCMYKProfileData(Deflated.data(), static_cast<std::int32_t>(Deflated.size()));
  }

  bool SavedSwitch = false;
};

TEST_F(IECMYKProfilesWin32, SinglePixelsGoThroughTheInstalledProfile) {
  Install(CMYK.Raw());
  IECMYKColorManagement = true;
  ASSERT_TRUE(InitCMYKProfiles());
  const TIEColorBGR White = CMYKToRGB(TIEColorCMYK{255, 255, 255, 255});
  EXPECT_GE(std::min({White.r, White.g, White.b}), 245);
  const TIEColorBGR Black = CMYKToRGB(TIEColorCMYK{255, 255, 255, 0});
  EXPECT_LE(std::max({Black.r, Black.g, Black.b}), 10);
  // The same pixel as the transform of the two profiles gives, not the plain formula.
  const TIEColorCMYK Orange{255, 128, 0, 255};
  std::uint8_t Expected[3] = {};
  ASSERT_TRUE(ToBGR(CMYK, ierfCMYKInverted, &Orange, Expected));
  const TIEColorBGR Converted = CMYKToRGB(Orange);
  EXPECT_EQ(Converted, (TIEColorBGR{Expected[0], Expected[1], Expected[2]}));
  EXPECT_NE(Converted, MakeColorBGR(255, 128, 0));

  const TIEColorCMYK PaperWhite = RGBToCMYK(MakeColorBGR(255, 255, 255));
  EXPECT_GE(std::min({PaperWhite.c, PaperWhite.m, PaperWhite.y, PaperWhite.k}), 250);
  EXPECT_LE(RGBToCMYK(MakeColorBGR(0, 0, 0)).k, 5);

  // Rows of CMYK go through the same pixels.
  std::uint8_t Row[8] = {255, 128, 0, 255, 255, 255, 255, 0};
  std::uint8_t Out[6] = {};
  ConvertColorRow(Row, ierfCMYKInverted, Out, ierfBGR, 2, nullptr);
  EXPECT_EQ((TIEColorBGR{Out[0], Out[1], Out[2]}), Converted);
  EXPECT_EQ((TIEColorBGR{Out[3], Out[4], Out[5]}), Black);

  // The switch alone brings back the plain formula, though the profile is still installed.
  IECMYKColorManagement = false;
  EXPECT_EQ(CMYKToRGB(Orange), MakeColorBGR(255, 128, 0));
}

TEST_F(IECMYKProfilesWin32, UnusableProfilesLeaveThePlainFormulas) {
  IECMYKColorManagement = true;
  const TBytes Damaged = {0x78, 0x9C, 0xFF, 0xFF, 0xFF};
  TBytes Truncated = CMYK.Raw();
  Truncated.resize(Truncated.size() / 2);
  // In turn: a stream that inflates to nothing, one that does not inflate, half a profile, and 200
  // zero bytes that inflate well but are no profile.
  for (const TBytes& Deflated : {Deflate(TBytes{}), Damaged, Deflate(Truncated), Deflate(TBytes(200, 0))}) {
    SetCMYKProfileData(Deflated.data(), static_cast<std::int32_t>(Deflated.size()));
    EXPECT_FALSE(InitCMYKProfiles());
    EXPECT_EQ(CMYKToRGB(TIEColorCMYK{255, 128, 0, 255}), MakeColorBGR(255, 128, 0));
    // The plain formula puts black into the three colour inks and leaves k at 1, where the profile
    // leaves those inks unused.
    EXPECT_EQ(RGBToCMYK(MakeColorBGR(0, 0, 0)), (TIEColorCMYK{0, 0, 0, 1}));
  }
}

TEST_F(IEICCWin32, ImageProfileConvertsRowsOnlyWhenSwitchedOnAndNotApplied) {
  // This fixture does not restore the switch. The only fatal check comes before the switch is
  // changed, and the checks after it let the test run on to the last line.
  const bool SavedSwitch = IEInputColorManagement;
  TIEICCProfiles Profiles;
  Profiles.GetOutputICC().Assign(CMYK);
  Profiles.GetInputICC();  // present but empty: the output profile stands in
  const TIEColorCMYK Orange{255, 128, 0, 255};
  std::uint8_t Expected[3] = {};
  ASSERT_TRUE(ToBGR(CMYK, ierfCMYKInverted, &Orange, Expected));
  const TIEColorBGR Plain = MakeColorBGR(255, 128, 0);
  auto Convert = [&] {
    TIEColorCMYK Src = Orange;
    TIEColorBGR Dst{};
    ConvertColorRow(&Src, ierfCMYKInverted, &Dst, ierfBGR, 1, &Profiles);
    return Dst;
  };
  // The image's profile converts with one shared transform, so rows it
  // converts keep to one thread.
  IEInputColorManagement = false;
  EXPECT_EQ(Convert(), Plain);
  EXPECT_TRUE(ColorRowsConvertOnThreads(&Profiles));
  IEInputColorManagement = true;
  EXPECT_EQ(Convert(), (TIEColorBGR{Expected[0], Expected[1], Expected[2]}));
  EXPECT_FALSE(ColorRowsConvertOnThreads(&Profiles));
  // Freeing the transform marks the profile as applied, so rows go back to the plain formula
  // although the switch is still on.
  Profiles.GetOutputICC().FreeTransform();
  EXPECT_EQ(Convert(), Plain);
  EXPECT_TRUE(ColorRowsConvertOnThreads(&Profiles));
  IEInputColorManagement = SavedSwitch;
}

// A plain test without the fixture, whose open profiles would themselves keep the library loaded.
TEST(IEColorSystemWin32, FreeingWaitsForTheLastOpenProfile) {
  FreeColorSystem();
  // Asking for the handle adds no reference, so these checks do not keep the library loaded. If it
  // is still there now, something else holds it and the test could prove nothing.
  if (GetModuleHandleW(L"mscms.dll") != nullptr) GTEST_SKIP() << "another module keeps mscms.dll loaded";
  ASSERT_TRUE(LoadColorSystem());
  {
    TIEICC SRGB;
    SRGB.LoadSystemSRGB();
    TIEICC CMYK;
    LoadProfile(CMYK, icctest::CMYKOutputProfile("Desc", "Note"));
    ASSERT_TRUE(SRGB.IsValid() && CMYK.IsValid());
    // Two profiles are open, so the release has to wait: the library must stay and conversion must
    // still work. It goes when the block ends and both profiles are destroyed.
    FreeColorSystem();
    EXPECT_NE(GetModuleHandleW(L"mscms.dll"), nullptr);
    const std::uint8_t Inks[4] = {255, 255, 255, 255};
    std::uint8_t Out[3] = {};
    EXPECT_TRUE(
        CMYK.Transform(SRGB, ierfCMYKInverted, ierfBGR, IEICCIntentPerceptual, IEICCTransformFlags, Inks, Out, 1));
  }
  EXPECT_EQ(GetModuleHandleW(L"mscms.dll"), nullptr);
  // After the delayed release the system must load again, and with no profile open the next
  // release takes effect at once.
  EXPECT_TRUE(LoadColorSystem());
  FreeColorSystem();
  EXPECT_EQ(GetModuleHandleW(L"mscms.dll"), nullptr);
}

}  // namespace

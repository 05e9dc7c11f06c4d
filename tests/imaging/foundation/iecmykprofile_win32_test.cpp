// CMYK pixels through the built-in CMYK profile and the system sRGB profile,
// against ImageMagick's colour management with the same two profiles and
// against the colour system converting the same pixels itself in one call.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "iecmykprofiledata.h"
#include "iecolorconvert.h"
#include "ieicc.h"
#include "iezlib.h"
#include "referencetools_win32.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// The colour management of the two tools agrees within this many levels of
// 8-bit RGB or ink; the largest difference measured was 1.
constexpr int Tolerance = 2;

void WriteFile(const std::wstring& Name, const TBytes& Bytes) {
  std::ofstream File(std::filesystem::path(Name), std::ios::binary);
  File.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

TBytes SystemSRGBProfile() {
  wchar_t System[MAX_PATH];
  const UINT Length = GetSystemDirectoryW(System, MAX_PATH);
  std::ifstream File(
      std::filesystem::path(std::wstring(System, Length) + L"\\spool\\drivers\\color\\sRGB Color Space Profile.icm"),
      std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

// A pixel stores each amount of ink as 255 - ink: this turns either into the other.
TIEColorCMYK Complemented(TIEColorCMYK Value) {
  return TIEColorCMYK{static_cast<std::uint8_t>(255 - Value.c), static_cast<std::uint8_t>(255 - Value.m),
                      static_cast<std::uint8_t>(255 - Value.y), static_cast<std::uint8_t>(255 - Value.k)};
}

int LargestDifference(const std::uint8_t* A, const std::uint8_t* B, int Count) {
  int Largest = 0;
  for (int I = 0; I < Count; ++I) Largest = std::max(Largest, std::abs(int{A[I]} - int{B[I]}));
  return Largest;
}

// Test colours of Channels bytes each: the corners and edges of the cube,
// greys, skin tones, saturated colours and random ones.
class TColourTable {
 public:
  explicit TColourTable(int Channels) : FChannels(Channels) {}
  void Add(std::initializer_list<int> Colour) {
    for (const int Value : Colour) FBytes.push_back(static_cast<std::uint8_t>(Value));
  }
  // Every corner of the cube, and every edge between two corners that differ
  // in one channel, in steps of 5.
  void AddCornersAndEdges() {
    const int Corners = 1 << FChannels;
    for (int Corner = 0; Corner < Corners; ++Corner) {
      for (int Along = 0; Along < FChannels; ++Along) {
        if (Corner & (1 << Along)) continue;
        for (int Value = 0; Value <= 255; Value += 5) {
          for (int C = 0; C < FChannels; ++C) {
            FBytes.push_back(static_cast<std::uint8_t>(C == Along ? Value : (Corner >> C & 1) * 255));
          }
        }
      }
    }
  }
  void AddRandom(int Count) {
    std::mt19937 Random(20261215);
    std::uniform_int_distribution<int> Byte(0, 255);
    for (int I = 0; I < Count * FChannels; ++I) FBytes.push_back(static_cast<std::uint8_t>(Byte(Random)));
  }
  const TBytes& Bytes() const { return FBytes; }
  std::int32_t Count() const { return static_cast<std::int32_t>(FBytes.size()) / FChannels; }

 private:
  int FChannels;
  TBytes FBytes;
};

// How far converted colours are from the colour system's: the share of
// colours with every channel within one level, and the largest difference.
struct TAgreement {
  double WithinOneLevel = 0;
  int Largest = 0;
  std::string Worst;
};

std::ostream& operator<<(std::ostream& Stream, const TAgreement& A) {
  return Stream << A.WithinOneLevel * 100 << " % of colours within one level, at most " << A.Largest
                << " levels apart (" << A.Worst << ")";
}

TAgreement Compare(const TBytes& Ours, const TBytes& Theirs, int Channels) {
  TAgreement A;
  int Close = 0;
  const int Count = static_cast<int>(Ours.size()) / Channels;
  for (int I = 0; I < Count; ++I) {
    int Largest = 0;
    for (int C = 0; C < Channels; ++C)
      Largest = std::max(Largest, std::abs(Ours[I * Channels + C] - Theirs[I * Channels + C]));
    Close += Largest <= 1;
    if (Largest > A.Largest) {
      A.Largest = Largest;
      A.Worst = "colour " + std::to_string(I);
    }
  }
  A.WithinOneLevel = static_cast<double>(Close) / Count;
  return A;
}

// The switch on and the built-in profile in place, as the I/O start-up leaves
// them; the two profiles written where ImageMagick reads them and opened
// here for the colour system's own conversions.
class BuiltinCMYKProfileWin32 : public testing::Test {
 protected:
  void SetUp() override {
    SavedSwitch = IECMYKColorManagement;
    IECMYKColorManagement = true;
    SetCMYKProfileData(nullptr, 0);
    ASSERT_TRUE(InitCMYKProfiles()) << "the built-in CMYK profile did not open";
    const std::span<const std::uint8_t> Deflated = IEBuiltinCMYKProfile();
    const TBytes Profile = ZDecompressBuffer(Deflated.data(), static_cast<std::int32_t>(Deflated.size()));
    WriteFile(Folder.Path("cmyk.icc"), Profile);
    CMYK.LoadFromBuffer(Profile.data(), static_cast<std::int32_t>(Profile.size()));
    SRGB.LoadSystemSRGB();
    ASSERT_TRUE(CMYK.IsValid() && SRGB.IsValid());
    const TBytes SRGB = SystemSRGBProfile();
    ASSERT_GT(SRGB.size(), 128u) << "the system sRGB profile is missing";
    WriteFile(Folder.Path("srgb.icm"), SRGB);
  }
  void TearDown() override { IECMYKColorManagement = SavedSwitch; }

  // The pixels of Input (raw samples of the format FromFormat) converted by
  // ImageMagick from the profile From to the profile To, as raw samples of
  // the format ToFormat.
  TBytes Reference(const TBytes& Input, const std::string& FromFormat, int Width, const std::string& From,
                   const std::string& To, const std::string& ToFormat) {
    WriteFile(Folder.Path("input"), Input);
    const std::string Output =
        RunUnixTool(Folder, "convert -size " + std::to_string(Width) + "x1 -depth 8 " + FromFormat + ":" +
                                ShellQuoted(Folder.UnixPath("input")) + " -intent Perceptual -profile " +
                                ShellQuoted(Folder.UnixPath(From)) + " -profile " + ShellQuoted(Folder.UnixPath(To)) +
                                " -depth 8 " + ToFormat + ":-");
    return TBytes(Output.begin(), Output.end());
  }

  // The Table's colours converted from the profile From to To by the
  // library's row conversion (into Ours) and by the colour system in one
  // call: how closely they agree.
  void ExpectAgreement(const TColourTable& Table, TIEICC& From, TIEICC& To, TIERowColorFormat FromFormat,
                       TIERowColorFormat ToFormat, double MinimumWithinOneLevel, int MostLevelsApart, TBytes& Ours) {
    const int Channels = ToFormat == ierfBGR ? 3 : 4;
    TBytes Theirs(static_cast<std::size_t>(Table.Count()) * static_cast<std::size_t>(Channels));
    ASSERT_TRUE(From.Transform(To, FromFormat, ToFormat, IEICCIntentPerceptual, IEICCTransformFlags,
                               Table.Bytes().data(), Theirs.data(), Table.Count()));
    Ours.assign(Theirs.size(), 0);
    ConvertColorRow(const_cast<std::uint8_t*>(Table.Bytes().data()), FromFormat, Ours.data(), ToFormat, Table.Count(),
                    nullptr);
    const TAgreement Row = Compare(Ours, Theirs, Channels);
    std::printf("%s: %s\n", ToFormat == ierfBGR ? "CMYK to RGB" : "RGB to CMYK", testing::PrintToString(Row).c_str());
    EXPECT_GE(Row.WithinOneLevel, MinimumWithinOneLevel) << Row;
    EXPECT_LE(Row.Largest, MostLevelsApart) << Row;
  }

  TUnixScratchFolder Folder;
  TIEICC CMYK;
  TIEICC SRGB;
  bool SavedSwitch = false;
};

TEST_F(BuiltinCMYKProfileWin32, InksConvertAsColourManagementDoesNotAsThePlainFormula) {
  // Amounts of ink, 255 full.
  const struct {
    const char* Name;
    TIEColorCMYK Amounts;
  } Inks[] = {
      {"cyan", {255, 0, 0, 0}},      {"magenta", {0, 255, 0, 0}}, {"yellow", {0, 0, 255, 0}},
      {"black", {0, 0, 0, 255}},     {"red", {0, 255, 255, 0}},   {"brown", {60, 140, 200, 40}},
      {"paper white", {0, 0, 0, 0}},
  };
  constexpr int Count = std::size(Inks);
  TBytes Amounts;
  TBytes Row;
  for (const auto& Ink : Inks) {
    const TIEColorCMYK Stored = Complemented(Ink.Amounts);
    Amounts.insert(Amounts.end(), {Ink.Amounts.c, Ink.Amounts.m, Ink.Amounts.y, Ink.Amounts.k});
    Row.insert(Row.end(), {Stored.c, Stored.m, Stored.y, Stored.k});
  }
  const TBytes Expected = Reference(Amounts, "cmyk", Count, "cmyk.icc", "srgb.icm", "rgb");
  ASSERT_EQ(Expected.size(), std::size_t{Count} * 3);

  for (int I = 0; I < Count; ++I) {
    const auto& Ink = Inks[I];
    const TIEColorCMYK Stored = Complemented(Ink.Amounts);
    const TIEColorBGR Color = CMYKToRGB(Stored);
    const std::uint8_t Converted[3] = {Color.r, Color.g, Color.b};
    EXPECT_LE(LargestDifference(Converted, &Expected[I * 3], 3), Tolerance)
        << Ink.Name << ": " << int{Color.r} << "," << int{Color.g} << "," << int{Color.b} << " against "
        << int{Expected[I * 3]} << "," << int{Expected[I * 3 + 1]} << "," << int{Expected[I * 3 + 2]};
    if (Ink.Amounts == TIEColorCMYK{}) continue;  // paper white is white either way
    const std::uint8_t Plain[3] = {static_cast<std::uint8_t>(Stored.c * Stored.k / 255),
                                   static_cast<std::uint8_t>(Stored.m * Stored.k / 255),
                                   static_cast<std::uint8_t>(Stored.y * Stored.k / 255)};
    EXPECT_GT(LargestDifference(Converted, Plain, 3), 4 * Tolerance) << Ink.Name;
  }

  // A row of CMYK converts through the same profile.
  TBytes Converted(Count * 3);
  ConvertColorRow(Row.data(), ierfCMYKInverted, Converted.data(), ierfBGR, Count, nullptr);
  for (int I = 0; I < Count; ++I) {
    const std::uint8_t RGB[3] = {Converted[I * 3 + 2], Converted[I * 3 + 1], Converted[I * 3]};
    EXPECT_LE(LargestDifference(RGB, &Expected[I * 3], 3), Tolerance) << Inks[I].Name;
  }
}

TEST_F(BuiltinCMYKProfileWin32, ColoursSeparateAsColourManagementDoes) {
  const TBytes Colours = {255, 0, 0, 0, 160, 0, 30, 60, 200, 128, 128, 128, 250, 220, 180, 255, 255, 255, 0, 0, 0};
  const int Count = static_cast<int>(Colours.size() / 3);
  const TBytes Expected = Reference(Colours, "rgb", Count, "srgb.icm", "cmyk.icc", "cmyk");
  ASSERT_EQ(Expected.size(), std::size_t(Count) * 4);
  for (int I = 0; I < Count; ++I) {
    const TIEColorCMYK Amounts =
        Complemented(RGBToCMYK(MakeColorBGR(Colours[I * 3], Colours[I * 3 + 1], Colours[I * 3 + 2])));
    const std::uint8_t Inks[4] = {Amounts.c, Amounts.m, Amounts.y, Amounts.k};
    EXPECT_LE(LargestDifference(Inks, &Expected[I * 4], 4), Tolerance)
        << "colour " << I << ": " << int{Inks[0]} << "," << int{Inks[1]} << "," << int{Inks[2]} << "," << int{Inks[3]}
        << " against " << int{Expected[I * 4]} << "," << int{Expected[I * 4 + 1]} << "," << int{Expected[I * 4 + 2]}
        << "," << int{Expected[I * 4 + 3]};
  }
  // A press prints grey with coloured inks under the black; the plain
  // formula gives grey black ink alone.
  EXPECT_GT(Complemented(RGBToCMYK(MakeColorBGR(128, 128, 128))).c, 4 * Tolerance);
}

TEST_F(BuiltinCMYKProfileWin32, CMYKPixelsKeepTheColourSystemsOwnColours) {
  constexpr double MinimumWithinOneLevel = 0.999;
  constexpr int MostLevelsApart = 3;
  // Stored bytes are 255 - ink: 255 is no ink.
  TColourTable Table(4);
  Table.AddCornersAndEdges();
  for (int Level = 0; Level <= 255; ++Level) {
    Table.Add({255, 255, 255, Level});              // black ink alone
    Table.Add({Level, Level, Level, 255});          // even coloured inks
    Table.Add({Level, Level, Level, Level});        // rich black
    Table.Add({Level, 255 - Level, 255, 255});      // cyan into magenta
    Table.Add({255, Level, 255 - Level / 2, 200});  // a press's reds under some black
  }
  // Skin tones: a little cyan, magenta and more yellow.
  for (const auto& Skin :
       {std::array{250, 215, 190, 255}, std::array{240, 190, 160, 250}, std::array{225, 170, 140, 230},
        std::array{245, 200, 170, 245}, std::array{200, 140, 110, 200}}) {
    Table.Add({Skin[0], Skin[1], Skin[2], Skin[3]});
  }
  Table.AddRandom(30000);

  TBytes Ours;
  ExpectAgreement(Table, CMYK, SRGB, ierfCMYKInverted, ierfBGR, MinimumWithinOneLevel, MostLevelsApart, Ours);

  // Single pixels convert as rows do.
  for (std::int32_t I = 0; I < Table.Count(); I += 97) {
    const std::uint8_t* P = &Table.Bytes()[static_cast<std::size_t>(I) * 4];
    const TIEColorBGR Colour = CMYKToRGB(TIEColorCMYK{P[0], P[1], P[2], P[3]});
    EXPECT_EQ(Colour, (TIEColorBGR{Ours[I * 3], Ours[I * 3 + 1], Ours[I * 3 + 2]})) << "colour " << I;
  }
}

TEST_F(BuiltinCMYKProfileWin32, RGBPixelsSeparateAsTheColourSystemSeparatesThem) {
  constexpr double MinimumWithinOneLevel = 0.999;
  constexpr int MostLevelsApart = 3;
  // B, G, R bytes.
  TColourTable Table(3);
  Table.AddCornersAndEdges();
  for (int Level = 0; Level <= 255; ++Level) {
    Table.Add({Level, Level, Level});            // greys
    Table.Add({0, Level, 255});                  // red to yellow
    Table.Add({255 - Level, 0, Level});          // blue to red
    Table.Add({Level / 2, Level, 255 - Level});  // muddy mixes
  }
  for (const auto& Skin : {std::array{180, 200, 250}, std::array{130, 160, 225}, std::array{90, 120, 190},
                           std::array{60, 85, 140}, std::array{160, 190, 240}}) {
    Table.Add({Skin[0], Skin[1], Skin[2]});
  }
  Table.AddRandom(30000);

  TBytes Ours;
  ExpectAgreement(Table, SRGB, CMYK, ierfBGR, ierfCMYKInverted, MinimumWithinOneLevel, MostLevelsApart, Ours);

  for (std::int32_t I = 0; I < Table.Count(); I += 97) {
    const std::uint8_t* P = &Table.Bytes()[static_cast<std::size_t>(I) * 3];
    const TIEColorCMYK Inks = RGBToCMYK(TIEColorBGR{P[0], P[1], P[2]});
    EXPECT_EQ(Inks, (TIEColorCMYK{Ours[I * 4], Ours[I * 4 + 1], Ours[I * 4 + 2], Ours[I * 4 + 3]})) << "colour " << I;
  }
}

}  // namespace

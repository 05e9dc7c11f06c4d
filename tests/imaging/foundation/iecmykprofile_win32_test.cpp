// Single CMYK pixels through the built-in CMYK profile and the system sRGB
// profile, against ImageMagick's colour management with the same two profiles.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "iecmykprofiledata.h"
#include "iecolorconvert.h"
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

// The switch on and the built-in profile in place, as the I/O start-up leaves
// them; the two profiles written where ImageMagick reads them.
class BuiltinCMYKProfileWin32 : public testing::Test {
 protected:
  void SetUp() override {
    SavedSwitch = IECMYKColorManagement;
    IECMYKColorManagement = true;
    SetCMYKProfileData(nullptr, 0);
    ASSERT_TRUE(InitCMYKProfiles()) << "the built-in CMYK profile did not open";
    const std::span<const std::uint8_t> Deflated = IEBuiltinCMYKProfile();
    WriteFile(Folder.Path("cmyk.icc"), ZDecompressBuffer(Deflated.data(), static_cast<std::int32_t>(Deflated.size())));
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

  TUnixScratchFolder Folder;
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

}  // namespace

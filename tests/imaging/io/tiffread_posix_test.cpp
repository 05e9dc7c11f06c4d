// The parameters that the TIFF reader takes from every file of libtiff's test
// images, against what tiffinfo reports of the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iemask.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "referencetools_posix.h"
#include "requiredtestdata.h"
#include "tiffilt.h"

namespace {

// What tiffinfo says of the first page and of the chain.
struct TTiffInfo {
  std::int32_t PageCount = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // Stays at 1 when tiffinfo prints no such line, as do the samples per pixel and the planar
  // configuration.
  std::int32_t BitsPerSample = 1;
  std::int32_t SamplesPerPixel = 1;
  std::string Compression = "None";
  // Tells apart the two CCITT Group 3 codes, which tiffinfo prints under a single scheme name.
  bool Group3TwoD = false;
  std::string Photometric;
  std::int32_t PlanarConfig = 1;
  bool HasResolution = false;
  double XResolution = 0;
  double YResolution = 0;
  bool Centimetres = false;
};

// Returns the first group of the first match, so Pattern must contain a group. No match gives an
// empty string, which callers take as "line not printed".
std::string Capture(const std::string& Text, const std::string& Pattern) {
  std::smatch Match;
  return std::regex_search(Text, Match, std::regex(Pattern)) ? Match[1].str() : std::string();
}

TTiffInfo ParseTiffInfo(const std::string& Output) {
  TTiffInfo Info;
  // Counts directory headers over the whole output; searching from At + 1 keeps the same header
  // from being found again.
  for (auto At = Output.find("=== TIFF directory "); At != std::string::npos;
       At = Output.find("=== TIFF directory ", At + 1)) {
    ++Info.PageCount;
  }
  // The first page's lines, up to its sub-IFDs or the next page.
  const std::size_t Start = Output.find("=== TIFF directory 0 ===");
  // Without a first directory the text is empty, so no pattern below matches and the defaults
  // remain.
  std::string Page = Start == std::string::npos ? std::string() : Output.substr(Start + 1);
  // npos is the largest size_t, so min picks whichever marker comes first, and keeps all the text
  // when neither occurs.
  Page = Page.substr(0, std::min(Page.find("\n=== "), Page.find("\n--- ")));

  std::smatch Match;
  if (std::regex_search(Page, Match, std::regex(R"(Image Width: (\d+) Image Length: (\d+))"))) {
    Info.Width = std::stoi(Match[1].str());
    Info.Height = std::stoi(Match[2].str());
  }
  if (const std::string Bits = Capture(Page, R"(Bits/Sample: (\d+))"); !Bits.empty())
    Info.BitsPerSample = std::stoi(Bits);
  if (const std::string Samples = Capture(Page, R"(Samples/Pixel: (\d+))"); !Samples.empty()) {
    Info.SamplesPerPixel = std::stoi(Samples);
  }
  if (const std::string Scheme = Capture(Page, R"(Compression Scheme: ([^\n]+))"); !Scheme.empty()) {
    Info.Compression = Scheme;
  }
  Info.Group3TwoD = Capture(Page, R"(Group 3 Options: ([^\n]+))").find("2-d") != std::string::npos;
  Info.Photometric = Capture(Page, R"(Photometric Interpretation: ([^\n]+))");
  if (Capture(Page, R"(Planar Configuration: ([^\n]+))") == "separate image planes") Info.PlanarConfig = 2;
  // The number pattern allows exponents, such as 1e+06. The third group takes the rest of the
  // line, where the unit is printed.
  if (std::regex_search(Page, Match, std::regex(R"(Resolution: ([-0-9.e+]+), ([-0-9.e+]+)([^\n]*))"))) {
    Info.HasResolution = true;
    Info.XResolution = std::stod(Match[1].str());
    Info.YResolution = std::stod(Match[2].str());
    Info.Centimetres = Match[3].str().find("pixels/cm") != std::string::npos;
  }
  return Info;
}

// Maps tiffinfo's scheme name to the number expected in TiffCompression. Group 3 is settled before
// the lookup because its code depends on the 2-d option: 3 with it, 2 without. A name missing from
// the table gives 11.
std::int32_t CompressionCode(const TTiffInfo& Info) {
  static const std::map<std::string, std::int32_t> Codes = {{"None", 0},           {"CCITT modified Huffman RLE", 1},
                                                            {"CCITT Group 4", 4},  {"LZW", 5},
                                                            {"Old-style JPEG", 6}, {"JPEG", 7},
                                                            {"PackBits", 8},       {"Deflate", 9},
                                                            {"AdobeDeflate", 10}};
  if (Info.Compression == "CCITT Group 3") return Info.Group3TwoD ? 3 : 2;
  const auto Found = Codes.find(Info.Compression);
  return Found != Codes.end() ? Found->second : 11;
}

// Interpretations the parameters do not name leave the default, RGB.
std::int32_t PhotometricCode(const TTiffInfo& Info) {
  static const std::map<std::string, std::int32_t> Codes = {
      {"min-is-white", 0},      {"min-is-black", 1}, {"RGB color", 2}, {"palette color (RGB from colormap)", 3},
      {"transparency mask", 4}, {"separated", 5},    {"YCbCr", 6},     {"CIE L*a*b*", 7}};
  const auto Found = Codes.find(Info.Photometric);
  const std::int32_t Code = Found != Codes.end() ? Found->second : 2;
  // Bilevel "RGB" fax pages read as white-is-zero.
  const std::int32_t Compression = CompressionCode(Info);
  // Codes 0 to 4 are no compression and the CCITT schemes. A one-bit, one-sample Group 4 page
  // without a known interpretation starts at 2 and ends at 0; the same page in LZW, code 5, stays
  // at 2.
  const bool Fax = Compression >= 0 && Compression <= 4;
  return Code == 2 && Info.BitsPerSample == 1 && Info.SamplesPerPixel == 1 && Fax ? 0 : Code;
}

// Converts to dots per inch, rounded to a whole number: 118.11 per centimetre gives 299.9994,
// hence 300. A result of 0, from an absent or very small resolution, gives Default.
std::int32_t ExpectedDpi(double Resolution, bool Centimetres, std::int32_t Default) {
  const auto Dpi = static_cast<std::int32_t>(std::nearbyint(Resolution * (Centimetres ? 2.54 : 1.0)));
  return Dpi == 0 ? Default : Dpi;
}

// Reads Params from the file at Path; false when the reader reports failure.
bool ReadParams(const std::vector<std::uint8_t>& Bytes, TIOParamsVals& Params, std::int32_t& IfdCount) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEAbortFlag Aborted = false;
  TCodecProgress Progress;
  // The reader reports failure through this flag, which has to be attached before the call and
  // outlive it.
  Progress.Aborting = &Aborted;
  std::unique_ptr<TIEMask> Mask;
  // ParamsOnly goes with the null bitmap: the caller wants the parameters and no pixels.
  ReadTiffStream(nullptr, Stream, IfdCount, &Params, Progress, Mask, {.ParamsOnly = true});
  return !Aborted;
}

// Runs every TIFF in the directory through both the reader and tiffinfo, and compares page count,
// size, sample layout, compression, photometric and resolution. Failures are non-fatal inside the
// loop, so one file's mismatch does not hide those of the files after it.
TEST(TiffReadReference, ParametersAgreeWithTiffinfo) {
  const std::filesystem::path Directory = std::filesystem::path(STAMPORA_TESTDATA) / "tiff-images";
  ASSERT_TRUE(TestDataPresent("tiff-images"));
  std::vector<std::filesystem::path> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(Directory)) Files.push_back(Entry.path());
  // directory_iterator gives no fixed order; sorting makes the failures come out in the same order
  // on each run.
  std::sort(Files.begin(), Files.end());

  std::int32_t Compared = 0;
  for (const std::filesystem::path& File : Files) {
    const std::vector<std::uint8_t> Bytes = ReadWholeFile(File.string());
    TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    // Files that are not recognised as TIFF are passed over and do not count towards Compared.
    if (!IsTiffStream(Stream)) continue;
    SCOPED_TRACE(File.filename().string());
    // tiffinfo fails on some damaged pages after printing what it read.
    const TTiffInfo Info = ParseTiffInfo(RunReferenceTool("tiffinfo " + ShellQuoted(File.string()) + " || true"));

    EXPECT_EQ(GetTiffImageCount(Stream), Info.PageCount);
    TIOParamsVals Params(nullptr);
    std::int32_t IfdCount = 0;
    EXPECT_TRUE(ReadParams(Bytes, Params, IfdCount));
    EXPECT_EQ(IfdCount, Info.PageCount);
    EXPECT_EQ(Params.ImageCount(), Info.PageCount);
    EXPECT_EQ(Params.Width, Info.Width);
    EXPECT_EQ(Params.Height, Info.Height);
    EXPECT_EQ(Params.BitsPerSample, Info.BitsPerSample);
    EXPECT_EQ(Params.SamplesPerPixel, Info.SamplesPerPixel);
    EXPECT_EQ(Params.TiffCompression, CompressionCode(Info));
    EXPECT_EQ(Params.TiffPhotometInterpret, PhotometricCode(Info));
    EXPECT_EQ(Params.TiffPlanarConfig, Info.PlanarConfig);
    // When tiffinfo printed no resolution, XResolution is still 0 and ExpectedDpi gives the
    // default.
    EXPECT_EQ(Params.DpiX(), ExpectedDpi(Info.XResolution, Info.Centimetres, IEDefaultDpiX));
    EXPECT_EQ(Params.DpiY(), ExpectedDpi(Info.YResolution, Info.Centimetres, IEDefaultDpiY));
    if (Info.HasResolution) {
      // tiffinfo prints six significant digits.
      const double Factor = Info.Centimetres ? 2.54 : 1.0;
      // Six digits leave a relative rounding error of at most 5e-6, within the 1e-5 allowed: 300
      // may differ by 0.003. A missing value reads as 0 and so fails against any positive
      // resolution.
      EXPECT_NEAR(Params.ExifXResolution().value_or(0), Info.XResolution * Factor, 1e-5 * Info.XResolution * Factor);
      EXPECT_NEAR(Params.ExifYResolution().value_or(0), Info.YResolution * Factor, 1e-5 * Info.YResolution * Factor);
    }
    ++Compared;
  }
  // Keeps the test from passing when the loop compared few files or none.
  EXPECT_GE(Compared, 20);
}

// Checks that setting TiffSubIndex makes the reader take its parameters from a sub-image of the
// first page. The index and the expected size both come from tiffinfo's listing of the first
// sub-IFD in each chain.
TEST(TiffReadReference, SubImagesAgreeWithTiffinfo) {
  const std::string File = std::string(STAMPORA_TESTDATA) + "/tiff-images/tiff_with_subifd_chain.tif";
  ASSERT_TRUE(TestDataPresent("tiff-images", "tiff_with_subifd_chain.tif"));
  const std::vector<std::uint8_t> Bytes = ReadWholeFile(File);
  // The sub-IFDs of the first page.
  std::string Output = RunReferenceTool("tiffinfo " + ShellQuoted(File));
  // Drops the later pages, whose sub-IFDs would otherwise match too; with a single page, npos
  // keeps the whole text.
  Output = Output.substr(0, Output.find("=== TIFF directory 1"));
  // Captures the chain number, width and height. The lazy group skips as few lines as possible, so
  // the size taken is the nearest one after the SubIFD header.
  const std::regex SubImage(
      R"(--- SubIFD 0 of chain (\d+) at offset[^\n]*\n[^\n]*\n(?:[^\n]*\n)*?  Image Width: (\d+) Image Length: (\d+))");
  std::int32_t Chains = 0;
  // The iterator refers to Output and SubImage without copying them, so both must stay alive and
  // unchanged during the loop. A default-constructed iterator marks the end.
  for (auto It = std::sregex_iterator(Output.begin(), Output.end(), SubImage); It != std::sregex_iterator(); ++It) {
    const std::smatch& Match = *It;
    TIOParamsVals Params(nullptr);
    // Must be set before ReadParams, since Params carries the choice of sub-image into the reader
    // as well as the results out.
    Params.TiffSubIndex = std::stoi(Match[1].str());
    std::int32_t IfdCount = 0;
    EXPECT_TRUE(ReadParams(Bytes, Params, IfdCount)) << Params.TiffSubIndex;
    EXPECT_EQ(Params.Width, std::stoi(Match[2].str())) << Params.TiffSubIndex;
    EXPECT_EQ(Params.Height, std::stoi(Match[3].str())) << Params.TiffSubIndex;
    ++Chains;
  }
  // Were the pattern to match nothing, the loop would check nothing; this count makes that a
  // failure.
  EXPECT_EQ(Chains, 2);
}

}  // namespace

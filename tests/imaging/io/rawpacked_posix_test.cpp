// Camera raw files of the packed layouts, decoded here and by dcraw (its raw
// values: -D -4), sample by sample: the headerless sensor dumps that
// identification knows by their size, and TIFF-based files that dcraw reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "rawfixtures.h"
#include "referencetools_posix.h"

namespace {

// A 16-bit binary PGM as dcraw writes it.
struct TRawValues {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint16_t> Values;
  std::uint16_t At(std::int32_t Row, std::int32_t Column) const {
    return Values[static_cast<std::size_t>(Row) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(Column)];
  }
};

TRawValues ParseSixteenBitPgm(const std::string& Bytes) {
  TRawValues Picture;
  std::istringstream Header(Bytes);
  std::string Magic;
  std::int32_t MaxValue = 0;
  Header >> Magic >> Picture.Width >> Picture.Height >> MaxValue;
  if (!Header || Magic != "P5" || MaxValue != 65535 || Picture.Width < 1 || Picture.Height < 1) {
    ADD_FAILURE() << "not a 16-bit binary PGM";
    return {};
  }
  const auto Start = static_cast<std::size_t>(Header.tellg()) + 1;
  const std::size_t Count = static_cast<std::size_t>(Picture.Width) * static_cast<std::size_t>(Picture.Height);
  if (Bytes.size() < Start + Count * 2) {
    ADD_FAILURE() << "the picture is cut short";
    return {};
  }
  Picture.Values.resize(Count);
  for (std::size_t Index = 0; Index < Count; ++Index) {
    Picture.Values[Index] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(Bytes[Start + 2 * Index]) << 8 |
                                                       static_cast<std::uint8_t>(Bytes[Start + 2 * Index + 1]));
  }
  return Picture;
}

struct TDumpCase {
  const char* Make;
  const char* Model;
  // The file, its sensor data drawn from the noise.
  std::function<TRawBytes(TRawNoise&)> File;
  // Our samples are dcraw's raw values shifted left by this: the decoders
  // scale them to about 14 bits.
  std::uint32_t Shift;
};

// A dump of Size bytes of noise, which Mark makes the camera that
// identification tells apart by content.
std::function<TRawBytes(TRawNoise&)> Dump(std::size_t Size, void (*Mark)(TRawBytes&) = nullptr) {
  return [Size, Mark](TRawNoise& Noise) {
    TRawBytes File(Size);
    Noise.Fill(File);
    if (Mark != nullptr) Mark(File);
    return File;
  };
}

// An E990's gap between the fields is empty; the E995 fills it.
void EmptyE990Gap(TRawBytes& File) { std::fill_n(File.begin() + 2383920, 2000, std::uint8_t{0}); }

// The E4300's dump ends in 424 empty bytes, the DiMAGE Z2's in data.
void EmptyE4300Tail(TRawBytes& File) { std::fill_n(File.end() - 424, 424, std::uint8_t{0}); }

// The E2100's first 1024 12-byte groups carry bits that the E2500's lack.
void MarkE2100(TRawBytes& File) {
  for (std::size_t Group = 0; Group < 1024 * 12; Group += 12) {
    for (const std::size_t Low : {1, 6, 8, 11}) File[Group + Low] |= 0x03;
    for (const std::size_t High : {2, 4, 7, 9}) File[Group + High] |= 0x30;
  }
}

// The QV-4000 keeps 10-bit values in the top bits of its words. dcraw gives
// them as 10-bit values (the word shifted right by 6); our shift of 2 keeps
// 14 bits, as every decoder scales its samples, so the bits below the value
// are left empty here as the camera leaves them.
void ClearLowBits(TRawBytes& File) {
  for (std::size_t Low = 1; Low < File.size(); Low += 2) File[Low] &= 0xC0;
}

void SetPhotoshopMagic(TRawBytes& File) { std::copy_n("8BPS", 4, File.begin()); }

void SetContaxMagic(TRawBytes& File) { std::copy_n("ARECOYK", 7, File.begin() + 25); }

// A Nikon D100 file of plain 12-bit rows: 3040 values (the directory says
// 3034) and an empty byte after every tenth, which tells them from
// compressed data.
TRawBytes NikonD100(TRawNoise& Noise) {
  constexpr std::uint32_t DataAt = 0x1000;
  constexpr std::size_t RowBytes = 3040 * 12 / 8 + 304;
  TTiffBuilder Tiff = CameraRawTiff(false, "NIKON CORPORATION", "NIKON D100 ", 3034, 2024, 34713, 32803, DataAt);
  // dcraw tells the padded rows by the strip's size.
  Tiff.Long(1, 279, RowBytes * 2024);
  TRawBytes File = Tiff.Build();
  File.resize(DataAt + RowBytes * 2024);
  Noise.Fill(File, DataAt);
  for (std::size_t Pad = DataAt + 15; Pad < File.size(); Pad += 16) File[Pad] = 0;
  return File;
}

// A Sony DSC-F828 file: its scrambled words at fixed places, read as they
// come from the noise (the key stream turns noise into other noise).
TRawBytes SonyF828(TRawNoise& Noise) {
  TTiffBuilder Tiff;
  Tiff.Ascii(0, 271, "SONY");
  Tiff.Ascii(0, 272, "DSC-F828");
  Tiff.Long(0, 256, 3360);
  Tiff.Long(0, 257, 2460);
  TRawBytes File = Tiff.Build();
  const std::size_t Header = File.size();
  File.resize(862144 + 2460 * 3360 * 2);
  Noise.Fill(File, Header);
  return File;
}

// A Kodak DC120 file without compression.
TRawBytes KodakDc120(TRawNoise& Noise) {
  constexpr std::uint32_t DataAt = 0x1000;
  const TTiffBuilder Tiff = CameraRawTiff(true, "KODAK", "KODAK DC120 ZOOM", 848, 976, 1, 32803, DataAt);
  TRawBytes File = Tiff.Build();
  File.resize(DataAt + 848 * 976);
  Noise.Fill(File, DataAt);
  return File;
}

const TDumpCase DumpCases[] = {
    {"Kodak", "DC20", Dump(62464), 2},
    {"Kodak", "DC20", Dump(124928), 2},
    {"NIKON", "E950", Dump(2465792), 4},
    {"NIKON", "E990", Dump(4771840, EmptyE990Gap), 2},
    {"NIKON", "E995", Dump(4771840), 2},
    {"NIKON", "E2100", Dump(2940928, MarkE2100), 2},
    {"NIKON", "E2500", Dump(2940928), 2},
    {"NIKON", "E4500", Dump(5865472), 2},
    {"Minolta", "DiMAGE Z2", Dump(5869568), 2},
    {"NIKON", "E4300", Dump(5869568, EmptyE4300Tail), 2},
    {"Creative", "PC-CAM 600", Dump(787456), 6},
    {"Casio", "QV-2000UX", Dump(1976352), 6},
    {"Casio", "QV-3*00EX", Dump(3217760), 6},
    {"Casio", "QV-4000", Dump(7684000, ClearLowBits), 4},
    {"Casio", "QV-5700", Dump(6218368), 4},
    {"Casio", "EX-P600", Dump(9313536), 2},
    {"Pentax", "Optio S", Dump(4841984), 2},
    {"Pentax", "Optio S4", Dump(6114240), 2},
    {"Sinar", "", Dump(12582980, SetPhotoshopMagic), 0},
    {"CONTAX", "N DIGITAL", Dump(6656 + 2047 * 4608, SetContaxMagic), 2},
    {"NIKON", "D100", NikonD100, 2},
    {"SONY", "DSC-F828", SonyF828, 0},
    {"KODAK", "DC120", KodakDc120, 6},
};

TEST(CameraRawPackedFiles, DecodeAsDcrawReadsThem) {
  ASSERT_TRUE(ReferenceToolPresent("dcraw"));
  const TScratchDirectory Scratch;
  const std::string Path = Scratch.File("dump.raw");
  TRawNoise Noise(2024);
  for (const TDumpCase& Case : DumpCases) {
    const std::string Name = std::string(Case.Make) + " " + Case.Model;
    TRawBytes File = Case.File(Noise);
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
    // dcraw reads the file while we decode it. -j: the sensor's own pixels,
    // not stretched to square ones; -t 0: not turned.
    std::future<std::string> ReferenceOutput = std::async(
        std::launch::async, [&Path] { return RunReferenceTool("dcraw -D -4 -j -t 0 -c " + ShellQuoted(Path)); });
    TRawDecodeRun Run(std::move(File));
    ASSERT_EQ(Run.Identify(), 0) << Name;
    EXPECT_EQ(Run.Context.Make, Case.Make);
    EXPECT_EQ(Run.Context.Model, Case.Model);
    // The Kodak cameras' curve: the reader fills it, identity without a curve in the file.
    for (std::size_t Index = 0; Index < CameraRawCurveSize; ++Index) {
      Run.Context.KodakCurve[Index] = static_cast<std::uint16_t>(Index);
    }
    Run.Decode();
    const TRawValues Reference = ParseSixteenBitPgm(ReferenceOutput.get());
    ASSERT_FALSE(Reference.Values.empty()) << Name;
    // Both lay the cameras out alike: the same picture, sample for sample.
    ASSERT_EQ(Reference.Height, Run.Context.Height) << Name;
    ASSERT_EQ(Reference.Width, Run.Context.Width) << Name;
    const auto FirstDifference = [&]() -> std::string {
      for (std::int32_t Row = 0; Row < Reference.Height; ++Row) {
        for (std::int32_t Column = 0; Column < Reference.Width; ++Column) {
          const auto Expected = static_cast<std::uint16_t>(Reference.At(Row, Column) << Case.Shift);
          if (Run.Sample(Row, Column) == Expected) continue;
          return "at " + std::to_string(Row) + ", " + std::to_string(Column) + ": " +
                 std::to_string(Run.Sample(Row, Column)) + " against " + std::to_string(Expected);
        }
      }
      return {};
    };
    EXPECT_EQ(FirstDifference(), "") << Name;
  }
}

}  // namespace

// The DICOM reader against dcmtk on pydicom's sample files: pixels against
// dcm2pnm, tags against dcmdump, and lossless JPEG made by dcmcjpeg against
// the uncompressed pixels it was made from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iedicom.h"
#include "iestreams.h"
#include "ioparams.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

std::string DicomSample(const std::string& Name) { return platform::WideToAnsi(TestDataPath("dicom-files", Name)); }

struct TDicomFileRead {
  TIOParamsVals Params{nullptr};
  TIEBitmap Bitmap;
  bool Aborted = false;
};

void ReadBytes(const std::vector<std::uint8_t>& Bytes, TDicomFileRead& Out, std::int32_t Index = 0) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  Out.Params.SetImageIndex(Index);
  ReadDicomStream(Stream, Out.Params, &Out.Bitmap, Progress, false);
  Out.Aborted = Aborting;
}

void ReadDicomFile(const std::string& Path, TDicomFileRead& Out, std::int32_t Index = 0) {
  ReadBytes(ReadWholeFile(Path), Out, Index);
}

// An ASCII PGM or PPM (P2, P3) as dcm2pnm writes to its standard output.
struct TAsciiPnm {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Channels = 1;
  std::vector<std::int32_t> Samples;
};

TAsciiPnm ParseAsciiPnm(const std::string& Text) {
  std::istringstream In(Text);
  std::string Magic;
  std::int32_t Max = 0;
  TAsciiPnm Pnm;
  In >> Magic >> Pnm.Width >> Pnm.Height >> Max;
  Pnm.Channels = Magic == "P3" ? 3 : 1;
  std::int32_t Value;
  while (In >> Value) Pnm.Samples.push_back(Value);
  EXPECT_EQ(Pnm.Samples.size(), static_cast<std::size_t>(Pnm.Width) * Pnm.Height * Pnm.Channels) << Magic;
  return Pnm;
}

// Our samples in the reference's order: grey, or red, green, blue.
std::vector<std::int32_t> OurSamples(TIEBitmap& Bitmap) {
  std::vector<std::int32_t> Samples;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      switch (Bitmap.GetPixelFormat()) {
        case ieGray16: {
          std::uint16_t Word;
          std::memcpy(&Word, Row + 2 * X, 2);
          Samples.push_back(Word);
          break;
        }
        case ie24RGB: Samples.insert(Samples.end(), {Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]}); break;
        default: Samples.push_back(Row[X]);
      }
    }
  }
  return Samples;
}

// The reference stretched to its full range, as the reader stretches
// whatever its window gives.
void Stretch(std::vector<std::int32_t>& Samples, std::int32_t Max) {
  const auto [Low, High] = std::minmax_element(Samples.begin(), Samples.end());
  const std::int32_t Lowest = *Low;
  const std::int32_t Range = *High - *Low;
  if (Range == 0) return;
  for (std::int32_t& S : Samples) S = static_cast<std::int32_t>(static_cast<std::int64_t>(S - Lowest) * Max / Range);
}

}  // namespace

// dcm2pnm's windows match the reader's: +Wi 1 applies the file's first window
// (the reader's window step), +Wm the minimum and maximum of the rescaled
// values (what the reader's lift and stretch give without a window). The
// reader then stretches the windowed values to the full range, so the
// reference is stretched the same way. The two round at different steps, so
// a sample may differ by the stretch's factor; anything larger is a fault.
TEST(DicomReadReference, PixelsAgreeWithDcm2pnm) {
  const struct {
    const char* File;
    const char* Options;
    std::int32_t Frame;
    std::int32_t Tolerance;
  } Cases[] = {
      {"CT_small.dcm", "+Wm +opw", 0, 2},
      {"MR_small.dcm", "+Wi 1 +opw", 0, 4},
      {"MR_small_implicit.dcm", "+Wi 1 +opw", 0, 4},
      {"MR_small_bigendian.dcm", "+Wi 1 +opw", 0, 4},
      {"MR_small_expb.dcm", "+Wi 1 +opw", 0, 4},
      {"MR_small_padded.dcm", "+Wi 1 +opw", 0, 4},
      {"MR_small_RLE.dcm", "+Wi 1 +opw", 0, 4},
      {"SC_rgb_rle.dcm", "+opb", 0, 0},
      {"SC_rgb_small_odd.dcm", "+opb", 0, 0},
      {"SC_rgb_rle_2frame.dcm", "+opb +F 2", 1, 0},
      // JPEG, which dcm2pnm reads only once dcmdjpeg has decompressed it;
      // JPEG decoders may round their inverse transforms differently.
      {"SC_rgb_jpeg_dcmtk.dcm", "+opb", 0, 3},
      {"SC_rgb_jpeg_gdcm.dcm", "+opb", 0, 3},
  };
  TScratchDirectory Scratch;
  for (const auto& Case : Cases) {
    TDicomFileRead Ours;
    ReadDicomFile(DicomSample(Case.File), Ours, Case.Frame);
    ASSERT_FALSE(Ours.Aborted) << Case.File;
    const std::string Plain = Scratch.File("plain.dcm");
    // dcmdjpeg refuses what is not JPEG; dcm2pnm reads that as it is.
    RunReferenceTool("dcmdjpeg " + ShellQuoted(DicomSample(Case.File)) + " " + ShellQuoted(Plain) +
                     " 2>/dev/null || cp " + ShellQuoted(DicomSample(Case.File)) + " " + ShellQuoted(Plain));
    TAsciiPnm Reference =
        ParseAsciiPnm(RunReferenceTool(std::string("dcm2pnm ") + Case.Options + " " + ShellQuoted(Plain)));
    ASSERT_EQ(Ours.Bitmap.GetWidth(), Reference.Width) << Case.File;
    ASSERT_EQ(Ours.Bitmap.GetHeight(), Reference.Height) << Case.File;
    const std::int32_t Max = Ours.Bitmap.GetPixelFormat() == ieGray16 ? 65535 : 255;
    if (Reference.Channels == 1) Stretch(Reference.Samples, Max);
    const std::vector<std::int32_t> Samples = OurSamples(Ours.Bitmap);
    ASSERT_EQ(Samples.size(), Reference.Samples.size()) << Case.File;
    std::int32_t Worst = 0;
    for (std::size_t I = 0; I < Samples.size(); ++I)
      Worst = std::max(Worst, std::abs(Samples[I] - Reference.Samples[I]));
    EXPECT_LE(Worst, Case.Tolerance) << Case.File;
  }
}

// What the reader does not decode is refused or left empty, never made up.
TEST(DicomReadReference, UnreadSamplesFailCleanly) {
  const struct {
    const char* File;
    bool Aborts;
  } Cases[] = {
      // 12-bit JPEG, which the 8-bit JPEG library refuses.
      {"JPEG-lossy.dcm", true},
      {"JPGExtended.dcm", true},
      {"JPEG2000.dcm", true},
      {"MR_small_jp2klossless.dcm", true},
      {"MR_small_jpeg_ls_lossless.dcm", true},
      // Its pixel data end 200 bytes early.
      {"MR_truncated.dcm", true},
      // 1-bit and 32-bit samples are not read, and that is no failure.
      {"liver_1frame.dcm", false},
      {"rtdose.dcm", false},
  };
  for (const auto& Case : Cases) {
    TDicomFileRead Ours;
    ReadDicomFile(DicomSample(Case.File), Ours);
    EXPECT_EQ(Ours.Aborted, Case.Aborts) << Case.File;
    EXPECT_TRUE(Ours.Bitmap.IsVoid()) << Case.File;
    EXPECT_GT(Ours.Params.Width, 0) << Case.File;
  }
  TDicomFileRead Dose;
  ReadDicomFile(DicomSample("rtdose.dcm"), Dose);
  EXPECT_EQ(Dose.Params.ImageCount(), 15);
}

// Every top-level text element that dcmdump lists before the pixel data is
// in the tag list with the same value.
TEST(DicomReadReference, TagsAgreeWithDcmdump) {
  const std::regex Line(R"(^\(([0-9a-f]{4}),([0-9a-f]{4})\) ([A-Z]{2}) \[([^\]]*)\])");
  for (const char* File : {"CT_small.dcm", "MR_small_bigendian.dcm", "MR_small_implicit.dcm"}) {
    TDicomFileRead Ours;
    ReadDicomFile(DicomSample(File), Ours);
    std::istringstream Dump(RunReferenceTool("dcmdump +L " + ShellQuoted(DicomSample(File))));
    std::int32_t Compared = 0;
    for (std::string Text; std::getline(Dump, Text);) {
      std::smatch Match;
      if (!std::regex_search(Text, Match, Line)) continue;
      const auto Group = static_cast<std::uint16_t>(std::stoul(Match[1], nullptr, 16));
      const auto Element = static_cast<std::uint16_t>(std::stoul(Match[2], nullptr, 16));
      bool Found = false;
      for (const TIEDICOMTag& Tag : Ours.Params.DicomTags.Tags()) {
        if (Tag.Group != Group || Tag.Element != Element) continue;
        std::string Value(reinterpret_cast<const char*>(Tag.Data.data()), static_cast<std::size_t>(Tag.Length));
        while (!Value.empty() && (Value.back() == ' ' || Value.back() == '\0')) Value.pop_back();
        EXPECT_EQ(Value, Match[4].str()) << File << " " << Match[1] << "," << Match[2];
        Found = true;
        break;
      }
      EXPECT_TRUE(Found) << File << " " << Match[1] << "," << Match[2];
      ++Compared;
    }
    EXPECT_GT(Compared, 20) << File;
  }
}

// dcmcjpeg's lossless JPEG (process 14) with every selection value decodes to
// exactly the pixels of the uncompressed file it was made from.
TEST(DicomReadReference, LosslessJpegOfDcmcjpegMatchesTheUncompressedPixels) {
  TScratchDirectory Scratch;
  for (const char* File : {"CT_small.dcm", "MR_small.dcm", "SC_rgb_small_odd.dcm"}) {
    TDicomFileRead Plain;
    ReadDicomFile(DicomSample(File), Plain);
    ASSERT_FALSE(Plain.Aborted) << File;
    const std::vector<std::int32_t> Expected = OurSamples(Plain.Bitmap);
    std::vector<std::string> Options = {"+e1"};
    for (std::int32_t Selection = 1; Selection <= 7; ++Selection)
      Options.push_back("+el +sv " + std::to_string(Selection));
    for (const std::string& Option : Options) {
      const std::string Lossless = Scratch.File("lossless.dcm");
      RunReferenceTool("dcmcjpeg " + Option + " " + ShellQuoted(DicomSample(File)) + " " + ShellQuoted(Lossless));
      TDicomFileRead Decoded;
      ReadDicomFile(Lossless, Decoded);
      ASSERT_FALSE(Decoded.Aborted) << File << " " << Option;
      EXPECT_EQ(OurSamples(Decoded.Bitmap), Expected) << File << " " << Option;
    }
  }
}

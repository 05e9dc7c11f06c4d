// The road of a camera photo through the I/O component, checked against
// exiftool and ImageMagick on exiftool's own camera samples: the parameter
// read finds what exiftool finds, and a load and save keeps the photo's
// metadata as the application's batch needs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formatregistry.h"
#include "ieexif.h"
#include "iexmp.h"
#include "imagingio.h"
#include "ioparams.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

// The tags compared, as exiftool names them; "-" where the photo has none.
const char* const RoadTags[] = {"EXIF:Make",        "EXIF:Model",     "EXIF:DateTimeOriginal", "EXIF:ExposureTime",
                                "EXIF:FNumber",     "EXIF:ISO",       "EXIF:FocalLength",      "GPS:GPSLatitude",
                                "GPS:GPSLongitude", "GPS:GPSAltitude"};

std::vector<std::string> ExifToolValues(const std::string& File) {
  std::string Command = "exiftool -n -s3 -f";
  for (const char* Tag : RoadTags) Command += std::string(" -") + Tag;
  std::istringstream Output(RunReferenceTool(Command + " " + ShellQuoted(File)));
  std::vector<std::string> Values;
  for (std::string Line; std::getline(Output, Line);) Values.push_back(Line);
  return Values;
}

std::string TrimRight(std::string Text) {
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\0')) Text.pop_back();
  return Text.empty() ? "-" : Text;
}

std::string Exact(double Value) {
  std::ostringstream Text;
  Text.precision(17);
  Text << Value;
  return Text.str();
}

std::string RoadNumber(const std::optional<double>& Value) { return Value ? Exact(*Value) : "-"; }

std::string RoadDegrees(const std::array<std::optional<double>, 3>& Value) {
  if (!Value[0]) return "-";
  return Exact(*Value[0] + Value[1].value_or(0) / 60 + Value[2].value_or(0) / 3600);
}

// Our values of the compared tags, in exiftool's order and notation.
std::vector<std::string> OurRoadValues(const TIOParamsVals& Params) {
  const auto Iso = Params.ExifISOSpeedRatings[0];
  return {
      TrimRight(Params.ExifMake),          TrimRight(Params.ExifModel),         TrimRight(Params.ExifDateTimeOriginal),
      RoadNumber(Params.ExifExposureTime), RoadNumber(Params.ExifFNumber),      Iso ? std::to_string(*Iso) : "-",
      RoadNumber(Params.ExifFocalLength),  RoadDegrees(Params.ExifGPSLatitude), RoadDegrees(Params.ExifGPSLongitude),
      RoadNumber(Params.ExifGPSAltitude)};
}

// Texts must agree; numbers to a millionth of their size, or to half a
// millionth: the EXIF writer stores a fraction over a denominator of at
// most 1,000,000.
void ExpectSameRoadValues(const std::vector<std::string>& Ours, const std::vector<std::string>& Theirs,
                          const std::string& What) {
  ASSERT_EQ(Ours.size(), Theirs.size()) << What;
  for (std::size_t Index = 0; Index < Ours.size(); ++Index) {
    char* End = nullptr;
    const double Their = std::strtod(Theirs[Index].c_str(), &End);
    const bool Numeric = !Theirs[Index].empty() && *End == '\0' && Theirs[Index] != "-";
    if (Numeric && Ours[Index] != "-") {
      EXPECT_NEAR(std::stod(Ours[Index]), Their, std::max(std::abs(Their) * 1e-6, 5e-7))
          << What << " " << RoadTags[Index];
    } else {
      EXPECT_EQ(Ours[Index], Theirs[Index]) << What << " " << RoadTags[Index];
    }
  }
}

struct TSegment {
  std::uint8_t Code;
  std::vector<std::uint8_t> Payload;
};

// The marker segments of a JPEG file up to its first scan.
std::vector<TSegment> ReadSegments(const std::vector<std::uint8_t>& File) {
  std::vector<TSegment> Segments;
  std::size_t At = 2;
  while (At + 4 <= File.size() && File[At] == 0xFF) {
    const std::uint8_t Code = File[At + 1];
    if (Code == 0xDA) break;
    const std::size_t Length = (std::size_t{File[At + 2]} << 8) | File[At + 3];
    if (Length < 2 || At + 2 + Length > File.size()) break;
    Segments.push_back({Code, {File.begin() + At + 4, File.begin() + At + 2 + Length}});
    At += 2 + Length;
  }
  return Segments;
}

const TSegment* FindSegment(const std::vector<TSegment>& Segments, std::uint8_t Code) {
  for (const TSegment& Segment : Segments) {
    if (Segment.Code == Code) return &Segment;
  }
  return nullptr;
}

const TSegment* FindXmp(const std::vector<TSegment>& Segments) {
  for (const TSegment& Segment : Segments) {
    if (Segment.Code == 0xE1 &&
        FindXMPPacket(Segment.Payload.data(), static_cast<std::int32_t>(Segment.Payload.size())) != nullptr) {
      return &Segment;
    }
  }
  return nullptr;
}

bool IsExifSegment(const TSegment& Segment) {
  return Segment.Code == 0xE1 && IsEXIFBlock(Segment.Payload.data(), static_cast<std::int32_t>(Segment.Payload.size()));
}

bool IsIccChunk(const TSegment& Segment) {
  return Segment.Code == 0xE2 && Segment.Payload.size() > 14 &&
         std::string(Segment.Payload.begin(), Segment.Payload.begin() + 12) == std::string("ICC_PROFILE\0", 12);
}

// Where the 16 data bytes of the resolution resource start in an APP13
// payload (an empty name, as the cameras write it); npos when none.
std::size_t ResolutionDataAt(const std::vector<std::uint8_t>& Payload) {
  const std::string Text(Payload.begin(), Payload.end());
  const std::size_t Found = Text.find(std::string("8BIM\x03\xED", 6));
  return Found == std::string::npos ? Found : Found + 6 + 2 + 4;
}

class PhotoRoad : public testing::TestWithParam<const char*> {
 protected:
  std::string Source() const { return std::string(STAMPORA_TESTDATA) + "/exiftool-images/" + GetParam(); }
};

}  // namespace

TEST_P(PhotoRoad, ParameterReadFindsWhatExifToolFinds) {
  TImagingIO IO(nullptr);
  IO.ReadFileParams(TestDataPath("exiftool-images", GetParam()));
  ASSERT_EQ(IO.Params().FileType, ioJPEG);
  std::istringstream Size(
      RunReferenceTool("exiftool -n -s3 -File:ImageWidth -File:ImageHeight " + ShellQuoted(Source())));
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  Size >> Width >> Height;
  EXPECT_EQ(IO.Params().Width, Width);
  EXPECT_EQ(IO.Params().Height, Height);
  EXPECT_TRUE(IO.WorkingBitmap()->IsVoid());
  ExpectSameRoadValues(OurRoadValues(IO.Params()), ExifToolValues(Source()), "read");
}

TEST_P(PhotoRoad, LoadAndSaveKeepTheMetadata) {
  TScratchDirectory Scratch;
  const std::string Output = Scratch.File("stamped.jpg");
  TImagingIO IO(nullptr);
  IO.LoadImageFile(TestDataPath("exiftool-images", GetParam()));
  ASSERT_FALSE(IO.Aborting());
  IO.SaveImageFile(platform::AnsiToWide(Output));
  ASSERT_FALSE(IO.Aborting());

  ExpectSameRoadValues(ExifToolValues(Output), ExifToolValues(Source()), "saved");
  EXPECT_EQ(RunReferenceTool("identify -format %Q " + ShellQuoted(Output)), "80");

  const std::vector<TSegment> In = ReadSegments(ReadWholeFile(Source()));
  const std::vector<TSegment> Out = ReadSegments(ReadWholeFile(Output));
  ASSERT_FALSE(Out.empty());

  // The Photoshop block travels as it was, but for its resolution, which
  // follows the image's.
  if (const TSegment* Block = FindSegment(In, 0xED)) {
    const TSegment* Saved = FindSegment(Out, 0xED);
    ASSERT_NE(Saved, nullptr);
    ASSERT_EQ(Saved->Payload.size(), Block->Payload.size());
    const std::size_t Resolution = ResolutionDataAt(Block->Payload);
    for (std::size_t Index = 0; Index < Block->Payload.size(); ++Index) {
      if (Resolution != std::string::npos && Index >= Resolution && Index < Resolution + 16) continue;
      EXPECT_EQ(Saved->Payload[Index], Block->Payload[Index]) << "APP13 byte " << Index;
    }
    if (Resolution != std::string::npos) {
      std::istringstream Dpi(
          RunReferenceTool("exiftool -n -s3 -Photoshop:XResolution -Photoshop:YResolution " + ShellQuoted(Output)));
      std::int32_t DpiX = 0;
      std::int32_t DpiY = 0;
      Dpi >> DpiX >> DpiY;
      EXPECT_EQ(DpiX, IO.Params().DpiX());
      EXPECT_EQ(DpiY, IO.Params().DpiY());
    }
  }
  if (const TSegment* Xmp = FindXmp(In)) {
    const TSegment* Saved = FindXmp(Out);
    ASSERT_NE(Saved, nullptr);
    EXPECT_EQ(Saved->Payload, Xmp->Payload);
  }

  // The order of a save: the JFIF header, then the kept markers by code,
  // the EXIF block first among the APP1 ones and ICC chunks by number.
  EXPECT_EQ(Out.front().Code, 0xE0);
  EXPECT_EQ(std::string(Out.front().Payload.begin(), Out.front().Payload.begin() + 5), std::string("JFIF\0", 5));
  bool SeenApp1 = false;
  int LastIccChunk = 0;
  for (std::size_t Index = 1; Index < Out.size(); ++Index) {
    const TSegment& Segment = Out[Index];
    if (Segment.Code < 0xE0 || Segment.Code > 0xFE) continue;  // tables
    const std::uint8_t Previous = Out[Index - 1].Code;
    if (Previous >= 0xE0 && Previous <= 0xFE) EXPECT_LE(Previous, Segment.Code) << "segment " << Index;
    if (Segment.Code == 0xE1 && !SeenApp1) {
      SeenApp1 = true;
      if (FindSegment(In, 0xE1) != nullptr && IO.Params().ExifHasData) EXPECT_TRUE(IsExifSegment(Segment));
    }
    if (IsIccChunk(Segment)) {
      EXPECT_EQ(Segment.Payload[12], LastIccChunk + 1);
      LastIccChunk = Segment.Payload[12];
    }
  }
}

// The segments that a save does not rebuild travel byte for byte, each code's
// in the order of the photo: the JFIF header (the encoder's), the EXIF and
// XMP blocks (rebuilt), the Photoshop block (its resolution follows the
// image's, LoadAndSaveKeepTheMetadata) and the Adobe header (the encoder's)
// are the only ones made anew.
TEST_P(PhotoRoad, SegmentsNotRebuiltAreKeptByteForByteInTheirOrder) {
  TScratchDirectory Scratch;
  const std::string Output = Scratch.File("stamped.jpg");
  TImagingIO IO(nullptr);
  IO.LoadImageFile(TestDataPath("exiftool-images", GetParam()));
  ASSERT_FALSE(IO.Aborting());
  IO.SaveImageFile(platform::AnsiToWide(Output));
  ASSERT_FALSE(IO.Aborting());
  const auto Kept = [](const std::vector<TSegment>& Segments, bool SkipFirstApp0) {
    std::vector<TSegment> Result;
    bool App0Seen = !SkipFirstApp0;
    for (const TSegment& Segment : Segments) {
      if (Segment.Code < 0xE0 || Segment.Code > 0xFE || Segment.Code == 0xED || Segment.Code == 0xEE) continue;
      if (Segment.Code == 0xE0 && !std::exchange(App0Seen, true)) continue;
      if (IsExifSegment(Segment) ||
          FindXMPPacket(Segment.Payload.data(), static_cast<std::int32_t>(Segment.Payload.size())) != nullptr) {
        continue;
      }
      Result.push_back(Segment);
    }
    // By code, each code's in their order.
    std::stable_sort(Result.begin(), Result.end(),
                     [](const TSegment& A, const TSegment& B) { return A.Code < B.Code; });
    return Result;
  };
  const std::vector<TSegment> In = Kept(ReadSegments(ReadWholeFile(Source())), true);
  const std::vector<TSegment> Out = Kept(ReadSegments(ReadWholeFile(Output)), true);
  ASSERT_EQ(Out.size(), In.size());
  for (std::size_t Index = 0; Index < In.size(); ++Index) {
    EXPECT_EQ(Out[Index].Code, In[Index].Code) << "segment " << Index;
    EXPECT_TRUE(Out[Index].Payload == In[Index].Payload) << "segment " << Index << " of code " << int{In[Index].Code};
  }
}

INSTANTIATE_TEST_SUITE_P(CameraSamples, PhotoRoad,
                         testing::Values("Canon.jpg", "Nikon.jpg", "Olympus.jpg", "Pentax.jpg", "Sony.jpg",
                                         "FujiFilm.jpg", "Panasonic.jpg", "GPS.jpg", "IPTC.jpg", "XMP.jpg",
                                         "ExifTool.jpg", "GoPro.jpg", "Kodak.jpg"),
                         [](const testing::TestParamInfo<const char*>& Info) {
                           std::string Name = Info.param;
                           return Name.substr(0, Name.find('.'));
                         });

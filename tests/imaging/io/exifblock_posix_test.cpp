// The EXIF block against exiftool: what we read from the EXIF payload of
// exiftool's own sample photos, and what exiftool reads from a block we built.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exifblock.h"
#include "iebitmap.h"
#include "ioparams.h"
#include "numtext.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"
#include "tiffbuilder.h"

namespace {

const char* const SamplePhotos[] = {"Canon.jpg",    "Nikon.jpg",     "Olympus.jpg",  "Pentax.jpg",       "Sony.jpg",
                                    "FujiFilm.jpg", "Panasonic.jpg", "GPS.jpg",      "ExifTool.jpg",     "Casio.jpg",
                                    "Kodak.jpg",    "Minolta.jpg",   "NikonD70.jpg", "Canon1DmkIII.jpg", "Ricoh.jpg",
                                    "Sanyo.jpg",    "Sigma.jpg",     "Apple.jpg",    "GoPro.jpg"};

// The tags compared, as exiftool names them; -n gives plain numbers.
const char* const ComparedTags =
    "-EXIF:DateTimeOriginal -EXIF:Make -EXIF:Model -EXIF:ExposureTime -EXIF:FNumber -EXIF:ISO -EXIF:FocalLength "
    "-EXIF:ExposureCompensation -EXIF:FileSource -GPS:GPSLatitude -GPS:GPSLongitude -GPS:GPSAltitude";

std::string SamplePath(const std::string& Name) { return platform::WideToAnsi(TestDataPath("exiftool-images", Name)); }

// The payload of the first APP1 marker that holds an EXIF block; empty when none.
std::vector<std::uint8_t> ExifPayloadOf(const std::vector<std::uint8_t>& Jpeg) {
  std::size_t At = 2;
  while (At + 4 <= Jpeg.size() && Jpeg[At] == 0xFF && Jpeg[At + 1] != 0xDA) {
    const std::size_t Length = (std::size_t{Jpeg[At + 2]} << 8) | Jpeg[At + 3];
    if (Length < 2 || At + 2 + Length > Jpeg.size()) break;
    const auto Payload = Jpeg.begin() + static_cast<std::ptrdiff_t>(At + 4);
    const auto End = Payload + static_cast<std::ptrdiff_t>(Length - 2);
    if (Jpeg[At + 1] == 0xE1 && Length >= 8 && std::equal(Payload, Payload + 6, "Exif\0\0")) return {Payload, End};
    At += 2 + Length;
  }
  return {};
}

// Jpeg with its APP0 replaced by an APP1 marker holding Block.
std::vector<std::uint8_t> WithExifMarker(const std::vector<std::uint8_t>& Jpeg,
                                         const std::vector<std::uint8_t>& Block) {
  std::vector<std::uint8_t> Out = {0xFF, 0xD8, 0xFF, 0xE1};
  const std::size_t Length = Block.size() + 2;
  EXPECT_LT(Length, 65536u);
  Out.push_back(static_cast<std::uint8_t>(Length >> 8));
  Out.push_back(static_cast<std::uint8_t>(Length));
  Out.insert(Out.end(), Block.begin(), Block.end());
  std::size_t Rest = 2;
  if (Jpeg[2] == 0xFF && Jpeg[3] == 0xE0) Rest += 2 + ((std::size_t{Jpeg[4]} << 8) | Jpeg[5]);
  Out.insert(Out.end(), Jpeg.begin() + static_cast<std::ptrdiff_t>(Rest), Jpeg.end());
  return Out;
}

void WriteExifFile(const std::string& Path, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// A 16 x 16 grey JPEG made by cjpeg, to carry the blocks we build.
std::vector<std::uint8_t> SmallJpegWithExif(const TScratchDirectory& Scratch) {
  const std::string Pgm = "P5 16 16 255\n" + std::string(16 * 16, '\x80');
  WriteExifFile(Scratch.File("base.pgm"), std::vector<std::uint8_t>(Pgm.begin(), Pgm.end()));
  RunReferenceTool("cjpeg -quality 90 " + ShellQuoted(Scratch.File("base.pgm")) + " > " +
                   ShellQuoted(Scratch.File("base.jpg")));
  return ReadWholeFile(Scratch.File("base.jpg"));
}

std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> Parts;
  std::stringstream Stream(Text);
  std::string Part;
  while (std::getline(Stream, Part, Separator)) Parts.push_back(Part);
  return Parts;
}

std::string WithoutTrailingBlanks(std::string Text) {
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\0')) Text.pop_back();
  return Text;
}

std::string Degrees(const std::array<TIEExifFields::TOptionalDouble, 3>& Parts) {
  if (!Parts[0]) return "-";
  return FloatToStr(static_cast<long double>(Parts[0].value_or(0)) + Parts[1].value_or(0) / 60.0L +
                    Parts[2].value_or(0) / 3600.0L);
}

std::string Number(const TIEExifFields::TOptionalDouble& Value) {
  return Value ? FloatToStr(static_cast<long double>(*Value)) : "-";
}

// Our fields in the order of ComparedTags, "-" for absent, as exiftool -T writes them.
std::vector<std::string> OurValues(const TIOParamsVals& Params) {
  const auto Text = [](const std::string& Value) { return Value.empty() ? "-" : WithoutTrailingBlanks(Value); };
  const auto Integer = [](const TIEExifFields::TOptionalInt& Value) { return Value ? IntToStr(*Value) : "-"; };
  return {Text(Params.ExifDateTimeOriginal),
          Text(Params.ExifMake),
          Text(Params.ExifModel),
          Number(Params.ExifExposureTime),
          Number(Params.ExifFNumber),
          Integer(Params.ExifISOSpeedRatings[0]),
          Number(Params.ExifFocalLength),
          Number(Params.ExifExposureBiasValue),
          Integer(Params.ExifFileSource),
          Degrees(Params.ExifGPSLatitude),
          Degrees(Params.ExifGPSLongitude),
          Number(Params.ExifGPSAltitude)};
}

// exiftool prints numbers to 10 digits; a block we built holds rationals of
// at most a millionth's precision.
void ExpectSameValues(const std::vector<std::string>& Ours, const std::vector<std::string>& Theirs,
                      const std::string& Where) {
  ASSERT_EQ(Ours.size(), Theirs.size()) << Where;
  for (std::size_t Index = 0; Index < Ours.size(); ++Index) {
    // exiftool shows an UNDEFINED value of several bytes (Sigma's FileSource) as raw text.
    if (Theirs[Index] == ".") continue;
    long double Our = 0, Their = 0;
    if (Ours[Index] != "-" && TryStrToFloat(Ours[Index], Our) && TryStrToFloat(Theirs[Index], Their)) {
      EXPECT_NEAR(static_cast<double>(Our), static_cast<double>(Their),
                  5.1e-7 + 1e-9 * std::fabs(static_cast<double>(Their)))
          << Where << " field " << Index;
    } else {
      EXPECT_EQ(Ours[Index], WithoutTrailingBlanks(Theirs[Index])) << Where << " field " << Index;
    }
  }
}

std::vector<std::vector<std::string>> ExiftoolRows(const std::vector<std::string>& Files) {
  std::string Command = std::string("exiftool -n -T -charset exif=latin1 ") + ComparedTags;
  for (const std::string& File : Files) Command += " " + ShellQuoted(File);
  std::vector<std::vector<std::string>> Rows;
  for (const std::string& Line : Split(RunReferenceTool(Command), '\n')) Rows.push_back(Split(Line, '\t'));
  return Rows;
}

TEST(ExifBlockReference, ReadsAndWritesWhatExiftoolReads) {
  TScratchDirectory Scratch;
  const std::vector<std::uint8_t> Base = SmallJpegWithExif(Scratch);
  ASSERT_GT(Base.size(), 6u);

  std::vector<std::string> Originals, Rebuilt;
  std::vector<std::vector<std::string>> OursRead;
  for (const char* Name : SamplePhotos) {
    const std::vector<std::uint8_t> Payload = ExifPayloadOf(ReadWholeFile(SamplePath(Name)));
    if (Payload.empty()) continue;
    TIOParamsVals Params(nullptr);
    ASSERT_TRUE(ReadEXIFBlock(Payload.data(), static_cast<std::int32_t>(Payload.size()), Params)) << Name;
    Originals.push_back(SamplePath(Name));
    OursRead.push_back(OurValues(Params));
    const std::string Copy = Scratch.File(std::string("rebuilt-") + Name);
    WriteExifFile(Copy, WithExifMarker(Base, BuildEXIFBlock(Params)));
    Rebuilt.push_back(Copy);
  }
  ASSERT_GE(Originals.size(), 9u);

  const auto TheirsRead = ExiftoolRows(Originals);
  const auto TheirsRebuilt = ExiftoolRows(Rebuilt);
  ASSERT_EQ(TheirsRead.size(), Originals.size());
  ASSERT_EQ(TheirsRebuilt.size(), Rebuilt.size());
  for (std::size_t Index = 0; Index < Originals.size(); ++Index) {
    ExpectSameValues(OursRead[Index], TheirsRead[Index], Originals[Index]);
    ExpectSameValues(OursRead[Index], TheirsRebuilt[Index], Rebuilt[Index]);
  }

  // exiftool finds nothing wrong with the blocks we built.
  std::string Command = "exiftool -T -Warning -Error";
  for (const std::string& File : Rebuilt) Command += " " + ShellQuoted(File);
  const std::vector<std::string> Complaints = Split(RunReferenceTool(Command), '\n');
  ASSERT_EQ(Complaints.size(), Rebuilt.size());
  for (std::size_t Index = 0; Index < Rebuilt.size(); ++Index) {
    // This Canon maker note points at data outside the note, which no copy
    // of the note can carry along.
    if (Complaints[Index] == "Invalid original decision data\t-") continue;
    EXPECT_EQ(Complaints[Index], "-\t-") << Rebuilt[Index];
  }
}

// The thumbnail we write is a JPEG that other tools decode, stored in the
// orientation the block states.
TEST(ExifBlockReference, ThumbnailIsReadableByExiftool) {
  TScratchDirectory Scratch;
  TIOParamsVals Params(nullptr);
  Params.ExifHasData = true;
  Params.ExifMake = "Maker";
  Params.SetExifOrientation(6);
  Params.ExifThumbnail = std::make_unique<TIEBitmap>(64, 32, ie24RGB);
  Params.ExifThumbnail->FillAll(200);
  const std::string Jpeg = Scratch.File("thumbnail.jpg");
  WriteExifFile(Jpeg, WithExifMarker(SmallJpegWithExif(Scratch), BuildEXIFBlock(Params)));
  EXPECT_EQ(RunReferenceTool("exiftool -n -T -Warning -Error -Orientation " + ShellQuoted(Jpeg)), "-\t-\t6\n");
  const std::string Thumbnail = Scratch.File("extracted.jpg");
  RunReferenceTool("exiftool -b -ThumbnailImage " + ShellQuoted(Jpeg) + " > " + ShellQuoted(Thumbnail));
  EXPECT_EQ(RunReferenceTool("identify -format '%w %h' " + ShellQuoted(Thumbnail)), "32 64");
}

// A blank user comment (its character code, then zero bytes) that we read and
// write back is blank for exiftool too, and a comment with text shows its text.
TEST(ExifBlockReference, BlankUserCommentStaysBlankForExiftool) {
  TScratchDirectory Scratch;
  const std::vector<std::uint8_t> Base = SmallJpegWithExif(Scratch);
  const std::string Code("ASCII\0\0\0", 8);
  for (const std::string Comment : {"", "Hello"}) {
    TTiffBuilder Tiff;
    const int Exif = Tiff.NewIfd();
    Tiff.IfdPointer(0, 34665, Exif);
    const std::string Stored = Code + Comment + std::string(16, '\0');
    Tiff.Raw(Exif, 37510, 7, static_cast<std::uint32_t>(Stored.size()), Stored);
    std::vector<std::uint8_t> Source = {'E', 'x', 'i', 'f', 0, 0};
    const std::vector<std::uint8_t> TiffBytes = Tiff.Build();
    Source.insert(Source.end(), TiffBytes.begin(), TiffBytes.end());
    TIOParamsVals Params(nullptr);
    ASSERT_TRUE(ReadEXIFBlock(Source.data(), static_cast<std::int32_t>(Source.size()), Params));
    const std::string Original = Scratch.File("original.jpg");
    const std::string Rebuilt = Scratch.File("rebuilt.jpg");
    WriteExifFile(Original, WithExifMarker(Base, Source));
    WriteExifFile(Rebuilt, WithExifMarker(Base, BuildEXIFBlock(Params)));
    const std::string Command = "exiftool -s3 -f -EXIF:UserComment ";
    EXPECT_EQ(RunReferenceTool(Command + ShellQuoted(Original)), Comment + "\n");
    EXPECT_EQ(RunReferenceTool(Command + ShellQuoted(Rebuilt)), Comment + "\n") << "comment '" << Comment << "'";
  }
}

}  // namespace

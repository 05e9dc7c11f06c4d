// A photo loaded and saved as JPEG again keeps its metadata: exiftool reads
// from the copy what it reads from the photo.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "exifblock.h"
#include "iebitmap.h"
#include "imagingio.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

std::string ExifSamplePath(const std::string& Name) {
  return platform::WideToAnsi(TestDataPath("exiftool-images", Name));
}

// exiftool's reading of a file, "Group:Tag" to value, every occurrence (-a)
// and plain numbers (-n).
std::map<std::string, std::string> ExiftoolTags(const std::string& Path) {
  std::map<std::string, std::string> Tags;
  std::stringstream Lines(RunReferenceTool("exiftool -a -G1 -n -args " + ShellQuoted(Path)));
  std::string Line;
  while (std::getline(Lines, Line)) {
    const std::size_t Equals = Line.find('=');
    if (Line.empty() || Line[0] != '-' || Equals == std::string::npos) continue;
    std::string Key = Line.substr(1, Equals - 1);
    while (Tags.count(Key) != 0) Key += "+";
    Tags[Key] = Line.substr(Equals + 1);
  }
  return Tags;
}

// Loads Source as the stamping batch does, marks the picture and saves it as Copy.
void SaveMarkedCopy(const std::string& Source, const std::string& Copy) {
  TImagingIO IO(nullptr);
  IO.LoadImageFile(platform::AnsiToWide(Source));
  ASSERT_FALSE(IO.Aborting()) << Source;
  TIEBitmap& Picture = *IO.WorkingBitmap();
  for (std::int32_t Y = 0; Y < std::min(Picture.GetHeight(), 8); ++Y) {
    std::uint8_t* Row = Picture.GetRow(Y);
    std::fill(Row, Row + std::min(Picture.GetWidth(), 8) * 3, 0xFF);
  }
  IO.SaveJpegFile(platform::AnsiToWide(Copy));
  ASSERT_FALSE(IO.Aborting()) << Copy;
}

// Why a tag of a photo is not in its copy as it was, by "Group:Tag", or by
// group alone for every tag of the group. Every other tag must be kept.
const std::map<std::string, std::string> LeftOut = {
    {"ExifTool", "exiftool's own notes"},
    {"System", "the file, not its content"},
    {"File", "the new picture's encoding"},
    {"Composite", "made by exiftool from other tags"},
    {"JFIF", "the header of the new picture, written by the encoder"},
    {"Adobe", "the header of the new picture, written by the encoder"},
    {"IFD1",
     "the thumbnail is decoded and encoded anew (ExifThumbnailTravelsWithTheCopy); the samples' thumbnails are "
     "28-byte placeholders that are no JPEG, so there is no thumbnail to carry"},
    {"InteropIFD", "not among the EXIF fields the library keeps"},
    {"PreviewIFD", "inside a maker note"},
    {"ExifIFD:CustomRendered", "not among the EXIF fields the library keeps"},
    {"ExifIFD:SubjectArea", "not among the EXIF fields the library keeps"},
    {"ExifIFD:CFAPattern", "not among the EXIF fields the library keeps"},
    {"ExifIFD:Gamma", "not among the EXIF fields the library keeps"},
    {"ExifIFD:LensInfo", "not among the EXIF fields the library keeps"},
    {"ExifIFD:LensMake", "not among the EXIF fields the library keeps"},
    {"ExifIFD:LensModel", "not among the EXIF fields the library keeps"},
    {"GPS:GPSHPositioningError", "not among the EXIF fields the library keeps"},
    {"GPS:GPSDifferential", "not among the EXIF fields the library keeps"},
    {"ExifIFD:DeviceSettingDescription", "not among the EXIF fields the library keeps"},
    {"ExifIFD:SerialNumber", "not among the EXIF fields the library keeps"},
    {"ExifIFD:UserComment", "a comment of zero bytes only reads as empty, and an empty comment is not written"},
    {"IFD0:XResolution",
     "NikonD70's and ExifTool's EXIF and JFIF resolutions differ: the copy states the one the picture has"},
    {"IFD0:YResolution",
     "NikonD70's and ExifTool's EXIF and JFIF resolutions differ: the copy states the one the picture has"},
    {"GoPro",
     "its APP6 segment is kept byte for byte; exiftool reads its numbers in the byte order of the EXIF block before "
     "it, the photo's big-endian one, the copy's little-endian one"},
};

// The maker notes: values of 1,024 bytes or more are not written back, to keep
// the EXIF marker small, nor are the tags that point at data outside the note.
const char* const MakerNoteGroups[] = {"Canon",    "CanonVRD",  "Nikon", "Olympus",  "Pentax",  "Sony",
                                       "FujiFilm", "Panasonic", "Casio", "Kodak",    "Minolta", "Ricoh",
                                       "Sanyo",    "Sigma",     "Apple", "Motorola", "PrintIM", "FLIR"};

std::string WhyLeftOut(const std::string& Key) {
  const std::string Group = Key.substr(0, Key.find(':'));
  for (const std::string& Name : {Key, Group}) {
    if (const auto Found = LeftOut.find(Name); Found != LeftOut.end()) return Found->second;
  }
  for (const char* MakerNote : MakerNoteGroups) {
    if (Group == MakerNote) return "maker note";
  }
  return std::string();
}

// The stamping batch's path: the photo loaded, drawn on and saved as JPEG.
// Every tag exiftool reads from the photo is in the copy with the same value,
// read as plain numbers (so a rational must keep its value, not six decimals).
TEST(JpegCopyMetadata, CopyKeepsEveryTagOfThePhoto) {
  TScratchDirectory Scratch;
  for (const std::string Name :
       {"Canon.jpg", "Nikon.jpg", "Olympus.jpg", "Pentax.jpg", "Sony.jpg", "FujiFilm.jpg", "Panasonic.jpg", "GPS.jpg",
        "Casio.jpg", "Kodak.jpg", "Minolta.jpg", "NikonD70.jpg", "Canon1DmkIII.jpg", "Ricoh.jpg", "Sanyo.jpg",
        "Sigma.jpg", "Apple.jpg", "IPTC.jpg", "XMP.jpg", "FLIR.jpg", "Motorola.jpg",
        // Unsigned rationals past 2^31 and undefined ones (0/0).
        "GoPro.jpg", "Casio2.jpg", "Olympus2.jpg", "Ricoh2.jpg"}) {
    const std::string Copy = Scratch.File(Name);
    SaveMarkedCopy(ExifSamplePath(Name), Copy);
    const std::map<std::string, std::string> Before = ExiftoolTags(ExifSamplePath(Name));
    const std::map<std::string, std::string> After = ExiftoolTags(Copy);
    ASSERT_GT(Before.size(), 20u) << Name;
    for (const auto& [Key, Value] : Before) {
      if (!WhyLeftOut(Key).empty()) continue;
      const auto Kept = After.find(Key);
      EXPECT_TRUE(Kept != After.end() && Kept->second == Value)
          << Name << " " << Key << ": " << Value << " became " << (Kept == After.end() ? "absent" : Kept->second);
    }
  }
}

// A photo with two EXIF blocks: the copy holds them in the photo's order, so
// that every reader that takes the first one reads from the copy what it
// read from the photo.
TEST(JpegCopyMetadata, TheFirstOfTwoExifBlocksStaysFirst) {
  TScratchDirectory Scratch;
  TImagingIO Photo(nullptr);
  Photo.WorkingBitmap()->AllocatePixels(16, 16, ie24RGB);
  Photo.WorkingBitmap()->FillAll(0x808080);
  for (const char* Make : {"First", "Second"}) {
    TIOParamsVals Exif(nullptr);
    Exif.ExifHasData = true;
    Exif.ExifMake = Make;
    const std::vector<std::uint8_t> Block = BuildEXIFBlock(Exif);
    Photo.Params().JpegMarkerList.AddMarker(IEMarkerAPP1, Block.data(), static_cast<std::int32_t>(Block.size()));
  }
  Photo.SaveJpegFile(platform::AnsiToWide(Scratch.File("photo.jpg")));
  ASSERT_FALSE(Photo.Aborting());
  // Every occurrence, in the order of the file.
  const std::string Read = "exiftool -a -s3 -Make ";
  ASSERT_EQ(RunReferenceTool(Read + ShellQuoted(Scratch.File("photo.jpg"))), "First\nSecond\n");
  SaveMarkedCopy(Scratch.File("photo.jpg"), Scratch.File("copy.jpg"));
  EXPECT_EQ(RunReferenceTool(Read + ShellQuoted(Scratch.File("copy.jpg"))), "First\nSecond\n");
}

// GPS.jpg with a thumbnail of 64 x 48 pixels (thumbnail.ppm in Scratch), as
// Photo in Scratch: the samples' own thumbnails are placeholders.
std::string PhotoWithThumbnail(const TScratchDirectory& Scratch) {
  std::string Thumbnail = "P6 64 48 255\n";
  for (int Y = 0; Y < 48; ++Y) {
    for (int X = 0; X < 64; ++X) Thumbnail += {static_cast<char>(X * 4), static_cast<char>(Y * 5), '\x80'};
  }
  std::ofstream(Scratch.File("thumbnail.ppm"), std::ios::binary) << Thumbnail;
  const std::string Photo = Scratch.File("photo.jpg");
  std::filesystem::copy_file(ExifSamplePath("GPS.jpg"), Photo);
  RunReferenceTool("cjpeg -quality 95 " + ShellQuoted(Scratch.File("thumbnail.ppm")) + " > " +
                   ShellQuoted(Scratch.File("thumbnail.jpg")));
  RunReferenceTool("exiftool -q -overwrite_original '-ThumbnailImage<=" + Scratch.File("thumbnail.jpg") + "' " +
                   ShellQuoted(Photo));
  return Photo;
}

// exiftool's warnings on a file's metadata, without the "[minor] " that it
// gives some of them depending on what else it found.
std::set<std::string> ValidationWarnings(const std::string& Path) {
  std::set<std::string> Warnings;
  std::stringstream Lines(RunReferenceTool("exiftool -validate -warning -a -s3 " + ShellQuoted(Path)));
  for (std::string Line; std::getline(Lines, Line);) {
    if (Line.rfind("[minor] ", 0) == 0) Line.erase(0, 8);
    // The count of warnings, which differs with them.
    if (Line.empty() || Line == "OK" || std::isdigit(static_cast<unsigned char>(Line[0]))) continue;
    Warnings.insert(Line);
  }
  return Warnings;
}

// The copy's metadata is valid wherever the photo's was: the directory of a
// JPEG thumbnail holds no strip tags, the version fields, FileSource,
// SceneType and UserComment have their types, and segments of one code stay
// in their order (FlashPix's FPXR parts; the byte order that exiftool
// carries from one segment into the next decides how it reads SPIFF's).
TEST(JpegCopyMetadata, CopysMetadataIsValidWhereverThePhotosWas) {
  TScratchDirectory Scratch;
  std::vector<std::string> Photos = {PhotoWithThumbnail(Scratch)};
  for (const char* Name : {"Canon.jpg", "Kodak.jpg", "NikonD70.jpg", "GE.jpg", "Olympus2.jpg", "GoPro.jpg",
                           "ExifTool.jpg", "FLIR.jpg", "XMP.jpg", "Canon1DmkIII.jpg", "Minolta.jpg"}) {
    Photos.push_back(ExifSamplePath(Name));
  }
  for (const std::string& Photo : Photos) {
    const std::string Copy = Scratch.File("copy-" + std::filesystem::path(Photo).filename().string());
    SaveMarkedCopy(Photo, Copy);
    const std::set<std::string> Before = ValidationWarnings(Photo);
    for (const std::string& Warning : ValidationWarnings(Copy)) {
      EXPECT_EQ(Before.count(Warning), 1u) << Photo << ": " << Warning;
    }
  }
  EXPECT_EQ(RunReferenceTool("exiftool -s3 -n -SPIFF:XResolution " + ShellQuoted(Scratch.File("copy-ExifTool.jpg"))),
            "300\n");
}

// A photo's EXIF thumbnail is in the copy: the same size, the same picture
// up to the encoding.
TEST(JpegCopyMetadata, ExifThumbnailTravelsWithTheCopy) {
  TScratchDirectory Scratch;
  const std::string Photo = PhotoWithThumbnail(Scratch);
  const std::string Copy = Scratch.File("copy.jpg");
  SaveMarkedCopy(Photo, Copy);
  RunReferenceTool("exiftool -b -ThumbnailImage " + ShellQuoted(Copy) + " > " + ShellQuoted(Scratch.File("kept.jpg")));
  EXPECT_EQ(RunReferenceTool("identify -format '%w %h' " + ShellQuoted(Scratch.File("kept.jpg"))), "64 48");
  // Mean absolute error over the channels, on a scale of 0 to 1.
  const std::string Difference = RunReferenceTool("compare -metric MAE " + ShellQuoted(Scratch.File("thumbnail.ppm")) +
                                                  " " + ShellQuoted(Scratch.File("kept.jpg")) + " null: 2>&1 || true");
  const std::size_t Open = Difference.find('(');
  ASSERT_NE(Open, std::string::npos) << Difference;
  EXPECT_LT(std::stod(Difference.substr(Open + 1)), 0.02) << Difference;
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ciffbuilder.h"
#include "codecprogress.h"
#include "formatregistry.h"
#include "formatregistryscope.h"
#include "hostilefiles.h"
#include "hostileraw.h"
#include "iebitmap.h"
#include "iedefs.h"
#include "ielimits.h"
#include "ieraw.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "jpegfiltfixtures.h"
#include "rawphotos.h"
#include "testtempdir.h"
#include "tiffbuilder.h"

namespace {

using ciffbuilder::CanonCamera;
using ciffbuilder::CiffFile;
using ciffbuilder::TBytes;
using ciffbuilder::TCiffRecord;
using ciffbuilder::Text;

constexpr std::uint16_t JpegRecord = 0x2007;
constexpr std::uint16_t ThumbnailRecord = 0x2008;

struct TRawRead {
  bool Aborting = false;
  std::vector<std::int32_t> Progress;
};

TRawRead ReadRawFile(const TBytes& File, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TRawRead Read;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  Progress.OnProgress = [&Read](TObject*, std::int32_t Percent) { Read.Progress.push_back(Percent); };
  ReadCameraRawStream(Stream, Bitmap, Params, ParamsOnly, Progress);
  Read.Aborting = Aborting;
  return Read;
}

// A Canon heap file of a 64 x 48 sensor, with texts, the picture's
// dimensions and a record kept as the maker note; Extra follow, past the
// first 150 bytes, where format detection looks for a JPEG.
TBytes CanonHeapFile(std::vector<TCiffRecord> Extra = {}) {
  TBytes Dimensions;
  AppendLE32(Dimensions, 64);
  AppendLE32(Dimensions, 48);
  std::vector<TCiffRecord> Records = {
      CanonCamera("Canon PowerShot G1", 64, 48),
      {0x0805, Text(std::string("A description") + std::string(150, '\0')), {}},
      {0x080B, Text(std::string("Firmware 1.0") + '\0'), {}},
      {0x1810, Dimensions, {}},
      {0x102A, {1, 0, 2, 0, 3, 0, 4, 0}, {}},
  };
  Records.insert(Records.end(), Extra.begin(), Extra.end());
  return CiffFile(Records);
}

TEST(CameraRawReader, AParametersReadNamesTheCameraAndTheDevelopedSizeAndLeavesTheBitmap) {
  TIOParamsVals Params(nullptr);
  Params.SetDpiX(300);
  // As a read of a picture with alpha leaves them.
  Params.BitsPerSample = 16;
  Params.SamplesPerPixel = 4;
  TIEBitmap Bitmap(5, 4, ie24RGB);
  Bitmap.FillAll(77);
  const TRawRead Read = ReadRawFile(CanonHeapFile(), Bitmap, Params, true);
  EXPECT_FALSE(Read.Aborting);
  EXPECT_EQ(Params.CameraRawCameraName, "Canon PowerShot G1");
  EXPECT_EQ(Params.Width, 62);
  EXPECT_EQ(Params.Height, 46);
  EXPECT_EQ(Params.OriginalWidth, 62);
  EXPECT_EQ(Params.OriginalHeight, 46);
  EXPECT_EQ(Params.DpiX(), IEDefaultDpiX);
  EXPECT_EQ(Params.DpiY(), IEDefaultDpiY);
  // The developed picture's samples, whatever the parameters held.
  EXPECT_EQ(Params.BitsPerSample, 8);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
  EXPECT_EQ(Read.Progress, std::vector<std::int32_t>{100});
  EXPECT_EQ(Bitmap.GetWidth(), 5);
  EXPECT_EQ(Bitmap.GetHeight(), 4);
  EXPECT_EQ(Bitmap.GetRow(3)[14], 77);
  Params.NativePixelFormat = true;
  EXPECT_FALSE(ReadRawFile(CanonHeapFile(), Bitmap, Params, true).Aborting);
  EXPECT_EQ(Params.BitsPerSample, 16);
}

TEST(CameraRawReader, HeapRecordsBecomeExifFieldsAndMakerNote) {
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  ReadRawFile(CanonHeapFile({{0x102D, {9, 0}, {}}}), Bitmap, Params, true);
  EXPECT_EQ(Params.ExifMake, "Canon");
  EXPECT_EQ(Params.ExifModel, "Canon PowerShot G1");
  EXPECT_EQ(Params.ExifImageDescription, "A description");
  EXPECT_EQ(Params.ExifSoftware, "Firmware 1.0");
  EXPECT_EQ(Params.ExifPixelXDimension, 64);
  EXPECT_EQ(Params.ExifPixelYDimension, 48);
  // Each record counts its length in bytes as that many 16-bit values, which
  // run on past the record into what follows it.
  const std::vector<TTiffTagEntry>& Entries = Params.ExifMakerNote.Context().Entries;
  ASSERT_EQ(Entries.size(), 2u);
  EXPECT_EQ(Entries[0].Tag, 4);
  EXPECT_EQ(Entries[0].Type, 3);
  EXPECT_EQ(Entries[0].Count, 8u);
  EXPECT_EQ(Entries[0].ValueOffset, 26u);
  EXPECT_EQ(Entries[1].Tag, 1);
  EXPECT_EQ(Entries[1].Count, 2u);
  EXPECT_EQ(Entries[1].ValueOffset, 42u);
  const std::uint8_t* Data = Params.ExifMakerNote.DataBytes();
  EXPECT_EQ(TBytes(Data + 26, Data + 36), (TBytes{1, 0, 2, 0, 3, 0, 4, 0, 9, 0}));
  EXPECT_EQ(TBytes(Data + 42, Data + 44), (TBytes{9, 0}));
  EXPECT_EQ(Params.ExifMakerNote.DataSize(), 46);
}

// The heap file with two embedded JPEGs, of the sizes given, in that order.
TBytes CanonHeapFileWithJpegs(std::int32_t FirstSide, std::int32_t SecondSide) {
  return CanonHeapFile({{JpegRecord, jpegfixtures::GradientJpeg(FirstSide, FirstSide * 3 / 4), {}},
                        {ThumbnailRecord, jpegfixtures::GradientJpeg(SecondSide, SecondSide * 3 / 4), {}}});
}

std::uint64_t DecodedJpegHash(std::int32_t Side) {
  TIEBitmap Decoded;
  TIOParamsVals Params(nullptr);
  jpegfixtures::ReadJpeg(jpegfixtures::GradientJpeg(Side, Side * 3 / 4), Decoded, Params);
  return jpegfixtures::RowsHash(Decoded);
}

TEST(CameraRawReader, TheEmbeddedPreviewOfAHeapFileIsItsSmallerJpeg) {
  for (const auto& [First, Second] : {std::pair{64, 32}, std::pair{32, 64}}) {
    SCOPED_TRACE(std::to_string(First) + " then " + std::to_string(Second));
    TIOParamsVals Params(nullptr);
    Params.SetLoadRawPreview(true);
    TIEBitmap Bitmap;
    const TRawRead Read = ReadRawFile(CanonHeapFileWithJpegs(First, Second), Bitmap, Params, false);
    EXPECT_FALSE(Read.Aborting);
    ASSERT_EQ(Bitmap.GetWidth(), 32);
    ASSERT_EQ(Bitmap.GetHeight(), 24);
    EXPECT_EQ(jpegfixtures::RowsHash(Bitmap), DecodedJpegHash(32));
    EXPECT_TRUE(Params.CameraRawLoadPreview());
    // The parameters describe the camera's picture all the same.
    EXPECT_EQ(Params.Width, 62);
    EXPECT_EQ(Params.CameraRawCameraName, "Canon PowerShot G1");
  }
}

TEST(CameraRawReader, ASignatureTestOfAJpegIsFalseAndLeavesTheStreamWhereItWas) {
  const TBytes Jpeg = jpegfixtures::GradientJpeg(16, 16);
  const TBytes Heap = CanonHeapFile();
  for (const auto& [File, Expected] : {std::pair{Jpeg, false}, std::pair{Heap, true}}) {
    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    Stream.SetPosition(5);
    EXPECT_EQ(IsCameraRawStream(Stream), Expected);
    EXPECT_EQ(Stream.Position(), 5);
  }
}

// Kodak's TIFF of a DC40 or DC50, with sensor data after it.
TBytes KodakDcTiff(const std::string& Make, const std::string& Model) {
  TTiffBuilder Tiff;
  Tiff.Ascii(0, 271, Make);
  Tiff.Ascii(0, 272, Model);
  TBytes File = Tiff.Build();
  File.resize(20000 + 512 * 768, 0x5A);
  return File;
}

// The decoder tables of these cameras are the maker's and not known here:
// their files are recognised, described, and refused when read.
TEST(CameraRawReader, CamerasWithoutKnownDecoderTablesAreDescribedAndRefused) {
  const struct {
    const char* Name;
    TBytes File;
    const char* Camera;
  } Cases[] = {
      {"Canon heap file", CanonHeapFile(), "Canon PowerShot G1"},
      // A Make that begins with "KODAK" would cut the Model to 16 characters.
      {"Kodak DC40", KodakDcTiff("Eastman Kodak Company", "Digital Camera 40"), "Kodak DC40"},
      {"Kodak DC50", KodakDcTiff("KODAK", "KODAK DC50 ZOOM"), "KODAK DC50"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TIOParamsVals Params(nullptr);
    TIEBitmap Bitmap(5, 4, ie24RGB);
    EXPECT_FALSE(ReadRawFile(Case.File, Bitmap, Params, true).Aborting);
    EXPECT_EQ(Params.CameraRawCameraName, Case.Camera);
    ResetIELargestAdmittedBytes();
    EXPECT_TRUE(ReadRawFile(Case.File, Bitmap, Params, false).Aborting);
    EXPECT_EQ(Bitmap.GetWidth(), 5);
    // Refused before a sensor image was asked for.
    EXPECT_EQ(IELargestAdmittedBytes(), 0);
  }
}

// A Nikon's TIFF: the names, resolution and EXIF date in the first IFD, and
// a sub-IFD of compressed sensor data of the size given.
TBytes NikonTiff(std::uint32_t RawWidth, std::uint32_t RawHeight) {
  TTiffBuilder Tiff;
  Tiff.Ascii(0, 271, "NIKON CORPORATION");
  Tiff.Ascii(0, 272, "NIKON D70");
  Tiff.Rational(0, 282, 72, 1);
  Tiff.Rational(0, 283, 36, 1);
  Tiff.Short(0, 296, 3);
  const int Exif = Tiff.NewIfd();
  Tiff.Ascii(Exif, 36867, "2004:05:06 07:08:09");
  Tiff.IfdPointer(0, 34665, Exif);
  if (RawWidth != 0) {
    const int Raw = Tiff.NewIfd();
    Tiff.Long(Raw, 256, RawWidth);
    Tiff.Long(Raw, 257, RawHeight);
    Tiff.Short(Raw, 259, 34713);
    Tiff.Long(Raw, 273, 8);
    Tiff.SubIfd(0, Raw);
  }
  return Tiff.Build();
}

TEST(CameraRawReader, TheExifOfATiffBasedFileIsRead) {
  // A recognised file takes the library's resolution.
  TIOParamsVals Recognised(nullptr);
  TIEBitmap Bitmap;
  EXPECT_FALSE(ReadRawFile(NikonTiff(3040, 2014), Bitmap, Recognised, true).Aborting);
  EXPECT_EQ(Recognised.ExifDateTimeOriginal, "2004:05:06 07:08:09");
  EXPECT_EQ(Recognised.CameraRawCameraName, "NIKON D70");
  EXPECT_EQ(Recognised.Width, 3038);
  EXPECT_EQ(Recognised.DpiX(), IEDefaultDpiX);
  // Without sensor data the file is none of a camera's, and keeps the EXIF
  // resolution, here in dots per centimetre.
  TIOParamsVals Unrecognised(nullptr);
  EXPECT_TRUE(ReadRawFile(NikonTiff(0, 0), Bitmap, Unrecognised, true).Aborting);
  EXPECT_EQ(Unrecognised.ExifDateTimeOriginal, "2004:05:06 07:08:09");
  EXPECT_EQ(Unrecognised.DpiX(), 182);
  EXPECT_EQ(Unrecognised.DpiY(), 91);
  EXPECT_EQ(Unrecognised.Width, 0);
}

constexpr std::int32_t CanonWidth = 64;
constexpr std::int32_t CanonHeight = 48;

// A Canon EOS TIFF of a 64 x 48 sensor whose stream is Data and, when
// given, a JPEG thumbnail in a second IFD.
TBytes CanonTiff(const TBytes& Data, const TBytes& Thumbnail = {}) {
  return rawphotos::CanonRawTiff(Data, CanonWidth, CanonHeight, Thumbnail);
}

TBytes BrightSensorData() { return rawphotos::RisingSensorData(CanonWidth, CanonHeight); }

// A 32 x 24 JPEG of grey levels rising from 0 to Brightest across.
TBytes GreyRampJpeg(std::int32_t Brightest) {
  TIEBitmap Ramp(32, 24, ie24RGB);
  for (std::int32_t Y = 0; Y < 24; ++Y) {
    std::uint8_t* Row = Ramp.GetRow(Y);
    for (std::int32_t X = 0; X < 32 * 3; ++X) Row[X] = static_cast<std::uint8_t>(X / 3 * Brightest / 31);
  }
  TIOParamsVals Params(nullptr);
  return jpegfixtures::WriteJpeg(Ramp, Params);
}

double MeanLevel(TIEBitmap& Bitmap) {
  double Sum = 0;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Bitmap.GetWidth() * 3; ++X) Sum += Row[X];
  }
  return Sum / (3.0 * Bitmap.GetWidth() * Bitmap.GetHeight());
}

TEST(CameraRawReader, APreviewRequestOnAFileWithoutOneDecodesTheSensorData) {
  for (const bool WithThumbnail : {false, true}) {
    SCOPED_TRACE(WithThumbnail ? "with a thumbnail" : "without one");
    TIOParamsVals Params(nullptr);
    Params.SetLoadRawPreview(true);
    TIEBitmap Bitmap;
    const TRawRead Read =
        ReadRawFile(CanonTiff(BrightSensorData(), WithThumbnail ? GreyRampJpeg(80) : TBytes{}), Bitmap, Params, false);
    EXPECT_FALSE(Read.Aborting);
    EXPECT_EQ(Bitmap.GetWidth(), WithThumbnail ? 32 : CanonWidth - 2);
    EXPECT_EQ(Bitmap.GetHeight(), WithThumbnail ? 24 : CanonHeight - 2);
  }
}

TEST(CameraRawReader, MatchingThePreviewGivesThePictureThePreviewsLevels) {
  const TBytes File = CanonTiff(BrightSensorData(), GreyRampJpeg(80));
  TIEBitmap Developed;
  TIOParamsVals Params(nullptr);
  const TRawRead Read = ReadRawFile(File, Developed, Params, false);
  EXPECT_FALSE(Read.Aborting);
  EXPECT_EQ(Read.Progress.back(), 100);
  EXPECT_GT(MeanLevel(Developed), 100.0);
  TIEBitmap Matched;
  Params.CameraRawMatchPreview = true;
  EXPECT_FALSE(ReadRawFile(File, Matched, Params, false).Aborting);
  ASSERT_EQ(Matched.GetWidth(), CanonWidth - 2);
  // The ramp's levels average 40.
  EXPECT_NEAR(MeanLevel(Matched), 40.0, 4.0);
}

TEST(CameraRawReader, TheStagesReportTheirProgressInOrder) {
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  const TRawRead Read = ReadRawFile(CanonTiff(BrightSensorData()), Bitmap, Params, false);
  const std::vector<std::int32_t> Stages(Read.Progress.end() - 4, Read.Progress.end());
  EXPECT_EQ(Stages, (std::vector<std::int32_t>{70, 85, 90, 100}));
  EXPECT_TRUE(std::is_sorted(Read.Progress.begin(), Read.Progress.end()));
  EXPECT_EQ(Params.BitsPerSample, 8);
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  Params.NativePixelFormat = true;
  ReadRawFile(CanonTiff(BrightSensorData()), Bitmap, Params, false);
  EXPECT_EQ(Params.BitsPerSample, 16);
  EXPECT_EQ(Bitmap.GetPixelFormat(), ieRGB48);
}

// A lossless-JPEG style stream whose one code of both trees says that a
// difference of Length bits follows.
TBytes LosslessStreamOfLength(std::uint8_t Length) {
  TBytes HuffmanTable(16, 0);
  HuffmanTable[0] = 1;
  HuffmanTable.push_back(Length);
  TBytes Stream = {0xFF, 0xD8, 0xFF, 0xC4, 0, static_cast<std::uint8_t>(2 + 2 * 17 + 2)};
  for (std::uint8_t Table : {0, 1}) {
    Stream.push_back(Table);
    Stream.insert(Stream.end(), HuffmanTable.begin(), HuffmanTable.end());
  }
  Stream.insert(Stream.end(), {0xFF, 0xC3, 0, 8, 12, 0, CanonHeight, 0, CanonWidth / 2, 2});
  Stream.insert(Stream.end(), {0xFF, 0xDA, 0, 2});
  Stream.resize(Stream.size() + 4096, 0);
  return Stream;
}

// A heap file whose only record is a sub-heap that is the heap itself.
TBytes SelfReferencingHeapFile() {
  TBytes File = CiffFile({});
  File.resize(26);
  AppendLE16(File, 1);
  AppendLE16(File, 0x300A);
  AppendLE32(File, 16);
  AppendLE32(File, 0);
  AppendLE32(File, 0);
  return File;
}

// Heaps Depth deep, each of whose 256 records is the one heap below it.
TBytes FanOutHeapFile(int Depth) {
  std::vector<TCiffRecord> Records;
  for (int Level = 0; Level < Depth; ++Level) {
    const TBytes Below = ciffbuilder::CiffHeap(Records);
    TBytes Heap = Below;
    const auto TableOffset = static_cast<std::uint32_t>(Heap.size());
    AppendLE16(Heap, 256);
    for (int Record = 0; Record < 256; ++Record) {
      AppendLE16(Heap, 0x300A);
      AppendLE32(Heap, static_cast<std::uint32_t>(Below.size()));
      AppendLE32(Heap, 0);
    }
    AppendLE32(Heap, TableOffset);
    Records = {{0x300A, {}, {}}};
    Records.front().Data = Heap;
  }
  TBytes File = CiffFile({});
  File.resize(26);
  File.insert(File.end(), Records.front().Data.begin(), Records.front().Data.end());
  return File;
}

// A TIFF whose first directory names 16 sub-IFDs that are all one directory
// of 65535 entries: a million entries for identification to read, each a
// record of its own.
TBytes ManyEntriesTiff() {
  constexpr std::uint32_t SubIfds = 16;
  constexpr std::uint32_t SubIfdTable = 26;
  constexpr std::uint32_t SubIfd = SubIfdTable + 4 * SubIfds;
  TBytes File = Text("II*");
  File.push_back(0);
  AppendLE32(File, 8);
  AppendLE16(File, 1);
  AppendLE16(File, 330);
  AppendLE16(File, 4);
  AppendLE32(File, SubIfds);
  AppendLE32(File, SubIfdTable);
  AppendLE32(File, 0);
  for (std::uint32_t Index = 0; Index < SubIfds; ++Index) AppendLE32(File, SubIfd);
  AppendLE16(File, 65535);
  File.resize(File.size() + 65535 * 12 + 4, 0);
  return File;
}

TBytes RandomBytes(std::size_t Count, TBytes Head = {}) {
  std::mt19937 Random(20261214);
  while (Head.size() < Count) Head.push_back(static_cast<std::uint8_t>(Random()));
  return Head;
}

TEST(CameraRawReader, HostileFilesFailAtOnceWithinTheLimits) {
  constexpr std::int64_t MostBytes = 100 << 20;
  TBytes TiffHead = Text("II*");
  TiffHead.push_back(0);
  TBytes HeapHead = CiffFile({});
  HeapHead.resize(26);
  const struct {
    const char* Name;
    TBytes File;
  } Cases[] = {
      {"sensor data cut short", hostileraw::LeafTiff(6000, 4000, 4096)},
      {"a sensor as large as the limits", NikonTiff(16384, 16384)},
      {"a sensor beyond the limits", NikonTiff(0x7FFFFFFF, 0x7FFFFFFF)},
      {"a heap that holds itself", SelfReferencingHeapFile()},
      {"heaps whose records all hold the heap below", FanOutHeapFile(4)},
      {"difference lengths beyond 16 bits", CanonTiff(LosslessStreamOfLength(200))},
      {"a million directory entries", ManyEntriesTiff()},
      {"random bytes", RandomBytes(65536)},
      {"random bytes after a TIFF header", RandomBytes(65536, TiffHead)},
      {"random bytes after a heap header", RandomBytes(65536, HeapHead)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TImagingIO IO(nullptr);
    TIEMemStream Stream(Case.File.data(), static_cast<std::int64_t>(Case.File.size()));
    ResetIELargestAdmittedBytes();
    const auto Start = std::chrono::steady_clock::now();
    IO.LoadRawStream(Stream);
    const auto Took = std::chrono::steady_clock::now() - Start;
    EXPECT_TRUE(IO.Aborting());
    EXPECT_LT(IELargestAdmittedBytes(), MostBytes);
    // Each fails in milliseconds. The ceiling is far above that, so that a
    // busy machine under a sanitizer or an emulator never trips it, and far
    // below what decoding one of these in full takes (tens of seconds).
    EXPECT_LT(Took, std::chrono::seconds(10));
  }
}

// The check without development answers as a load ends: yes for a whole
// photo (at half size too), no for each way a load fails.
TEST(CameraRawReader, TheSensorDataCheckAgreesWithALoad) {
  const TBytes Whole = BrightSensorData();
  const struct {
    const char* Name;
    TBytes File;
    bool HalfSize;
    bool Loads;
  } Cases[] = {
      {"a whole photo", CanonTiff(Whole), false, true},
      {"a whole photo at half size", CanonTiff(Whole), true, true},
      {"sensor data cut short", CanonTiff(TBytes(Whole.begin(), Whole.begin() + 10)), false, false},
      {"a camera without known decoder tables", CanonHeapFile(), false, false},
      {"a sensor as large as the limits", NikonTiff(16384, 16384), false, false},
      {"difference lengths beyond 16 bits", CanonTiff(LosslessStreamOfLength(200)), false, false},
      {"random bytes", RandomBytes(65536), false, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TIOParamsVals Params(nullptr);
    Params.CameraRawHalfSize = Case.HalfSize;
    TIEBitmap Bitmap;
    EXPECT_EQ(!ReadRawFile(Case.File, Bitmap, Params, false).Aborting, Case.Loads);
    TIEMemStream Stream(Case.File.data(), static_cast<std::int64_t>(Case.File.size()));
    EXPECT_EQ(CameraRawSensorDataDecode(Stream, Params), Case.Loads);
  }
}

TEST(CameraRawReader, TheIOComponentLoadsAndDescribesRawFilesByExtensionAndByContent) {
  TTestTempDir Directory;
  const TBytes File = CanonHeapFileWithJpegs(64, 32);
  const std::wstring Path = Directory.File("photo.crw", hostilefiles::AsString(File));
  TImagingIO IO(nullptr);
  bool FinishedAborting = true;
  IO.OnFinishWork = [&](TObject*) { FinishedAborting = IO.Aborting(); };
  IO.Params().SetLoadRawPreview(true);
  IO.LoadImageFile(Path);
  EXPECT_FALSE(FinishedAborting);
  EXPECT_EQ(IO.Params().FileType, ioRAW);
  EXPECT_EQ(IO.Params().FileName, Path);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 32);

  IO.WorkingBitmap()->ReleasePixels(true);
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  IO.LoadImageStream(Stream);
  EXPECT_FALSE(FinishedAborting);
  EXPECT_EQ(IO.Params().FileType, ioRAW);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 32);

  TImagingIO Describer(nullptr);
  Describer.ReadFileParams(Path);
  EXPECT_EQ(Describer.Params().FileType, ioRAW);
  EXPECT_EQ(Describer.Params().CameraRawCameraName, "Canon PowerShot G1");
  Stream.SetPosition(0);
  Describer.Params().CameraRawCameraName.clear();
  Describer.ReadStreamParams(Stream);
  EXPECT_EQ(Describer.Params().FileType, ioRAW);
  EXPECT_EQ(Describer.Params().CameraRawCameraName, "Canon PowerShot G1");

  // A heap file whose first record is the camera's JPEG is camera raw all the same.
  const TBytes JpegFirst =
      CiffFile({{JpegRecord, jpegfixtures::GradientJpeg(64, 48), {}}, CanonCamera("Canon PowerShot G1", 64, 48)});
  Describer.ReadFileParams(Directory.File("jpegfirst.crw", hostilefiles::AsString(JpegFirst)));
  EXPECT_EQ(Describer.Params().FileType, ioRAW);

  // A file of the extension that no camera made fails, and says so when it finishes.
  IO.LoadImageFile(Directory.File("other.crw", "not a camera's file"));
  EXPECT_TRUE(FinishedAborting);
}

TEST(CameraRawReader, TheRawExtensionGoesToAPluginFormatThatTookIt) {
  TFormatRegistryScope Registry;
  const TBytes File = CanonHeapFileWithJpegs(64, 32);
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  // With no row of the extension at all, the built-in reader keeps it.
  UnregisterFormat(ioRAW);
  TImagingIO IO(nullptr);
  IO.Params().SetLoadRawPreview(true);
  IO.LoadRawStream(Stream);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 32);

  static bool PluginRead = false;
  auto Row = std::make_unique<TIEFileFormatInfo>();
  Row->FileType = 1001;
  Row->Extensions = L"RAW";
  Row->ReadHook = [](TStream&, TIEBitmap&, TIOParamsVals&, TCodecProgress&, bool) { PluginRead = true; };
  RegisterFormatInfo(std::move(Row));
  Stream.SetPosition(0);
  IO.LoadRawStream(Stream);
  EXPECT_TRUE(PluginRead);
}

}  // namespace

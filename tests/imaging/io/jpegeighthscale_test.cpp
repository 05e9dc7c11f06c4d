#include "jpegeighthscale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "ioparams.h"
#include "jpegbridge.h"
#include "jpegfilt.h"
#include "jpegscanbytes.h"
#include "memorystream.h"
#include "stream.h"
#include "testdata.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

void CountWarning(j_common_ptr Info, int Level) {
  if (Level == -1) ++Info->err->num_warnings;
}

// A decompressor set to an eighth of the size, as the reader sets it: started
// for the library or for the decoder of a one-scan image, its output size
// computed for the decoder of a progressive image, which runs before the
// library starts.
class TEighthScaleStart {
 public:
  TEighthScaleStart(const TBytes& File, bool ForLibrary)
      : FStream(File.data(), static_cast<std::int64_t>(File.size())) {
    JpegInitErrorMgr(Common(&FInfo), FErrors);
    FErrors.Pub.emit_message = CountWarning;
    try {
      JpegCreateDecompress(&FInfo);
      JpegSetStreamSource(&FInfo, FStream, nullptr);
      JpegReadHeader(&FInfo, true);
      if (FInfo.jpeg_color_space == JCS_YCbCr || FInfo.jpeg_color_space == JCS_RGB) FInfo.out_color_space = JCS_EXT_BGR;
      FInfo.scale_num = 1;
      FInfo.scale_denom = 8;
      // The library reads a progressive image's scans as it starts.
      FHeaderWarnings = FErrors.Pub.num_warnings;
      if (ForLibrary || !FInfo.progressive_mode) {
        JpegStartDecompress(&FInfo);
        if (!FInfo.progressive_mode) FHeaderWarnings = FErrors.Pub.num_warnings;
      } else {
        j_decompress_ptr const Info = &FInfo;
        JpegGuarded(Common(Info), [Info] { jpeg_calc_output_dimensions(Info); });
      }
      FStarted = true;
    } catch (const EIEJpegException&) {
    }
  }
  ~TEighthScaleStart() {
    jpeg_destroy_decompress(&FInfo);
    JpegFreeStreamSource(&FInfo);
  }
  TEighthScaleStart(const TEighthScaleStart&) = delete;
  TEighthScaleStart& operator=(const TEighthScaleStart&) = delete;

  bool Started() const { return FStarted; }
  j_decompress_ptr Info() { return &FInfo; }
  TStream& Stream() { return FStream; }
  // Warnings of the scan and what follows it, after those of the headers.
  long ScanWarnings() const { return FErrors.Pub.num_warnings - FHeaderWarnings; }

 private:
  TIEMemStream FStream;
  jpeg_decompress_struct FInfo{};
  TJpegErrorMgr FErrors{};
  bool FStarted = false;
  long FHeaderWarnings = 0;
};

struct TLibraryDecode {
  TBytes Pixels;
  bool Clean = false;  // every row, no warning of the scan, no error
  long Warnings = 0;
};

TLibraryDecode DecodeWithLibrary(const TBytes& File) {
  TLibraryDecode Result;
  TEighthScaleStart Start(File, true);
  if (!Start.Started()) return Result;
  j_decompress_ptr const Info = Start.Info();
  const std::size_t RowLength = static_cast<std::size_t>(Info->output_width) * Info->output_components;
  Result.Pixels.resize(RowLength * Info->output_height);
  try {
    while (Info->output_scanline < Info->output_height) {
      JSAMPROW Row = Result.Pixels.data() + Info->output_scanline * RowLength;
      if (JpegReadScanlines(Info, &Row, 1) != 1) return Result;
    }
    JpegFinishDecompress(Info);
  } catch (const EIEJpegException&) {
    return Result;
  }
  Result.Warnings = Start.ScanWarnings();
  Result.Clean = Result.Warnings == 0;
  return Result;
}

struct TOwnDecode {
  TJpegEighthScaleOutcome Outcome = jeoDeclined;
  TBytes Pixels;
};

TOwnDecode DecodeOwn(const TBytes& File) {
  TOwnDecode Result;
  TEighthScaleStart Start(File, false);
  if (!Start.Started()) return Result;
  const jpeg_source_mgr& Source = *Start.Info()->src;
  TJpegScanBytes Bytes(Source.next_input_byte, Source.bytes_in_buffer, &Start.Stream());
  const TIEAbortFlag Aborting = false;
  Result.Outcome = Start.Info()->progressive_mode
                       ? DecodeProgressiveJpegAtEighthScale(Start.Info(), Bytes, Result.Pixels, Aborting)
                       : DecodeJpegAtEighthScale(Start.Info(), Bytes, Result.Pixels, Aborting);
  return Result;
}

// Whatever this decoder decodes, the library decodes alike and, unless
// Damaged, without a warning; answers whether it decoded the file.
bool DecodesAsTheLibrary(const TBytes& File, bool Damaged = false) {
  const TOwnDecode Own = DecodeOwn(File);
  if (Own.Outcome != jeoDecoded) return false;
  const TLibraryDecode Library = DecodeWithLibrary(File);
  if (!Damaged) EXPECT_TRUE(Library.Clean) << "the library warned of a scan this decoder took";
  EXPECT_EQ(Own.Pixels.size(), Library.Pixels.size());
  if (Own.Pixels != Library.Pixels) {
    std::size_t First = 0;
    while (First < Own.Pixels.size() && First < Library.Pixels.size() && Own.Pixels[First] == Library.Pixels[First])
      ++First;
    ADD_FAILURE() << "the pixels differ from byte " << First;
  }
  return true;
}

// Encodes Width x Height samples that Sample gives, through the library.
struct TEncoding {
  std::int32_t Width = 64;
  std::int32_t Height = 48;
  int Components = 3;
  int LumaAcross = 2;  // the first component's sampling factors
  int LumaDown = 1;
  int Quality = 90;
  unsigned RestartMcus = 0;
  bool Progressive = false;
  // A progression of scans of one's own in place of the library's.
  std::vector<jpeg_scan_info> Script{};
};

template <typename TSample>
TBytes Encode(const TEncoding& Encoding, TSample Sample) {
  TMemoryStream Out;
  jpeg_compress_struct Info{};
  TJpegErrorMgr Errors{};
  JpegInitErrorMgr(Common(&Info), Errors);
  JpegGuarded(Common(&Info), [&Info] { jpeg_CreateCompress(&Info, JPEG_LIB_VERSION, sizeof Info); });
  JpegSetStreamDest(&Info, Out, nullptr);
  Info.image_width = static_cast<JDIMENSION>(Encoding.Width);
  Info.image_height = static_cast<JDIMENSION>(Encoding.Height);
  Info.input_components = Encoding.Components;
  Info.in_color_space = Encoding.Components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
  const TEncoding* const Given = &Encoding;
  JpegGuarded(Common(&Info), [&Info, Given] {
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, Given->Quality, TRUE);
    Info.comp_info[0].h_samp_factor = Given->LumaAcross;
    Info.comp_info[0].v_samp_factor = Given->LumaDown;
    Info.restart_interval = Given->RestartMcus;
    if (Given->Progressive) jpeg_simple_progression(&Info);
    if (!Given->Script.empty()) {
      Info.scan_info = Given->Script.data();
      Info.num_scans = static_cast<int>(Given->Script.size());
    }
    jpeg_start_compress(&Info, TRUE);
  });
  std::vector<JSAMPLE> Row(static_cast<std::size_t>(Encoding.Width * Encoding.Components));
  for (std::int32_t Y = 0; Y < Encoding.Height; ++Y) {
    for (std::int32_t X = 0; X < Encoding.Width; ++X)
      for (int Channel = 0; Channel < Encoding.Components; ++Channel)
        Row[static_cast<std::size_t>(X * Encoding.Components + Channel)] = Sample(X, Y, Channel);
    JSAMPROW Rows[1] = {Row.data()};
    JpegGuarded(Common(&Info), [&Info, &Rows] { jpeg_write_scanlines(&Info, Rows, 1); });
  }
  JpegGuarded(Common(&Info), [&Info] { jpeg_finish_compress(&Info); });
  jpeg_destroy_compress(&Info);
  JpegFreeStreamDest(&Info);
  TBytes Bytes(static_cast<std::size_t>(Out.Size()));
  Out.Seek(0, TSeekOrigin::soBeginning);
  Out.ReadBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  return Bytes;
}

// Smooth shapes under noise of Grain's strength, different in each channel.
TBytes Photo(const TEncoding& Encoding, int Grain) {
  return Encode(Encoding, [Grain](std::int32_t X, std::int32_t Y, int Channel) {
    std::uint32_t Noise = static_cast<std::uint32_t>(X) * 73856093U ^ static_cast<std::uint32_t>(Y) * 19349663U ^
                          static_cast<std::uint32_t>(Channel) * 83492791U;
    Noise = (Noise ^ (Noise >> 13)) * 0x5bd1e995U;
    const int Shape = (X * (3 + Channel) + Y * (5 - Channel) + ((X / 7) * (Y / 5) % 40)) & 255;
    const int Value = Shape + static_cast<int>(Noise >> 24) % (2 * Grain + 1) - Grain;
    return static_cast<JSAMPLE>(std::clamp(Value, 0, 255));
  });
}

std::size_t ScanStart(const TBytes& File) {
  for (std::size_t Index = 2; Index + 3 < File.size(); ++Index) {
    if (File[Index] == 0xFF && File[Index + 1] == 0xDA) return Index + 2 + (File[Index + 2] << 8 | File[Index + 3]);
  }
  return File.size();
}

TEST(JpegEighthScale, DecodesEverySamplingSizeAndIntervalAsTheLibrary) {
  const TEncoding Cases[] = {
      {.LumaAcross = 2, .LumaDown = 1},
      {.LumaAcross = 2, .LumaDown = 2},
      {.LumaAcross = 1, .LumaDown = 1},
      {.LumaAcross = 1, .LumaDown = 2},
      {.LumaAcross = 4, .LumaDown = 1},
      {.LumaAcross = 4, .LumaDown = 2},
      {.Width = 1, .Height = 1, .LumaAcross = 2, .LumaDown = 2},
      {.Width = 9, .Height = 17, .LumaAcross = 2, .LumaDown = 2, .RestartMcus = 1},
      {.Width = 333, .Height = 41, .LumaAcross = 2, .LumaDown = 1, .RestartMcus = 5},
      {.Width = 100, .Height = 75, .LumaAcross = 2, .LumaDown = 2, .Quality = 100, .RestartMcus = 7},
      {.Width = 257, .Height = 130, .Components = 1, .LumaAcross = 1, .LumaDown = 1},
      // Chroma decoded two by two from every coefficient, many of them large.
      {.Width = 640, .Height = 480, .LumaAcross = 2, .LumaDown = 2, .Quality = 100},
      {.Width = 31, .Height = 300, .Components = 1, .LumaAcross = 1, .LumaDown = 1, .Quality = 100, .RestartMcus = 3},
      {.Width = 203, .Height = 97, .LumaAcross = 2, .LumaDown = 2, .Quality = 100, .RestartMcus = 2},
  };
  // One scan, or the library's progression: successive approximation of
  // every band, the chroma AC bands refined in one scan each.
  for (const bool Progressive : {false, true}) {
    for (TEncoding Case : Cases) {
      Case.Progressive = Progressive;
      for (const int Grain : {4, 120}) {
        SCOPED_TRACE(std::to_string(Case.Width) + "x" + std::to_string(Case.Height) + " " +
                     std::to_string(Case.Components) + " components " + std::to_string(Case.LumaAcross) + "x" +
                     std::to_string(Case.LumaDown) + " q" + std::to_string(Case.Quality) + " restart " +
                     std::to_string(Case.RestartMcus) + " grain " + std::to_string(Grain) +
                     (Progressive ? " progressive" : ""));
        EXPECT_TRUE(DecodesAsTheLibrary(Photo(Case, Grain)));
      }
    }
  }
}

// Flat blocks at quality 100 keep their samples, so the eighth-size image
// holds every pair of Cb and Cr under changing Y: the whole colour conversion.
TEST(JpegEighthScale, ConvertsEveryColourAsTheLibrary) {
  const TEncoding Encoding{.Width = 256 * 8, .Height = 256 * 8, .LumaAcross = 1, .LumaDown = 1, .Quality = 100};
  const TBytes File = Encode(Encoding, [](std::int32_t X, std::int32_t Y, int Channel) {
    const int Cb = X / 8;
    const int Cr = Y / 8;
    return static_cast<JSAMPLE>(Channel == 0 ? (Cb * 5 + Cr * 3) & 255 : Channel == 1 ? Cb : Cr);
  });
  EXPECT_TRUE(DecodesAsTheLibrary(File));
}

TEST(JpegEighthScale, DecodesPublicTestImagesAsTheLibrary) {
  int Decoded = 0;
  for (const char* Set : {"jpeg-testimages", "exiftool-images", "pillow-images"}) {
    for (const auto& Entry : std::filesystem::directory_iterator(TestDataPath(Set, ""))) {
      if (Entry.path().extension() != ".jpg") continue;
      SCOPED_TRACE(Entry.path().string());
      TFileStream In(Entry.path().wstring(), fmOpenRead | fmShareDenyWrite);
      TBytes File(static_cast<std::size_t>(In.Size()));
      if (!File.empty()) In.ReadBuffer(File.data(), static_cast<std::int32_t>(File.size()));
      if (DecodesAsTheLibrary(File)) ++Decoded;
    }
  }
  // Most of these are sequential camera and test photos.
  EXPECT_GE(Decoded, 40);
}

// Damage anywhere in the scan either leaves the file to the library or, where
// the codes still read cleanly, decodes as the library does.
TEST(JpegEighthScale, LeavesDamagedScansToTheLibrary) {
  for (const unsigned Restart : {0U, 2U}) {
    const TBytes File = Photo({.Width = 120, .Height = 64, .LumaAcross = 2, .LumaDown = 2, .RestartMcus = Restart}, 30);
    ASSERT_TRUE(DecodesAsTheLibrary(File));
    const std::size_t Scan = ScanStart(File);
    const std::size_t End = File.size() - 2;
    // Cut short: the library fills the rest with grey and warns.
    for (std::size_t Cut = Scan + 1; Cut < End; Cut += (End - Scan) / 9) {
      TBytes Short(File.begin(), File.begin() + static_cast<std::ptrdiff_t>(Cut));
      EXPECT_EQ(DecodeOwn(Short).Outcome, jeoDeclined) << "cut at " << Cut;
      Short.insert(Short.end(), {0xFF, 0xD9});
      EXPECT_EQ(DecodeOwn(Short).Outcome, jeoDeclined) << "cut at " << Cut << " and ended";
    }
    // Bytes changed.
    for (std::size_t At = Scan; At < End; At += 7) {
      TBytes Changed = File;
      Changed[At] = static_cast<std::uint8_t>(Changed[At] ^ 0x5A);
      DecodesAsTheLibrary(Changed);
    }
    // Stray bytes before the end of the image make the library warn.
    TBytes Stray = File;
    Stray.insert(Stray.end() - 2, {0x12, 0x34});
    EXPECT_EQ(DecodeOwn(Stray).Outcome, jeoDeclined);
    // Without its end marker.
    const TBytes Unended(File.begin(), File.end() - 2);
    EXPECT_EQ(DecodeOwn(Unended).Outcome, jeoDeclined);
  }
}

// Reads File through the reader at an eighth of the size: the library's rows
// and warnings, whichever decodes it, and the stream left past the image.
void ExpectTheLibrarysRows(const TBytes& File, std::int32_t Width, std::int32_t Height, bool ToTheEnd) {
  const TLibraryDecode Library = DecodeWithLibrary(File);
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  Params.JpegScale = 4;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  EXPECT_EQ(ReadJpegStream(Stream, nullptr, Bitmap, Params, Progress, {}), Height);
  EXPECT_FALSE(Aborting);
  EXPECT_EQ(Params.JpegWarningTotal, Library.Warnings);
  ASSERT_EQ(Bitmap.GetWidth(), Width);
  TBytes Rows;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y)
    Rows.insert(Rows.end(), Bitmap.GetRow(Y), Bitmap.GetRow(Y) + static_cast<std::ptrdiff_t>(Width) * 3);
  EXPECT_EQ(Rows, Library.Pixels);
  if (ToTheEnd) EXPECT_EQ(Stream.Position(), static_cast<std::int64_t>(File.size()));
}

// A file this decoder leaves, the library reads on from where it stood: in
// files larger than what the library reads ahead.
TEST(JpegEighthScale, TheReaderGivesTheLibrarysRowsAndWarningsEitherWay) {
  const TBytes Clean = Photo({.Width = 1600, .Height = 960, .LumaAcross = 2, .LumaDown = 1, .RestartMcus = 3}, 60);
  ASSERT_GT(Clean.size(), 4U << 16);
  TBytes Cut(Clean.begin(), Clean.begin() + static_cast<std::ptrdiff_t>((ScanStart(Clean) + Clean.size()) / 2));
  Cut.insert(Cut.end(), {0xFF, 0xD9});
  TBytes Stray = Clean;
  Stray.insert(Stray.end() - 2, {0x12, 0x34});
  for (const TBytes* File : {&Clean, static_cast<const TBytes*>(&Cut), static_cast<const TBytes*>(&Stray)}) {
    ExpectTheLibrarysRows(*File, 200, 120, File == &Clean);
  }
}

// A progressive file is decoded before the library starts, which otherwise
// reads every scan first; one this decoder leaves, the library reads whole.
TEST(JpegEighthScale, TheReaderGivesTheLibrarysRowsOfProgressiveFiles) {
  const TBytes Clean =
      Photo({.Width = 1600, .Height = 960, .LumaAcross = 2, .LumaDown = 2, .RestartMcus = 5, .Progressive = true}, 60);
  ASSERT_GT(Clean.size(), 4U << 16);
  ASSERT_EQ(DecodeOwn(Clean).Outcome, jeoDecoded);
  TBytes Cut(Clean.begin(), Clean.begin() + static_cast<std::ptrdiff_t>((ScanStart(Clean) + Clean.size()) / 2));
  Cut.insert(Cut.end(), {0xFF, 0xD9});
  ASSERT_EQ(DecodeOwn(Cut).Outcome, jeoDeclined);
  ExpectTheLibrarysRows(Clean, 200, 120, true);
  ExpectTheLibrarysRows(Cut, 200, 120, false);
}

TEST(JpegEighthScale, LeavesRestartMarkersOutOfOrderToTheLibrary) {
  TBytes File = Photo({.Width = 64, .Height = 64, .LumaAcross = 2, .LumaDown = 2, .RestartMcus = 1}, 30);
  for (std::size_t Index = ScanStart(File); Index + 1 < File.size(); ++Index) {
    if (File[Index] == 0xFF && File[Index + 1] == 0xD1) {
      File[Index + 1] = 0xD2;
      break;
    }
  }
  EXPECT_EQ(DecodeOwn(File).Outcome, jeoDeclined);
}

TEST(JpegEighthScale, LeavesOtherKindsToTheLibrary) {
  for (const char* Name : {"testimgari.jpg", "testorig12.jpg"}) {
    SCOPED_TRACE(Name);
    TFileStream In(TestDataPath("jpeg-testimages", Name), fmOpenRead | fmShareDenyWrite);
    TBytes File(static_cast<std::size_t>(In.Size()));
    In.ReadBuffer(File.data(), static_cast<std::int32_t>(File.size()));
    EXPECT_EQ(DecodeOwn(File).Outcome, jeoDeclined);
  }
}

// Progressions of one's own: DC scans of one component and of several, DC
// refined over two bits, AC bands split anywhere and refined, chroma first.
TEST(JpegEighthScale, DecodesProgressionsOfEveryShapeAsTheLibrary) {
  const std::vector<jpeg_scan_info> Colour = {
      {1, {0}, 0, 0, 0, 2}, {1, {2}, 0, 0, 0, 1},       {1, {1}, 0, 0, 0, 1},  {1, {2}, 1, 63, 0, 1},
      {1, {0}, 1, 5, 0, 2}, {1, {1}, 1, 2, 0, 0},       {1, {1}, 3, 63, 0, 1}, {1, {0}, 6, 63, 0, 2},
      {1, {0}, 0, 0, 2, 1}, {3, {0, 1, 2}, 0, 0, 1, 0}, {1, {0}, 1, 63, 2, 1}, {1, {0}, 1, 63, 1, 0},
      {1, {2}, 1, 9, 1, 0}, {1, {2}, 10, 63, 1, 0},     {1, {1}, 3, 40, 1, 0}, {1, {1}, 41, 63, 1, 0},
  };
  const std::vector<jpeg_scan_info> Grey = {
      {1, {0}, 0, 0, 0, 1}, {1, {0}, 1, 63, 0, 3},  {1, {0}, 1, 63, 3, 2}, {1, {0}, 0, 0, 1, 0},
      {1, {0}, 1, 9, 2, 1}, {1, {0}, 10, 63, 2, 1}, {1, {0}, 1, 63, 1, 0},
  };
  const TEncoding Cases[] = {
      {.Width = 200, .Height = 120, .LumaAcross = 2, .LumaDown = 2, .Quality = 95, .Script = Colour},
      {.Width = 200, .Height = 120, .LumaAcross = 2, .LumaDown = 2, .Quality = 95, .RestartMcus = 3, .Script = Colour},
      {.Width = 77, .Height = 53, .LumaAcross = 2, .LumaDown = 1, .Quality = 100, .Script = Colour},
      {.Width = 150, .Height = 90, .Components = 1, .LumaAcross = 1, .LumaDown = 1, .Quality = 100, .Script = Grey},
  };
  for (const TEncoding& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Width) + "x" + std::to_string(Case.Height) + " restart " +
                 std::to_string(Case.RestartMcus));
    EXPECT_TRUE(DecodesAsTheLibrary(Photo(Case, 90)));
  }
}

// Where the last scans leave low coefficients unknown, the library estimates
// them from the blocks around: that picture is the library's to make.
TEST(JpegEighthScale, LeavesProgressionsWithUnknownTermsToTheLibrary) {
  const std::vector<jpeg_scan_info> Unrefined = {
      {3, {0, 1, 2}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}, {1, {1}, 1, 63, 0, 1}, {1, {2}, 1, 63, 0, 0}};
  const std::vector<jpeg_scan_info> NoChromaAc = {{3, {0, 1, 2}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
  for (const auto* Script : {&Unrefined, &NoChromaAc}) {
    const TBytes File = Photo({.Width = 96, .Height = 64, .LumaAcross = 2, .LumaDown = 2, .Script = *Script}, 60);
    EXPECT_EQ(DecodeOwn(File).Outcome, jeoDeclined);
  }
}

TBytes ReadTestFile(const std::filesystem::path& Path) {
  TFileStream In(Path.wstring(), fmOpenRead | fmShareDenyWrite);
  TBytes File(static_cast<std::size_t>(In.Size()));
  if (!File.empty()) In.ReadBuffer(File.data(), static_cast<std::int32_t>(File.size()));
  return File;
}

// File's coefficients, written again as a progressive file by the library:
// empty where the library cannot read them.
TBytes ProgressiveCopy(const TBytes& File) {
  TIEMemStream In(File.data(), static_cast<std::int64_t>(File.size()));
  jpeg_decompress_struct Source{};
  TJpegErrorMgr SourceErrors{};
  JpegInitErrorMgr(Common(&Source), SourceErrors);
  TMemoryStream Out;
  jpeg_compress_struct Copy{};
  TJpegErrorMgr CopyErrors{};
  JpegInitErrorMgr(Common(&Copy), CopyErrors);
  bool Copied = false;
  try {
    JpegCreateDecompress(&Source);
    JpegSetStreamSource(&Source, In, nullptr);
    JpegReadHeader(&Source, true);
    j_decompress_ptr const From = &Source;
    jvirt_barray_ptr* const Coefficients = JpegGuarded(Common(From), [From] { return jpeg_read_coefficients(From); });
    JpegGuarded(Common(&Copy), [&Copy] { jpeg_CreateCompress(&Copy, JPEG_LIB_VERSION, sizeof Copy); });
    JpegSetStreamDest(&Copy, Out, nullptr);
    JpegGuarded(Common(&Copy), [&Copy, From, Coefficients] {
      jpeg_copy_critical_parameters(From, &Copy);
      jpeg_simple_progression(&Copy);
      jpeg_write_coefficients(&Copy, Coefficients);
      jpeg_finish_compress(&Copy);
    });
    Copied = true;
  } catch (const EIEJpegException&) {
  }
  jpeg_destroy_compress(&Copy);
  JpegFreeStreamDest(&Copy);
  jpeg_destroy_decompress(&Source);
  JpegFreeStreamSource(&Source);
  TBytes Bytes;
  if (!Copied) return Bytes;
  Bytes.resize(static_cast<std::size_t>(Out.Size()));
  Out.Seek(0, TSeekOrigin::soBeginning);
  Out.ReadBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  return Bytes;
}

TEST(JpegEighthScale, DecodesProgressiveCopiesOfPublicTestImagesAsTheLibrary) {
  int Decoded = 0;
  for (const char* Set : {"jpeg-testimages", "exiftool-images", "pillow-images"}) {
    for (const auto& Entry : std::filesystem::directory_iterator(TestDataPath(Set, ""))) {
      if (Entry.path().extension() != ".jpg") continue;
      SCOPED_TRACE(Entry.path().string());
      const TBytes Original = ReadTestFile(Entry.path());
      // The progressive originals among them as they are.
      if (DecodesAsTheLibrary(Original) && DecodeOwn(Original).Outcome == jeoDecoded) ++Decoded;
      const TBytes Copy = ProgressiveCopy(Original);
      if (!Copy.empty() && DecodesAsTheLibrary(Copy)) ++Decoded;
    }
  }
  EXPECT_GE(Decoded, 80);
}

// Damage anywhere in the scans either leaves the file to the library or
// decodes as the library does. The AC scans of components whose DC terms
// alone are wanted are not decoded: damage there changes no pixel, though
// the library warns of it.
TEST(JpegEighthScale, LeavesDamagedProgressiveScansToTheLibrary) {
  for (const unsigned Restart : {0U, 2U}) {
    const TBytes File = Photo(
        {.Width = 120, .Height = 64, .LumaAcross = 2, .LumaDown = 2, .RestartMcus = Restart, .Progressive = true}, 30);
    ASSERT_TRUE(DecodesAsTheLibrary(File));
    const std::size_t Scan = ScanStart(File);
    const std::size_t End = File.size() - 2;
    for (std::size_t Cut = Scan + 1; Cut < End; Cut += (End - Scan) / 23) {
      TBytes Short(File.begin(), File.begin() + static_cast<std::ptrdiff_t>(Cut));
      EXPECT_EQ(DecodeOwn(Short).Outcome, jeoDeclined) << "cut at " << Cut;
      Short.insert(Short.end(), {0xFF, 0xD9});
      DecodesAsTheLibrary(Short, true);
    }
    for (std::size_t At = Scan; At < End; At += 5) {
      TBytes Changed = File;
      Changed[At] = static_cast<std::uint8_t>(Changed[At] ^ 0x5A);
      DecodesAsTheLibrary(Changed, true);
    }
    // Stray bytes after a scan that is decoded make the library warn; after
    // the last, the luma's AC refinement, they change no pixel.
    TBytes Stray = File;
    Stray.insert(Stray.end() - 2, {0x12, 0x34});
    DecodesAsTheLibrary(Stray, true);
    TBytes BetweenScans = File;
    const std::array<std::uint8_t, 2> StartOfScan = {0xFF, 0xDA};
    const auto Second = std::search(BetweenScans.begin() + static_cast<std::ptrdiff_t>(Scan), BetweenScans.end(),
                                    StartOfScan.begin(), StartOfScan.end());
    ASSERT_NE(Second, BetweenScans.end());
    BetweenScans.insert(Second, {0x12, 0x34});
    EXPECT_EQ(DecodeOwn(BetweenScans).Outcome, jeoDeclined);
    const TBytes Unended(File.begin(), File.end() - 2);
    EXPECT_EQ(DecodeOwn(Unended).Outcome, jeoDeclined);
  }
}

// Scans out of the order of a progression make the library warn.
TEST(JpegEighthScale, LeavesProgressionsOutOfOrderToTheLibrary) {
  const std::vector<jpeg_scan_info> Legal = {{3, {0, 1, 2}, 0, 0, 0, 1},
                                             {1, {0}, 1, 63, 0, 0},
                                             {1, {1}, 1, 63, 0, 0},
                                             {1, {2}, 1, 63, 0, 0},
                                             {3, {0, 1, 2}, 0, 0, 1, 0}};
  const TBytes File = Photo({.Width = 64, .Height = 48, .LumaAcross = 2, .LumaDown = 2, .Script = Legal}, 30);
  ASSERT_TRUE(DecodesAsTheLibrary(File));
  // The last scan, the DC refinement of bit 0 after bit 1, made one of bit 1
  // after bit 2.
  TBytes Refined = File;
  const std::array<std::uint8_t, 2> StartOfScan = {0xFF, 0xDA};
  const auto Last = std::find_end(Refined.begin(), Refined.end(), StartOfScan.begin(), StartOfScan.end());
  ASSERT_NE(Last, Refined.end());
  // Marker, length, count, three components, then the band and the bits.
  std::uint8_t& Bits = Last[2 + 2 + 1 + 3 * 2 + 2];
  ASSERT_EQ(Bits, 0x10);
  Bits = 0x21;
  EXPECT_EQ(DecodeOwn(Refined).Outcome, jeoDeclined);
}

}  // namespace

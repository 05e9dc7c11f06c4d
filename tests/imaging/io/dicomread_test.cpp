/*
 * Builds small DICOM files in memory, reads them back and compares the pixels, parameters, tag
 * list and abort flag with values worked out by hand. TDicomBuilder lays out the bytes, Read
 * passes them through ReadDicomStream into a TDicomRead, and Grey16 and FindTag pick single
 * results out of it. Params goes in as well as out: a test that wants a certain frame sets the
 * image index before calling Read. Failure shows in the abort flag, so the tests check Aborted
 * before they touch pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "dicombuilder.h"
#include "iebitmap.h"
#include "iedicom.h"
#include "iestreams.h"
#include "ioparams.h"
#include "losslessjpegbuilder.h"

namespace {

struct TDicomRead {
  TIOParamsVals Params{nullptr};
  TIEBitmap Bitmap;
  bool Aborted = false;
};

// The reader reports failure by setting the flag that Progress points at. The flag lives in this
// function, so its final state is copied to Out before the return.
void Read(const std::vector<std::uint8_t>& Bytes, TDicomRead& Out, bool ParamsOnly = false) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  ReadDicomStream(Stream, Out.Params, &Out.Bitmap, Progress, ParamsOnly);
  Out.Aborted = Aborting;
}

// The bitmap must be ieGray16, two bytes a sample: X = 3 reads bytes 6 and 7 of the row. memcpy
// avoids a misaligned or aliased access through a cast pointer.
std::uint16_t Grey16(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
  std::uint16_t Word;
  std::memcpy(&Word, Bitmap.GetRow(Y) + 2 * X, 2);
  return Word;
}

// The samples 0, 100, ..., 700 in a 4 x 2 image.
const std::vector<std::uint16_t> Ramp = {0, 100, 200, 300, 400, 500, 600, 700};

std::vector<std::uint8_t> RampFile(TDicomEncoding Encoding, const std::string& Syntax,
                                   const std::string& Photometric = "MONOCHROME2") {
  TDicomBuilder File(Encoding, Syntax);
  File.Text(0x0010, 0x0010, "PN", "Doe^Jane");
  // A long text, whose explicit form has a 4-byte length.
  File.Text(0x0040, 0xA160, "UT", "Seen.");
  // An icon in a sequence of undefined length: its description and pixels
  // are not the image's.
  File.Header(0x0088, 0x0200, "SQ", 0xFFFFFFFF);
  // Items and delimiters carry no VR, hence the empty text. This item has an undefined length too,
  // so only the E00D delimiter ends it, and E0DD then ends the sequence.
  File.Header(0xFFFE, 0xE000, "", 0xFFFFFFFF);
  File.US(0x0028, 0x0010, 99);
  File.US(0x0028, 0x0011, 99);
  File.Pixels16({1, 2});
  File.Header(0xFFFE, 0xE00D, "", 0);
  File.Header(0xFFFE, 0xE0DD, "", 0);
  File.Image(2, 4, 1, 16, Photometric);
  File.Pixels16(Ramp);
  return File.Bytes;
}

// Gives the first entry with this number, or nullptr. The pointer refers to an entry in the list
// of Params, so it must not be used after Params is gone or read again.
const TIEDICOMTag* FindTag(const TIOParamsVals& Params, std::uint16_t Group, std::uint16_t Element) {
  for (const TIEDICOMTag& Tag : Params.DicomTags.Tags()) {
    if (Tag.Group == Group && Tag.Element == Element) return &Tag;
  }
  return nullptr;
}

}  // namespace

TEST(DicomRead, ReadsEveryEncodingIntoTheSameImageAndTags) {
  const struct {
    const char* What;
    std::vector<std::uint8_t> Bytes;
  } Files[] = {
      {"explicit little-endian", RampFile(TDicomEncoding::ExplicitLittle, TDicomBuilder::ExplicitLittleSyntax)},
      {"implicit little-endian", RampFile(TDicomEncoding::ImplicitLittle, TDicomBuilder::ImplicitLittleSyntax)},
      {"explicit big-endian", RampFile(TDicomEncoding::ExplicitBig, TDicomBuilder::ExplicitBigSyntax)},
      {"no preamble, no meta group", RampFile(TDicomEncoding::ImplicitLittle, "")},
  };
  for (const auto& File : Files) {
    TDicomRead Out;
    Read(File.Bytes, Out);
    ASSERT_FALSE(Out.Aborted) << File.What;
    ASSERT_EQ(Out.Bitmap.GetPixelFormat(), ieGray16) << File.What;
    EXPECT_EQ(Out.Bitmap.GetWidth(), 4) << File.What;
    EXPECT_EQ(Out.Bitmap.GetHeight(), 2) << File.What;
    EXPECT_EQ(Out.Params.Width, 4) << File.What;
    EXPECT_EQ(Out.Params.OriginalHeight, 2) << File.What;
    EXPECT_EQ(Out.Params.BitsPerSample, 16) << File.What;
    EXPECT_EQ(Out.Params.SamplesPerPixel, 1) << File.What;
    EXPECT_EQ(Out.Params.ImageCount(), 1) << File.What;
    // Stretched to the full range: 700 becomes 65,535.
    for (std::int32_t I = 0; I < 8; ++I) {
      // The product stays within int, at most 700 x 65,535 = 45,874,500, and the division
      // truncates: 100 becomes 9,362. Sample 5 is column 1 of row 1.
      EXPECT_EQ(Grey16(Out.Bitmap, I % 4, I / 4), static_cast<std::uint16_t>(Ramp[I] * 65535 / 700))
          << File.What << " sample " << I;
    }
    const TIEDICOMTag* Name = FindTag(Out.Params, 0x0010, 0x0010);
    ASSERT_NE(Name, nullptr) << File.What;
    // This conversion stops at the first zero byte, so Data must hold one behind the eight
    // characters of the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Name->Data.data())), "Doe^Jane") << File.What;
    // Implicit files store no VR, so for them the reader has to supply PN itself.
    EXPECT_EQ(std::string(Name->VR.data(), 2), "PN") << File.What;
    const TIEDICOMTag* Text = FindTag(Out.Params, 0x0040, 0xA160);
    ASSERT_NE(Text, nullptr) << File.What;
    // DICOM values have even lengths: the five characters of the text are padded to six.
    EXPECT_EQ(Text->Length, 6) << File.What;
  }
}

TEST(DicomRead, Monochrome1ComesOutInverted) {
  TDicomRead Out;
  // MONOCHROME1 has eleven characters and is padded with a blank, which the reader must ignore
  // when it compares. The ramp's lowest sample, first in the file, then becomes the brightest.
  Read(RampFile(TDicomEncoding::ExplicitLittle, TDicomBuilder::ExplicitLittleSyntax, "MONOCHROME1 "), Out);
  ASSERT_FALSE(Out.Aborted);
  ASSERT_EQ(Out.Bitmap.GetWidth(), 4);
  ASSERT_EQ(Out.Bitmap.GetPixelFormat(), ieGray16);
  EXPECT_EQ(Grey16(Out.Bitmap, 0, 0), 65535);
  EXPECT_EQ(Grey16(Out.Bitmap, 3, 1), 0);
}

TEST(DicomRead, RescaleAndWindowMapACtRangeBeforeTheStretch) {
  // Intercept -1024, centre 40, width 400: up to -160 gives 0, from 239 on the maximum.
  TDicomBuilder File(TDicomEncoding::ExplicitLittle, TDicomBuilder::ExplicitLittleSyntax);
  File.Image(1, 5, 1, 16, "MONOCHROME2", 1);
  // A backslash separates several values; the expected levels below follow from the first centre,
  // 40.
  File.Text(0x0028, 0x1050, "DS", "40\\50");
  File.Text(0x0028, 0x1051, "DS", "400");
  File.Text(0x0028, 0x1052, "DS", "-1024");
  File.Text(0x0028, 0x1053, "DS", "1");
  // Stored values for -1024, -160, 39.5 rounded down, 238, 239 after the rescale.
  File.Pixels16({0, 1024 - 160, 1024 + 39, 1024 + 238, 1024 + 239});
  TDicomRead Out;
  Read(File.Bytes, Out);
  ASSERT_FALSE(Out.Aborted);
  ASSERT_EQ(Out.Bitmap.GetWidth(), 5);
  ASSERT_EQ(Out.Bitmap.GetPixelFormat(), ieGray16);
  // The window's lower edge is 39.5 - 399 / 2 = -160, so both samples are 0. With 0 and 65,535
  // both present, the stretch to the full range changes nothing more.
  EXPECT_EQ(Grey16(Out.Bitmap, 0, 0), 0);
  EXPECT_EQ(Grey16(Out.Bitmap, 1, 0), 0);
  // ((x - 39.5) / 399 + 0.5) x 65535, truncated.
  EXPECT_EQ(Grey16(Out.Bitmap, 2, 0), 32685);
  // 238 gives 198.5 / 399 + 0.5 = 0.99749, and times 65,535 that is 65,370.75; rounding would make
  // it 65,371.
  EXPECT_EQ(Grey16(Out.Bitmap, 3, 0), 65370);
  EXPECT_EQ(Grey16(Out.Bitmap, 4, 0), 65535);
}

TEST(DicomRead, FrameCountsAndTheChosenFrameOfLosslessData) {
  // Frame n is all of level n: one level is left as decoded by the stretch,
  // which shows which frame came.
  std::vector<std::vector<std::uint8_t>> Frames;
  for (std::int32_t N = 0; N < 10; ++N) {
    Frames.push_back(
        BuildLosslessJpeg({2, 2, 1, 8, 1, 0, std::vector<std::uint16_t>(4, static_cast<std::uint16_t>(N * 20))}));
  }
  for (const bool WithTable : {true, false}) {
    TDicomBuilder File(TDicomEncoding::ExplicitLittle, TDicomBuilder::LosslessSyntax);
    File.Image(2, 2, 1, 8, "MONOCHROME2");
    File.Text(0x0028, 0x0008, "IS", "10");
    File.Encapsulated(Frames, WithTable);
    // An index past the end is clamped: 99 gives the last frame, 9, whose level is 180, and Params
    // must then hold the index really read.
    for (const auto& [Index, Expected] : {std::pair{3, 3}, std::pair{99, 9}, std::pair{0, 0}}) {
      TDicomRead Out;
      Out.Params.SetImageIndex(Index);
      Read(File.Bytes, Out);
      const std::string What = std::string(WithTable ? "table" : "no table") + ", index " + std::to_string(Index);
      ASSERT_FALSE(Out.Aborted) << What;
      EXPECT_EQ(Out.Params.ImageIndex(), Expected) << What;
      EXPECT_EQ(Out.Params.ImageCount(), 10) << What;
      ASSERT_EQ(Out.Bitmap.GetPixelFormat(), ie8g) << What;
      EXPECT_EQ(Out.Bitmap.GetRow(1)[1], Expected * 20) << What;
    }
  }

  TDicomBuilder File(TDicomEncoding::ExplicitLittle, TDicomBuilder::LosslessSyntax);
  File.Image(2, 2, 1, 8, "MONOCHROME2");
  File.Text(0x0028, 0x0008, "IS", "12 ");
  File.Encapsulated(Frames, true);
  TIEMemStream Stream(File.Bytes.data(), static_cast<std::int64_t>(File.Bytes.size()));
  EXPECT_EQ(GetDicomImageCount(Stream), 12);
  EXPECT_EQ(Stream.Position(), 0);
  // Frames 10 and 11 are counted but the offset table has no entry for them.
  TDicomRead Out;
  // Index 11 is below the count of 12 and so is not clamped; the read has to fail on the missing
  // frame.
  Out.Params.SetImageIndex(11);
  Read(File.Bytes, Out);
  EXPECT_TRUE(Out.Aborted);
}

TEST(DicomRead, ColourLosslessAndRleFramesComeOutAsBlueGreenRed) {
  TLosslessJpegPicture P{3, 2, 3, 8, 1, 0, {}};
  for (std::int32_t I = 0; I < 6; ++I)
    P.Samples.insert(P.Samples.end(), {std::uint16_t(10 + I), 100, std::uint16_t(200 + I)});
  TDicomBuilder Lossless(TDicomEncoding::ExplicitLittle, TDicomBuilder::LosslessSyntax);
  Lossless.Image(2, 3, 3, 8, "RGB");
  Lossless.Encapsulated({BuildLosslessJpeg(P)}, false);

  // RLE: one segment per colour, red first.
  std::vector<std::uint8_t> Rle(64, 0);
  // The 64-byte header starts with the number of segments, followed by a 4-byte little-endian
  // offset for each. Here the offsets fit into the lowest byte.
  Rle[0] = 3;
  // A first byte n from 0 up is followed by n + 1 literal bytes, and -n repeats the next byte n +
  // 1 times: 5 and -5 both yield six samples, one for each pixel.
  const std::vector<std::vector<std::uint8_t>> Segments = {
      {5, 10, 11, 12, 13, 14, 15}, {std::uint8_t(-5), 100}, {5, 200, 201, 202, 203, 204, 205}};
  for (std::size_t S = 0; S < 3; ++S) {
    // Taken before the segment is appended, so it is where the segment will start: 64, 71, 73.
    Rle[4 + 4 * S] = static_cast<std::uint8_t>(Rle.size());
    Rle.insert(Rle.end(), Segments[S].begin(), Segments[S].end());
  }
  TDicomBuilder RleFile(TDicomEncoding::ExplicitLittle, TDicomBuilder::RleSyntax);
  RleFile.Image(2, 3, 3, 8, "RGB");
  RleFile.Encapsulated({Rle}, false);

  for (const auto* Bytes : {&Lossless.Bytes, &RleFile.Bytes}) {
    TDicomRead Out;
    Read(*Bytes, Out);
    ASSERT_FALSE(Out.Aborted);
    ASSERT_EQ(Out.Bitmap.GetPixelFormat(), ie24RGB);
    const std::uint8_t* Row = Out.Bitmap.GetRow(1);
    EXPECT_EQ(Row[3 * 2], 205);
    EXPECT_EQ(Row[3 * 2 + 1], 100);
    EXPECT_EQ(Row[3 * 2 + 2], 15);
  }
}

TEST(DicomRead, DamagedFilesFailCleanlyBeforeAllocating) {
  const std::vector<std::uint8_t> Good = RampFile(TDicomEncoding::ExplicitLittle, TDicomBuilder::ExplicitLittleSyntax);

  // Pixel data shorter than one frame.
  std::vector<std::uint8_t> Short(Good.begin(), Good.end() - 2);
  TDicomRead Out;
  Read(Short, Out);
  EXPECT_TRUE(Out.Aborted);
  EXPECT_TRUE(Out.Bitmap.IsVoid());
  // Fourteen of the sixteen pixel bytes are there. The parameters are read before the pixel data
  // is found short, so the width is known though the bitmap stays void.
  EXPECT_EQ(Out.Params.Width, 4);

  // A value that runs past the end of the file is listed without data, and
  // the walk stops there.
  TDicomBuilder Long(TDicomEncoding::ExplicitLittle, TDicomBuilder::ExplicitLittleSyntax);
  Long.Header(0x0010, 0x0010, "UT", 0x7FFFFFF0);
  Long.Bytes.insert(Long.Bytes.end(), 100, 'A');
  TDicomRead Past;
  Read(Long.Bytes, Past);
  const TIEDICOMTag* Tag = FindTag(Past.Params, 0x0010, 0x0010);
  ASSERT_NE(Tag, nullptr);
  EXPECT_EQ(Tag->Length, 0);
  EXPECT_TRUE(Tag->Data.empty());
  EXPECT_TRUE(Past.Bitmap.IsVoid());
  EXPECT_TRUE(Past.Aborted);

  // Sequences nested 100 deep end the walk: what follows is not listed.
  TDicomBuilder Deep(TDicomEncoding::ExplicitLittle, TDicomBuilder::ExplicitLittleSyntax);
  for (std::int32_t Level = 0; Level < 100; ++Level) {
    Deep.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF);
  }
  Deep.Text(0x0010, 0x0010, "PN", "Doe^Jane");
  TDicomRead Nested;
  // Only the parameters are asked for, so the abort comes from the nesting and not from the
  // missing pixels.
  Read(Deep.Bytes, Nested, true);
  EXPECT_TRUE(Nested.Aborted);
  EXPECT_EQ(FindTag(Nested.Params, 0x0010, 0x0010), nullptr);

  // An image too large for the limits, and encapsulated data whose offset
  // table points past the file.
  TDicomBuilder Huge(TDicomEncoding::ExplicitLittle, TDicomBuilder::RleSyntax);
  Huge.Image(65535, 65535, 3, 8, "RGB");
  std::vector<std::uint8_t> EmptySegments(64, 0);
  EmptySegments[0] = 3;
  for (const std::size_t At : {4, 8, 12}) EmptySegments[At] = 64;
  Huge.Encapsulated({EmptySegments}, false);
  TDicomRead TooLarge;
  Read(Huge.Bytes, TooLarge);
  EXPECT_TRUE(TooLarge.Aborted);
  EXPECT_TRUE(TooLarge.Bitmap.IsVoid());

  TDicomBuilder Table(TDicomEncoding::ExplicitLittle, TDicomBuilder::LosslessSyntax);
  Table.Image(2, 2, 1, 8, "MONOCHROME2");
  Table.Text(0x0028, 0x0008, "IS", "2");
  Table.Encapsulated({std::vector<std::uint8_t>(40, 0), std::vector<std::uint8_t>(40, 0)}, true);
  // The second entry of the table, at its item's data.
  const std::size_t Entry = Table.Bytes.size() - 8 - 2 * 48 - 4;
  // Counted from the end: 8 bytes of sequence delimiter, two items of 8 + 40 bytes, then the
  // 4-byte entry. Its highest byte comes last, and 0x7F there moves the offset beyond 2 billion.
  Table.Bytes[Entry + 3] = 0x7F;
  TDicomRead BadTable;
  BadTable.Params.SetImageIndex(1);
  Read(Table.Bytes, BadTable);
  EXPECT_TRUE(BadTable.Aborted);
}

TEST(DicomRead, Jpeg2000DataAreRefused) {
  TDicomBuilder File(TDicomEncoding::ExplicitLittle, TDicomBuilder::Jpeg2000Syntax);
  File.Image(2, 2, 1, 8, "MONOCHROME2");
  File.Encapsulated({std::vector<std::uint8_t>(40, 0)}, false);
  TDicomRead Out;
  Read(File.Bytes, Out);
  EXPECT_TRUE(Out.Aborted);
  EXPECT_TRUE(Out.Bitmap.IsVoid());
  // Its parameters are read all the same.
  TDicomRead Params;
  // The refusal depends on pixels being wanted: for the parameters alone the same bytes pass
  // without an abort.
  Read(File.Bytes, Params, true);
  EXPECT_FALSE(Params.Aborted);
  EXPECT_EQ(Params.Params.Width, 2);
}

/*
 * Checks how a file's format is recognised, from its first bytes alone and from its bytes together
 * with its extension. Small byte strings are put together with a few helpers, wrapped in a memory
 * stream and given either to the whole detector or to one signature test; AtPosition also checks
 * that the stream is left where it was. The file tests write such bytes under chosen names into a
 * scratch directory, because there the extension takes part in the answer. Tests that go through
 * the whole detector first open a TFormatRegistryScope, and plug-in rows are registered after
 * that. The last test runs over directories of real images, with a list of the files whose
 * extension says nothing true about their content.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ciffbuilder.h"
#include "exceptions.h"
#include "formatdetection.h"
#include "formatregistry.h"
#include "formatregistryscope.h"
#include "icofilt.h"
#include "iebytereader.h"
#include "iestreams.h"
#include "imaging/testbytes.h"
#include "jpegfilt.h"
#include "jpegfiltfixtures.h"
#include "layersfilt.h"
#include "platform.h"
#include "pngfilt.h"
#include "pxmfilt.h"
#include "requiredtestdata.h"
#include "testdata.h"
#include "tiffbuilder.h"
#include "tiffifd.h"
#include "tiffilt.h"
#include "vectfilt.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Takes A by value so that a chain such as Le16(0) + Le16(1) + Le32(40) can append to its own
// temporaries and leave named operands unchanged.
TBytes operator+(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The parentheses matter: with braces this would be a list of two bytes, Count and 0, instead of
// Count zeros.
TBytes Zeros(std::size_t Count) { return TBytes(Count, 0); }

// Only ever lengthens, since the larger of the two sizes is taken. The cases use it to reach an
// exact length, because several signatures count only in a stream of some least size.
TBytes PadTo(TBytes Bytes, std::size_t Size) {
  Bytes.resize(std::max(Bytes.size(), Size), 0);
  return Bytes;
}

// Low byte first whatever the machine's own byte order: Le16(0x300) gives 00 03.
TBytes Le16(std::uint16_t V) { return {static_cast<std::uint8_t>(V), static_cast<std::uint8_t>(V >> 8)}; }
// The low half goes first, so Le32(40) gives 28 00 00 00.
TBytes Le32(std::uint32_t V) { return Le16(static_cast<std::uint16_t>(V)) + Le16(static_cast<std::uint16_t>(V >> 16)); }

// Detection from the very start of the bytes; use AtPosition where the start or the restored
// position matters.
std::int32_t DetectBytes(const TBytes& Bytes) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  return DetectStreamFormat(Stream);
}

// Runs a signature test from position Start and checks that it put the stream back.
template <typename TTest>
auto AtPosition(const TBytes& Bytes, std::int64_t Start, TTest Test) {
  // The return type follows Test, so the same helper serves yes-or-no tests, format numbers and
  // the offset from FindJpegStart. The position check is an EXPECT because an ASSERT returns
  // without a value and could not stand in a function that has a result.
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  Stream.SetPosition(Start);
  const auto Result = Test(Stream);
  EXPECT_EQ(Stream.Position(), Start);
  return Result;
}

// The directory takes 22 bytes, 6 of header and 16 for the entry, so the image offset is 22 and 22
// + 40 = 62 is the full length. The image itself is all zeros. ResourceType is 1 for an icon and 2
// for a cursor.
TBytes IconDirectory(std::uint16_t ResourceType) {
  // One 16 x 16 entry of 40 bytes right after the directory.
  return PadTo(Le16(0) + Le16(ResourceType) + Le16(1) + TBytes{16, 16, 0, 0} + Le16(1) + Le16(32) + Le32(40) + Le32(22),
               62);
}

// 18 bytes of header, then 2 x 2 pixels of 3 bytes each: 18 + 12 = 30.
TBytes TargaHeader() {
  return PadTo(TBytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0} + Le16(2) + Le16(2) + TBytes{24, 0}, 30);
}

// 13 characters and three 32-bit numbers, 25 bytes in all. The first number is the version. Behind
// a 4-byte offset the header ends at 29, which is why the case of layers and objects stores 29 as
// the place of its IEVQ part.
TBytes LayersHeader() { return TextBytes("IMAGINGLAYERS") + Le32(1) + Le32(0xFFFFFFFF) + Le32(1); }

// Content of a camera's raw TIFF: the camera's names, the sensor data in a sub-IFD.
TTiffBuilder NikonRawTiff() {
  // The first IFD has the make (271) and model (272) but no width or length, so it does not pass
  // as an ordinary TIFF image: if the camera is not recognised, the result is ioUnknown and not
  // ioTIFF. The builder is returned unbuilt so that a test can add tags before calling Build.
  TTiffBuilder Tiff;
  Tiff.Ascii(0, 271, "NIKON CORPORATION");
  Tiff.Ascii(0, 272, "NIKON D70");
  const int Raw = Tiff.NewIfd();
  Tiff.Long(Raw, 256, 3040);
  Tiff.Long(Raw, 257, 2014);
  Tiff.Short(Raw, 259, 34713);
  Tiff.Long(Raw, 273, 8);
  Tiff.SubIfd(0, Raw);
  return Tiff;
}

// Width (256) and length (257) are all that the TIFF test needs to accept a first IFD; tests add
// further tags to this base to see what each one changes.
TTiffBuilder PlainTiff(std::uint32_t Width, std::uint32_t Height, bool LittleEndian = true) {
  TTiffBuilder Tiff(LittleEndian);
  Tiff.Long(0, 256, Width);
  Tiff.Long(0, 257, Height);
  return Tiff;
}

// One row of a detection table: the bytes and the format number expected for them.
struct TStreamCase {
  const char* Name;
  TBytes Bytes;
  std::int32_t FileType;
};

}  // namespace

TEST(DetectStreamFormat, RecognisesEachFormatByItsSignature) {
  TFormatRegistryScope Registry;
  // Several lengths here are the shortest that is accepted, and SizeGatesAndNearMisses holds the
  // same content one step beyond: GIF 14 against 13 bytes, BMP 15 against 14, PNG 9 against 8, a
  // JPEG behind 149 against 150 bytes. Change such a pair together.
  const TStreamCase Cases[] = {
      {"JPEG stream header", TextBytes("JFIF") + Zeros(4) + Le32(100) + TextBytes("BM"), ioJPEG},
      {"GIF", PadTo(TextBytes("GIF89a"), 14), ioGIF},
      {"PCX stream header", PadTo(TextBytes("PCX2"), 13), ioPCX},
      {"short PCX stream header", PadTo(TextBytes("PCX"), 5), ioPCX},
      {"BMP", PadTo(TextBytes("BM"), 15), ioBMP},
      {"PCX file header", PadTo(TBytes{0x0A, 0x05}, 129), ioPCX},
      {"TIFF stream header", PadTo(TextBytes("TIFF"), 13), ioTIFF},
      {"TIFF", PlainTiff(4, 4).Build(), ioTIFF},
      {"big-endian TIFF", PlainTiff(4, 4, false).Build(), ioTIFF},
      {"PNG", PadTo(TextBytes("\x89PNG\r\n\x1A\n"), 9), ioPNG},
      {"PNG with a damaged signature tail", PadTo(TextBytes("\x89PNGxxxx"), 9), ioPNG},
      {"DICOM", Zeros(128) + TextBytes("DICM"), ioDICOM},
      {"icon", IconDirectory(1), ioICO},
      {"cursor", IconDirectory(2), ioCUR},
      {"TGA", TargaHeader(), ioTGA},
      {"PNM", PadTo(TextBytes("P6\n# made by hand\n3 2\n255\n"), 44), ioPXM},
      {"JPEG behind 149 bytes", TextBytes(std::string(149, ' ')) + TBytes{0xFF, 0xD8, 0xFF, 0xE0}, ioJPEG},
      {"JP2", PadTo(TBytes{0, 0, 0, 12} + TextBytes("jP  ") + TBytes{0x0D, 0x0A, 0x87, 0x0A}, 40), ioJP2},
      {"J2K", PadTo(TBytes{0xFF, 0x4F, 0xFF, 0x51}, 40), ioJ2K},
      {"AVI", PadTo(TextBytes("RIFF") + Le32(100) + TextBytes("AVI LIST"), 40), ioAVI},
      {"DCX", PadTo(Le32(0x3ADE68B1) + Le32(12) + Le32(0), 40), ioDCX},
      {"placeable WMF", PadTo(Le32(0x9AC6CDD7) + Zeros(18) + Le16(1) + Le16(9) + Le16(0x300), 60), ioWMF},
      {"EMF", PadTo(PadTo(Le32(1), 40) + Le32(0x464D4520), 100), ioEMF},
      {"PSD", PadTo(TextBytes("8BPS") + TBytes{0, 1} + Zeros(6) + TBytes{0, 3, 0, 0, 0, 4, 0, 0, 0, 4, 0, 8, 0, 3}, 40),
       ioPSD},
      {"vector objects", PadTo(TextBytes("IEVQ"), 20), ioIEV},
      {"layers", LayersHeader(), ioLYR},
      {"layers and objects", Le32(29) + LayersHeader() + TextBytes("IEVQ"), ioALL},
      {"camera raw TIFF", NikonRawTiff().Build(), ioRAW},
  };
  // All rows share this one line, so the name is what tells in a failure which row it was.
  for (const TStreamCase& Case : Cases) EXPECT_EQ(DetectBytes(Case.Bytes), Case.FileType) << Case.Name;
}

TEST(DetectStreamFormat, ACanonHeapFileWhoseFirstRecordIsTheCamerasJpegIsCameraRaw) {
  TFormatRegistryScope Registry;
  const ciffbuilder::TCiffRecord Jpeg{0x2007, jpegfixtures::GradientJpeg(64, 48), {}};
  const TBytes Heap = ciffbuilder::CiffFile({Jpeg, ciffbuilder::CanonCamera("Canon PowerShot G1", 64, 48)});
  // The heap starts after the 26-byte file header and CiffHeap lays the first record's data at its
  // start, so the JPEG search finds a picture at 26. This makes sure that the file could be taken
  // for a JPEG, without which the next check would show little.
  ASSERT_EQ(AtPosition(Heap, 0, FindJpegStart), 26);
  EXPECT_EQ(DetectBytes(Heap), ioRAW);
  // A heap of no camera that identification knows holds nothing to read but
  // the JPEG.
  EXPECT_EQ(DetectBytes(ciffbuilder::CiffFile({Jpeg})), ioJPEG);
}

TEST(DetectStreamFormat, SizeGatesAndNearMisses) {
  TFormatRegistryScope Registry;
  // Each row breaks one condition. The DCX page offset of 4000 lies outside a 40-byte stream, and
  // 0xFFFFFFF0 read as a signed number is -16.
  const TStreamCase Cases[] = {
      {"empty", {}, ioUnknown},
      {"JPEG stream header of 12 bytes", TextBytes("JFIF") + Zeros(4) + Le32(100), ioUnknown},
      {"GIF of 13 bytes", PadTo(TextBytes("GIF89a"), 13), ioUnknown},
      {"BMP of 14 bytes", PadTo(TextBytes("BM"), 14), ioUnknown},
      {"PNG of 8 bytes", TextBytes("\x89PNG\r\n\x1A\n"), ioUnknown},
      {"PCX file header of 100 bytes", PadTo(TBytes{0x0A, 0x05}, 100), ioUnknown},
      {"PCX file header of version 6", PadTo(TBytes{0x0A, 0x06}, 129), ioUnknown},
      {"JPEG behind 150 bytes", TextBytes(std::string(150, ' ')) + TBytes{0xFF, 0xD8, 0xFF, 0xE0}, ioUnknown},
      {"DCX page past the end", PadTo(Le32(0x3ADE68B1) + Le32(4000) + Le32(0), 40), ioUnknown},
      {"layers of version 0", TextBytes("IMAGINGLAYERS") + Le32(0) + Le32(0) + Le32(1), ioUnknown},
      {"layers and objects with a negative offset", Le32(0xFFFFFFF0) + LayersHeader() + TextBytes("IEVQ"), ioUnknown},
      {"vector objects of version R", PadTo(TextBytes("IEVR"), 20), ioUnknown},
      {"PNM without a height", TextBytes("P5 12"), ioUnknown},
      {"PNM of size 0", PadTo(TextBytes("P5 0 4 255 "), 30), ioUnknown},
  };
  for (const TStreamCase& Case : Cases) EXPECT_EQ(DetectBytes(Case.Bytes), Case.FileType) << Case.Name;
}

TEST(DetectStreamFormat, StartsAtThePositionAndPutsItBack) {
  TFormatRegistryScope Registry;
  // Five bytes of junk, then a PNG signature. From 5 it is recognised; from 0 it is not, so a PNG
  // is not searched for further on, unlike a JPEG.
  const TBytes Bytes = TextBytes("junk!") + PadTo(TextBytes("\x89PNG"), 12);
  EXPECT_EQ(AtPosition(Bytes, 5, DetectStreamFormat), ioPNG);
  EXPECT_EQ(AtPosition(Bytes, 0, DetectStreamFormat), ioUnknown);
}

namespace {

// A stream whose every read fails with the framework's read error.
class TUnreadableStream : public TStream {
 public:
  // Fails on the first read, so whichever signature test reads first meets the exception.
  std::int32_t Read(void*, std::int32_t) override { throw EReadError("Stream read error"); }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  using TStream::Seek;
  // Seeking has to work although reading does not, or the restored position could not be checked.
  // The stream claims a length of 1000 bytes: an offset of -10 from soEnd gives 990. Overriding
  // this overload hides the inherited ones, hence the using declaration above.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override {
    if (Origin == soBeginning) FPosition = Offset;
    if (Origin == soCurrent) FPosition += Offset;
    if (Origin == soEnd) FPosition = 1000 + Offset;
    return FPosition;
  }

 private:
  std::int64_t FPosition = 0;
};

// The count is compared first, so a stream of fewer than four bytes is refused before the
// comparison. The hook leaves the stream four bytes further on; putting it back is left to the
// detector.
bool TryZzzz(TStream& Stream, std::int32_t) {
  char Head[4] = {};
  return Stream.Read(Head, 4) == 4 && std::memcmp(Head, "ZZZZ", 4) == 0;
}

// Moves the stream before it throws, so that the test also sees whether the position is restored
// when a hook ends in an exception.
bool TryAndThrow(TStream& Stream, std::int32_t) {
  Stream.Seek(std::int64_t{3}, soCurrent);
  throw Exception("plug-in failure");
}

// A plug-in format with the extension ZZZ. With a null Try it has no test of content and can be
// found by its extension alone.
std::unique_ptr<TIEFileFormatInfo> TriedRow(std::int32_t FileType, TIETryHook Try) {
  auto Row = std::make_unique<TIEFileFormatInfo>();
  Row->FileType = FileType;
  Row->Extensions = L"ZZZ";
  Row->TryHook = Try;
  return Row;
}

}  // namespace

TEST(DetectStreamFormat, NeverRaises) {
  TFormatRegistryScope Registry;
  TUnreadableStream Unreadable;
  // A start other than 0 tells a restored position from a stream that was merely rewound.
  Unreadable.SetPosition(7);
  EXPECT_EQ(DetectStreamFormat(Unreadable), ioUnknown);
  EXPECT_EQ(Unreadable.Position(), 7);

  // The exception comes from a plug-in's hook this time. It has to count as no match, and
  // AtPosition checks that the three bytes the hook moved are taken back.
  RegisterFormatInfo(TriedRow(100, TryAndThrow));
  const TBytes Bytes = PadTo(TextBytes("ZZZZ"), 40);
  EXPECT_EQ(AtPosition(Bytes, 0, DetectStreamFormat), ioUnknown);
}

TEST(DetectStreamFormat, AsksPluginFormatsAfterTheBuiltInTests) {
  TFormatRegistryScope Registry;
  RegisterFormatInfo(TriedRow(100, TryZzzz));
  // The answer is the FileType of the registered row, here 100.
  EXPECT_EQ(AtPosition(PadTo(TextBytes("ZZZZ"), 40), 0, DetectStreamFormat), 100);
  // Built-in signatures come first.
  EXPECT_EQ(DetectBytes(PadTo(TextBytes("GIF89aZZZZ"), 40)), ioGIF);
}

TEST(SignatureTests, TiffAndCameraRawTiff) {
  // A first IFD without the image length is no image.
  TTiffBuilder NoLength;
  // Tag 256 is the width; 257, the length, is left out.
  NoLength.Long(0, 256, 4);
  EXPECT_FALSE(AtPosition(NoLength.Build(), 0, IsTiffStream));
  // Fewer than the eight bytes of a TIFF header.
  EXPECT_FALSE(AtPosition(TextBytes("II*\0\x08\0"), 0, IsTiffStream));
  TBytes BigEndian = PlainTiff(4, 4, false).Build();
  EXPECT_TRUE(AtPosition(BigEndian, 0, IsTiffStream));
  // The first IFD lies at 8, so this is the high byte of its big-endian entry count: 2 entries
  // become 0xBA02, or 47618, far more than the file holds.
  BigEndian[8] = 0xBA;
  EXPECT_FALSE(AtPosition(BigEndian, 0, IsTiffStream));

  // A small first IFD beside sub-IFDs and a TIFF/EP id is a raw file's preview.
  for (const std::uint32_t Width : {160u, 200u}) {
    // Both files have the same height, the same TIFF/EP tag (37398) and an empty sub-IFD, so the
    // width alone decides: 160 still counts as a preview, 200 does not.
    TTiffBuilder Preview = PlainTiff(Width, 120);
    Preview.Long(0, 37398, 0x00010000);
    Preview.SubIfd(0, Preview.NewIfd());
    EXPECT_EQ(AtPosition(Preview.Build(), 0, IsCameraRawTiffStream), Width == 160) << Width;
  }
  TTiffBuilder Dng = PlainTiff(4000, 3000);
  // Tag 50706 is the DNG version. The length of 4 must be given, because a string made from the
  // literal alone would end at its first zero byte.
  Dng.Bytes(0, 50706, std::string("\x01\x04\x00\x00", 4));
  EXPECT_TRUE(AtPosition(Dng.Build(), 0, IsCameraRawTiffStream));
  TTiffBuilder Cfa = PlainTiff(4000, 3000, false);
  // Photometric interpretation (262) with the value for a colour filter array marks sensor data,
  // whatever the size of the image.
  Cfa.Short(0, 262, 32803);
  EXPECT_TRUE(AtPosition(Cfa.Build(), 0, IsCameraRawTiffStream));
  // The counterpart to the two above: the same size without either tag is no camera raw file.
  EXPECT_FALSE(AtPosition(PlainTiff(4000, 3000).Build(), 0, IsCameraRawTiffStream));
}

TEST(SignatureTests, IfdChainsThatLoopEnd) {
  TTiffBuilder Loop = PlainTiff(4, 4);
  const int Second = Loop.NewIfd();
  Loop.Long(Second, 256, 4);
  // The first IFD points to the second and the second back to the first, so a reader that only
  // follows the links would never finish.
  Loop.Chain(0, Second);
  Loop.Chain(Second, 0);
  const TBytes Bytes = Loop.Build();
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TTiffIfdContext Ifd;
  // The context keeps a plain pointer, so the stream has to outlive it.
  Ifd.Stream = &Stream;
  std::int32_t Count = 0;
  // Indexes count from 0: index 1 is the second IFD, known by its single entry where the first has
  // two. Count is the number of different IFDs in the chain, 2, not the number of links followed.
  EXPECT_TRUE(ReadTiffIfd(1, 8, Ifd, Count));
  EXPECT_EQ(Count, 2);
  EXPECT_EQ(Ifd.Entries.size(), 1u);
  // There is no IFD 5. The walk must fail once it comes back to an IFD already seen, and not go
  // round until it has counted to 5.
  EXPECT_FALSE(ReadTiffIfd(5, 8, Ifd, Count));
  EXPECT_EQ(Count, 2);
}

TEST(SignatureTests, CameraRawNeedsAKnownCamera) {
  TFormatRegistryScope Registry;
  TTiffBuilder NoMake = NikonRawTiff();
  EXPECT_EQ(DetectBytes(NikonRawTiff().Build()), ioRAW);
  // Without the maker, or converted by another program, it is not the camera's file.
  TTiffBuilder Anonymous;
  // The sub-IFD still describes an image, but the first IFD has neither make nor model, nor a size
  // by which it could pass as a TIFF.
  const int Raw = Anonymous.NewIfd();
  Anonymous.Long(Raw, 256, 3040);
  Anonymous.Long(Raw, 257, 2014);
  Anonymous.SubIfd(0, Raw);
  EXPECT_EQ(DetectBytes(Anonymous.Build()), ioUnknown);
  TTiffBuilder Converted = NikonRawTiff();
  // Tag 305 names the software that wrote the file; make and model are still there, yet this tag
  // alone is enough to refuse it as camera raw.
  Converted.Ascii(0, 305, "Adobe Photoshop CS");
  EXPECT_EQ(DetectBytes(Converted.Build()), ioUnknown);
  // A raw TIFF that carries a small preview in its first IFD.
  TTiffBuilder WithPreview = NikonRawTiff();
  // With a width and a length the first IFD would now pass as a plain TIFF too, so the expected
  // ioRAW also shows that camera raw takes precedence.
  WithPreview.Long(0, 256, 160);
  WithPreview.Long(0, 257, 120);
  WithPreview.Long(0, 37398, 0x00010000);
  EXPECT_EQ(DetectBytes(WithPreview.Build()), ioRAW);
}

TEST(SignatureTests, SmallDetectorsRestoreThePosition) {
  const TBytes Png = TextBytes("..\x89PNG....");
  EXPECT_TRUE(AtPosition(Png, 2, IsPngStream));
  // One byte too early: the test looks only at the current position and does not search.
  EXPECT_FALSE(AtPosition(Png, 1, IsPngStream));
  // The result counts from the start of the stream, not from where the search began, which would
  // give 1.
  EXPECT_EQ(AtPosition(TextBytes("xx\xFF\xD8\xFF"), 1, FindJpegStart), 2);
  // Two marker bytes are not enough; the search needs the 0xFF of the next marker as well.
  EXPECT_EQ(AtPosition(TextBytes("\xFF\xD8"), 0, FindJpegStart), -1);
  // The characters just outside the accepted range; the loop after this one takes its two ends, 1
  // and Q.
  for (const char Version : {'0', 'R'})
    EXPECT_FALSE(AtPosition(TextBytes("IEV") + TBytes{static_cast<std::uint8_t>(Version)}, 0, IsVectObjectsStream));
  for (const char Version : {'1', 'Q'})
    EXPECT_TRUE(AtPosition(TextBytes("IEV") + TBytes{static_cast<std::uint8_t>(Version)}, 0, IsVectObjectsStream));
  // One letter short of the 13-character signature.
  EXPECT_FALSE(AtPosition(TextBytes("IMAGINGLAYER"), 0, IsLayersStream));
  EXPECT_TRUE(AtPosition(TextBytes("..") + IconDirectory(1), 2, IsIcoStream));
  // An image offset inside the directory, or a 22-byte icon, is not an icon.
  TBytes Overlapping = IconDirectory(1);
  // Byte 18 is the low byte of the image offset: 6 bytes of header and 12 into the entry. 21 is
  // one less than the 22 bytes of the directory.
  Overlapping[18] = 21;
  EXPECT_FALSE(AtPosition(Overlapping, 0, IsIcoStream));
  const TBytes Icon = IconDirectory(1);
  EXPECT_FALSE(AtPosition(TBytes(Icon.begin(), Icon.begin() + 22), 0, IsIcoStream));
  // The same bytes as an accepted icon; only the type word sets the two formats apart.
  EXPECT_FALSE(AtPosition(IconDirectory(1), 0, IsCurStream));
}

TEST(SignatureTests, PnmHeaderTokens) {
  // A bitmap has no largest value, so 12 and 7 are followed directly by the pixels.
  EXPECT_TRUE(AtPosition(TextBytes("P1\n# a\n#b\n12\n# between\n7\n0101"), 0, IsPxmStream));
  // A comment may begin right after a number, without a blank between them.
  EXPECT_TRUE(AtPosition(TextBytes("P4 3#c\n2 "), 0, IsPxmStream));
  EXPECT_FALSE(AtPosition(TextBytes("P7 3 2 255 "), 0, IsPxmStream));
  EXPECT_FALSE(AtPosition(TextBytes("P6 3 x 255 "), 0, IsPxmStream));
  // The width does not fit in 32 bits and must be refused, not wrapped to some smaller number.
  EXPECT_FALSE(AtPosition(TextBytes("P6 99999999999 2 255 "), 0, IsPxmStream));
  // Comments count against the 501 tokens.
  std::string Comments;
  // Each comment is two characters and counts as one token, so these use up all 501 before the
  // header begins.
  for (int Index = 0; Index < 501; ++Index) Comments += "#\n";
  EXPECT_FALSE(AtPosition(TextBytes(Comments + "P6 3 2 255 "), 0, IsPxmStream));
  // Dropping 6 characters removes three comments. The 498 left and the three tokens P6, 3 and 2
  // make exactly 501, so the height is the last token that may still be read.
  EXPECT_TRUE(AtPosition(TextBytes(Comments.substr(6) + "P6 3 2 255 "), 0, IsPxmStream));

  const TBytes Header = TextBytes("P2 # comment \t\r12");
  TIEByteReader Reader(Header);
  EXPECT_EQ(ReadPxmToken(Reader), "P2");
  // A comment comes back as one token with its blanks and tabs left out, and the carriage return
  // ends it. At the end of the data the token is empty.
  EXPECT_EQ(ReadPxmToken(Reader), "#comment");
  EXPECT_EQ(ReadPxmToken(Reader), "12");
  EXPECT_EQ(ReadPxmToken(Reader), "");
}

namespace {

// A directory of its own under the system's temporary directory.
class TDetectionFolder {
 public:
  // Clears away what an interrupted run may have left, then makes the directory afresh. Each test
  // must pass a name of its own, or it would delete another's files.
  explicit TDetectionFolder(const std::string& Name)
      : FPath(std::filesystem::path(platform::TempDirectory()) / ("stampora-detection-" + Name)) {
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TDetectionFolder() {
    // The overload with an error code does not throw; an exception leaving a destructor would end
    // the whole test program.
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  // A copy would delete the directory while the other object still used it.
  TDetectionFolder(const TDetectionFolder&) = delete;
  TDetectionFolder& operator=(const TDetectionFolder&) = delete;

  std::wstring Write(const std::wstring& Name, const TBytes& Bytes) const {
    // Joined by hand: the path class converts through the C library's locale.
    const std::wstring Path = FPath.wstring() + platform::PathDelimiter + Name;
    // The file is closed when the function returns, so the detector can open it by the returned
    // path. No bytes at all make an empty file.
    TFileStream File(Path, fmCreate);
    File.WriteBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
    return Path;
  }
  std::wstring Copy(const std::filesystem::path& Source, const std::wstring& Name) const {
    const std::filesystem::path Target = FPath / Name;
    // Overwriting is needed: CheckImageDirectory copies one image after another to the same two
    // names, and the second copy would otherwise throw.
    std::filesystem::copy_file(Source, Target, std::filesystem::copy_options::overwrite_existing);
    return Target.wstring();
  }

 private:
  std::filesystem::path FPath;
};

// 64 bytes that start like a JPEG but hold no picture, enough for detection and not for decoding.
TBytes SmallJpeg() { return TBytes{0xFF, 0xD8, 0xFF, 0xE0} + PadTo(TextBytes("\0\x10JFIF"), 60); }

}  // namespace

TEST(DetectFileFormat, ComparesTheContentWithTheExtension) {
  TFormatRegistryScope Registry;
  TDetectionFolder Directory("extension");
  const std::wstring Jpg = Directory.Write(L"photo.jpg", SmallJpeg());
  const std::wstring Bmp = Directory.Write(L"photo.bmp", SmallJpeg());
  const std::wstring Unknown = Directory.Write(L"photo.xyz", SmallJpeg());
  const std::wstring Bare = Directory.Write(L"photo", SmallJpeg());
  EXPECT_EQ(DetectFileFormat(Jpg, true), ioJPEG);
  // With the check on, content and extension must agree; an unknown or absent extension agrees
  // with nothing. Without it, as in the loop below, the content alone decides.
  EXPECT_EQ(DetectFileFormat(Bmp, true), ioUnknown);
  EXPECT_EQ(DetectFileFormat(Unknown, true), ioUnknown);
  EXPECT_EQ(DetectFileFormat(Bare, true), ioUnknown);
  for (const std::wstring& Name : {Jpg, Bmp, Unknown, Bare}) EXPECT_EQ(DetectFileFormat(Name, false), ioJPEG);
  // Upper-case extensions are the same extensions.
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"PHOTO.JPEG", SmallJpeg()), true), ioJPEG);
}

TEST(DetectFileFormat, IconsAndCursorsTakeTheTypeOfTheirExtension) {
  TFormatRegistryScope Registry;
  TDetectionFolder Directory("weak");
  // Other signatures under a wrong extension give ioUnknown, but here the extension wins: icon
  // bytes named a.jpg are reported as JPEG. Where the extension is unknown there is no type to
  // take, and the result is ioUnknown.
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"a.jpg", IconDirectory(1)), true), ioJPEG);
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"a.ico", IconDirectory(1)), true), ioICO);
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"a.png", IconDirectory(2)), true), ioPNG);
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"a.xyz", IconDirectory(1)), true), ioUnknown);
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"b.xyz", IconDirectory(2)), false), ioCUR);
}

TEST(DetectFileFormat, CameraRawAndPluginExtensions) {
  TFormatRegistryScope Registry;
  TDetectionFolder Directory("raw");
  // A TIFF named as a camera's raw file is one.
  const std::wstring Nef = Directory.Write(L"a.NEF", PlainTiff(4, 4).Build());
  EXPECT_EQ(DetectFileFormat(Nef, true), ioRAW);
  // The extension decides here even without the check, although the content by itself is a plain
  // TIFF.
  EXPECT_EQ(DetectFileFormat(Nef, false), ioRAW);
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"b.nef", NikonRawTiff().Build()), true), ioRAW);
  // The other way round it does not hold: camera raw content named as a TIFF is a mismatch and is
  // refused.
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"b.tif", NikonRawTiff().Build()), true), ioUnknown);

  // A plug-in's extension always gives its format.
  RegisterFormatInfo(TriedRow(100, nullptr));
  // The row has no hook, so only the extension can lead to 100, and it does so over the JPEG
  // content.
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"c.zzz", SmallJpeg()), true), 100);
  // Not even the content of an empty file is needed, and switching the check off makes no
  // difference.
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"d.zzz", {}), false), 100);
}

TEST(DetectFileFormat, MissingFilesAndUnicodeNames) {
  TFormatRegistryScope Registry;
  TDetectionFolder Directory("names");
  EXPECT_EQ(DetectFileFormat(L"", true), ioUnknown);
  EXPECT_EQ(DetectFileFormat(L"", false), ioUnknown);
  // Written and then removed, so that the path is valid in every way but for the missing file.
  const std::wstring Missing = Directory.Write(L"gone.jpg", SmallJpeg());
  std::filesystem::remove(Missing);
  EXPECT_EQ(DetectFileFormat(Missing, false), ioUnknown);
  // Names outside the system's ANSI code page are found as well.
  EXPECT_EQ(DetectFileFormat(Directory.Write(L"\u5199\u771F\u00E9.jpg", SmallJpeg()), true), ioJPEG);
}

namespace {

// Set and File must match exactly, with Set as passed to CheckImageDirectory, subdirectory
// included. An entry takes its file out of the extension checks, but its content is still checked.
struct TOddFile {
  const char* Set;
  const char* File;
  // What the content is, whatever the extension says.
  std::int32_t Content;
  // Shown when the check on this file fails.
  const char* Reason;
};

// Files of the image suites that are not images of the format that their
// extension names, or not images at all.
const TOddFile OddFiles[] = {
    {"jpeg-testimages", "test.scan", ioUnknown, "a scan script for cjpeg, text"},
    {"jpeg-testimages", "test1.icc", ioUnknown, "an ICC profile"},
    {"jpeg-testimages", "test2.icc", ioUnknown, "an ICC profile"},
    {"jpeg-testimages", "test1.icc.txt", ioUnknown, "a profile's description, text"},
    {"jpeg-testimages", "test2.icc.txt", ioUnknown, "a profile's description, text"},
    {"jpeg-testimages", "nightshot_iso_100.txt", ioUnknown, "a photo's description, text"},
    {"pngsuite", "README", ioUnknown, "text"},
    {"pngsuite", "bad_interlace_conversions.txt", ioUnknown, "text"},
    {"pngsuite/interlaced", "README", ioUnknown, "text"},
    {"tiff-images", "README.txt", ioUnknown, "text"},
    {"tiff-images", "miniswhite-1c-1b.g3", ioUnknown, "bare G3 fax data without any header"},
    {"gif-pics", "NOTES", ioUnknown, "text"},
    {"gif-pics", "sample.ico", ioUnknown, "giflib's textual icon source, not a Windows icon"},
};

// Returns null for an ordinary file, which is then expected to be what its extension says. The
// pointer leads into OddFiles and stays valid.
const TOddFile* FindOddFile(const std::string& Set, const std::string& File) {
  for (const TOddFile& Odd : OddFiles) {
    if (Set == Odd.Set && File == Odd.File) return &Odd;
  }
  return nullptr;
}

// Every file of one directory of the public test images: recognised as its
// format with the extension check, refused under a wrong extension with the
// check and recognised without it.
void CheckImageDirectory(const std::string& Set, const TDetectionFolder& Scratch) {
  const std::filesystem::path Directory = TestDataPath(Set, "");
  // A failed ASSERT leaves this function only, so the caller still goes on to the next directory.
  ASSERT_TRUE(TestDataPresent(Set));
  int Images = 0;
  for (const auto& Item : std::filesystem::directory_iterator(Directory)) {
    // Subdirectories are not entered; one that is to be checked, such as pngsuite/interlaced, is
    // listed as a set of its own.
    if (!Item.is_regular_file()) continue;
    const std::string File = Item.path().filename().string();
    SCOPED_TRACE(Set + "/" + File);
    const std::wstring Path = Item.path().wstring();
    const TOddFile* Odd = FindOddFile(Set, File);
    if (Odd != nullptr) {
      EXPECT_EQ(DetectFileFormat(Path, false), Odd->Content) << Odd->Reason;
      continue;
    }
    const std::int32_t Expected = FileTypeOfExtension(Item.path().extension().wstring());
    // Stops at a new file with an unknown extension, so that it cannot slip through unchecked;
    // give it an entry in OddFiles.
    ASSERT_NE(Expected, ioUnknown) << "not a known image file: list it with a reason";
    EXPECT_EQ(DetectFileFormat(Path, true), Expected);
    // JPEGs are renamed to .png and everything else to .jpg, so the new extension is wrong for
    // every format.
    const std::wstring Wrong =
        Scratch.Copy(Item.path(), L"renamed" + std::wstring(Expected == ioJPEG ? L".png" : L".jpg"));
    EXPECT_EQ(DetectFileFormat(Wrong, true), ioUnknown);
    EXPECT_EQ(DetectFileFormat(Wrong, false), Expected);
    ++Images;
  }
  // Odd files are not counted, so a directory that is empty or holds nothing but those fails and
  // does not pass without a check.
  EXPECT_GT(Images, 0) << Set;
}

}  // namespace

TEST(DetectFileFormat, RecognisesThePublicTestImages) {
  TFormatRegistryScope Registry;
  // One scratch directory serves all the sets, as each copy replaces the one before.
  TDetectionFolder Scratch("suites");
  for (const char* Set : {"jpeg-testimages", "pngsuite", "pngsuite/interlaced", "tiff-images", "gif-pics"}) {
    CheckImageDirectory(Set, Scratch);
  }
}

/*
 * Checks how TImagingIO writes and reads JPEG, mostly by what happens to the metadata in the
 * marker list. A typical test fills the saver's parameters and markers, saves to a memory stream,
 * loads that into a separate reader and compares the reader's markers and parameters with what
 * went in. Saving can also change the saver itself: its marker list is updated and its bitmap may
 * be converted, and some tests look at that side too. The Photoshop resolution update is tested
 * directly on hand-built blocks, whole and damaged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "exceptions.h"
#include "exifblock.h"
#include "fakecodecs.h"
#include "formatregistry.h"
#include "iebitmap.h"
#include "ieexif.h"
#include "iexmp.h"
#include "imaging/testbytes.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "photoshopresolution.h"
#include "testtempdir.h"

namespace {

// A smooth colour gradient, so that the encoder has something to do.
void PaintSmoothGradient(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height) {
  Bitmap.AllocatePixels(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::uint8_t* Pixel = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Width; ++X, Pixel += 3) {
      // The values stay below 255: at a width of 32 the last column gets 31 * 255 / 32 = 247.
      Pixel[0] = static_cast<std::uint8_t>(X * 255 / Width);
      Pixel[1] = static_cast<std::uint8_t>(Y * 255 / Height);
      Pixel[2] = 128;
    }
  }
}

// Returns a copy of the marker's payload. Index must be valid, so callers first assert that
// IndexOf did not return -1.
std::vector<std::uint8_t> MarkerBytes(const TIEMarkerList& Markers, std::int32_t Index) {
  const std::uint8_t* Data = Markers.MarkerData(Index);
  return {Data, Data + Markers.MarkerLength(Index)};
}

void AddMarker(TIEMarkerList& Markers, std::uint8_t Type, const std::vector<std::uint8_t>& Payload) {
  Markers.AddMarker(Type, Payload.data(), static_cast<std::int32_t>(Payload.size()));
}

// A Photoshop APP13 payload holding one resolution resource: Name (a Pascal
// string, padded to an even length), the size field Size, then Data.
std::vector<std::uint8_t> PhotoshopBlock(const std::string& Name, std::uint32_t Size,
                                         const std::vector<std::uint8_t>& Data) {
  // The explicit length 14 keeps the zero byte that ends the 13 characters of the signature. After
  // it come the resource signature 8BIM and the id 03 ED, the resolution resource.
  std::vector<std::uint8_t> Block = TextBytes(std::string("Photoshop 3.0", 14) + "8BIM\x03\xED");
  Block.push_back(static_cast<std::uint8_t>(Name.size()));
  Block.insert(Block.end(), Name.begin(), Name.end());
  // The length byte counts towards the even length, so names with an even number of characters
  // need the pad: "" takes 1 + 1 bytes, "a" takes 2 and "ab" takes 3 + 1.
  if (Name.size() % 2 == 0) Block.push_back(0);
  // Big-endian, so 16 becomes 0, 0, 0, 16. Size is written as given and not taken from Data, which
  // lets a test state a wrong one.
  for (int Shift = 24; Shift >= 0; Shift -= 8) Block.push_back(static_cast<std::uint8_t>(Size >> Shift));
  Block.insert(Block.end(), Data.begin(), Data.end());
  return Block;
}

// 72 dpi in both directions, units 1.
const std::vector<std::uint8_t> Resolution72 = {0, 72, 0, 0, 0, 1, 0, 1, 0, 72, 0, 0, 0, 1, 0, 1};
// The same layout for 300 dpi: each resolution is a 16.16 fixed-point number, high byte first, and
// 1 * 256 + 44 = 300.
const std::vector<std::uint8_t> Resolution300 = {1, 44, 0, 0, 0, 1, 0, 1, 1, 44, 0, 0, 0, 1, 0, 1};

// A component with a 32 x 16 gradient to save.
struct TJpegSaver {
  // Reader is a component of its own, so what it holds after a reload has come through the stream.
  TJpegSaver() { PaintSmoothGradient(*IO.WorkingBitmap(), 32, 16); }
  // Saves to a new stream and loads that back into Reader.
  void SaveAndReload() {
    // A failed ASSERT leaves just this method, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    IO.SaveJpegStream(Saved);
    ASSERT_FALSE(IO.Aborting());
    Saved.SetPosition(0);
    Reader.LoadJpegStream(Saved);
    ASSERT_FALSE(Reader.Aborting());
  }
  TImagingIO IO{nullptr};
  TImagingIO Reader{nullptr};
  TMemoryStream Saved;
};

}  // namespace

TEST(PhotoshopResolution, WritesTheResolutionBehindAnyName) {
  // The three names cover padded and unpadded ones, which move the data to different offsets.
  for (const std::string Name : {"", "a", "ab"}) {
    std::vector<std::uint8_t> Block = PhotoshopBlock(Name, 16, Resolution72);
    EXPECT_TRUE(UpdatePhotoshopResolution(Block.data(), static_cast<std::int32_t>(Block.size()), 300, 300)) << Name;
    EXPECT_EQ(std::vector<std::uint8_t>(Block.end() - 16, Block.end()), Resolution300) << Name;
  }
}

// A damaged block is neither read nor written past its end (the sanitizers
// watch the reads; the block must come back unchanged).
TEST(PhotoshopResolution, LeavesDamagedBlocksAlone) {
  // The 14-byte signature, then 4 bytes of 8BIM and 2 of the id: 20 bytes.
  const std::size_t IdEnd = 14 + 6;
  // Takes the block by value, so Whole can be cut several times.
  const auto Cut = [](std::vector<std::uint8_t> Block, std::size_t Size) {
    Block.resize(Size);
    return Block;
  };
  const std::vector<std::uint8_t> Whole = PhotoshopBlock("", 16, Resolution72);
  struct TCase {
    const char* What;
    std::vector<std::uint8_t> Block;
  };
  // Whole has 20 + 2 + 4 + 16 = 42 bytes. Cutting at 24 leaves the two name bytes and half of the
  // size field. The long name claims 200 characters where 100 bytes follow the id, its length byte
  // included. The block with size 15 still has all 16 data bytes, so the size field alone must
  // cause the refusal.
  const TCase Cases[] = {
      {"ends after the resource id", Cut(Whole, IdEnd)},
      {"name runs past the end", Cut(PhotoshopBlock(std::string(200, 'n'), 16, Resolution72), IdEnd + 100)},
      {"size field cut", Cut(Whole, IdEnd + 4)},
      {"data cut", Cut(Whole, Whole.size() - 1)},
      {"size below 16", PhotoshopBlock("", 15, Resolution72)},
      {"no resolution resource", TextBytes(std::string("Photoshop 3.0", 14) + "8BIM\x04\x04")},
  };
  for (const TCase& Case : Cases) {
    const std::vector<std::uint8_t>& Block = Case.Block;
    // A copy on the heap of exactly the block's size, so that an over-read shows.
    auto Exact = std::make_unique<std::uint8_t[]>(Block.size());
    std::memcpy(Exact.get(), Block.data(), Block.size());
    EXPECT_FALSE(UpdatePhotoshopResolution(Exact.get(), static_cast<std::int32_t>(Block.size()), 300, 300))
        << Case.What;
    EXPECT_EQ(std::vector<std::uint8_t>(Exact.get(), Exact.get() + Block.size()), Block) << Case.What;
  }
}

TEST(JpegWrappers, StreamHeaderCarriesExactLengthAndLoadStepsOverTheData) {
  TJpegSaver Saver;
  Saver.IO.SetStreamHeaders(true);
  const std::uint8_t Before = 0x5A;
  // Puts the header at offset 1, so that lengths and positions measured from the start of the
  // stream would show up as wrong.
  Saver.Saved.Write(&Before, 1);
  Saver.IO.SaveJpegStream(Saver.Saved);
  ASSERT_FALSE(Saver.IO.Aborting());
  const std::int64_t End = Saver.Saved.Size();
  EXPECT_EQ(Saver.Saved.Position(), End);
  const auto* Data = static_cast<const std::uint8_t*>(Saver.Saved.Memory()) + 1;
  EXPECT_EQ(std::memcmp(Data, "JFIF\0\0\0\0", 8), 0);
  // The length is little-endian. The top byte is widened to unsigned before the shift, as a shift
  // by 24 could reach the sign bit of an int.
  const std::uint32_t Length = Data[8] | (Data[9] << 8) | (Data[10] << 16) | (std::uint32_t{Data[11]} << 24);
  // The length covers the JPEG data alone: the total less the leading byte and the 12 header
  // bytes, 8 of signature and 4 of length.
  EXPECT_EQ(Length, End - 1 - 12);
  EXPECT_EQ(Data[12], 0xFF);
  EXPECT_EQ(Data[13], 0xD8);
  // Something else follows in the stream; the reader has no header switch on.
  const std::uint8_t After[3] = {1, 2, 3};
  // The position is still at End, so these bytes land right behind the picture. Data is not used
  // from here on, as the write may move the stream's memory.
  Saver.Saved.Write(After, 3);
  Saver.Saved.SetPosition(1);
  Saver.Reader.LoadJpegStream(Saver.Saved);
  EXPECT_FALSE(Saver.Reader.Aborting());
  // The load must stop where the stated length ends, not at the end of the stream three bytes
  // later.
  EXPECT_EQ(Saver.Saved.Position(), End);
  EXPECT_EQ(Saver.Reader.WorkingBitmap()->GetWidth(), 32);
  EXPECT_EQ(Saver.Reader.WorkingBitmap()->GetHeight(), 16);
  EXPECT_EQ(Saver.Reader.Params().FileType, ioJPEG);
  EXPECT_TRUE(Saver.Reader.Params().FileName.empty());
}

TEST(JpegWrappers, StreamWithoutHeaderIsReadFromItsPosition) {
  TJpegSaver Saver;
  ASSERT_NO_FATAL_FAILURE(Saver.SaveAndReload());
  EXPECT_EQ(Saver.Reader.WorkingBitmap()->GetWidth(), 32);
  EXPECT_EQ(Saver.Reader.Params().JpegQuality, 80);
}

TEST(JpegWrappers, ChangedIptcIsRebuiltInPlaceAndClearedIptcRemoved) {
  for (const bool Clear : {false, true}) {
    TJpegSaver Saver;
    TIOParamsVals& Params = Saver.IO.Params();
    TIEIPTCInfoList Original;
    Original.AddItem(2, 120, "caption", 7);
    const std::vector<std::uint8_t> OriginalBlock = Original.SaveToBuffer(true);
    // The IPTC block goes in first, at index 0, and the comment behind it; the checks below depend
    // on this order.
    AddMarker(Params.JpegMarkerList, IEMarkerAPP13, OriginalBlock);
    AddMarker(Params.JpegMarkerList, IEMarkerCOM, TextBytes("note"));
    // As a load leaves it: the items parsed, not changed.
    Params.IptcInfoList.LoadFromBuffer(OriginalBlock.data(), static_cast<std::int32_t>(OriginalBlock.size()));
    // Either branch changes the parsed list after loading, which is what makes the save rebuild or
    // remove the marker instead of passing it through.
    if (Clear) {
      Params.IptcInfoList.Clear();
    } else {
      Params.IptcInfoList.AddItem(2, 25, "keyword", 7);
    }
    ASSERT_NO_FATAL_FAILURE(Saver.SaveAndReload());
    // Markers is the saver's own list, which the save updates, and Written is what the reader
    // found in the stream. Both must agree.
    const TIEMarkerList& Markers = Params.JpegMarkerList;
    const TIEMarkerList& Written = Saver.Reader.Params().JpegMarkerList;
    if (Clear) {
      EXPECT_EQ(Markers.IndexOf(IEMarkerAPP13), -1);
      EXPECT_EQ(Written.IndexOf(IEMarkerAPP13), -1);
    } else {
      const std::vector<std::uint8_t> Rebuilt = Params.IptcInfoList.SaveToBuffer(true);
      // Still index 0: the rebuilt block takes the old one's place ahead of the comment rather
      // than going to the end.
      ASSERT_EQ(Markers.IndexOf(IEMarkerAPP13), 0);
      EXPECT_EQ(MarkerBytes(Markers, 0), Rebuilt);
      ASSERT_GE(Written.IndexOf(IEMarkerAPP13), 0);
      EXPECT_EQ(MarkerBytes(Written, Written.IndexOf(IEMarkerAPP13)), Rebuilt);
      EXPECT_EQ(Saver.Reader.Params().IptcInfoList.Count(), 2);
    }
    // The unrelated comment marker survives in both cases.
    EXPECT_GE(Written.IndexOf(IEMarkerCOM), 0);
  }
}

TEST(JpegWrappers, UnchangedIptcTravelsAsItWasButForTheResolution) {
  TJpegSaver Saver;
  TIOParamsVals& Params = Saver.IO.Params();
  std::vector<std::uint8_t> Block = PhotoshopBlock("", 16, Resolution72);
  TIEIPTCInfoList Iptc;
  Iptc.AddItem(2, 120, "caption", 7);
  const std::vector<std::uint8_t> IptcBlock = Iptc.SaveToBuffer(true);
  // The IPTC resource after the resolution one.
  Block.insert(Block.end(), IptcBlock.begin() + 14, IptcBlock.end());
  AddMarker(Params.JpegMarkerList, IEMarkerAPP13, Block);
  // The items are parsed and then left alone, so the save has no reason to rebuild the block,
  // which would lose the resolution resource in front of them.
  Params.IptcInfoList.LoadFromBuffer(Block.data(), static_cast<std::int32_t>(Block.size()));
  Params.SetDpiX(300);
  Params.SetDpiY(300);
  ASSERT_NO_FATAL_FAILURE(Saver.SaveAndReload());
  std::vector<std::uint8_t> Expected = Block;
  // The resolution data starts 12 bytes after the signature: 4 of 8BIM, 2 of id, 2 of empty name
  // and 4 of size. Its 16 bytes end at 42, where the IPTC resource begins, so all else must match
  // the original block.
  std::copy(Resolution300.begin(), Resolution300.end(), Expected.begin() + 14 + 12);
  const TIEMarkerList& Written = Saver.Reader.Params().JpegMarkerList;
  ASSERT_GE(Written.IndexOf(IEMarkerAPP13), 0);
  EXPECT_EQ(MarkerBytes(Written, Written.IndexOf(IEMarkerAPP13)), Expected);
  EXPECT_EQ(Saver.Reader.Params().DpiX(), 300);
}

TEST(JpegWrappers, ExifAndXmpAreRebuiltFromTheParameters) {
  TJpegSaver Saver;
  TIOParamsVals& Params = Saver.IO.Params();
  // An old EXIF block and XMP packet that the rebuilt ones replace.
  AddMarker(Params.JpegMarkerList, IEMarkerAPP1, TextBytes(std::string("Exif\0\0old", 9)));
  AddMarker(Params.JpegMarkerList, IEMarkerAPP1, BuildXMPBlock("<old/>"));
  Params.ExifHasData = true;
  Params.ExifDateTimeOriginal = "2008:03:15 15:30:55";
  Params.XmpPacket = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  ASSERT_NO_FATAL_FAILURE(Saver.SaveAndReload());
  const TIOParamsVals& Read = Saver.Reader.Params();
  EXPECT_TRUE(Read.ExifHasData);
  EXPECT_EQ(Read.ExifDateTimeOriginal, "2008:03:15 15:30:55");
  EXPECT_EQ(Read.XmpPacket, Params.XmpPacket);
  // Counting the blocks shows that the old ones were replaced and not kept beside the new. EXIF
  // and XMP share the APP1 code, so each marker has to be told apart by its content.
  int ExifBlocks = 0;
  int XmpBlocks = 0;
  for (std::int32_t Index = 0; Index < Read.JpegMarkerList.Count(); ++Index) {
    const std::uint8_t* Data = Read.JpegMarkerList.MarkerData(Index);
    const std::int32_t Length = Read.JpegMarkerList.MarkerLength(Index);
    ExifBlocks += IsEXIFBlock(Data, Length) ? 1 : 0;
    XmpBlocks += FindXMPPacket(Data, Length) != nullptr ? 1 : 0;
  }
  EXPECT_EQ(ExifBlocks, 1);
  EXPECT_EQ(XmpBlocks, 1);
}

// A photo with two EXIF blocks keeps them in its order: readers take the
// first, whose date the stamp shows, and the rebuilt block takes its place.
TEST(JpegWrappers, TwoExifBlocksKeepTheirOrder) {
  // Builds a block from throwaway parameters, so the photo's own EXIF fields stay unset.
  const auto ExifBlock = [](const char* Make, const char* Date) {
    TIOParamsVals Params(nullptr);
    Params.ExifHasData = true;
    Params.ExifMake = Make;
    Params.ExifDateTimeOriginal = Date;
    return BuildEXIFBlock(Params);
  };
  TJpegSaver Photo;
  TIEMarkerList& Markers = Photo.IO.Params().JpegMarkerList;
  AddMarker(Markers, IEMarkerAPP1, ExifBlock("First", "2011:11:11 11:11:11"));
  AddMarker(Markers, IEMarkerAPP1, BuildXMPBlock("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
  AddMarker(Markers, IEMarkerAPP1, ExifBlock("Second", "2022:02:22 22:22:22"));
  ASSERT_NO_FATAL_FAILURE(Photo.SaveAndReload());
  // The batch's path: the photo loaded, then saved as a copy.
  TJpegSaver Copy;
  // The reload has read the stream to its end, so it is rewound before the second component loads
  // it.
  Photo.Saved.SetPosition(0);
  Copy.IO.LoadJpegStream(Photo.Saved);
  ASSERT_FALSE(Copy.IO.Aborting());
  EXPECT_EQ(Copy.IO.Params().ExifDateTimeOriginal, "2011:11:11 11:11:11");
  ASSERT_NO_FATAL_FAILURE(Copy.SaveAndReload());
  EXPECT_EQ(Copy.Reader.Params().ExifMake, "First");
  std::vector<std::string> Makes;
  const TIEMarkerList& Written = Copy.Reader.Params().JpegMarkerList;
  for (std::int32_t Index = 0; Index < Written.Count(); ++Index) {
    TIOParamsVals Block(nullptr);
    // The XMP marker has the same code but is no EXIF block, so ReadEXIFBlock refuses it and Makes
    // lists the EXIF blocks in file order.
    if (ReadEXIFBlock(Written.MarkerData(Index), Written.MarkerLength(Index), Block)) Makes.push_back(Block.ExifMake);
  }
  EXPECT_EQ(Makes, (std::vector<std::string>{"First", "Second"}));
}

TEST(JpegWrappers, NoExifInNoExifOut) {
  TJpegSaver Saver;
  ASSERT_NO_FATAL_FAILURE(Saver.SaveAndReload());
  ASSERT_FALSE(Saver.Reader.Params().ExifHasData);
  // Load and save again: still none.
  TMemoryStream Again;
  // Saves from the reader, whose parameters come from a load, to show that loading does not itself
  // create EXIF data to write.
  Saver.Reader.SaveJpegStream(Again);
  Again.SetPosition(0);
  TImagingIO Third(nullptr);
  Third.LoadJpegStream(Again);
  EXPECT_FALSE(Third.Params().ExifHasData);
  for (std::int32_t Index = 0; Index < Third.Params().JpegMarkerList.Count(); ++Index) {
    EXPECT_FALSE(IsEXIFBlock(Third.Params().JpegMarkerList.MarkerData(Index),
                             Third.Params().JpegMarkerList.MarkerLength(Index)));
  }
}

// The savers make every format but ie24RGB and ie1g into ie24RGB first, on
// the working bitmap itself.
TEST(JpegWrappers, SaveConvertsTheWorkingBitmapToRGBUnlessBilevel) {
  // Each pair is the format before the save and the one expected after it.
  const std::pair<TIEBitmapPixelFormat, TIEBitmapPixelFormat> Cases[] = {
      {ie8p, ie24RGB}, {ieGray16, ie24RGB}, {ie8g, ie24RGB}, {ie1g, ie1g}, {ie24RGB, ie24RGB}};
  for (const auto& [Format, After] : Cases) {
    TImagingIO IO(nullptr);
    IO.WorkingBitmap()->AllocatePixels(8, 8, Format);
    IO.WorkingBitmap()->FillAll(0);
    TMemoryStream Stream;
    IO.SaveJpegStream(Stream);
    EXPECT_FALSE(IO.Aborting()) << Format;
    EXPECT_EQ(IO.WorkingBitmap()->GetPixelFormat(), After) << Format;
  }
}

TEST(JpegWrappers, FileRoundTripSetsNameAndType) {
  TTestTempDir Dir;
  TJpegSaver Saver;
  const std::wstring Name = Dir.File("photo.jpg");
  Saver.IO.SaveJpegFile(Name);
  EXPECT_FALSE(Saver.IO.Aborting());
  EXPECT_EQ(Saver.IO.Params().FileName, Name);
  EXPECT_EQ(Saver.IO.Params().FileType, ioJPEG);
  TImagingIO Reader(nullptr);
  // Attached before the load, so that it counts this load's finish step.
  TFinishProbe Probe(Reader);
  Reader.LoadJpegFile(Name);
  EXPECT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.WorkingBitmap()->GetWidth(), 32);
  EXPECT_EQ(Reader.Params().FileName, Name);
  EXPECT_EQ(Reader.Params().FileType, ioJPEG);
  EXPECT_EQ(Probe.Finishes(), 1);
}

TEST(JpegWrappers, MissingFileRaisesAfterTheFinishStepWithAbortingSet) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  EXPECT_THROW(IO.LoadJpegFile(Dir.File("missing.jpg")), EStreamError);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(Probe.Finishes(), 1);
  // Gives the component a picture to save, so that the missing directory is what stops it.
  PaintSmoothGradient(*IO.WorkingBitmap(), 4, 4);
  EXPECT_THROW(IO.SaveJpegFile(Dir.File("no-such-directory/out.jpg")), EStreamError);
  EXPECT_TRUE(IO.Aborting());
  // The probe counts on from the failed load, so the failed save adds exactly one.
  EXPECT_EQ(Probe.Finishes(), 2);
}

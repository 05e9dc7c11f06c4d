// Hostile files at the program's own limits, one row per class: each is
// loaded by the reader that the program loads it with, and is either refused
// (a clean error) or read, with the library's accounting under 100 MB beyond
// what its data can fill, and in a time far below what a hang would take.
// A row is a name, a maker of the file, the reader and what it must do.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exceptions.h"
#include "formatregistry.h"
#include "hostilestreams.h"
#include "ieimagingannot.h"
#include "ielimits.h"
#include "iestreams.h"
#include "ietextclipboard.h"
#include "ievect.h"
#include "imaging/annotblockbuilder.h"
#include "imaging/io/hostilefiles.h"
#include "imaging/io/hostileraw.h"
#include "imaging/io/j2000fixtures.h"
#include "imagingio.h"
#include "skin/skincontainerbuilder.h"
#include "zizizarreader.h"

namespace {

using namespace hostilestreams;

enum class TOutcome : std::uint8_t { Refused, Read };

struct THostileFile {
  const char* Name;
  std::function<TBytes()> Make;
  // Answers whether the file was read; a refusal answers false or raises an
  // Exception, and nothing else.
  std::function<bool(TStream&)> Load;
  TOutcome Expected;
};

bool ReadObjects(TStream& Stream) { return std::make_unique<TImagingVect>(nullptr)->ReadObjectsStream(Stream); }

bool ReadLayers(TStream& Stream) { return std::make_unique<TImagingVect>(nullptr)->ReadLayersStream(Stream); }

bool LoadCameraRaw(TStream& Stream) {
  TImagingIO IO(nullptr);
  IO.LoadRawStream(Stream);
  return !IO.Aborting();
}

bool LoadJpeg2000(TStream& Stream) {
  TImagingIO IO(nullptr);
  IO.LoadCodecStream(ioJ2K, Stream);
  return !IO.Aborting();
}

bool LoadSkin(TStream& Stream) {
  TzizIzarReader Reader;
  Reader.LoadFromStream(Stream);
  return Reader.Loaded();
}

bool DecodeMemo(TStream& Stream) {
  TBytes Block(static_cast<std::size_t>(Stream.Size()));
  Stream.ReadBuffer(Block.data(), static_cast<std::int32_t>(Block.size()));
  return DecodeTextMemo(Block).has_value();
}

// 65,536 bitmap records, each naming the same megabyte of data.
TBytes SkinOfOneSharedBitmap() {
  constexpr std::uint32_t Count = MaxSkinContainerRecords;
  TBytes Container = skinfiles::BuildSkinContainer(std::vector<skinfiles::TSkinEntry>(Count, {"b", 0, {}}));
  const auto Data = static_cast<std::uint32_t>(Container.size());
  Container.resize(Container.size() + (1 << 20), 0x42);
  for (std::uint32_t Record = 0; Record < Count; ++Record) {
    skinfiles::Put32(Container, skinfiles::RecordOffset(Record) + skinfiles::DataOffsetField, Data);
    skinfiles::Put32(Container, skinfiles::RecordOffset(Record) + skinfiles::DataSizeField, 1 << 20);
  }
  return Container;
}

// The text control's form of 4 million characters, without their formats.
TBytes MemoWithoutFormats() {
  TBytes Block(4 << 20, 'a');
  Block.push_back(0);
  return Block;
}

// Loads a JPEG as the program does, whole (JpegScale 1) or at an eighth
// (JpegScale 4) as its thumbnails load, once its header is seen to declare
// Width: a refusal for a damaged header would prove nothing.
std::function<bool(TStream&)> LoadJpegDeclaring(std::int32_t Width, std::uint8_t Scale) {
  return [Width, Scale](TStream& Stream) {
    TImagingIO Header(nullptr);
    Header.ReadStreamParams(Stream);
    EXPECT_EQ(Header.Params().Width, Width);
    Stream.SetPosition(0);
    TImagingIO IO(nullptr);
    IO.Params().JpegScale = Scale;
    IO.LoadImageStream(Stream);
    return !IO.Aborting();
  };
}

// A 16 x 16 JPEG declaring Width x Height, with 300 KB that code no block.
TBytes JpegWithFiller(std::uint16_t Width, std::uint16_t Height, bool Grey, bool Progressive,
                      hostilefiles::TJpegFiller Filler) {
  return hostilefiles::JpegDeclaringWithFiller(Width, Height, Grey, Progressive, Filler, 300 << 10);
}

constexpr std::uint16_t JpegSide = 16384;

// Imaging annotations: a page's marks and their pictures, read straight from
// the block that a TIFF page carries, in memory as the TIFF reader hands it.
std::unique_ptr<TIEImagingAnnot> LoadAnnotations(TStream& Stream) {
  auto& Block = dynamic_cast<TCustomMemoryStream&>(Stream);
  auto Annot = std::make_unique<TIEImagingAnnot>();
  Annot->LoadFromBuffer(Block.Memory(), static_cast<std::size_t>(Block.Size()));
  return Annot;
}

// Whether all Marks marks were read, every image mark with its picture in
// PictureFormat.
bool ReadsEveryMark(TStream& Stream, std::size_t Marks, TIEBitmapPixelFormat PictureFormat = ie24RGB) {
  const auto Annot = LoadAnnotations(Stream);
  if (Annot->Objects.size() != Marks) return false;
  for (const TIEImagingObject& Object : Annot->Objects)
    if (Object.MarkType() == IEAnnotEmbeddedImage &&
        (Object.Image() == nullptr || Object.Image()->IsVoid() || Object.Image()->GetPixelFormat() != PictureFormat))
      return false;
  return true;
}

// The largest square whose camera raw sensor image alone (8 bytes a pixel)
// is within 1 GiB.
constexpr std::uint16_t RawSquare = 11584;

const THostileFile HostileFiles[] = {
    {"ObjectsOf13MBoxes", [] { return ManyBoxes(1300); }, ReadObjects, TOutcome::Refused},
    {"ObjectsOfAGigabyteOfZeros", [] { return ZerosOfRecords(1025); }, ReadObjects, TOutcome::Refused},
    {"ObjectsOf1MBoxes", [] { return ManyBoxes(100); }, ReadObjects, TOutcome::Refused},
    {"ObjectsOfAPolylineOf16MPoints", [] { return LongPolyline(256); }, ReadObjects, TOutcome::Read},
    {"ObjectsInGroupsNested1MDeep", [] { return NestedGroups(1000); }, ReadObjects, TOutcome::Read},
    {"LayersNamingOneBitmap", [] { return LayersOfOneBitmap(500, 4096); }, ReadLayers, TOutcome::Refused},
    {"SkinOfOneSharedBitmap", SkinOfOneSharedBitmap, LoadSkin, TOutcome::Read},
    {"TextMemoWithoutFormats", MemoWithoutFormats, DecodeMemo, TOutcome::Refused},
    // A camera whose row fixes the picture at 4024 x 33354 pixels of 8 bytes
    // (just within 1 GiB), over stored rows of one value.
    {"RawOfCompressedRowsOfOneValue", [] { return hostileraw::NikonD1xNef(1, 33354, true); }, LoadCameraRaw,
     TOutcome::Refused},
    {"RawOfPackedRowsOfOneValue", [] { return hostileraw::NikonD1xNef(1, 33354, false); }, LoadCameraRaw,
     TOutcome::Refused},
    // Half of the layout's rows: what the data check reads of a file cut short.
    {"RawPictureFarBeyondItsLayout",
     [] { return hostileraw::FujiRaf("FinePix S5000", RawSquare, RawSquare, 11824 + 1076 * 2944); }, LoadCameraRaw,
     TOutcome::Refused},
    // Half the bytes of the sensor's data at their densest.
    {"RawOfAHeapNoDecoderReads",
     [] { return hostileraw::CanonHeapRaw(RawSquare, RawSquare, std::size_t{RawSquare} * RawSquare / 512 + 1024); },
     LoadCameraRaw, TOutcome::Refused},
    {"RawOfRowsOfOneWord", [] { return hostileraw::PhaseOneH20(1); }, LoadCameraRaw, TOutcome::Refused},
    // JPEG: only the coded data of the scans can fill a picture, not bytes
    // after its end, in its comments or in empty restart segments.
    {"JpegGreyWithBytesAfterItsEnd",
     [] { return JpegWithFiller(JpegSide, JpegSide, true, false, hostilefiles::TJpegFiller::AfterEnd); },
     LoadJpegDeclaring(JpegSide, 1), TOutcome::Refused},
    {"Jpeg420WithCommentsAfterItsScan",
     [] { return JpegWithFiller(JpegSide, JpegSide, false, false, hostilefiles::TJpegFiller::InComments); },
     LoadJpegDeclaring(JpegSide, 1), TOutcome::Refused},
    {"JpegWideWithBytesAfterItsEnd",
     [] { return JpegWithFiller(65500, 4096, true, false, hostilefiles::TJpegFiller::AfterEnd); },
     LoadJpegDeclaring(65500, 1), TOutcome::Refused},
    {"JpegTallWithBytesAfterItsEnd",
     [] { return JpegWithFiller(4096, 65500, true, false, hostilefiles::TJpegFiller::AfterEnd); },
     LoadJpegDeclaring(4096, 1), TOutcome::Refused},
    {"JpegOfEmptyRestartSegments",
     [] { return JpegWithFiller(JpegSide, JpegSide, true, false, hostilefiles::TJpegFiller::EmptyRestarts); },
     LoadJpegDeclaring(JpegSide, 1), TOutcome::Refused},
    {"JpegProgressiveGreyWithBytesAfterItsEnd",
     [] { return JpegWithFiller(JpegSide, JpegSide, true, true, hostilefiles::TJpegFiller::AfterEnd); },
     LoadJpegDeclaring(JpegSide, 1), TOutcome::Refused},
    {"JpegProgressive420WithBytesAfterItsEnd",
     [] { return JpegWithFiller(JpegSide, JpegSide, false, true, hostilefiles::TJpegFiller::AfterEnd); },
     LoadJpegDeclaring(JpegSide, 1), TOutcome::Refused},
    {"JpegProgressiveGreyWithBytesAfterItsEndAtAnEighth",
     [] { return JpegWithFiller(JpegSide, JpegSide, true, true, hostilefiles::TJpegFiller::AfterEnd); },
     LoadJpegDeclaring(JpegSide, 4), TOutcome::Refused},
    {"JpegProgressive420WithBytesAfterItsEndAtAnEighth",
     [] { return JpegWithFiller(JpegSide, JpegSide, false, true, hostilefiles::TJpegFiller::AfterEnd); },
     LoadJpegDeclaring(JpegSide, 4), TOutcome::Refused},
    {"JpegGreyWithBytesAfterItsEndAtAnEighth",
     [] { return JpegWithFiller(JpegSide, JpegSide, true, false, hostilefiles::TJpegFiller::AfterEnd); },
     LoadJpegDeclaring(JpegSide, 4), TOutcome::Refused},
    // The control: the same bytes before the frame header, refused before too.
    {"JpegGreyWithCommentsBeforeItsFrame",
     [] { return JpegWithFiller(JpegSide, JpegSide, true, false, hostilefiles::TJpegFiller::BeforeFrame); },
     LoadJpegDeclaring(JpegSide, 1), TOutcome::Refused},
    // Every block coded, at two bits a block: 256 KB of scan. The full side
    // reads too, but takes some ten seconds under an emulator on a busy machine.
    {"JpegOfEveryBlockCoded", [] { return hostilefiles::JpegOfEveryBlockCoded(JpegSide / 2, JpegSide / 2); },
     LoadJpegDeclaring(JpegSide / 2, 1), TOutcome::Read},
    // Headers that make a reader work or allocate far beyond their bytes.
    {"Jpeg2000OfTablesForEveryTinyTile", [] { return j2000fixtures::CodeStreamOfTinyTiles(43); }, LoadJpeg2000,
     TOutcome::Refused},
    {"RawOfAHeapCountingPastItsEnd", hostileraw::CanonHeapCountingPastItsEnd, LoadCameraRaw, TOutcome::Refused},
    // Imaging annotations: marks cost a chunk of memory each, not a heap
    // block; the pictures of a page are held together within the objects
    // limit, so that ten of 8192 x 8192 (each 192 MiB once decoded) are not.
    {"AnnotationOf1MMarks", [] { return TAnnotBlockBuilder::Rectangles(1000000); },
     [](TStream& Stream) { return ReadsEveryMark(Stream, 1000000); }, TOutcome::Read},
    {"AnnotationOfA4BitPicture", [] { return TAnnotBlockBuilder::FourBitPictures(1, 8192); },
     [](TStream& Stream) { return ReadsEveryMark(Stream, 1); }, TOutcome::Read},
    {"AnnotationOfTen4BitPictures", [] { return TAnnotBlockBuilder::FourBitPictures(10, 8192); },
     [](TStream& Stream) { return ReadsEveryMark(Stream, 10); }, TOutcome::Refused},
};

class HostileStreams : public testing::TestWithParam<THostileFile> {};

TEST_P(HostileStreams, AreRefusedOrReadAtTheCostOfTheirData) {
  const THostileFile& File = GetParam();
  const TBytes Bytes = File.Make();
  ASSERT_EQ(IELimits(), IEDefaultLimits);
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  ResetIELargestAdmittedBytes();
  const auto Start = std::chrono::steady_clock::now();
  bool Read = false;
  try {
    Read = File.Load(Stream);
  } catch (const Exception&) {
  }
  const auto Took = std::chrono::steady_clock::now() - Start;
  EXPECT_EQ(Read, File.Expected == TOutcome::Read);
  // What deflated data of the file's size could fill at the most.
  const std::int64_t Fillable = static_cast<std::int64_t>(Bytes.size()) * IEDeflateCoding.Decoded;
  EXPECT_LT(IELargestAdmittedBytes(), Fillable + (std::int64_t{100} << 20));
  // A ceiling against hangs only: far above what a reading takes under an
  // emulator on a busy machine, far below a hang.
  EXPECT_LT(Took, std::chrono::seconds(10));
}

INSTANTIATE_TEST_SUITE_P(EachClass, HostileStreams, testing::ValuesIn(HostileFiles),
                         [](const testing::TestParamInfo<THostileFile>& Info) { return Info.param.Name; });

}  // namespace

// Camera raw codec: recognising a camera's undeveloped sensor data, walking
// the container that holds it and choosing the decoder for the camera.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebytereader.h"

class TStream;

// The decoder routines that identification chooses between.
enum class TCameraRawLoader : std::uint8_t {
  None,
  canon_ps600,
  canon_packed10,
  canon_compressed,
  lossless_huffman,
  nikon_compressed,
  nikon_packed12,
  nikon_interlaced12,
  nikon_packed10,
  fuji_s2pro,
  fuji_s5000,
  fuji_s7000,
  fuji_dual,
  rollei_packed10,
  phase_one_masked,
  imacon_reversed,
  bits12,
  // Takes LoaderBigEndian and LoaderShift.
  unpacked,
  olympus_interlaced,
  eight_bit,
  casio_packed10,
  nucore,
  kodak_easy,
  kodak_dc40,
  kodak_dc120_jpeg,
  kodak_dc120_plain,
  kodak_dcr,
  kodak_dcr_ycc,
  foveon_huffman,
  sony_f828
};

// The colour matrices that a camera asks for; the colour stage builds them.
enum class TCameraRawMatrix : std::uint8_t { None, cmyg, foveon, nikon_e950, sony_f828, kodak_dc20 };

// One pixel of the sensor image: a sample per pattern colour; after colour
// conversion channel 3 holds the pixel's brightness.
using TCameraRawPixel = std::array<std::uint16_t, 4>;

// A node of the decoders' Huffman pool. Links are pool indexes; 0 is no
// link (the pool's first node is a root, never a child), and a node without
// a first child is a leaf.
struct TCameraRawHuffmanNode {
  std::uint16_t Child[2] = {0, 0};
  std::int32_t Leaf = 0;
};
constexpr std::size_t CameraRawHuffmanPoolSize = 2048;
constexpr std::size_t CameraRawHistogramSize = 8192;
constexpr std::size_t CameraRawCurveSize = 4096;

constexpr std::uint16_t RawOrderII = 0x4949;
constexpr std::uint16_t RawOrderMM = 0x4D4D;

// The decoder context of one read or one signature test.
struct TCameraRawContext {
  // Input and identification.
  TStream* Stream = nullptr;
  std::int64_t FileSize = 0;
  std::uint16_t Order = RawOrderII;
  std::string Make;
  std::string Model;
  std::string Model2;
  std::int64_t DataOffset = 0;
  std::int64_t CurveOffset = 0;
  std::int32_t CurveLength = 0;
  std::int32_t TiffCompression = 0;
  std::int32_t KodakFormat = 0;
  // A Canon heap (CIFF) file.
  bool HeapFile = false;
  // The Canon decoder table set that the heap names; -1 when none.
  std::int32_t CanonTable = -1;

  // Geometry.
  std::int32_t RawHeight = 0;
  std::int32_t RawWidth = 0;
  std::int32_t TopMargin = 0;
  std::int32_t LeftMargin = 0;
  std::int32_t Height = 0;
  std::int32_t Width = 0;
  std::int32_t XMagnification = 1;
  std::int32_t YMagnification = 1;

  // Colour.
  std::int32_t Colors = 3;
  std::uint32_t Filters = 0;
  std::int32_t BlackLevel = 0;
  std::int32_t WhiteLevel = 16384;
  bool IsCanon = false;
  bool IsCmy = false;
  bool IsFoveon = false;
  TCameraRawMatrix MatrixBuilder = TCameraRawMatrix::None;
  // The argument of the DC20 matrix.
  float MatrixJuice = 0.0f;
  std::uint16_t WhiteSample[8][8] = {};
  float CameraRed = 0.0f;
  float CameraBlue = 0.0f;
  float Multipliers[4] = {1.0f, 1.0f, 1.0f, 1.0f};

  // Options, copied from the load parameters by the reader.
  bool SplitGreens = false;
  bool HalfSize = false;
  float Gamma = 0.6f;
  float Brightness = 1.0f;
  float RedScale = 1.0f;
  float BlueScale = 1.0f;
  bool AutoBalance = false;
  bool CameraBalance = false;
  bool DocumentMode = false;
  bool BilinearOnly = true;
  // The second set of pixels of a dual-sensor Fuji camera.
  bool UseSecondary = false;

  // The decoder.
  TCameraRawLoader Loader = TCameraRawLoader::None;
  bool LoaderBigEndian = false;
  std::int32_t LoaderShift = 0;

  // The sensor image that a decoder fills: ImageHeight x ImageWidth pixels,
  // a quarter of the sensor's positions each with Shrink = 1 (half size).
  std::int32_t Shrink = 0;
  std::int32_t ImageHeight = 0;
  std::int32_t ImageWidth = 0;
  std::vector<TCameraRawPixel> Image;
  // Whether a decoder stored a sample in the picture since AllocateImage: a
  // file whose samples all land outside it has no picture to develop.
  bool PictureReached = false;

  // The decoders' bit reader: up to 32 bits not yet taken, and whether a
  // 0x00 byte after each 0xFF byte is dropped (JPEG byte stuffing).
  std::uint32_t BitBuffer = 0;
  std::int32_t BitCount = 0;
  bool ZeroAfterFF = false;

  // The decoders' Huffman trees: the pool, the next node to hand out, where
  // a second tree starts, and the symbol counter of the tree being built.
  std::array<TCameraRawHuffmanNode, CameraRawHuffmanPoolSize> HuffmanPool{};
  std::int32_t NextFreeNode = 0;
  std::int32_t SecondTree = 0;
  std::int32_t HuffmanSymbol = 0;

  // The tone curve of Kodak files (identity for the others).
  std::array<std::uint16_t, CameraRawCurveSize> KodakCurve{};

  // The key stream of the Sony F828's scrambled rows, kept between rows.
  std::array<std::uint32_t, 128> SonyPad{};
  std::uint32_t SonyPadPosition = 0;

  // Development: the colour matrix (rows red, green, blue; a column per
  // pattern colour) and whether it applies, the border that interpolation
  // leaves undeveloped, the turn of 45-degree Fuji sensors, and the
  // histogram of brightness >> 3 that picks the white point.
  float Matrix[3][4] = {};
  bool UseMatrix = false;
  std::int32_t Trim = 0;
  bool FujiRotate = false;
  std::vector<std::int32_t> Histogram;

  // The load's progress and failure flag, as the reader was handed them.
  TCodecProgress Progress;

  // The pattern colour (0..3) of a sensor position.
  std::int32_t PatternColor(std::int32_t Row, std::int32_t Column) const {
    return static_cast<std::int32_t>(Filters >> ((((Row << 1) & 14) + (Column & 1)) << 1) & 3);
  }
  // Sizes the image for the picture (halved with Shrink) and zero-fills it;
  // the caller has checked the size against the library's limits.
  void AllocateImage() {
    ImageHeight = (Height + Shrink) >> Shrink;
    ImageWidth = (Width + Shrink) >> Shrink;
    Image.assign(static_cast<std::size_t>(ImageHeight) * static_cast<std::size_t>(ImageWidth), TCameraRawPixel{});
    PictureReached = false;
  }
  // Stores a decoded sample in the channel of its pattern colour of the
  // image pixel that holds its sensor position; positions outside the
  // picture (rows 0..Height-1, columns 0..Width-1) are dropped.
  void StoreSample(std::int32_t Row, std::int32_t Column, std::uint16_t Value) {
    if (Row < 0 || Row >= Height || Column < 0 || Column >= Width) return;
    PictureReached = true;
    Image[static_cast<std::size_t>(Row >> Shrink) * static_cast<std::size_t>(ImageWidth) +
          static_cast<std::size_t>(Column >> Shrink)][static_cast<std::size_t>(PatternColor(Row, Column))] = Value;
  }
  // Stores SampleOf(Column) for the columns 0..Columns-1 of sensor row Row,
  // as StoreSample stores each, with the row's place in the image and its two
  // pattern colours found once rather than for every sample.
  template <typename TSampleOf>
  void StoreRowSamples(std::int32_t Row, std::int32_t Columns, TSampleOf SampleOf) {
    Columns = std::min(Columns, Width);
    if (Row < 0 || Row >= Height || Columns <= 0) return;
    PictureReached = true;
    TCameraRawPixel* const Pixels =
        &Image[static_cast<std::size_t>(Row >> Shrink) * static_cast<std::size_t>(ImageWidth)];
    const auto EvenColor = static_cast<std::size_t>(PatternColor(Row, 0));
    const auto OddColor = static_cast<std::size_t>(PatternColor(Row, 1));
    for (std::int32_t Column = 0; Column < Columns; ++Column) {
      Pixels[Column >> Shrink][(Column & 1) != 0 ? OddColor : EvenColor] = SampleOf(Column);
    }
  }

  // Directory entries that the container readers may still read: a hostile
  // file cannot make identification walk without end.
  std::int32_t EntriesLeft = 1 << 20;

  // The stream as identification reads it: all of it, and the reader of its
  // records, a window over all of it too, at the position where the last
  // SeekTo put it.
  TIEByteReader File;
  TIEByteReader Record;

  // Reads of the record in Order. A read that passes the end of the file
  // reads 0, and so does every later one until the next SeekTo.
  std::uint16_t Get2();
  std::uint32_t Get4();
  // Starts a record at Position; one outside the file reads as past its end.
  void SeekTo(std::int64_t Position);
  // Where the next read of the record begins.
  std::int64_t Position() const { return Record.Position(); }
};

// Sizes as identification adjusts them. A file can name any 32-bit size, so
// the sums saturate: the largest size stays the largest one (even, when
// rounded to even).
inline std::int32_t RoundSizeUpToEven(std::int32_t Size) {
  return static_cast<std::int32_t>(std::min<std::int64_t>((std::int64_t{Size} + 1) & ~std::int64_t{1}, INT32_MAX - 1));
}
inline std::int32_t WidenSize(std::int32_t Size, std::int32_t By) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{Size} + By, INT32_MAX));
}

// 0 when the stream holds a camera raw file that a decoder exists for (the
// context is then filled and the stream stands at the data offset), 1
// otherwise; the stream is then left wherever the tests left it.
std::int32_t IdentifyCameraRaw(TCameraRawContext& Context);

// Whether identification recognises the stream. The position is restored.
bool IsCameraRawStream(TStream& Stream);

// Whether the stream, from its position, begins as a Canon heap (CRW) file
// does. The position is restored.
bool IsCanonHeapStream(TStream& Stream);

class TIEBitmap;
class TIOParamsVals;

// The camera raw reader of the I/O component. Reads the file's EXIF block or
// Canon heap records into Params, then identifies the camera; with ParamsOnly
// it reports the camera's name and picture size, else it decodes and develops
// the sensor data into Bitmap (or, when Params ask for the embedded preview
// and the file has one, copies the preview). Every failure, an unrecognised
// file or a decoder or stage that raises, sets the flag of Progress.Aborting;
// the bitmap is then left as it was.
void ReadCameraRawStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly,
                         TCodecProgress& Progress);

// Whether a load of the stream with Params would decode the sensor data: the
// file is identified, the picture passes the limits as that load's would,
// and the decoder reads the data with a sample reaching the picture. The
// samples land in a sensor image of a 256th of the load's and nothing is
// developed, so the answer costs the reading of the sensor data alone.
bool CameraRawSensorDataDecode(TStream& Stream, const TIOParamsVals& Params);

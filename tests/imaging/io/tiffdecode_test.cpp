// Decoding TIFF strips and tiles into bitmap rows and alpha, over small
// hand-made strips: sample conversions, PackBits, deflate with the predictor,
// planar pages, tiles at the page's edges and damaged or hostile tables.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iecolorconvert.h"
#include "iemask.h"
#include "iestreams.h"
#include "ioparams.h"
#include "stream.h"
#include "testdata.h"
#include "tiffilt.h"
#include "tiffread.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// One page to decode: the read state the reader would hand over, the file's
// bytes and the bitmap, allocated the way the reader allocates it.
class TPage {
 public:
  // Starts with one strip covering the whole page. Tests change Vars afterwards, before they call
  // Decode, to describe other layouts.
  TPage(std::int32_t Width, std::int32_t Height, std::int32_t Photometric, std::int32_t Samples, std::int32_t Bits) {
    Vars.ImageWidth = Width;
    Vars.ImageLength = Height;
    Vars.RowsPerStrip = Height;
    Vars.Photometric = Photometric;
    Vars.SamplesPerPixel = Samples;
    Vars.BitsPerSample = Bits;
    // This points into the object itself, as AlphaMask does after WithMask, so a copied TPage
    // would still refer to the members of the first one.
    Vars.Params = &Params;
  }

  // Each strip's bytes follow the previous ones in the file.
  void AddStrip(const TBytes& Strip) {
    // The offset is the file size before the bytes are appended, so it must be taken before the
    // insert. Strips of 9 and 3 bytes get the offsets 0 and 9.
    Vars.StripOffsets.push_back(static_cast<std::int32_t>(File.size()));
    Vars.StripByteCounts.push_back(static_cast<std::int32_t>(Strip.size()));
    File.insert(File.end(), Strip.begin(), Strip.end());
  }
  // Tiles have tables of their own. They are read only when Decode is called with Tiled set.
  void AddTile(const TBytes& Tile) {
    Vars.TileOffsets.push_back(static_cast<std::int32_t>(File.size()));
    Vars.TileByteCounts.push_back(static_cast<std::int32_t>(Tile.size()));
    File.insert(File.end(), Tile.begin(), Tile.end());
  }
  // Call this before Decode to give the page an alpha target. The mask starts at 255 and solid, so
  // a test can tell whether decoding wrote any alpha to it.
  void WithMask() {
    Mask.AllocatePlane(Vars.ImageWidth, Vars.ImageLength, 8);
    Mask.FillPlane(255);
    Mask.SetSolid(true);
    Vars.AlphaMask = &Mask;
  }

  // False when the decoding set the abort flag.
  bool Decode(TIEBitmapPixelFormat Format = ie24RGB, bool Tiled = false) {
    EXPECT_TRUE(Bitmap.AllocatePixels(Vars.ImageWidth, Vars.ImageLength, Format));
    // Pixels that the data does not reach stay 0. The tests of short and truncated strips rely on
    // this.
    Bitmap.FillAll(0);
    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    Context.Stream = &Stream;
    // The byte order is copied at this point, so tests may change Vars.LittleEndian at any time
    // before Decode.
    Context.LittleEndian = Vars.LittleEndian;
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    // Keeps each reported percentage in order, for the tests that check progress.
    Progress.OnProgress = [this](TObject*, std::int32_t Percent) { Reported.push_back(Percent); };
    if (Tiled) {
      ReadTiffTiles(Context, Vars, Bitmap, Progress);
    } else {
      ReadTiffStrips(Context, Vars, Bitmap, Progress);
    }
    // The stream is local to this call, so the context must not keep its address.
    Context.Stream = nullptr;
    return !Aborting;
  }

  // Red, green, blue of an ie24RGB pixel.
  std::string RGBText(std::int32_t X, std::int32_t Y) {
    const TIEColorBGR Color = Bitmap.GetPixelBGR(X, Y);
    return std::to_string(Color.r) + "," + std::to_string(Color.g) + "," + std::to_string(Color.b);
  }

  TTIFFVars Vars;
  TIOParamsVals Params{nullptr};
  TTiffIfdContext Context;
  // The bytes of the pretended file, which the offsets in Vars index. A test may put other data
  // ahead of the strips.
  TBytes File;
  TIEBitmap Bitmap;
  TIEMask Mask;
  std::vector<std::int32_t> Reported;
};

TBytes Deflated(const TBytes& Raw) {
  // compressBound gives the largest size the result can have. compress then replaces Size with the
  // real length, and the buffer is cut to it.
  uLongf Size = compressBound(static_cast<uLong>(Raw.size()));
  TBytes Out(Size);
  EXPECT_EQ(compress(Out.data(), &Size, Raw.data(), static_cast<uLong>(Raw.size())), Z_OK);
  Out.resize(Size);
  return Out;
}

// Horizontal differences of 8-bit samples, the encoder's side of predictor 2.
TBytes Differenced(const TBytes& Row, std::size_t Samples) {
  TBytes Out(Row);
  // The first pixel stays as it is and each later sample becomes its difference from the same
  // channel one pixel before: 10, 20, 30, 11, 22, 33 with three samples gives 10, 20, 30, 1, 2, 3.
  // Negative differences wrap, so 190 after 200 is stored as 246. Row must not be empty and
  // Samples must be at least 1, or the unsigned index would wrap.
  for (std::size_t Index = Row.size() - 1; Index >= Samples; --Index) {
    Out[Index] = static_cast<std::uint8_t>(Row[Index] - Row[Index - Samples]);
  }
  return Out;
}

struct TConversionCase {
  const char* Name;
  std::int32_t Photometric, Samples, Bits;
  bool LittleEndian;
  TBytes Strip;  // one row of two pixels
  std::string First;
  std::string Second;
};

// The colour that the library's CMYK conversion gives these amounts of ink
// (through the CMYK profile where the colour system has one), as RGBText.
std::string InkText(std::uint8_t C, std::uint8_t M, std::uint8_t Y, std::uint8_t K) {
  // TIEColorCMYK counts the other way round, with 255 for no ink, so ink amounts 10, 20, 30, 40
  // are passed as 245, 235, 225, 215. Taking the expected colour from the library's own conversion
  // leaves only the sample handling under test.
  const TIEColorBGR Color =
      CMYKToRGB(TIEColorCMYK{static_cast<std::uint8_t>(255 - C), static_cast<std::uint8_t>(255 - M),
                             static_cast<std::uint8_t>(255 - Y), static_cast<std::uint8_t>(255 - K)});
  return std::to_string(Color.r) + "," + std::to_string(Color.g) + "," + std::to_string(Color.b);
}

TEST(TiffDecode, SampleConversionsToRGB) {
  // Small grey depths are scaled to the full range: 0xF8 holds the 4-bit samples 15 and 8, which
  // give 15 * 17 = 255 and 8 * 17 = 136. Seven-bit samples are only doubled: 0xFE, 0x04 holds 127
  // and 1, which give 254 and 2. White-is-zero pages are inverted, so 0x10 gives 255 - 16 = 239.
  // Sixteen-bit samples keep their high byte: 0x1234 gives 0x12, or 18.
  const TConversionCase Cases[] = {
      {"grey 8 black is zero", 1, 1, 8, true, {0x10, 0xF0}, "16,16,16", "240,240,240"},
      {"grey 8 white is zero", 0, 1, 8, true, {0x10, 0xF0}, "239,239,239", "15,15,15"},
      {"grey 4 scaled", 1, 1, 4, true, {0xF8}, "255,255,255", "136,136,136"},
      {"grey 2 scaled", 1, 1, 2, true, {0b11010000}, "255,255,255", "85,85,85"},
      {"grey 7 doubled", 1, 1, 7, true, {0xFE, 0x04}, "254,254,254", "2,2,2"},
      {"grey 16 little-endian", 1, 1, 16, true, {0x34, 0x12, 0xFF, 0xAB}, "18,18,18", "171,171,171"},
      {"grey 16 big-endian", 1, 1, 16, false, {0x12, 0x34, 0xAB, 0xFF}, "18,18,18", "171,171,171"},
      {"grey 16 white is zero", 0, 1, 16, true, {0x00, 0x00, 0xFF, 0xFF}, "255,255,255", "0,0,0"},
      {"rgb 8", 2, 3, 8, true, {1, 2, 3, 250, 251, 252}, "1,2,3", "250,251,252"},
      {"rgb 8 with fourth sample ignored", 2, 4, 8, true, {1, 2, 3, 9, 4, 5, 6, 9}, "1,2,3", "4,5,6"},
      {"rgb 16 big-endian keeps the high byte",
       2,
       3,
       16,
       false,
       {1, 0xFF, 2, 0, 3, 0, 0xFF, 0, 0xFE, 0, 0xFD, 0},
       "1,2,3",
       "255,254,253"},
      {"cmyk 8 ink is zero", 5, 4, 8, true, {0, 0, 0, 0, 10, 20, 30, 40}, InkText(0, 0, 0, 0), InkText(10, 20, 30, 40)},
      {"cmyk 16 takes the high byte",
       5,
       4,
       16,
       true,
       {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x0A, 0xFF, 0x14, 0xFF, 0x1E, 0xFF, 0x28},
       InkText(0, 0, 0, 0),
       InkText(10, 20, 30, 40)},
      {"ycbcr 4:2:2 unit", 6, 3, 8, true, {100, 200, 128, 128}, "100,100,100", "200,200,200"},
      {"cielab grey", 8, 3, 8, true, {255, 0, 0, 0, 0, 0}, "255,255,255", "0,0,0"},
  };
  for (const TConversionCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPage Page(2, 1, Case.Photometric, Case.Samples, Case.Bits);
    Page.Vars.LittleEndian = Case.LittleEndian;
    // Set for all cases but meant for the YCbCr one, where two brightness samples share one pair
    // of colour samples. Its strip therefore needs four bytes for two pixels, and the neutral pair
    // 128, 128 leaves both grey.
    Page.Vars.YCbCrSubSampling = {2, 1};
    Page.AddStrip(Case.Strip);
    ASSERT_TRUE(Page.Decode());
    EXPECT_EQ(Page.RGBText(0, 0), Case.First);
    EXPECT_EQ(Page.RGBText(1, 0), Case.Second);
  }
}

// When the bitmap's format can hold the file's samples, they arrive at full depth instead of being
// reduced to 24-bit RGB.
TEST(TiffDecode, NativeTargetsKeepTheSamples) {
  {
    TPage Page(2, 1, 0, 1, 8);  // white is zero stays white in a grey bitmap
    Page.AddStrip({0x00, 0xFF});
    ASSERT_TRUE(Page.Decode(ie8g));
    EXPECT_EQ(Page.Bitmap.GetPixel8(0, 0), 255);
    EXPECT_EQ(Page.Bitmap.GetPixel8(1, 0), 0);
  }
  {
    TPage Page(2, 1, 1, 1, 16);
    Page.Vars.LittleEndian = false;
    Page.AddStrip({0x12, 0x34, 0xFF, 0xFE});
    ASSERT_TRUE(Page.Decode(ieGray16));
    EXPECT_EQ(Page.Bitmap.GetPixel16(0, 0), 0x1234);
    EXPECT_EQ(Page.Bitmap.GetPixel16(1, 0), 0xFFFE);
  }
  {
    // The samples are little-endian here. Pixel 1 starts at the seventh byte, so its red is made
    // of 7 and 8, giving 0x0807, and its blue of 11 and 12, giving 0x0C0B.
    TPage Page(2, 1, 2, 3, 16);
    Page.AddStrip({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(Page.Decode(ieRGB48));
    const TIEColorRGB48 Color = Page.Bitmap.GetPixelBGR48(1, 0);
    EXPECT_EQ(Color.r, 0x0807);
    EXPECT_EQ(Color.b, 0x0C0B);
  }
  {
    // An ie8p target receives the palette indexes themselves, so the page needs no colour map.
    TPage Page(2, 1, 3, 1, 8);
    Page.AddStrip({7, 200});
    ASSERT_TRUE(Page.Decode(ie8p));
    EXPECT_EQ(Page.Bitmap.GetPixel8(1, 0), 200);
  }
}

TEST(TiffDecode, SixteenBitGreyOfTheTwelveBitScanner) {
  // The Software text lies at the start of the file, the strip after it.
  for (const bool Scanner : {true, false}) {
    TPage Page(1, 1, 1, 1, 16);
    const std::string Software = Scanner ? "Look@Molli v1.1 " : "Another program";
    Page.File.assign(Software.begin(), Software.end());
    Page.File.push_back(0);
    // An entry for tag 305 of type 2, with its count and its offset 0. The count includes the
    // closing zero byte, and it must be taken before AddStrip makes the file longer.
    Page.Context.Entries.push_back({305, 2, static_cast<std::uint32_t>(Page.File.size()), 0});
    Page.AddStrip({0xFF, 0x0F});  // 4095
    ASSERT_TRUE(Page.Decode());
    // With the scanner's text the sample counts as 12 bits wide, so 4095 is full white. With any
    // other text the high byte of 0x0FFF is kept, which is 15.
    EXPECT_EQ(Page.RGBText(0, 0), Scanner ? "255,255,255" : "15,15,15");
  }
}

TEST(TiffDecode, PalettePagesOfEveryDepth) {
  TPage Page(4, 1, 3, 1, 1);
  // Palette entries are in blue, green, red order. The first pixel's bit is 1 and selects {255, 0,
  // 0}, which RGBText prints as 0,0,255.
  Page.Vars.Palette = {{0, 0, 255}, {255, 0, 0}};
  Page.AddStrip({0b10100000});
  ASSERT_TRUE(Page.Decode());
  EXPECT_EQ(Page.RGBText(0, 0), "0,0,255");
  EXPECT_EQ(Page.RGBText(1, 0), "255,0,0");

  // Indexes beyond a short colour map read as black instead of past it.
  TPage Short(2, 1, 3, 1, 4);
  Short.Vars.Palette = {{1, 2, 3}};
  Short.AddStrip({0x0F});
  ASSERT_TRUE(Short.Decode());
  EXPECT_EQ(Short.RGBText(0, 0), "3,2,1");
  EXPECT_EQ(Short.RGBText(1, 0), "0,0,0");
}

TEST(TiffDecode, AlphaGoesToTheMask) {
  TPage Page(2, 1, 2, 4, 8);
  Page.WithMask();
  Page.AddStrip({10, 20, 30, 0, 40, 50, 60, 128});
  ASSERT_TRUE(Page.Decode());
  EXPECT_EQ(Page.RGBText(1, 0), "40,50,60");
  EXPECT_EQ(Page.Mask.ReadValue(0, 0), 0);
  EXPECT_EQ(Page.Mask.ReadValue(1, 0), 128);
  // Writing alpha must also clear the solid state that WithMask set, since the mask is no longer
  // uniformly opaque.
  EXPECT_FALSE(Page.Mask.Solid());

  TPage Ignored(2, 1, 2, 4, 8);
  Ignored.WithMask();
  Ignored.Vars.IgnoreAlpha = true;
  Ignored.AddStrip({10, 20, 30, 0, 40, 50, 60, 128});
  ASSERT_TRUE(Ignored.Decode());
  // With IgnoreAlpha set, the mask keeps the 255 from WithMask although the file holds 128 here.
  EXPECT_EQ(Ignored.Mask.ReadValue(1, 0), 255);

  // On a grey page with two samples, the second one is the alpha.
  TPage Grey(2, 1, 1, 2, 8);
  Grey.WithMask();
  Grey.AddStrip({100, 7, 200, 9});
  ASSERT_TRUE(Grey.Decode());
  EXPECT_EQ(Grey.RGBText(1, 0), "200,200,200");
  EXPECT_EQ(Grey.Mask.ReadValue(1, 0), 9);

  // Associated alpha in an extra sample: colours come back divided by it,
  // saturating where the data exceeds its alpha.
  TPage Extra(2, 1, 2, 5, 8);
  Extra.WithMask();
  Extra.Vars.ExtraSamplesCount = 2;
  Extra.Vars.ExtraSamples = {1, 0};
  // The fourth sample is the alpha and the fifth is ignored. In the first pixel 64 * 255 / 128 is
  // 127.5 and is cut to 127. In the second, 200 * 255 / 100 is 510 and is held at 255, while 10 *
  // 255 / 100 gives 25.
  Extra.AddStrip({64, 32, 16, 128, 0, 200, 10, 0, 100, 0});
  ASSERT_TRUE(Extra.Decode());
  EXPECT_EQ(Extra.RGBText(0, 0), "127,63,31");
  EXPECT_EQ(Extra.RGBText(1, 0), "255,25,0");
  EXPECT_EQ(Extra.Mask.ReadValue(0, 0), 128);
}

TEST(TiffDecode, BilevelRowsAndFillOrder) {
  TPage Page(10, 2, 0, 1, 1);
  // With fill order 2 the lowest bit of a byte is the leftmost pixel. The byte 0x01 is reversed to
  // 0x80 and then inverted, as white is zero, to 0x7F.
  Page.Vars.FillOrder = 2;
  // Row 0: bits 1000 0000 reversed in the file; row 1 all ink.
  Page.AddStrip({0x01, 0x00, 0xFF, 0xC0});
  ASSERT_TRUE(Page.Decode(ie1g));
  // White is zero: the set bit is black, the rest white.
  EXPECT_EQ(Page.Bitmap.GetRow(0)[0], 0x7F);
  EXPECT_EQ(Page.Bitmap.GetRow(1)[0], 0x00);
}

TEST(TiffDecode, PackBitsRows) {
  TPage Page(4, 3, 1, 1, 8);
  Page.Vars.Compression = 32773;
  // A count byte up to 127 copies that many bytes plus one, and a count byte above 128 repeats the
  // next byte 257 minus the count times: 0xFD is 253, so four times. Rows are decoded one at a
  // time, so what is left of a run at the end of a row does not carry into the next.
  Page.AddStrip({
      0x80,        // no operation
      0xFD, 7,     // 7 four times
      0x01, 1, 2,  // two literal bytes begin row 1
      0xFE, 3,     // 3 three times: two fit, the third is dropped
      0x00, 9,     // row 2 begins, then the data ends
  });
  ASSERT_TRUE(Page.Decode(ie8g));
  const std::uint8_t* Row0 = Page.Bitmap.GetRow(0);
  EXPECT_EQ(TBytes(Row0, Row0 + 4), (TBytes{7, 7, 7, 7}));
  const std::uint8_t* Row1 = Page.Bitmap.GetRow(1);
  EXPECT_EQ(TBytes(Row1, Row1 + 4), (TBytes{1, 2, 3, 3}));
  const std::uint8_t* Row2 = Page.Bitmap.GetRow(2);
  EXPECT_EQ(TBytes(Row2, Row2 + 4), (TBytes{9, 0, 0, 0}));

  // A run far longer than the row never writes past it.
  TPage Long(2, 1, 1, 1, 8);
  Long.Vars.Compression = 32773;
  // 0x81 repeats the 5 for 128 pixels, although the row has two. 0x7F then announces 128 literal
  // bytes, none of which follow.
  Long.AddStrip({0x81, 5, 0x7F});
  ASSERT_TRUE(Long.Decode(ie8g));
  EXPECT_EQ(Long.Bitmap.GetPixel8(1, 0), 5);
}

TEST(TiffDecode, DeflateWithPredictor) {
  const TBytes Row0{10, 20, 30, 11, 22, 33, 12, 24, 36};
  const TBytes Row1{200, 100, 50, 190, 110, 40, 180, 120, 30};
  // Each row is differenced on its own because the predictor starts afresh at the start of every
  // row. Differencing both rows as one array would spoil the first pixel of row 1.
  TBytes Raw = Differenced(Row0, 3);
  const TBytes Second = Differenced(Row1, 3);
  Raw.insert(Raw.end(), Second.begin(), Second.end());
  // Both values stand for the same deflate coding, so the same strip must decode alike under
  // either.
  for (const std::int32_t Compression : {8, 32946}) {
    SCOPED_TRACE(Compression);
    TPage Page(3, 2, 2, 3, 8);
    Page.Vars.Compression = Compression;
    Page.Vars.Predictor = 2;
    Page.AddStrip(Deflated(Raw));
    ASSERT_TRUE(Page.Decode());
    EXPECT_EQ(Page.RGBText(2, 0), "12,24,36");
    EXPECT_EQ(Page.RGBText(2, 1), "180,120,30");
  }
  // Predictor 2 on 16-bit big-endian samples adds in the file's byte order.
  TPage Wide(2, 1, 1, 1, 16);
  Wide.Vars.LittleEndian = false;
  Wide.Vars.Compression = 8;
  Wide.Vars.Predictor = 2;
  // 0x10FF plus the difference 0x0101 is 0x1200. The carry out of the low byte shows that whole
  // samples are added: adding byte by byte would give 0x1100.
  Wide.AddStrip(Deflated({0x10, 0xFF, 0x01, 0x01}));
  ASSERT_TRUE(Wide.Decode(ieGray16));
  EXPECT_EQ(Wide.Bitmap.GetPixel16(1, 0), 0x1200);
}

TEST(TiffDecode, DamagedDeflateAbortsAndShortDataDoesNot) {
  TPage Damaged(4, 2, 1, 1, 8);
  Damaged.Vars.Compression = 8;
  // The first two bytes are a valid zlib header, but the block after it has an invalid type. This
  // is an error in the data, not a lack of it, so decoding must abort.
  Damaged.AddStrip({0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_FALSE(Damaged.Decode(ie8g));

  // The first row only: the second stays as it was.
  TPage Short(4, 2, 1, 1, 8);
  Short.Vars.Compression = 8;
  TBytes Data = Deflated({1, 2, 3, 4, 5, 6, 7, 8});
  // The stream ends with a four-byte checksum, so dropping six bytes also loses the last two bytes
  // of coded data. The last pixel then keeps the 0 that Decode filled in.
  Data.resize(Data.size() - 6);
  Short.AddStrip(Data);
  EXPECT_TRUE(Short.Decode(ie8g));
  EXPECT_EQ(Short.Bitmap.GetPixel8(3, 1), 0);
}

TEST(TiffDecode, PlanarPages) {
  TPage Page(2, 2, 2, 3, 8);
  Page.Vars.PlanarConfiguration = 2;
  // One row per strip gives each plane two strips, so row 1 is found in strips 1, 3 and 5. Its
  // first pixel is therefore 3, 30, 102.
  Page.Vars.RowsPerStrip = 1;
  // Strips of plane 0 (both rows), then plane 1, then plane 2.
  for (const TBytes& Strip :
       {TBytes{1, 2}, TBytes{3, 4}, TBytes{10, 20}, TBytes{30, 40}, TBytes{100, 101}, TBytes{102, 103}}) {
    Page.AddStrip(Strip);
  }
  ASSERT_TRUE(Page.Decode());
  EXPECT_EQ(Page.RGBText(1, 0), "2,20,101");
  EXPECT_EQ(Page.RGBText(0, 1), "3,30,102");

  // Alpha can also lie in a plane of its own: the second strip holds only mask values.
  TPage Grey(2, 1, 1, 2, 8);
  Grey.Vars.PlanarConfiguration = 2;
  Grey.WithMask();
  Grey.AddStrip({50, 60});
  Grey.AddStrip({0, 255});
  ASSERT_TRUE(Grey.Decode());
  EXPECT_EQ(Grey.RGBText(1, 0), "60,60,60");
  EXPECT_EQ(Grey.Mask.ReadValue(0, 0), 0);
}

TEST(TiffDecode, EdgeTilesStayInsideThePage) {
  // 5 × 3 pixels in 4 × 2 tiles: the right and bottom tiles reach past it.
  TPage Page(5, 3, 2, 3, 8);
  Page.Vars.TileWidth = 4;
  Page.Vars.TileLength = 2;
  // Tiles run left to right, then down. Each byte is the tile number times 50 plus its position in
  // the tile, so a colour shows where it came from. Pixel (3, 1) of tile 0 is the eighth pixel and
  // starts at byte 21. The largest value, 173, still fits in a byte.
  for (std::uint8_t Tile = 0; Tile < 4; ++Tile) {
    TBytes Data(4 * 2 * 3);
    for (std::size_t Index = 0; Index < Data.size(); ++Index)
      Data[Index] = static_cast<std::uint8_t>(Tile * 50 + Index);
    Page.AddTile(Data);
  }
  ASSERT_TRUE(Page.Decode(ie24RGB, true));
  EXPECT_EQ(Page.RGBText(3, 1), "21,22,23");     // tile 0, its last pixel
  EXPECT_EQ(Page.RGBText(4, 0), "50,51,52");     // tile 1, its first pixel
  EXPECT_EQ(Page.RGBText(4, 2), "150,151,152");  // tile 3
  EXPECT_EQ(Page.Bitmap.GetWidth(), 5);
  EXPECT_EQ(Page.Bitmap.GetHeight(), 3);
  // Every tile's rows count once towards the whole page.
  EXPECT_EQ(Page.Reported.back(), 100);

  TPage Bilevel(20, 1, 1, 1, 1);
  Bilevel.Vars.TileWidth = 16;
  Bilevel.Vars.TileLength = 1;
  Bilevel.AddTile({0xAA, 0x55});
  Bilevel.AddTile({0xF0, 0x00});
  ASSERT_TRUE(Bilevel.Decode(ie1g, true));
  EXPECT_EQ(Bilevel.Bitmap.GetRow(0)[1], 0x55);
  // The second tile begins at pixel 16, which is byte 2 of the row. Only its first four pixels
  // belong to the page, so the other bits are masked out.
  EXPECT_EQ(Bilevel.Bitmap.GetRow(0)[2] & 0xF0, 0xF0);
}

TEST(TiffDecode, HostileTablesAreReadSafely) {
  struct TCase {
    const char* Name;
    // Changes one thing in an otherwise readable page. It runs after the strips are added, so the
    // tables it indexes already have entries.
    void (*Spoil)(TTIFFVars&);
    // Whether decoding must finish without the abort flag. The pixels are not compared, because
    // several cases leave too little data for them.
    bool Decodes;
  };
  // Wrong offsets, byte counts and strip counts are tolerated and cost at most pixels, while
  // sample layouts, planes, compressions and photometrics that cannot be decoded abort.
  // Compression 4 is tried here on a page of three 8-bit samples, not on a bilevel one.
  const TCase Cases[] = {
      {"offset past the end", [](TTIFFVars& V) { V.StripOffsets[0] = 0x7FFFFFF0; }, true},
      {"negative offset", [](TTIFFVars& V) { V.StripOffsets[0] = -5; }, true},
      {"byte count past the end", [](TTIFFVars& V) { V.StripByteCounts[0] = 0x7FFFFFFF; }, true},
      {"no byte counts", [](TTIFFVars& V) { V.StripByteCounts.clear(); }, true},
      {"zero rows per strip", [](TTIFFVars& V) { V.RowsPerStrip = 0; }, true},
      {"more strips than rows", [](TTIFFVars& V) { V.StripOffsets.assign(1000, 0); }, true},
      {"huge samples per pixel", [](TTIFFVars& V) { V.SamplesPerPixel = 65535; }, false},
      {"huge bits per sample", [](TTIFFVars& V) { V.BitsPerSample = 60000; }, false},
      {"unknown planar configuration", [](TTIFFVars& V) { V.PlanarConfiguration = 7; }, false},
      {"lzw codes made of other data", [](TTIFFVars& V) { V.Compression = 5; }, true},
      {"ccitt waits for its coder", [](TTIFFVars& V) { V.Compression = 4; }, false},
      {"unknown compression", [](TTIFFVars& V) { V.Compression = 34676; }, false},
      {"unknown photometric", [](TTIFFVars& V) { V.Photometric = 32845; }, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPage Page(3, 2, 2, 3, 8);
    Page.Vars.RowsPerStrip = 1;
    Page.AddStrip({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Holds only 3 of the 9 bytes its row needs, so even the cases that succeed meet a short
    // strip.
    Page.AddStrip({9, 8, 7});
    Case.Spoil(Page.Vars);
    EXPECT_EQ(Page.Decode(), Case.Decodes);
  }

  TPage Tiles(4, 4, 1, 1, 8);
  // Two rows of this width would take 4,294,967,294 bytes, more than a 32-bit size can count, so
  // the tile must be refused.
  Tiles.Vars.TileWidth = 0x7FFFFFFF;
  Tiles.Vars.TileLength = 2;
  Tiles.AddTile({1, 2, 3});
  EXPECT_FALSE(Tiles.Decode(ie8g, true));
}

TEST(TiffDecode, TruncatedUncompressedStripKeepsWhatItHas) {
  TPage Page(2, 3, 1, 1, 8);
  // Three of the six bytes are there: row 0 is complete, row 1 has its first pixel and row 2 has
  // none.
  Page.AddStrip({1, 2, 3});
  ASSERT_TRUE(Page.Decode(ie8g));
  EXPECT_EQ(Page.Bitmap.GetPixel8(1, 0), 2);
  EXPECT_EQ(Page.Bitmap.GetPixel8(0, 1), 3);
  EXPECT_EQ(Page.Bitmap.GetPixel8(1, 1), 0);
}

TEST(TiffDecode, ProgressCountsEveryRow) {
  TPage Page(1, 4, 1, 1, 8);
  Page.Vars.RowsPerStrip = 2;
  Page.Vars.Compression = 32773;
  Page.AddStrip({0x00, 1, 0x00, 2});
  Page.AddStrip({0x00, 3, 0x00, 4});
  ASSERT_TRUE(Page.Decode(ie8g));
  // Each row is a separate one-byte literal, and progress is counted over the page's four rows.
  // The second strip therefore goes on from 50 instead of starting again.
  EXPECT_EQ(Page.Reported, (std::vector<std::int32_t>{25, 50, 75, 100}));
}

// FNV-1a over the R, G, B bytes of every pixel, row by row.
std::uint64_t RGBHash(TIEBitmap& Bitmap) {
  std::uint64_t Hash = 0xcbf29ce484222325ULL;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      // GetPixelAsBGR gives a colour for bilevel and palette bitmaps as well, so pages of
      // different formats can be hashed alike.
      const TIEColorBGR Color = Bitmap.GetPixelAsBGR(X, Y);
      // FNV-1a depends on the order of its input, and each byte is mixed in before the
      // multiplication. Changing the channel or row order would make all the stored hashes
      // useless. The product wraps at 64 bits, as the hash requires.
      for (const std::uint8_t Byte : {Color.r, Color.g, Color.b}) {
        Hash ^= Byte;
        Hash *= 0x100000001b3ULL;
      }
    }
  }
  return Hash;
}

TEST(TiffDecode, PublicTestImagesGiveTheReferencePixels) {
  // Hashes of the RGB bytes that tiff2rgba -n gives for these files, so that
  // the Windows build checks the comparison that the native build makes.
  const struct {
    const char* File;
    std::uint64_t Hash;
  } Cases[] = {
      {"rgb-3c-8b.tiff", 0x0b299ee566860693ULL},
      {"palette-1c-4b.tiff", 0xe0884c1bf490a866ULL},
      {"miniswhite-1c-1b.tiff", 0x33cb0802ac96bbceULL},
      {"minisblack-2c-8b-alpha.tiff", 0xc1ffc9c672437f2cULL},
      {"deflate-last-strip-extra-data.tiff", 0xc8a4b66f8cece28dULL},
      {"quad-tile.jpg.tiff", 0xa1907ea919164497ULL},
      {"minisblack-1c-16b.tiff", 0xb0b8818437a93fafULL},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.File);
    TFileStream File(TestDataPath("tiff-images", Case.File), fmOpenRead | fmShareDenyWrite);
    TIOParamsVals Params(nullptr);
    TIEBitmap Bitmap;
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    std::unique_ptr<TIEMask> Mask;
    std::int32_t IfdCount = 0;
    ReadTiffStream(&Bitmap, File, IfdCount, &Params, Progress, Mask, {});
    ASSERT_FALSE(Aborting);
    // A hash shows that some pixel differs but not which one. To find the pixel, compare the page
    // with the decoded output of tiff2rgba.
    EXPECT_EQ(RGBHash(Bitmap), Case.Hash);
  }
}

}  // namespace

/*
 * Checks the PSD reader, writer and PackBits coder entirely in memory. Reader tests fill in a
 * TPsdDocument field by field, turn it into bytes with BuildPsd and hand those to ReadPsd, so a
 * single field can be set wrong while the rest stays sound. Writer tests go the other way:
 * WritePsd makes the bytes, some tests look at fixed offsets counted from FirstLayerRecord, and
 * most read the result back. The last two arguments of ReadPsd, the layer list and the load-layers
 * flag, decide whether layers, the merged image or both come out, and many expectations turn on
 * that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "iebitmap.h"
#include "iebytereader.h"
#include "iepsd.h"
#include "imaging/limitsscope.h"
#include "ioparams.h"
#include "psdfixtures.h"

using namespace psdfixtures;

namespace {

TBytes Repeated(std::size_t Count, std::uint8_t Value) { return TBytes(Count, Value); }

// A raw 8-bit RGB merged image of Width × Height from planes of red, green, blue.
TBytes RawMerged(const std::vector<TBytes>& Planes) {
  TBytes Merged;
  // A PSD image block opens with a 16-bit compression code, and 0 means raw. The planes then
  // follow whole, one after another, not interleaved by pixel.
  AppendBE16(Merged, 0);
  for (const TBytes& Plane : Planes) Append(Merged, Plane);
  return Merged;
}

// Where the first layer record of a document starts.
std::size_t FirstLayerRecord(const TBytes& File) {
  // The fixed header takes 26 bytes. The colour data and the resources each start with their own
  // 32-bit length, so reading a length and skipping that far passes one section. With no colour
  // data and 28 bytes of resources the position is 26 + 4 + 4 + 28 = 62, and the first record
  // starts at 72.
  TIEByteReader Reader(File.data(), File.size(), false);
  Reader.Seek(26);
  Reader.Skip(Reader.ReadUInt32());
  Reader.Skip(Reader.ReadUInt32());
  // Layer section length, layer information length, layer count.
  return static_cast<std::size_t>(Reader.Position()) + 10;
}

std::int32_t BE32At(const TBytes& File, std::size_t At) { return static_cast<std::int32_t>(GetBE32(File.data() + At)); }
// The result is signed so that channel ids compare directly: the stored 0xFFFE reads as -2, the id
// of a layer mask. As with BE32At, the caller must keep the whole value inside File.
std::int16_t BE16At(const TBytes& File, std::size_t At) { return static_cast<std::int16_t>(GetBE16(File.data() + At)); }

}  // namespace

// Each row is encoded, compared byte for byte with the expected packets, then decoded again. The
// decoder's result is the number of bytes it put into the row, so it must equal the row's length,
// 0 for the empty row.
TEST(PsdPackBits, EncodesRunsAndLiteralsAsTheCountBytesSay) {
  struct TCase {
    const char* What;
    TBytes Row;
    TBytes Coded;
  };
  // No two neighbours in the ramp are equal, so it can only be coded as literals. A count byte of
  // 127 announces 128 of them, the most one packet takes, and the two left over need a second
  // packet with count byte 1.
  TBytes Ramp(130);
  for (std::size_t I = 0; I < Ramp.size(); ++I) Ramp[I] = static_cast<std::uint8_t>(I);
  TBytes RampCoded = {127};
  RampCoded.insert(RampCoded.end(), Ramp.begin(), Ramp.begin() + 128);
  RampCoded.insert(RampCoded.end(), {1, 128, 129});
  // A count byte n from 0 to 127 is followed by n + 1 literals; a negative n repeats the next byte
  // 1 - n times. So 0x81 (-127) gives 128 sevens and 0xB9 (-71) gives 72, together 200, and 0xFD
  // (-3) gives four ones.
  const TCase Cases[] = {
      {"200 equal bytes", Repeated(200, 7), {0x81, 7, 0xB9, 7}},
      {"three equal bytes stay literal", {1, 1, 1, 2}, {3, 1, 1, 1, 2}},
      {"four equal bytes repeat", {5, 1, 1, 1, 1}, {0, 5, 0xFD, 1}},
      {"128 literals at most", Ramp, RampCoded},
      {"empty row", {}, {}},
  };
  for (const TCase& Case : Cases) {
    TBytes Coded;
    EncodePsdPackBits(Case.Row.data(), static_cast<std::int32_t>(Case.Row.size()), Coded);
    EXPECT_EQ(Coded, Case.Coded) << Case.What;
    TBytes Decoded(Case.Row.size());
    EXPECT_EQ(DecodePsdPackBits(Coded.data(), Coded.size(), Decoded.data(), static_cast<std::int32_t>(Decoded.size())),
              static_cast<std::int32_t>(Case.Row.size()))
        << Case.What;
    EXPECT_EQ(Decoded, Case.Row) << Case.What;
  }
}

TEST(PsdPackBits, DecodingStaysInsideTheRowAndTheCodedBytes) {
  // The fill value differs from the run's value 3, so the comparison below shows that all four
  // bytes were really written.
  TBytes Row(4, 0xEE);
  // -128 gives nothing; the run of 10 is cut at the row's end.
  const TBytes Coded = {0x80, 0xF7, 3};
  EXPECT_EQ(DecodePsdPackBits(Coded.data(), Coded.size(), Row.data(), 4), 4);
  EXPECT_EQ(Row, TBytes(4, 3));
  // A literal stretch that the coded bytes cut short gives what is there.
  const TBytes Short = {9, 1, 2};
  TBytes Out(10, 0);
  // The count byte 9 promises ten literals but only two bytes follow, so the result is 2.
  EXPECT_EQ(DecodePsdPackBits(Short.data(), Short.size(), Out.data(), 10), 2);
  // A run whose value is missing gives nothing.
  const TBytes NoValue = {0xFE};
  // 0xFE asks for three copies of a byte that is not there.
  EXPECT_EQ(DecodePsdPackBits(NoValue.data(), NoValue.size(), Out.data(), 10), 0);
}

TEST(PsdRead, RefusesHeadersThatFailTheSignatureTest) {
  struct TCase {
    const char* What;
    std::uint16_t Channels, Depth, Mode;
  };
  // Each case departs in one field from the 3-channel, 8-bit, mode 3 header that other tests read
  // successfully, so a refusal has a single cause.
  for (const TCase& Case : {TCase{"no channels", 0, 8, 3}, TCase{"25 channels", 25, 8, 3}, TCase{"depth 32", 3, 32, 3},
                            TCase{"mode 10", 3, 8, 10}}) {
    TPsdDocument Document;
    Document.Channels = Case.Channels;
    Document.Depth = Case.Depth;
    Document.Mode = Case.Mode;
    TIOParamsVals Params(nullptr);
    // A value set beforehand shows that a refused header leaves the caller's parameters as they
    // were.
    Params.Width = 77;
    TIEBitmap Bitmap;
    EXPECT_FALSE(ReadPsd(BuildPsd(Document), &Bitmap, Params)) << Case.What;
    EXPECT_EQ(Params.Width, 77) << Case.What;
  }
}

TEST(PsdRead, MergedImagesOfEveryColourModeAndDepth) {
  struct TCase {
    const char* What;
    std::uint16_t Mode, Depth, Channels;
    TBytes Planes;  // channel after channel, one pixel each
    TIEBitmapPixelFormat Format;
    TBytes Pixel;        // the pixel's bytes as the bitmap holds them
    std::int32_t Alpha;  // -1: no alpha plane
  };
  // Samples of 16 bits are big-endian in the file and little-endian in the bitmap, so 0x12 0x34
  // becomes 0x34 0x12. The 24-bit format holds blue first, the 48-bit one red first. Lab's a and b
  // are stored with an offset of 128: 130 becomes 2, and 120 becomes -8, which is 0xF8. CMYK and
  // alpha have 8 bits in the bitmap, so only the high byte of a 16-bit sample remains.
  const TCase Cases[] = {
      {"RGB", 3, 8, 3, {10, 20, 30}, ie24RGB, {30, 20, 10}, -1},
      {"RGB with alpha", 3, 8, 4, {10, 20, 30, 40}, ie24RGB, {30, 20, 10}, 40},
      {"grey with alpha", 1, 8, 2, {99, 7}, ie8g, {99}, 7},
      {"duotone as grey", 8, 8, 1, {98}, ie8g, {98}, -1},
      {"CMYK as stored", 4, 8, 4, {1, 2, 3, 4}, ieCMYK, {1, 2, 3, 4}, -1},
      {"Lab, a and b signed", 9, 8, 3, {50, 130, 120}, ieCIELab, {50, 2, 0xF8}, -1},
      {"16-bit grey", 1, 16, 1, {0x12, 0x34}, ieGray16, {0x34, 0x12}, -1},
      {"16-bit RGB, red first", 3, 16, 3, {1, 2, 3, 4, 5, 6}, ieRGB48, {2, 1, 4, 3, 6, 5}, -1},
      {"16-bit CMYK, high bytes", 4, 16, 4, {1, 0, 2, 0, 3, 0, 4, 0}, ieCMYK, {1, 2, 3, 4}, -1},
      {"16-bit RGB alpha, high byte", 3, 16, 4, {0, 1, 0, 2, 0, 3, 0xAB, 0xCD}, ieRGB48, {1, 0, 2, 0, 3, 0}, 0xAB},
  };
  for (const TCase& Case : Cases) {
    TPsdDocument Document;
    Document.Mode = Case.Mode;
    Document.Depth = Case.Depth;
    Document.Channels = Case.Channels;
    Document.Merged = RawChannel(Case.Planes);
    TIOParamsVals Params(nullptr);
    // Without this flag the reader would turn these formats into 24-bit colour, as the next test
    // shows, and the format check would fail.
    Params.NativePixelFormat = true;
    TIEBitmap Bitmap;
    ASSERT_TRUE(ReadPsd(BuildPsd(Document), &Bitmap, Params)) << Case.What;
    ASSERT_EQ(Bitmap.GetPixelFormat(), Case.Format) << Case.What;
    EXPECT_EQ(TBytes(Bitmap.GetRow(0), Bitmap.GetRow(0) + Case.Pixel.size()), Case.Pixel) << Case.What;
    EXPECT_EQ(Bitmap.HasAlpha(), Case.Alpha >= 0) << Case.What;
    if (Case.Alpha >= 0) EXPECT_EQ(Bitmap.GetAlphaAt(0, 0), Case.Alpha) << Case.What;
    // The parameters describe the document, not the bitmap: 16-bit CMYK reports 16 bits here
    // although its pixels arrive with 8.
    EXPECT_EQ(Params.BitsPerSample, Case.Depth);
    EXPECT_EQ(Params.SamplesPerPixel, Case.Channels);
  }
}

TEST(PsdRead, WithoutNativeFormatsEverythingButBilevelBecomes24Bit) {
  TPsdDocument Document;
  Document.Mode = 3;
  Document.Depth = 16;
  // Red is 0xFFFF, green 0 and blue 0x8000. The high bytes remain, in the bitmap's blue, green,
  // red order.
  Document.Merged = RawChannel({0xFF, 0xFF, 0, 0, 0x80, 0});
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  ASSERT_TRUE(ReadPsd(BuildPsd(Document), &Bitmap, Params));
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(TBytes(Bitmap.GetRow(0), Bitmap.GetRow(0) + 3), (TBytes{0x80, 0, 0xFF}));
}

TEST(PsdRead, BitmapModeKeepsEveryColumnWithOneAsBlack) {
  TPsdDocument Document;
  Document.Mode = 0;
  Document.Depth = 1;
  Document.Channels = 1;
  Document.Width = 10;
  // Ten columns need a second byte of which only the top two bits count. A set bit is black in the
  // file but a clear bit in the bitmap, so the first byte 10100000 must come out as 01011111 and
  // the two further columns as 1, 0.
  Document.Merged = RawChannel({0b10100000, 0b01000000});
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  ASSERT_TRUE(ReadPsd(BuildPsd(Document), &Bitmap, Params));
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie1g);
  ASSERT_EQ(Bitmap.GetWidth(), 10);
  const TBytes Expected = {0, 1, 0, 1, 1, 1, 1, 1, 1, 0};
  for (std::int32_t X = 0; X < 10; ++X) EXPECT_EQ(GetRowBit(Bitmap.GetRow(0), X) != 0, Expected[X] != 0) << X;
}

TEST(PsdRead, IndexedDocumentsTakeTheTableAndTheTransparentIndex) {
  TPsdDocument Document;
  Document.Mode = 2;
  Document.Channels = 1;
  Document.Width = 3;
  // The colour table is planar: 256 reds, then 256 greens, then 256 blues, which is why the
  // entries of colour 5 lie 256 bytes apart.
  Document.ColorData.assign(768, 0);
  Document.ColorData[5] = 200;        // red of 5
  Document.ColorData[256 + 5] = 100;  // green of 5
  Document.ColorData[512 + 5] = 50;   // blue of 5
  // Resource 1047 holds the transparent index as a 16-bit number. Pixels 0 and 2 use index 5 and
  // must get alpha 0, while pixel 1 stays opaque.
  Document.Resources = ResourceBlock(1047, {0, 5});
  Document.Merged = RawChannel({5, 1, 5});
  TIOParamsVals Params(nullptr);
  Params.NativePixelFormat = true;
  TIEBitmap Bitmap;
  ASSERT_TRUE(ReadPsd(BuildPsd(Document), &Bitmap, Params));
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie8p);
  EXPECT_EQ(Bitmap.GetPaletteColor(5), MakeColorBGR(200, 100, 50));
  ASSERT_TRUE(Bitmap.HasAlpha());
  EXPECT_EQ(Bitmap.GetAlphaAt(0, 0), 0);
  EXPECT_EQ(Bitmap.GetAlphaAt(1, 0), 255);
  EXPECT_EQ(Bitmap.GetAlphaAt(2, 0), 0);
}

TEST(PsdRead, ResourcesGiveResolutionAndMetadata) {
  TPsdDocument Document;
  TBytes Resolution;
  // Resolutions are 16.16 fixed-point numbers. The half in 72.5 is there to show that DpiX gives
  // the whole part, 72.
  AppendBE32(Resolution, 72 * 65536 + 32768);  // 72.5
  AppendBE32(Resolution, 0x00010001);
  AppendBE32(Resolution, 150 * 65536);
  AppendBE32(Resolution, 0x00010001);
  const std::string Xmp = "<x:xmpmeta/>";
  Document.Resources = ResourceBlock(1005, Resolution);
  Append(Document.Resources, ResourceBlock(1060, TBytes(Xmp.begin(), Xmp.end())));
  // Unknown ids are passed over.
  Append(Document.Resources, ResourceBlock(1234, {1, 2, 3}));
  Document.Merged = RawChannel({1, 2, 3});
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  ASSERT_TRUE(ReadPsd(BuildPsd(Document), &Bitmap, Params));
  EXPECT_EQ(Params.DpiX(), 72);
  EXPECT_EQ(Params.DpiY(), 150);
  EXPECT_EQ(Params.XmpPacket, Xmp);

  // Without the resource: 96; a block of size 0 ends the walk, and the image still reads.
  TPsdDocument Plain;
  // The empty block comes first on purpose: the walk ends there, so the resolution block behind it
  // is not reached and the default of 96 remains.
  Plain.Resources = ResourceBlock(1060, {});
  Append(Plain.Resources, ResourceBlock(1005, Resolution));
  Plain.Merged = RawChannel({1, 2, 3});
  TIOParamsVals PlainParams(nullptr);
  ASSERT_TRUE(ReadPsd(BuildPsd(Plain), &Bitmap, PlainParams));
  EXPECT_EQ(PlainParams.DpiX(), 96);
  EXPECT_EQ(PlainParams.DpiY(), 96);
}

TEST(PsdRead, ParamsOnlyReadsNoPixels) {
  TPsdDocument Document;
  Document.Width = 300;
  Document.Height = 200;
  Document.Channels = 4;
  TIOParamsVals Params(nullptr);
  // No merged data at all: a parameter read does not look for it.
  ASSERT_TRUE(ReadPsd(BuildPsd(Document), nullptr, Params));
  EXPECT_EQ(Params.Width, 300);
  EXPECT_EQ(Params.Height, 200);
  EXPECT_EQ(Params.SamplesPerPixel, 4);
}

namespace {

// A document of Width × 1 pixels whose merged image is white and which holds
// Layers.
TPsdDocument WithLayers(std::uint32_t Width, std::vector<TPsdLayer> Layers) {
  // The white merged image is a marker: the layers use other colour values such as 50, so a first
  // byte of 255 tells that a bitmap came from the merged image and not from a layer.
  TPsdDocument Document;
  Document.Width = Width;
  Document.Layers = std::move(Layers);
  Document.Merged = RawMerged({Repeated(Width, 255), Repeated(Width, 255), Repeated(Width, 255)});
  return Document;
}

// A layer of one row from Left to Right whose pixels are all Value, with an alpha channel of Alpha.
TPsdLayer FlatLayer(std::int32_t Left, std::int32_t Right, std::uint8_t Value, std::uint8_t Alpha,
                    const std::string& Name) {
  TPsdLayer Layer;
  Layer.Left = Left;
  Layer.Right = Right;
  const auto Width = static_cast<std::size_t>(Right - Left);
  // Alpha, red and green are stored raw and blue as PackBits, so one layer takes the reader
  // through both codings. The count byte 1 - Width makes one packet fill the row: width 4 gives
  // -3, or 0xFD, four copies. This holds for widths 1 to 128, since one packet gives no more than
  // 128 bytes.
  Layer.Channels = {{-1, RawChannel(Repeated(Width, Alpha)), {}},
                    {0, RawChannel(Repeated(Width, Value)), {}},
                    {1, RawChannel(Repeated(Width, Value)), {}},
                    {2, PackBitsChannel({{static_cast<std::uint8_t>(1 - Width), Value}}), {}}};
  Layer.Name = Name;
  return Layer;
}

}  // namespace

TEST(PsdRead, LayersWithTheirSettingsAndMasks) {
  TPsdLayer Masked = FlatLayer(1, 3, 10, 200, "masked");
  // Bit 1 of the flags marks a hidden layer, hence the check that Shown is false.
  Masked.Flags = 2;
  Masked.Opacity = 128;
  Masked.Mask = TRect{0, 0, 2, 1};  // left, top, right, bottom
  // Channel -2 is the layer's mask. Its size follows the mask rectangle, 2 × 1 here, and not the
  // layer's own, so it holds two samples.
  Masked.Channels.push_back({-2, RawChannel({7, 8}), {}});
  TPsdDocument Document = WithLayers(4, {FlatLayer(0, 4, 50, 255, "base"), Masked});
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  TIEPsdLayerList Layers;
  ASSERT_TRUE(ReadPsd(BuildPsd(Document), &Bitmap, Params, &Layers, true));
  // Two records give three entries, because a mask comes back as a grey entry of its own directly
  // after the layer it belongs to. Code that matches list indexes to layer records has to allow
  // for this.
  ASSERT_EQ(Layers.size(), 3u);
  EXPECT_TRUE(Bitmap.IsVoid()) << "the merged image is not read when layers are";
  EXPECT_EQ(Layers[0].Name, "base");
  EXPECT_EQ(Layers[0].Bitmap().GetWidth(), 4);
  EXPECT_EQ(Layers[1].Name, "masked");
  EXPECT_EQ(Layers[1].LeftPos, 1);
  EXPECT_FALSE(Layers[1].Shown);
  EXPECT_EQ(Layers[1].Opacity, 128);
  EXPECT_EQ(Layers[1].Bitmap().GetPixelFormat(), ie24RGB);
  EXPECT_EQ(Layers[1].Bitmap().GetRow(0)[0], 10);
  EXPECT_EQ(Layers[1].Bitmap().GetAlphaAt(1, 0), 200);
  EXPECT_TRUE(Layers[2].MasksLayerBelow);
  EXPECT_FALSE(Layers[2].Shown);
  EXPECT_EQ(Layers[2].Bitmap().GetPixelFormat(), ie8g);
  EXPECT_EQ(Layers[2].Bitmap().GetRow(0)[1], 8);
}

TEST(PsdRead, SeveralLayersWithoutLayerLoadingGiveTheMergedImage) {
  TPsdDocument Document = WithLayers(4, {FlatLayer(0, 4, 50, 255, "a"), FlatLayer(0, 2, 60, 255, "b")});
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  TIEPsdLayerList Layers;
  ASSERT_TRUE(ReadPsd(BuildPsd(Document), &Bitmap, Params, &Layers, false));
  EXPECT_TRUE(Layers.empty());
  ASSERT_EQ(Bitmap.GetWidth(), 4);
  EXPECT_EQ(Bitmap.GetRow(0)[0], 255);
  EXPECT_FALSE(Bitmap.HasAlpha());
  // A single layer is read all the same, and so is the merged image.
  TPsdDocument Single = WithLayers(4, {FlatLayer(1, 3, 50, 100, "one")});
  ASSERT_TRUE(ReadPsd(BuildPsd(Single), &Bitmap, Params, &Layers, false));
  EXPECT_EQ(Layers.size(), 1u);
  // 255 and not the layer's 50, so the bitmap still comes from the merged image although the layer
  // was loaded too.
  EXPECT_EQ(Bitmap.GetRow(0)[0], 255);
}

TEST(PsdRead, EmptyLayersAreDroppedWithTheirMasks) {
  TPsdLayer Empty = FlatLayer(0, 0, 0, 0, "empty");
  // The mask has a pixel of its own although the layer has none. It must still go with its layer,
  // or it would end up masking some other one.
  Empty.Mask = TRect{0, 0, 1, 1};
  Empty.Channels.push_back({-2, RawChannel({9}), {}});
  TPsdDocument Document = WithLayers(2, {Empty, FlatLayer(0, 2, 1, 2, "kept")});
  TIOParamsVals Params(nullptr);
  TIEPsdLayerList Layers;
  ASSERT_TRUE(ReadPsd(BuildPsd(Document), nullptr, Params, &Layers, true));
  ASSERT_EQ(Layers.size(), 1u);
  EXPECT_EQ(Layers[0].Name, "kept");
}

// Hostile and damaged documents: every count, length and size is held to
// what the file holds, before anything is allocated.
TEST(PsdRead, HostileCountsLengthsAndSizesFailCleanly) {
  // Damage is done to a fresh copy for each case, so that no case inherits the fault of the one
  // before it.
  const TPsdDocument Good = WithLayers(4, {FlatLayer(0, 4, 50, 255, "a"), FlatLayer(0, 2, 60, 255, "b")});
  struct TCase {
    const char* What;
    std::function<void(TPsdDocument&)> Damage;
  };
  // A negative count stands for as many layers as its magnitude, so both signs need the bound. In
  // the PackBits case the channel starts with compression 1 and a row count of 0x01F4, which
  // claims 500 coded bytes where two follow.
  const TCase Cases[] = {
      {"a layer count beyond the records the section holds", [](TPsdDocument& D) { D.LayerCount = 30000; }},
      {"a negative layer count beyond them", [](TPsdDocument& D) { D.LayerCount = -30000; }},
      {"a channel length past the section", [](TPsdDocument& D) { D.Layers[1].Channels[0].DeclaredLength = 1u << 30; }},
      {"PackBits row counts past the channel",
       [](TPsdDocument& D) { D.Layers[0].Channels[3].Data = {0, 1, 0x01, 0xF4, 0x81, 5}; }},
      {"a layer far larger than its data",
       [](TPsdDocument& D) {
         // The rectangle now asks for 3.6 billion pixels, while the channels still hold the data
         // of four.
         D.Layers[0].Right = 60000;
         D.Layers[0].Bottom = 60000;
       }},
  };
  for (const TCase& Case : Cases) {
    TPsdDocument Document = Good;
    Case.Damage(Document);
    const TBytes File = BuildPsd(Document);
    TIOParamsVals Params(nullptr);
    TIEBitmap Bitmap;
    TIEPsdLayerList Layers;
    EXPECT_FALSE(ReadPsd(File, &Bitmap, Params, &Layers, true)) << Case.What;
  }
}

TEST(PsdRead, MergedDataShorterThanItsSizeFailsBeforeAllocating) {
  // Far within the limits, far beyond the data.
  TPsdDocument Raw;
  Raw.Width = 4000;
  Raw.Height = 4000;
  // Three planes of 4000 × 4000 need 48 million bytes, and 100 are there.
  Raw.Merged = RawChannel(Repeated(100, 0));
  TPsdDocument Packed = Raw;
  Packed.Channels = 1;
  Packed.Mode = 1;
  // Here the row counts agree with the data, but each row is a single packet of 128 pixels where
  // 4000 are needed. The shortfall therefore shows only when a row's coded size is held against
  // its width.
  Packed.Merged = PackBitsChannel(std::vector<TBytes>(4000, TBytes{0x81, 0}));
  for (const TPsdDocument* Document : {&Raw, &Packed}) {
    TIOParamsVals Params(nullptr);
    TIEBitmap Bitmap;
    EXPECT_FALSE(ReadPsd(BuildPsd(*Document), &Bitmap, Params));
    // A bitmap that is still void shows that the refusal came before any pixel storage was set up
    // in it.
    EXPECT_TRUE(Bitmap.IsVoid());
  }
  // Truncated anywhere: a failed read, never a crash.
  const TPsdDocument Layered = WithLayers(4, {FlatLayer(0, 4, 50, 255, "a"), FlatLayer(0, 2, 60, 255, "b")});
  const TBytes Whole = BuildPsd(Layered);
  // Loaded layers leave the merged image unread.
  const std::size_t LayersEnd = Whole.size() - Layered.Merged.size();
  for (std::size_t Length = 0; Length < Whole.size(); ++Length) {
    const TBytes Cut(Whole.begin(), Whole.begin() + static_cast<std::ptrdiff_t>(Length));
    TIOParamsVals Params(nullptr);
    TIEBitmap Bitmap;
    TIEPsdLayerList Layers;
    // From LayersEnd on the layers are complete and the cut touches only the merged image, which
    // this call does not look at, so nothing is expected there. Without layer loading the merged
    // image is needed, and every shorter length has to fail.
    if (Length < LayersEnd) EXPECT_FALSE(ReadPsd(Cut, &Bitmap, Params, &Layers, true)) << Length;
    EXPECT_FALSE(ReadPsd(Cut, &Bitmap, Params, &Layers, false)) << Length;
  }
}

TEST(PsdRead, TheLimitsGateRefusesLargeImages) {
  TLimitsScope Limits({64, 64 * 64, 1 << 20});
  TPsdDocument Document;
  Document.Width = 65;
  // All 195 bytes of pixel data are present, so the refusal can only come from the limits and not
  // from missing data.
  Document.Merged = RawChannel(Repeated(65 * 3, 1));
  TIOParamsVals Params(nullptr);
  TIEBitmap Bitmap;
  EXPECT_FALSE(ReadPsd(BuildPsd(Document), &Bitmap, Params));
  EXPECT_TRUE(Bitmap.IsVoid());
}

TEST(PsdWrite, AnImageWithoutLayersIsOneLayerAtTheOrigin) {
  TIEBitmap Image(5, 2, ie24RGB);
  Image.FillAll(0);
  Image.GetRow(1)[0] = 9;  // blue of (0, 1)
  TIOParamsVals Params(nullptr);
  Params.SetDpiX(300);
  Params.SetDpiY(150);
  TIEPsdLayerList NoLayers;
  const TBytes File = WritePsd(Image, Params, NoLayers);
  EXPECT_FALSE(Image.HasAlpha()) << "the caller's bitmap is only read";
  EXPECT_EQ(BE16At(File, 12), 3);  // channels
  EXPECT_EQ(BE16At(File, 24), 3);  // RGB
  // Resolution: 300 and 150 as 16.16 values, units 1.
  const TBytes Resolution = {0x01, 0x2C, 0, 0, 0, 1, 0, 1, 0, 0x96, 0, 0, 0, 1, 0, 1};
  // Header 26, an empty colour section's length 4, the resource section's length 4, then the first
  // block's own head of 12: signature 4, id 2, empty name 2, size 4.
  const std::size_t ResourceData = 26 + 4 + 4 + 12;
  EXPECT_EQ(TBytes(File.begin() + ResourceData, File.begin() + ResourceData + 16), Resolution);
  const std::size_t Record = FirstLayerRecord(File);
  // A record starts with top, left, bottom and right, 4 bytes each, then the channel count at 16.
  // From 18 on each channel takes 6 bytes, a 16-bit id and a 32-bit length, so the ids are at 18,
  // 24 and 30. They are 0, 1 and 2, with no alpha channel -1.
  EXPECT_EQ(BE16At(File, Record - 2), 1);
  EXPECT_EQ(BE32At(File, Record), 0);       // top
  EXPECT_EQ(BE32At(File, Record + 8), 2);   // bottom
  EXPECT_EQ(BE32At(File, Record + 12), 5);  // right
  EXPECT_EQ(BE16At(File, Record + 16), 3);
  EXPECT_EQ(BE16At(File, Record + 18), 0);
  EXPECT_EQ(BE16At(File, Record + 24), 1);
  EXPECT_EQ(BE16At(File, Record + 30), 2);

  TIOParamsVals ReadParams(nullptr);
  TIEBitmap Read;
  TIEPsdLayerList Layers;
  // Layer loading is off, but a single layer is read all the same, so one call gives both the
  // merged image and the layer to compare.
  ASSERT_TRUE(ReadPsd(File, &Read, ReadParams, &Layers, false));
  EXPECT_EQ(ReadParams.DpiX(), 300);
  ASSERT_EQ(Layers.size(), 1u);
  EXPECT_EQ(Read.GetRow(1)[0], 9);
  EXPECT_EQ(Layers[0].Bitmap().GetRow(1)[0], 9);
}

TEST(PsdWrite, LayerRecordsCarryPlaceVisibilityNameAndMask) {
  TIEBitmap Merged(120, 80, ie24RGB);
  Merged.FillAll(0);
  TIEBitmap Base(120, 80, ie24RGB), Hidden(100, 50, ie24RGB), Mask(10, 5, ie8g);
  Base.FillAll(1);
  Hidden.FillAll(2);
  Mask.FillAll(3);
  TIEPsdLayerList Layers;
  Layers.emplace_back(Base).Name = "abc";
  // Each entry is completed before the next one is added, so no reference is used after the list
  // has grown.
  TIEPsdLayer& Second = Layers.emplace_back(Hidden);
  Second.LeftPos = 10;
  Second.TopPos = 20;
  Second.Shown = false;
  Second.Name = "abcd";
  TIEPsdLayer& MaskLayer = Layers.emplace_back(Mask);
  MaskLayer.MasksLayerBelow = true;
  MaskLayer.LeftPos = 3;
  MaskLayer.TopPos = 4;
  TIOParamsVals Params(nullptr);
  const TBytes File = WritePsd(Merged, Params, Layers);
  // The writer adds the plane to the caller's own bitmap, not to a copy. Base, Hidden and Mask
  // must therefore outlive the list and may be changed by writing.
  ASSERT_TRUE(Hidden.HasAlpha()) << "every layer gets an alpha plane";
  std::size_t Record = FirstLayerRecord(File);
  EXPECT_EQ(BE16At(File, Record - 2), 2) << "the mask has no record";
  // The first record: channels -1, 0, 1, 2; the name of 3 gives 12 bytes of extra data.
  EXPECT_EQ(BE16At(File, Record + 16), 4);
  // Rectangle 16 and channel count 2 make 18, four channels take 6 each, and 12 bytes follow for
  // signature, blend mode, opacity, clipping, flags and filler. The extra data are then an empty
  // mask block 4, blending ranges 4 and the name 1 + 3, together 12.
  std::size_t Extra = Record + 18 + 4 * 6 + 12;
  EXPECT_EQ(BE32At(File, Extra), 12);
  Record = Extra + 4 + 12;
  // Top, left, bottom, right: the lower edges are position plus size, 20 + 50 = 70 and 10 + 100 =
  // 110.
  EXPECT_EQ(BE32At(File, Record), 20);
  EXPECT_EQ(BE32At(File, Record + 4), 10);
  EXPECT_EQ(BE32At(File, Record + 8), 70);
  EXPECT_EQ(BE32At(File, Record + 12), 110);
  // The mask became a fifth channel, with id -2, of the layer below it.
  ASSERT_EQ(BE16At(File, Record + 16), 5);
  EXPECT_EQ(BE16At(File, Record + 18 + 4 * 6), -2);
  EXPECT_EQ(File[Record + 18 + 5 * 6 + 10], 2) << "flags: hidden";
  Extra = Record + 18 + 5 * 6 + 12;
  // Mask block 24, blending ranges 4, the name 1 + 4, three padding bytes of value 1.
  EXPECT_EQ(BE32At(File, Extra), 36);
  // The mask block's size, 20, without its own length field, then the mask's top 4 and left 3.
  EXPECT_EQ(BE32At(File, Extra + 4), 20);
  EXPECT_EQ(BE32At(File, Extra + 8), 4);
  EXPECT_EQ(BE32At(File, Extra + 12), 3);
  EXPECT_EQ(TBytes(File.begin() + Extra + 4 + 33, File.begin() + Extra + 4 + 36), (TBytes{1, 1, 1}));

  TIOParamsVals ReadParams(nullptr);
  TIEPsdLayerList Read;
  ASSERT_TRUE(ReadPsd(File, nullptr, ReadParams, &Read, true));
  ASSERT_EQ(Read.size(), 3u);
  EXPECT_EQ(Read[1].Name, "abcd");
  EXPECT_EQ(Read[1].Bitmap().GetWidth(), 100);
  EXPECT_EQ(Read[1].Bitmap().GetPixelBGR(0, 3), Hidden.GetPixelBGR(0, 3));
  EXPECT_TRUE(Read[2].MasksLayerBelow);
  EXPECT_EQ(Read[2].LeftPos, 3);
  EXPECT_EQ(Read[2].Bitmap().GetRow(4)[9], 3);
}

TEST(PsdWrite, LayersAreConvertedAndResampledToTheirShownSize) {
  TIEBitmap Merged(4, 4, ieGray16);
  Merged.FillAll(0);
  TIEBitmap Layer(2, 2, ie24RGB);
  Layer.FillAll(200);
  TIEPsdLayerList Layers;
  TIEPsdLayer& Entry = Layers.emplace_back(Layer);
  Entry.WidthOverride = 4;
  Entry.HeightOverride = 3;
  TIOParamsVals Params(nullptr);
  WritePsd(Merged, Params, Layers);
  // Conversion to the merged image's format and scaling to the override size happen in the
  // caller's bitmap. A caller who still needs the original has to pass a copy.
  EXPECT_EQ(Layer.GetPixelFormat(), ieGray16);
  EXPECT_EQ(Layer.GetWidth(), 4);
  EXPECT_EQ(Layer.GetHeight(), 3);
}

TEST(PsdWrite, RoundTripsEveryPixelFormatWithAColourMode) {
  for (const TIEBitmapPixelFormat Format : {ie1g, ie8g, ieGray16, ie24RGB, ieCMYK, ieRGB48, ieCIELab, ie8p}) {
    TIEBitmap Image(37, 5, Format);
    // Seeding with the format gives the same noise on each run, so a failure can be repeated.
    std::mt19937 Random(Format);
    for (std::int32_t Y = 0; Y < Image.GetHeight(); ++Y) {
      std::uint8_t* Row = Image.GetRow(Y);
      for (std::int32_t I = 0; I < Image.GetRowLength(); ++I) {
        // Long runs and noise, so that both kinds of PackBits packets occur.
        Row[I] = I < 20 ? static_cast<std::uint8_t>(Y) : static_cast<std::uint8_t>(Random());
      }
    }
    if (Format == ie8p) {
      for (std::int32_t Index = 0; Index < 256; ++Index) {
        Image.SetPaletteColor(Index,
                              MakeColorBGR(static_cast<std::uint8_t>(Index), 3, static_cast<std::uint8_t>(~Index)));
      }
    }
    TIOParamsVals Params(nullptr);
    TIEPsdLayerList NoLayers;
    bool Written = false;
    const TBytes File = WritePsd(Image, Params, NoLayers, &Written);
    ASSERT_TRUE(Written) << Format;
    TIOParamsVals ReadParams(nullptr);
    ReadParams.NativePixelFormat = true;
    TIEBitmap Read;
    ASSERT_TRUE(ReadPsd(File, &Read, ReadParams)) << Format;
    ASSERT_EQ(Read.GetPixelFormat(), Format);
    ASSERT_EQ(Read.GetWidth(), 37);
    // Bits are rounded up to whole bytes: 37 pixels take 5 bytes at 1 bit and 111 at 24 bits. Only
    // these are compared, not whatever may follow them in a row.
    const std::size_t RowBytes = static_cast<std::size_t>((37 * Image.GetBitCount() + 7) / 8);
    for (std::int32_t Y = 0; Y < 5; ++Y) {
      std::uint8_t* Expected = Image.GetRow(Y);
      std::uint8_t* Got = Read.GetRow(Y);
      // The padding bits of the last byte of a 1-bit row are no pixels.
      const std::size_t Whole = Format == ie1g ? RowBytes - 1 : RowBytes;
      EXPECT_EQ(TBytes(Expected, Expected + Whole), TBytes(Got, Got + Whole)) << Format << " row " << Y;
    }
    if (Format == ie8p) {
      EXPECT_EQ(Read.GetPaletteColor(77), Image.GetPaletteColor(77));
      // Index 255 is written as the transparent one.
      ASSERT_TRUE(Read.HasAlpha());
    }
  }
}

TEST(PsdWrite, FormatsWithoutAColourModeWriteNothing) {
  TIEBitmap Image(2, 2, ie32f);
  TIOParamsVals Params(nullptr);
  TIEPsdLayerList NoLayers;
  // Starts as true so that the false below must have been set by WritePsd.
  bool Written = true;
  EXPECT_TRUE(WritePsd(Image, Params, NoLayers, &Written).empty());
  EXPECT_FALSE(Written);
}

// Our PSD reader against ImageMagick on documents that it wrote, flattened
// and layered, and on Pillow's test documents; our documents read back by
// ImageMagick with the same layers and pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "imaging/netpbmread.h"
#include "platform.h"
#include "psdfixtures.h"
#include "referencetools_posix.h"
#include "testdata.h"

using namespace psdfixtures;

namespace {

// Every channel of every pixel within Tolerance (16-bit documents are brought
// to 8 bits by two roundings).
void ExpectNearPixels(TIEBitmap& Ours, TIEBitmap& Reference, std::int32_t Tolerance, const std::string& What) {
  ASSERT_EQ(Ours.GetWidth(), Reference.GetWidth()) << What;
  ASSERT_EQ(Ours.GetHeight(), Reference.GetHeight()) << What;
  ASSERT_EQ(Ours.GetPixelFormat(), Reference.GetPixelFormat()) << What;
  std::int32_t Worst = 0, WorstX = 0, WorstY = 0, WorstOurs = 0, WorstReference = 0;
  const std::int32_t RowBytes = Ours.GetWidth() * Ours.GetBitCount() / 8;
  for (std::int32_t Y = 0; Y < Ours.GetHeight(); ++Y) {
    const std::uint8_t* A = Ours.GetRow(Y);
    const std::uint8_t* B = Reference.GetRow(Y);
    for (std::int32_t I = 0; I < RowBytes; ++I) {
      if (std::abs(A[I] - B[I]) <= Worst) continue;
      Worst = std::abs(A[I] - B[I]);
      WorstX = I, WorstY = Y, WorstOurs = A[I], WorstReference = B[I];
    }
  }
  EXPECT_LE(Worst, Tolerance) << What << ": byte " << WorstX << " of row " << WorstY << " is " << WorstOurs
                              << ", the reference's " << WorstReference;
}

// The picture of image Index of a document as ImageMagick decodes it.
void ReferencePsdPicture(const std::string& Path, std::int32_t Index, bool Grey, TIEBitmap& Picture) {
  const std::string ImageAndLayer = ShellQuoted(Path + "[" + std::to_string(Index) + "]");
  ASSERT_TRUE(
      ReadNetpbm(RunReferenceTool("convert " + ImageAndLayer + " -depth 8" + (Grey ? " pgm:-" : " ppm:-")), Picture));
}

struct TGeometry {
  std::int32_t Width, Height, X, Y;
};

// What identify lists of every image of a document: size and page offset.
std::vector<TGeometry> ReferenceGeometry(const std::string& Path) {
  std::istringstream Lines(RunReferenceTool("identify -format '%w %h %X %Y\\n' " + ShellQuoted(Path)));
  std::vector<TGeometry> Images;
  TGeometry Image{};
  while (Lines >> Image.Width >> Image.Height >> Image.X >> Image.Y) Images.push_back(Image);
  return Images;
}

// The two layers of MakeLayeredDocument, as pictures of their own.
const char* const LayerSources[] = {"a.png", "b.png"};

// A picture and two layers, the second partly outside the canvas.
std::string MakeLayeredDocument(const TScratchDirectory& Dir, const std::string& Compression) {
  const std::string Base = Dir.File("base.png"), A = Dir.File(LayerSources[0]), B = Dir.File(LayerSources[1]);
  const std::string Out = Dir.File("layered-" + Compression + ".psd");
  RunReferenceTool("convert rose: -resize 40x30! " + ShellQuoted(Base));
  // 8-bit colour pictures: ImageMagick writes the samples of deeper pictures
  // into an 8-bit document's layers as they are, two bytes each.
  RunReferenceTool("convert -size 16x12 gradient:red-blue -depth 8 " + ShellQuoted("PNG24:" + A));
  RunReferenceTool(
      "convert -size 20x10 gradient:yellow-green -alpha set -channel A -evaluate set 50% +channel -depth 8 " +
      ShellQuoted("PNG32:" + B));
  RunReferenceTool("convert " + ShellQuoted(Base) + " \\( " + ShellQuoted(A) + " -repage +10+20 \\) \\( " +
                   ShellQuoted(B) + " -repage -5-5 \\) -compress " + Compression + " " + ShellQuoted(Out));
  return Out;
}

}  // namespace

TEST(PsdReference, FlattenedDocumentsReadAsImageMagickReadsThem) {
  TScratchDirectory Dir;
  const std::string Source = Dir.File("source.png");
  RunReferenceTool("convert rose: " + ShellQuoted(Source));
  struct TCase {
    const char* What;
    const char* Options;
    bool Grey;
    std::int32_t Tolerance;
    // ImageMagick composes a merged image that has alpha over white; the
    // stored colours, which we read, are those of its one layer.
    std::int32_t ReferenceIndex;
  };
  const TCase Cases[] = {
      {"RGB, PackBits", "-compress RLE", false, 0, 0},
      {"RGB, raw", "-compress None", false, 0, 0},
      {"grey", "-colorspace Gray -compress RLE", true, 0, 0},
      {"16-bit RGB", "-depth 16 -compress RLE", false, 1, 0},
      {"with alpha", "-alpha set -channel A -evaluate set 60% +channel -compress RLE", false, 0, 1},
  };
  for (const TCase& Case : Cases) {
    const std::string Path = Dir.File("flat.psd");
    RunReferenceTool("convert " + ShellQuoted(Source) + " " + Case.Options + " " + ShellQuoted(Path));
    TIOParamsVals Params(nullptr);
    TIEBitmap Ours;
    ASSERT_TRUE(ReadPsd(ReadWholeFile(Path), &Ours, Params)) << Case.What;
    if (Case.Grey) {
      Ours.ChangePixelFormat(ie8g);
    }
    TIEBitmap Reference;
    ReferencePsdPicture(Path, Case.ReferenceIndex, Case.Grey, Reference);
    ExpectNearPixels(Ours, Reference, Case.Tolerance, Case.What);
  }
}

TEST(PsdReference, LayersReadWithImageMagicksPixelsAndPlaces) {
  TScratchDirectory Dir;
  for (const std::string Compression : {"RLE", "None"}) {
    const std::string Path = MakeLayeredDocument(Dir, Compression);
    const std::vector<TGeometry> Geometry = ReferenceGeometry(Path);
    ASSERT_EQ(Geometry.size(), 3u);
    TIOParamsVals Params(nullptr);
    TIEBitmap Merged;
    TIEPsdLayerList Layers;
    ASSERT_TRUE(ReadPsd(ReadWholeFile(Path), &Merged, Params, &Layers, true)) << Compression;
    // ImageMagick's image 0 is the merged picture, the layers follow.
    ASSERT_EQ(Layers.size(), 2u) << Compression;
    for (std::size_t Index = 0; Index < Layers.size(); ++Index) {
      const TGeometry& Expected = Geometry[Index + 1];
      TIEPsdLayer& Layer = Layers[Index];
      EXPECT_EQ(Layer.LeftPos, Expected.X) << Compression << " layer " << Index;
      EXPECT_EQ(Layer.TopPos, Expected.Y) << Compression << " layer " << Index;
      // The layers' own pictures.
      TIEBitmap Reference;
      ASSERT_TRUE(ReadNetpbm(
          RunReferenceTool("convert " + ShellQuoted(Dir.File(LayerSources[Index])) + " -depth 8 ppm:-"), Reference));
      ExpectNearPixels(Layer.Bitmap(), Reference, 0, Compression + " layer " + std::to_string(Index));
    }
    EXPECT_EQ(Layers[1].Bitmap().GetAlphaAt(0, 0), 128);
    // Without layer loading, the merged picture.
    TIEBitmap Reference;
    ReferencePsdPicture(Path, 0, false, Reference);
    ASSERT_TRUE(ReadPsd(ReadWholeFile(Path), &Merged, Params, &Layers, false));
    ExpectNearPixels(Merged, Reference, 0, Compression + " merged");
  }
}

TEST(PsdReference, OurLayeredDocumentsReadBackInImageMagick) {
  TScratchDirectory Dir;
  const std::string Source = MakeLayeredDocument(Dir, "RLE");
  TIOParamsVals Params(nullptr);
  TIEBitmap Merged;
  TIEPsdLayerList Layers;
  ASSERT_TRUE(ReadPsd(ReadWholeFile(Source), &Merged, Params, &Layers, true));
  ASSERT_TRUE(ReadPsd(ReadWholeFile(Source), &Merged, Params, nullptr, false));
  Layers[1].Name = "outside";
  const TBytes Ours = WritePsd(Merged, Params, Layers);
  const std::string Path = Dir.File("ours.psd");
  {
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Ours.data()), static_cast<std::streamsize>(Ours.size()));
  }

  const std::vector<TGeometry> Geometry = ReferenceGeometry(Path);
  ASSERT_EQ(Geometry.size(), 3u);
  EXPECT_EQ(Geometry[0].Width, 40);
  EXPECT_EQ(Geometry[0].Height, 30);
  TIEBitmap Reference;
  ReferencePsdPicture(Path, 0, false, Reference);
  ExpectNearPixels(Merged, Reference, 0, "merged");
  for (std::size_t Index = 0; Index < Layers.size(); ++Index) {
    EXPECT_EQ(Geometry[Index + 1].X, Layers[Index].LeftPos);
    EXPECT_EQ(Geometry[Index + 1].Y, Layers[Index].TopPos);
    EXPECT_EQ(Geometry[Index + 1].Width, Layers[Index].Bitmap().GetWidth());
  }
  for (std::size_t Index = 0; Index < Layers.size(); ++Index) {
    ReferencePsdPicture(Path, static_cast<std::int32_t>(Index + 1), false, Reference);
    ExpectNearPixels(Layers[Index].Bitmap(), Reference, 0, "layer " + std::to_string(Index));
  }
  EXPECT_EQ(RunReferenceTool("identify -format '%[label]\\n' " + ShellQuoted(Path + "[2]")), "outside\n");

  // And in our reader.
  TIOParamsVals Again(nullptr);
  TIEPsdLayerList Read;
  ASSERT_TRUE(ReadPsd(Ours, nullptr, Again, &Read, true));
  ASSERT_EQ(Read.size(), 2u);
  EXPECT_EQ(Read[1].LeftPos, -5);
  ExpectNearPixels(Read[1].Bitmap(), Layers[1].Bitmap(), 0, "ours again");
}

TEST(PsdReference, PillowDocumentsReadOrFailCleanly) {
  struct TCase {
    const char* Name;
    bool Reads;
  };
  const TCase Cases[] = {
      {"hopper.psd", true},
      {"hopper_merged.psd", true},
      {"rgba.psd", true},
      {"negative_layer_count.psd", true},
      // Its layers claim more than the document holds.
      {"combined_larger_than_size.psd", false},
      {"timeout-1ee28a249896e05b83840ae8140622de8e648ba9.psd", false},
      {"timeout-598843abc37fc080ec36a2699ebbd44f795d3a6f.psd", false},
      {"timeout-c8efc3fded6426986ba867a399791bae544f59bc.psd", false},
      {"timeout-dedc7a4ebd856d79b4359bbcc79e8ef231ce38f6.psd", true},
  };
  for (const TCase& Case : Cases) {
    const std::string Path = platform::WideToAnsi(TestDataPath("pillow-images", Case.Name));
    const TBytes File = ReadWholeFile(Path);
    for (const bool LoadLayers : {false, true}) {
      TIOParamsVals Params(nullptr);
      TIEBitmap Merged;
      TIEPsdLayerList Layers;
      EXPECT_EQ(ReadPsd(File, &Merged, Params, &Layers, LoadLayers), Case.Reads) << Case.Name << LoadLayers;
    }
  }
  // The merged picture of a layered document, as ImageMagick shows it.
  const std::string Hopper = platform::WideToAnsi(TestDataPath("pillow-images", "hopper.psd"));
  TIOParamsVals Params(nullptr);
  TIEBitmap Ours;
  ASSERT_TRUE(ReadPsd(ReadWholeFile(Hopper), &Ours, Params));
  TIEBitmap Reference;
  ReferencePsdPicture(Hopper, 0, false, Reference);
  ExpectNearPixels(Ours, Reference, 0, "hopper.psd");
}

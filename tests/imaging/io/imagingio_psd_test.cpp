/*
 * Loads and saves PSD documents through TImagingIO, from buffers, files and streams. The loading
 * case builds documents with a single layer and checks that the layer's transparency lands at its
 * place on the canvas. The saving case writes a bitmap with one marked pixel and follows its
 * colour and alpha back through a file. Damaged input and an unsupported pixel format must end in
 * Aborting.
 */
#include <gtest/gtest.h>

#include "formatregistry.h"
#include "imagingio.h"
#include "ioparams.h"
#include "psdfixtures.h"
#include "testtempdir.h"

using namespace psdfixtures;

namespace {

// A document of 6 × 2 white pixels whose single layer covers Left .. Right
// of both rows with alpha 90.
TBytes SingleLayerDocument(std::int32_t Left, std::int32_t Right) {
  // Right and Bottom are exclusive, so Left 2 and Right 4 cover columns 2 and 3.
  TPsdDocument Document;
  Document.Width = 6;
  Document.Height = 2;
  TPsdLayer Layer;
  Layer.Left = Left;
  Layer.Right = Right;
  Layer.Bottom = 2;
  // The channel data covers the whole layer, including what lies off the canvas: from -3 to 4 that
  // is 2 * 7 = 14 bytes.
  const auto Pixels = static_cast<std::size_t>(2 * (Right - Left));
  // Channel -1 is the layer's transparency, and 0 to 2 are red, green and blue. All four are
  // filled with 90.
  for (const std::int16_t Id : {-1, 0, 1, 2}) Layer.Channels.push_back({Id, RawChannel(TBytes(Pixels, 90)), {}});
  Document.Layers = {Layer};
  // The merged image has 6 * 2 pixels in three channels, 36 bytes of white.
  Document.Merged = RawChannel(TBytes(6 * 2 * 3, 255));
  return BuildPsd(Document);
}

}  // namespace

TEST(PsdWrappers, ASingleLayerGivesItsTransparencyAtItsPlace) {
  struct TCase {
    const char* What;
    std::int32_t Left, Right;
  };
  // The last two reach past the canvas: what lies outside is dropped.
  for (const TCase& Case : {TCase{"inside", 2, 4}, TCase{"past the left edge", -3, 4},
                            TCase{"past the right edge", 2, 40}, TCase{"wholly outside", 10, 12}}) {
    const TBytes File = SingleLayerDocument(Case.Left, Case.Right);
    TImagingIO IO(nullptr);
    // A bare buffer has no name to tell the format by, so the type is passed along.
    IO.LoadImageBuffer(File.data(), static_cast<std::int32_t>(File.size()), ioPSD);
    ASSERT_FALSE(IO.Aborting()) << Case.What;
    EXPECT_EQ(IO.Params().FileType, ioPSD);
    TIEBitmap& Image = *IO.WorkingBitmap();
    ASSERT_EQ(Image.GetWidth(), 6) << Case.What;
    ASSERT_TRUE(Image.HasAlpha()) << Case.What;
    for (std::int32_t Y = 0; Y < 2; ++Y) {
      for (std::int32_t X = 0; X < 6; ++X) {
        // For the layer from -3 to 4 this holds for columns 0 to 3, and for the one from 10 to 12
        // for none: the image is then wholly transparent, but still has its alpha channel.
        const bool Covered = X >= Case.Left && X < Case.Right;
        EXPECT_EQ(Image.GetAlphaAt(X, Y), Covered ? 90 : 0) << Case.What << " at " << X;
      }
    }
  }
}

TEST(PsdWrappers, SaveAndLoadByNameStreamAndParameters) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("image.psd");
  TImagingIO IO(nullptr);
  TIEBitmap& Bitmap = *IO.WorkingBitmap();
  Bitmap.AllocatePixels(7, 3, ie24RGB);
  Bitmap.FillAll(0);
  // Rows hold three bytes a pixel in the order blue, green, red, so the red of column 5 is byte
  // 17.
  Bitmap.GetRow(2)[5 * 3 + 2] = 250;  // red of (5, 2)
  // Only this pixel gets an alpha value. The others must read back as 255.
  Bitmap.SetAlphaAt(5, 2, 40);
  IO.Params().SetDpiX(200);
  IO.Params().SetDpiY(200);
  IO.SaveImageFile(Name);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioPSD);

  TImagingIO Reader(nullptr);
  Reader.LoadImageFile(Name);
  ASSERT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.Params().FileName, Name);
  EXPECT_EQ(Reader.Params().DpiX(), 200);
  TIEBitmap& Read = *Reader.WorkingBitmap();
  ASSERT_EQ(Read.GetWidth(), 7);
  EXPECT_EQ(Read.GetRow(2)[5 * 3 + 2], 250);
  // The one layer brings the alpha channel back.
  ASSERT_TRUE(Read.HasAlpha());
  EXPECT_EQ(Read.GetAlphaAt(5, 2), 40);
  EXPECT_EQ(Read.GetAlphaAt(0, 0), 255);

  TMemoryStream Stream;
  IO.SaveImageStreamAs(Stream, ioPSD);
  Stream.SetPosition(0);
  // No type is given here, so the format has to be found from the data, which begins at the
  // rewound position.
  Reader.LoadImageStream(Stream);
  EXPECT_EQ(Reader.Params().FileType, ioPSD);
  // The name left by the earlier file load must be cleared, as a stream has none.
  EXPECT_TRUE(Reader.Params().FileName.empty());
  Reader.ReadFileParams(Name);
  EXPECT_EQ(Reader.Params().FileType, ioPSD);
  EXPECT_EQ(Reader.Params().Width, 7);
}

TEST(PsdWrappers, AFailedLoadOrSaveSaysSo) {
  TTestTempDir Dir;
  // The right signature and the start of the version, then nothing: the data passes for a PSD but
  // ends inside its header.
  const TBytes Damaged = {'8', 'B', 'P', 'S', 0, 1};
  TImagingIO IO(nullptr);
  IO.LoadImageBuffer(Damaged.data(), static_cast<std::int32_t>(Damaged.size()), ioPSD);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioPSD);
  // A format without a colour mode: the target is not touched.
  const std::wstring Name = Dir.File("float.psd");
  IO.WorkingBitmap()->AllocatePixels(2, 2, ie32f);
  IO.SavePsdFile(Name);
  EXPECT_TRUE(IO.Aborting());
  // The pixel format is refused before the target is created, so not even an empty file appears.
  EXPECT_FALSE(std::filesystem::exists(Name));
}

// Layers files through the I/O component: a view's layers saved and loaded
// by file and by stream, damaged files refused without touching the view,
// the flattened load of a component without a view, and what the view does
// when a layers stream replaces its layers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "exceptions.h"
#include "formatregistry.h"
#include "ielayer.h"
#include "ielayersstream.h"
#include "ielimits.h"
#include "imaging/limitsscope.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "platform.h"
#include "viewfixture_win32.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Carries a three-layer picture from View into a second view, Other, through a named file or a
// stream, and checks what a refused load leaves behind. The tests build the layers in View, save
// them to disk or to a byte vector that can be damaged, then load the result into Other or a bare
// bitmap. Where a test checks what was replaced or kept, Other first gets a small picture and
// sometimes a selection of its own. The file has one fixed name for the whole fixture and is
// removed after each test.
class ViewLayersFile : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Other = new TImagingView(Form);
    Other->SetParent(Form);
    Other->HandleNeeded();
  }

  void TearDown() override {
    // The overload taking an error code does not throw, so tests that never write the file tear
    // down quietly as well.
    std::error_code Ignored;
    std::filesystem::remove(std::filesystem::path(FileName), Ignored);
    ViewTest::TearDown();
  }

  // Three layers of different sizes, formats and settings; layer 1 current.
  void BuildThreeLayers() {
    ShowGradient(40, 30);
    View->AddLayer();
    TIELayer& Stamp = View->GetLayer(1);
    Stamp.LayerBitmap->AllocatePixels(12, 9, ie24RGB);
    for (std::int32_t Y = 0; Y < 9; ++Y) {
      for (std::int32_t X = 0; X < 12; ++X)
        Stamp.LayerBitmap->SetPixelBGR(X, Y, {std::uint8_t(7 * X), 200, std::uint8_t(9 * Y)});
    }
    Stamp.Opacity = 128;
    Stamp.LeftPos = 5;
    // Three of the stamp's nine rows lie above the image, so a negative position has to survive
    // the file, and flattening has to clip: image row 1 shows stamp row 4.
    Stamp.TopPos = -3;
    Stamp.BlendOp = 2;
    Stamp.LayerName = L"date stamp";
    Stamp.ClipToBackground = true;
    View->AddLayer();
    TIELayer& Mark = View->GetLayer(2);
    Mark.LayerBitmap->AllocatePixels(6, 4, ie8g);
    // One byte per pixel, six per row: the rows are grey 30, 70, 110 and 150, so swapped or
    // shifted rows show up.
    for (std::int32_t Y = 0; Y < 4; ++Y) std::memset(Mark.LayerBitmap->GetRow(Y), 30 + 40 * Y, 6);
    Mark.Shown = false;
    Mark.Pickable = false;
    Mark.LensOn = true;
    Mark.LensRate = 3.25;
    Mark.WidthOverride = 18;
    // Makes a middle layer current, so that the tests can tell the saved view's choice from the
    // loaded view's, which ends on the last layer.
    View->SelectLayer(1);
  }

  void ShowOtherImage() {
    TIEBitmap* Current = Other->GetDisplayedBitmap();
    Current->AllocatePixels(7, 5, ie24RGB);
    // 21 bytes are 7 pixels of 3 bytes. Row Y holds 90 + Y throughout, so the very last byte of
    // the picture is 94.
    for (std::int32_t Y = 0; Y < 5; ++Y) std::memset(Current->GetRow(Y), 90 + Y, 21);
    Other->Update();
  }

  // A failed ASSERT returns from this helper but not from the test that called it. A setting is
  // compared only if it has a line here, so a newly stored one needs its own.
  static void ExpectSameLayers(TImagingView& Expected, TImagingView& Actual) {
    ASSERT_EQ(Actual.GetLayerCount(), Expected.GetLayerCount());
    for (std::int32_t I = 0; I < Expected.GetLayerCount(); ++I) {
      SCOPED_TRACE(I);
      const TIELayer& A = Expected.GetLayer(I);
      const TIELayer& B = Actual.GetLayer(I);
      EXPECT_EQ(B.Shown, A.Shown);
      EXPECT_EQ(B.Pickable, A.Pickable);
      EXPECT_EQ(B.Opacity, A.Opacity);
      EXPECT_EQ(B.LeftPos, A.LeftPos);
      EXPECT_EQ(B.TopPos, A.TopPos);
      EXPECT_EQ(B.BlendOp, A.BlendOp);
      EXPECT_EQ(B.ClipToBackground, A.ClipToBackground);
      EXPECT_EQ(B.LensOn, A.LensOn);
      EXPECT_EQ(B.LensRate, A.LensRate);
      EXPECT_EQ(B.WidthOverride, A.WidthOverride);
      EXPECT_EQ(B.HeightOverride, A.HeightOverride);
      EXPECT_EQ(B.LayerName, A.LayerName);
      TIEBitmap& PA = *A.LayerBitmap;
      TIEBitmap& PB = *B.LayerBitmap;
      ASSERT_EQ(PB.GetWidth(), PA.GetWidth());
      ASSERT_EQ(PB.GetHeight(), PA.GetHeight());
      ASSERT_EQ(PB.GetPixelFormat(), PA.GetPixelFormat());
      for (std::int32_t Y = 0; Y < PA.GetHeight(); ++Y) {
        ASSERT_EQ(std::memcmp(PB.GetRow(Y), PA.GetRow(Y), static_cast<std::size_t>(PA.GetRowLength())), 0) << Y;
      }
    }
  }

  TBytes SavedBytes() {
    TMemoryStream Stream;
    View->GetIOCompanion().SaveImageStreamAs(Stream, ioLYR);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_FALSE(View->GetIOCompanion().Aborting());
    const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
    // Copies the bytes out, since the stream that holds them ends with this function.
    return TBytes(Data, Data + Stream.Size());
  }

  void WriteFile(const TBytes& Bytes) {
    TFileStream File(FileName, fmCreate);
    File.WriteBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  }

  TImagingView* Other = nullptr;
  const std::wstring FileName = platform::TempDirectory() + platform::PathDelimiter + L"stampora-view-layers.lyr";
};

TEST_F(ViewLayersFile, AViewSavedByNameLoadsIntoAnotherWithTheSameLayers) {
  BuildThreeLayers();
  // No format is passed, so the ioLYR found in Params afterwards was worked out by the save
  // itself.
  View->GetIOCompanion().SaveImageFile(FileName);
  ASSERT_FALSE(View->GetIOCompanion().Aborting());
  EXPECT_EQ(View->GetIOCompanion().Params().FileType, ioLYR);
  // Saving leaves the view as it was.
  EXPECT_EQ(View->CurrentLayerIndex(), 1);

  ShowOtherImage();
  TImagingIO& IO = Other->GetIOCompanion();
  IO.LoadImageFile(FileName);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioLYR);
  ExpectSameLayers(*View, *Other);
  // The saved view had layer 1 current; a load makes the last layer current instead.
  EXPECT_EQ(Other->CurrentLayerIndex(), 2);
  EXPECT_EQ(Other->GetDisplayedBitmap(), Other->GetLayer(2).LayerBitmap);
  // The reported size is that of layer 0, 40 x 30, not of the current layer, which is 6 x 4.
  EXPECT_EQ(IO.Params().Width, 40);
  EXPECT_EQ(IO.Params().Height, 30);
}

TEST_F(ViewLayersFile, AStreamIsRecognisedAndLoadedByContent) {
  BuildThreeLayers();
  const TBytes Bytes = SavedBytes();
  // Fatal, because the next check reads 13 bytes from the front of the vector.
  ASSERT_GT(Bytes.size(), 25u);
  EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + 13), "IMAGINGLAYERS");
  TImagingIO& IO = Other->GetIOCompanion();
  // The last argument is 0 where other calls pass ioLYR, so the content alone has to identify the
  // format.
  IO.LoadImageBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()), 0);
  ASSERT_FALSE(IO.Aborting());
  ExpectSameLayers(*View, *Other);
}

TEST_F(ViewLayersFile, DamagedFilesFailAndLeaveTheViewAsItWas) {
  BuildThreeLayers();
  const TBytes Good = SavedBytes();
  std::vector<std::pair<std::string, TBytes>> Damaged;
  // 20 bytes end just before the layer count at offset 21, 60 end beyond it, and the last length
  // lacks a single byte.
  for (const std::size_t Length :
       {std::size_t{0}, std::size_t{20}, std::size_t{60}, Good.size() / 2, Good.size() - 1}) {
    Damaged.emplace_back("cut to " + std::to_string(Length),
                         TBytes(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Length)));
  }
  TBytes Renamed = Good;
  Renamed[3] = 'X';
  Damaged.emplace_back("signature", Renamed);
  TBytes Crowded = Good;
  Crowded[21] = 0xFF;  // the layer count's low byte: far more records than bytes
  Damaged.emplace_back("count", Crowded);
  TBytes Scrambled = Good;
  // XOR with a non-zero value changes each of the last 40 bytes while the length stays the same,
  // so a length check alone cannot catch this.
  for (std::size_t I = Good.size() - 40; I < Good.size(); ++I) Scrambled[I] ^= 0x5A;
  Damaged.emplace_back("deflated data", Scrambled);

  // Set up once, before the loop: a trace left by one damaged file would still be there when the
  // next is checked.
  ShowOtherImage();
  Other->SetSelectionBase(iesbBitmap);
  Other->SelectRectangle(1, 1, 4, 3, 0);
  TImagingIO& IO = Other->GetIOCompanion();
  for (const auto& [Name, Bytes] : Damaged) {
    SCOPED_TRACE(Name);
    WriteFile(Bytes);
    // The previous failure left the flag set; without this reset the check after the load would
    // pass even if the load had succeeded.
    IO.SetAborting(false);
    // The format is forced so that the file with the broken signature also reaches the layers
    // reader. Failure is reported through Aborting, not by an exception.
    EXPECT_NO_THROW(IO.LoadImageFileAs(FileName, ioLYR));
    EXPECT_TRUE(IO.Aborting());
    ASSERT_EQ(Other->GetLayerCount(), 1);
    TIEBitmap& Bitmap = *Other->GetDisplayedBitmap();
    EXPECT_EQ(Bitmap.GetWidth(), 7);
    EXPECT_EQ(Bitmap.GetHeight(), 5);
    EXPECT_EQ(Bitmap.GetRow(4)[20], 94);
    EXPECT_TRUE(Other->Selected());
  }
}

TEST_F(ViewLayersFile, WithoutAViewTheLayersAreFlattenedIntoTheBitmap) {
  BuildThreeLayers();
  // At opacity 128 the stamp would mix with layer 0; fully opaque and with BlendOp 0, its own
  // colours can be expected exactly.
  View->GetLayer(1).Opacity = 255;
  View->GetLayer(1).BlendOp = 0;
  View->GetIOCompanion().SaveImageFile(FileName);
  TIEBitmap Bitmap(3, 3, ie24RGB);
  TImagingIO IO(nullptr);
  IO.BindBitmap(&Bitmap);
  std::int32_t Finished = 0;
  IO.OnFinishWork = [&](TObject*) { ++Finished; };
  IO.LoadImageFile(FileName);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioLYR);
  EXPECT_EQ(Finished, 1);
  ASSERT_EQ(Bitmap.GetWidth(), 40);
  ASSERT_EQ(Bitmap.GetHeight(), 30);
  // Layer 0 where nothing covers it, the opaque stamp (at 5, -3) over it,
  // and nothing of the hidden layer.
  const TIEColorBGR Plain = Bitmap.GetPixelBGR(30, 20);
  // The stamp covers columns 5 to 16 and rows up to 5, so (30, 20) shows the gradient, whose blue
  // is X and green is Y.
  EXPECT_EQ(Plain.b, 30);
  EXPECT_EQ(Plain.g, 20);
  const TIEColorBGR Stamped = Bitmap.GetPixelBGR(5 + 2, 1);
  // Image pixel (7, 1) is stamp pixel (2, 4): blue 7 * 2 = 14, red 9 * 4 = 36.
  EXPECT_EQ(Stamped.b, 14);
  EXPECT_EQ(Stamped.g, 200);
  EXPECT_EQ(Stamped.r, 36);
  // Left of the stamp; the hidden layer would put grey 110 here if it were drawn.
  EXPECT_EQ(Bitmap.GetPixelBGR(2, 2).g, 2);
  // A view-less stream load has nowhere to go.
  const TBytes Bytes = SavedBytes();
  IO.LoadImageBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()), ioLYR);
  EXPECT_EQ(Bitmap.GetWidth(), 40);
  // Nor has a save.
  TMemoryStream Out;
  IO.SaveImageStreamAs(Out, ioLYR);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(Out.Size(), 0);
}

TEST_F(ViewLayersFile, TheLayersTogetherStayWithinThePixelsOfOneImage) {
  BuildThreeLayers();
  // 40 x 30, 12 x 9 and 6 x 4 pixels.
  constexpr std::int64_t AllPixels = 1200 + 108 + 24;
  for (const std::int32_t Codec : {IELayersRawDumpCodec, ioPNG}) {
    SCOPED_TRACE(Codec);
    TMemoryStream Stream;
    View->WriteLayersStream(Stream, Codec);
    // The order matters: the load that fits runs first and gives Other its three layers, which the
    // refused load must then leave in place.
    for (const std::int64_t MaxPixels : {AllPixels, AllPixels - 1}) {
      ShowOtherImage();
      // Only the pixel limit departs from the defaults: 1332 just fits and 1331 is one too few.
      // The scope ends with each pass, so neither the save nor ShowOtherImage runs under it.
      const TLimitsScope Limits({IEDefaultLimits.MaxSide, MaxPixels, IEDefaultLimits.MaxImageBytes});
      // The stream stands at its end after the save and wherever the previous read stopped, so
      // each read needs a rewind.
      Stream.SetPosition(0);
      if (MaxPixels == AllPixels) {
        EXPECT_TRUE(Other->ReadLayersStream(Stream));
        EXPECT_EQ(Other->GetLayerCount(), 3);
      } else {
        // Each layer alone is within the limits; the last one is refused.
        EXPECT_THROW(Other->ReadLayersStream(Stream), EReadError);
        EXPECT_EQ(Other->GetLayerCount(), 3) << "the view keeps the layers it had";
      }
    }
  }
}

TEST_F(ViewLayersFile, ReadingAStreamReplacesTheLayersSelectionAndCurrentBitmap) {
  BuildThreeLayers();
  const TBytes Bytes = SavedBytes();
  ShowOtherImage();
  Other->SetSelectionBase(iesbBitmap);
  Other->SelectRectangle(1, 1, 4, 3, 0);
  ASSERT_TRUE(Other->Selected());
  std::int32_t Changes = 0;
  Other->AddChangeListener([&](TIEAttachableView*, std::int32_t Kind) { Changes += Kind == IEViewImageChanged; });

  TMemoryStream Wrong;
  // Just the last letter of the signature differs and the 12 bytes after it are genuine, so the
  // refusal can only come from the signature.
  Wrong.WriteBuffer("IMAGINGLAYERZ", 13);
  Wrong.WriteBuffer(Bytes.data() + 13, 12);
  Wrong.SetPosition(0);
  // A foreign signature gives false, whereas layers that break the limits raise EReadError.
  // Selection, layers and listeners must see nothing of the attempt.
  EXPECT_FALSE(Other->ReadLayersStream(Wrong));
  EXPECT_EQ(Other->GetLayerCount(), 1);
  EXPECT_TRUE(Other->Selected());
  EXPECT_EQ(Changes, 0);

  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  Stream.SetPosition(0);
  ASSERT_TRUE(Other->ReadLayersStream(Stream));
  EXPECT_EQ(Other->GetLayerCount(), 3);
  EXPECT_EQ(Other->CurrentLayerIndex(), 2);
  EXPECT_EQ(Other->GetDisplayedBitmap(), Other->GetLayer(2).LayerBitmap);
  // Update took the new background layer's size.
  EXPECT_EQ(Other->ImageWidth(), 40);
  EXPECT_EQ(Other->ImageHeight(), 30);
  EXPECT_FALSE(Other->Selected());
  // At least one notification; the exact number is deliberately left open.
  EXPECT_GE(Changes, 1);
  // The stream is left after the property records.
  EXPECT_LT(Stream.Position(), static_cast<std::int64_t>(Bytes.size()));
  // 25 bytes is the length of the header piece used for the wrong stream above, so the read must
  // have gone on into the records.
  EXPECT_GT(Stream.Position(), 25);
}

}  // namespace

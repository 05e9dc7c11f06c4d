// The vector view's objects in streams, files and undo entries: round trips
// of every kind through the objects stream, the layers-and-objects stream,
// an object file and the processing component's undo; damaged streams that
// leave the view as it was; object files loaded through the I/O component.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "exceptions.h"
#include "formatregistry.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "ielayer.h"
#include "ievect.h"
#include "ievectunit.h"
#include "imagingio.h"
#include "imagingproc.h"
#include "vectfixture_win32.h"
#include "vectstreamfixtures.h"

using namespace vectstream;

namespace {

// Fixture for two vector views: the tests fill View, pass its contents through a stream, a file or
// an undo entry, and compare the outcome with Other, which serves either as the receiver or as a
// second, equally filled reference. Tests that need a file on disk share the one path in FileName,
// which goes away after each test.
class VectStreamsTest : public VectFormTest {
 protected:
  void SetUp() override {
    VectFormTest::SetUp();
    Other = NewView();
  }

  void TearDown() override {
    // The error_code overload keeps remove from throwing; most tests never create the file, and a
    // missing one is no failure here.
    std::error_code Ignored;
    std::filesystem::remove(FileName, Ignored);
    VectFormTest::TearDown();
  }

  // Every kind of object, a measuring scale and a second layer.
  void FillView(TImagingVect& Target) {
    // The contents are fixed, so two views filled by this method compare equal. The undo and
    // damage tests rely on that when they use the second view as the reference.
    AddEveryKind(Target);
    Target.SetUnitScale(2.5);
    Target.GetDisplayedBitmap()->AllocatePixels(30, 20, ie24RGB);
    Target.GetDisplayedBitmap()->FillAll(0x102030);
    Target.AddLayer();
    // The second layer differs from the first in size, colour and position, so layers that were
    // swapped or repeated would show in the comparison.
    Target.GetLayer(1).LayerBitmap->AllocatePixels(7, 5, ie24RGB);
    Target.GetLayer(1).LayerBitmap->FillAll(0x405060);
    Target.GetLayer(1).LeftPos = 3;
  }

  void ExpectSameLayers(TImagingVect& A, TImagingVect& B) {
    // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop from asking
    // B for a layer it does not have.
    ASSERT_EQ(A.GetLayerCount(), B.GetLayerCount());
    for (std::int32_t I = 0; I < A.GetLayerCount(); ++I) {
      EXPECT_TRUE(SameIEBitmaps(*A.GetLayer(I).LayerBitmap, *B.GetLayer(I).LayerBitmap)) << "layer " << I;
      EXPECT_EQ(A.GetLayer(I).LeftPos, B.GetLayer(I).LeftPos);
    }
  }

  std::vector<std::uint8_t> ObjectsStreamOf(TImagingVect& Source) {
    TMemoryStream Stream;
    Source.WriteObjectsStream(Stream);
    const auto* P = static_cast<const std::uint8_t*>(Stream.Memory());
    // The bytes are copied out before Stream is destroyed; the pair of pointers selects the
    // vector's range constructor.
    return {P, P + Stream.Size()};
  }

  TTaggedPartRegistration Registration;
  TImagingVect* Other = nullptr;
  // Named after the process: the shards of the test program run at once.
  std::filesystem::path FileName =
      std::filesystem::temp_directory_path() / ("vectstreams-test-" + std::to_string(GetCurrentProcessId()) + ".iev");
};

TEST_F(VectStreamsTest, TheObjectsStreamCarriesEveryObjectAndTheScale) {
  FillView(*View);
  TMemoryStream Stream;
  View->WriteObjectsStream(Stream);
  // Writing leaves the position at the end, and reading starts at the current position.
  Stream.SetPosition(0);
  std::int32_t Changes = 0;
  Other->OnVectorialChanged = [&](TObject*) { ++Changes; };
  ASSERT_TRUE(Other->ReadObjectsStream(Stream));
  ExpectSameStoredObjects(*View, *Other);
  EXPECT_EQ(Other->UnitScale(), 2.5);
  // Only a lower bound: how many notifications one read sends is left open.
  EXPECT_GE(Changes, 1);
  // The part read back must name the view that read it, not the view that wrote it.
  EXPECT_EQ(dynamic_cast<TTaggedPart*>(Other->GetShape(IEVectLastAdded)->CustomPart.Get())->OwnerView, Other);
  // Each picture is looked up through its own view's index, so the test compares the pixels and
  // does not require equal indices.
  EXPECT_TRUE(SameIEBitmaps(*Other->SharedBitmaps().GetSharedBitmap(Other->Template().PictureIndex),
                            *View->SharedBitmaps().GetSharedBitmap(View->Template().PictureIndex)))
      << "the template keeps its picture";
}

TEST_F(VectStreamsTest, TheLayersAndObjectsStreamCarriesBothAndItsOffsetIsAbsolute) {
  FillView(*View);
  // The combined stream after bytes of another's: they stay as they were.
  TMemoryStream Stream;
  const std::uint8_t Before[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Stream.WriteBuffer(Before, 10);
  View->WriteAllStream(Stream, -1);
  EXPECT_EQ(0, std::memcmp(Stream.Memory(), Before, 10));
  Stream.SetPosition(10);
  ASSERT_TRUE(Other->ReadAllStream(Stream));
  // The read starts at 10 and must end exactly at the end of the stream, so whatever follows a
  // combined stream could be read next.
  EXPECT_EQ(Stream.Position(), Stream.Size());
  ExpectSameStoredObjects(*View, *Other);
  ExpectSameLayers(*View, *Other);
  EXPECT_EQ(Other->UnitScale(), 2.5);
}

TEST_F(VectStreamsTest, AnObjectFileReadsBackAndAnEmptyNameReadsNothing) {
  FillView(*View);
  {
    // The inner block closes the file before it is opened again for reading.
    TIEWideFileStream File(FileName.wstring(), fmCreate);
    View->WriteObjectsStream(File);
  }
  ASSERT_TRUE(Other->ReadObjectsFile(FileName.wstring()));
  ExpectSameStoredObjects(*View, *Other);
  // An empty name is answered with false, not with an exception.
  EXPECT_FALSE(Other->ReadObjectsFile(L""));
  EXPECT_FALSE(Other->ReadAllFile(L""));
}

TEST_F(VectStreamsTest, UndoEntriesRestoreTheObjectsAndTheLayers) {
  FillView(*View);
  TImagingVect& Expected = *Other;
  FillView(Expected);
  TImagingProc& Proc = View->GetProcCompanion();
  Proc.SetUndoLimit(4);
  // The objects are saved first and the combined entry second. Index 0 is the newest entry, so the
  // combined one is at 0 and the objects alone are at 1.
  Proc.SaveUndo(ieuObject);
  Proc.SaveUndo(ieuObjectsAndLayers);
  ASSERT_EQ(Proc.UndoCount(), 2);
  View->RemoveAllShapes();
  View->RemoveLayer(1);
  // Passing false keeps the entry in the list. Were it dropped here, the objects entry would move
  // from index 1 to 0 and the UndoAt(1) below would miss it.
  Proc.Undo(false);  // the layers and the objects
  ExpectSameStoredObjects(*View, Expected);
  ASSERT_EQ(View->GetLayerCount(), 2);
  View->RemoveAllShapes();
  Proc.UndoAt(1, false);  // the objects alone
  ExpectSameStoredObjects(*View, Expected);
}

TEST_F(VectStreamsTest, UndoEntriesOfObjectsNeedAVectorView) {
  TImagingView Plain(nullptr);
  TImagingProc& Proc = Plain.GetProcCompanion();
  Proc.SetUndoLimit(4);
  // On a view without vector objects the request is passed over quietly: no entry is added, not
  // even an empty one.
  Proc.SaveUndo(ieuObject);
  EXPECT_EQ(Proc.UndoCount(), 0);
}

TEST_F(VectStreamsTest, DamagedStreamsLeaveTheObjectsThePicturesAndTheSharingAsTheyWere) {
  FillView(*View);
  const std::vector<std::uint8_t> Valid = ObjectsStreamOf(*View);
  FillView(*Other);
  // Set before the reads, so that a failing read which changes sharing on its way has to put it
  // back.
  Other->ShareBitmaps = false;
  const std::int32_t TemplatePicture = Other->Template().PictureIndex;
  const std::int32_t PictureCount = Other->SharedBitmaps().Count();
  std::vector<std::uint8_t> Unregistered = Valid;
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  } const Cases[] = {
      {"cut in a picture", {Valid.begin(), Valid.begin() + 80}},
      {"cut in the objects", {Valid.begin(), Valid.end() - 30}},
      {"a picture count beyond the data",
       [&] {
         // Works on a copy, because Valid must stay whole for the last check of this test.
         std::vector<std::uint8_t> Bytes = Valid;
         // The count lies in bytes 16 to 19, lowest byte first. With 0xFF lowest and 0x7F highest
         // it is at least 0x7F0000FF, or 2130706687: still positive as a signed 32-bit number, but
         // far more pictures than the data can hold.
         Bytes[16] = 0xFF;
         Bytes[19] = 0x7F;
         return Bytes;
       }()},
  };
  // Other is not refilled between cases, so each case also depends on the one before having left
  // it intact. View can stand as the reference because both were filled alike.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TIEMemStream Stream(Case.Bytes.data(), static_cast<std::int64_t>(Case.Bytes.size()));
    EXPECT_THROW(Other->ReadObjectsStream(Stream), Exception);
    ExpectSameStoredObjects(*View, *Other);
    EXPECT_FALSE(Other->ShareBitmaps);
    EXPECT_EQ(Other->Template().PictureIndex, TemplatePicture);
    EXPECT_EQ(Other->SharedBitmaps().Count(), PictureCount);
  }
  // An object of a class no longer registered: the whole read fails.
  CreateCustomPartRegistry();
  TIEMemStream Stream(Valid.data(), static_cast<std::int64_t>(Valid.size()));
  // These bytes are undamaged, so the emptied registry is the only cause of the failure. This
  // check comes last, since the registration is gone from here on.
  EXPECT_THROW(Other->ReadObjectsStream(Stream), EReadError);
  EXPECT_EQ(Other->ShapesCount(), View->ShapesCount());
}

TEST_F(VectStreamsTest, ADamagedObjectsPartLeavesTheLayersToo) {
  FillView(*View);
  TMemoryStream Stream;
  View->WriteAllStream(Stream, -1);
  // The cut falls in the objects at the end, so the layers before them are still complete when the
  // read fails.
  Stream.SetSize(Stream.Size() - 30);
  Stream.SetPosition(0);
  // One layer of 9 by 9 cannot be mistaken for the stream's two layers, the first of which is 30
  // by 20.
  Other->GetDisplayedBitmap()->AllocatePixels(9, 9, ie24RGB);
  EXPECT_THROW(Other->ReadAllStream(Stream), Exception);
  EXPECT_EQ(Other->GetLayerCount(), 1);
  EXPECT_EQ(Other->GetLayer(0).LayerBitmap->GetWidth(), 9);
}

TEST_F(VectStreamsTest, TheIOComponentLoadsObjectFilesIntoAnAttachedVectorView) {
  FillView(*View);
  {
    TIEWideFileStream File(FileName.wstring(), fmCreate);
    View->WriteObjectsStream(File);
  }
  TImagingIO& IO = Other->GetIOCompanion();
  IO.LoadImageFileAs(FileName.wstring(), ioIEV);
  // The I/O component reports a failed load through Aborting, so this is checked before the
  // contents.
  EXPECT_FALSE(IO.Aborting());
  ExpectSameStoredObjects(*View, *Other);
  // A white image, transparent, as far as the objects reach.
  TIEBitmap* Image = Other->GetDisplayedBitmap();
  const TRect Extent = Other->GetObjectsExtent();
  // The image starts at the origin, not at the extent's left edge, so its width is Extent.Right
  // and its last column is Extent.Right - 1.
  ASSERT_EQ(Image->GetWidth(), Extent.Right);
  ASSERT_EQ(Image->GetHeight(), Extent.Bottom);
  EXPECT_EQ(Image->GetPixelBGR(Extent.Right - 1, Extent.Bottom - 1), (TIEColorBGR{255, 255, 255}));
  // Alpha 0 is fully transparent: the pixels are white in colour, yet do not show.
  EXPECT_EQ(Image->GetAlphaBitmap()->GetRow(0)[0], 0);

  TMemoryStream All;
  View->WriteAllStream(All, -1);
  All.SetPosition(0);
  TImagingVect Third(nullptr);
  Third.GetIOCompanion().LoadImageStreamAs(All, ioALL);
  EXPECT_FALSE(Third.GetIOCompanion().Aborting());
  ExpectSameStoredObjects(*View, Third);
  ExpectSameLayers(*View, Third);
}

TEST_F(VectStreamsTest, AnObjectFileThatNoViewTakesLoadsAsItsFlattenedPicture) {
  FillView(*View);
  {
    TIEWideFileStream File(FileName.wstring(), fmCreate);
    View->WriteObjectsStream(File);
  }
  // The objects rendered at their size over white paper as far as they reach.
  const TRect Extent = View->GetObjectsExtent();
  // The reference is rendered straight from View, without passing through the file.
  TIEBitmap Expected(Extent.Right, Extent.Bottom, ie24RGB);
  Expected.FillAll(0xFFFFFF);
  View->RenderObjectsToBitmap(Expected, true);

  TIEBitmap Bitmap(4, 4, ie24RGB);
  TImagingIO IO(nullptr);
  IO.BindBitmap(&Bitmap);
  std::int32_t Finished = 0;
  // Starts as the opposite of what the first load should report, so a false afterwards can only
  // come from the handler. The second load then has to turn it back to true.
  bool AbortingWhenFinished = true;
  IO.OnFinishWork = [&](TObject*) {
    ++Finished;
    AbortingWhenFinished = IO.Aborting();
  };
  IO.LoadImageFileAs(FileName.wstring(), ioIEV);
  EXPECT_EQ(Finished, 1);
  EXPECT_FALSE(AbortingWhenFinished);
  EXPECT_FALSE(Bitmap.HasAlpha());
  EXPECT_TRUE(SameIEBitmaps(Bitmap, Expected));

  // A damaged file fails, says so when it ends, and leaves the bitmap.
  std::filesystem::resize_file(FileName, std::filesystem::file_size(FileName) / 2);
  // A fresh 4 by 4 bitmap replaces the one already resized by the first load, so an unchanged
  // width shows that the failed load did not touch it.
  TIEBitmap Kept(4, 4, ie24RGB);
  IO.BindBitmap(&Kept);
  IO.LoadImageFileAs(FileName.wstring(), ioIEV);
  EXPECT_EQ(Finished, 2);
  EXPECT_TRUE(AbortingWhenFinished);
  EXPECT_EQ(Kept.GetWidth(), 4);

  // A stream reaches only an attached view of the kind.
  TImagingView Plain(nullptr);
  TIEWideFileStream File(FileName.wstring(), fmOpenRead);
  Plain.GetIOCompanion().LoadImageStreamAs(File, ioIEV);
  EXPECT_TRUE(Plain.GetIOCompanion().Aborting());
}

// Windows gives registered clipboard formats nonzero numbers; zero means that registration failed.
TEST_F(VectStreamsTest, TheStartUpRegistersTheClipboardFormat) { EXPECT_NE(VectClipboardFormat(), 0u); }

}  // namespace

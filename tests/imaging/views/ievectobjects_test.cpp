// The vector view's object store without a window: the template and what
// new objects copy of it, handles and drawing order, the selection list and
// the shared picture table.
#include "ievectobjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "iebitmap.h"
#include "iebitmapcompare.h"
#include "vectshape.h"

namespace {

// A 4 x 3 picture of one colour. Two calls with the same colour give separate bitmaps of equal
// content, which is what the sharing tests need.
std::unique_ptr<TIEBitmap> ColourPicture(TColor Colour) {
  auto Bitmap = std::make_unique<TIEBitmap>(4, 3, ie24RGB);
  Bitmap->FillAll(Colour);
  return Bitmap;
}

// Each clone carries a Tag one higher than its source, so the Tag tells how many times a part was
// copied.
class TCountingPart : public TVectCustomPart {
 public:
  explicit TCountingPart(std::int32_t Value) { Tag = Value; }
  std::unique_ptr<TVectCustomPart> Clone() const override { return std::make_unique<TCountingPart>(Tag + 1); }
};

// A store that counts the selection changes it tells of.
class TCountingObjects : public TIEVectObjects {
 public:
  std::int32_t Changes = 0;

 protected:
  void SelectionChanged() override { ++Changes; }
};

// The template is an ordinary record that the caller fills in and passes to AddShape. Objects
// added earlier must keep their values when it changes afterwards.
TEST(VectObjects, NewObjectsCopyTheTemplateAsItIsWhenTheyAreAdded) {
  TIEVectObjects Objects;
  TVectShapeRec& Template = Objects.Template();
  // The template is reached by its own handle too, and it is the same record, not a copy.
  EXPECT_EQ(Objects.GetShape(IEVectTemplate), &Template);
  EXPECT_EQ(Template.X2, 63);
  EXPECT_EQ(Template.Flags, 15);
  EXPECT_EQ(Template.TextPathAngle, -10);
  Template.Kind = vskText;
  Template.Text = "first";
  Template.LineColor = 0x0000FF;
  const std::int32_t First = Objects.AddShape(Template);
  Template.LineColor = 0x00FF00;
  Template.Text = "second";
  Template.Flags = VectShapeFlagBit(vsfVisible);
  const std::int32_t Second = Objects.AddShape(Template);
  EXPECT_EQ(Objects.GetShape(First)->LineColor, 0x0000FF);
  EXPECT_EQ(Objects.GetShape(First)->Text, "first");
  EXPECT_EQ(Objects.GetShape(First)->Flags, 15);
  EXPECT_EQ(Objects.GetShape(Second)->LineColor, 0x00FF00);
  EXPECT_EQ(Objects.GetShape(Second)->Flags, VectShapeFlagBit(vsfVisible));
}

// The source record is filled with every sort of data, whatever its kind. The table says which of
// it must survive in the stored copy, and the checks after it cover what is kept or dropped for
// all nine kinds.
TEST(VectObjects, ACopyKeepsOnlyTheDataItsKindUses) {
  struct TCase {
    TVectShapeKind Kind;
    bool Text, Font, Path, Points, Formats, Part;
  } const Cases[] = {
      {vskBox, false, false, false, false, false, false},    {vskText, true, true, true, false, false, false},
      {vskLabelLine, true, true, true, false, false, false}, {vskCustom, true, true, true, false, false, true},
      {vskMemo, true, true, false, false, true, false},      {vskRuler, false, true, false, false, false, false},
      {vskAngle, false, true, false, false, false, false},   {vskPolyline, false, false, false, true, false, false},
      {vskPicture, true, false, false, false, false, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(Case.Kind));
    TIEVectObjects Objects;
    TVectShapeRec Source = VectShape(Case.Kind, 0, 0, 9, 9);
    Source.Name = "named";
    Source.Text = "caption";
    Source.Font = TIELogFontA{};
    Source.TextPath = {{0, 0}, {1, 1}};
    Source.PolyPoints = {{1, 2}, {3, 4}};
    Source.PolyClientPoints = {{5, 6}};
    // One entry for each of the seven characters of "caption", all naming format 0, the single one
    // added on the next line.
    Source.MemoCharFormats = {0, 0, 0, 0, 0, 0, 0};
    Source.MemoFormats.resize(1);
    Source.AnglePoints[1] = {7, 8};
    Source.Shadow.Radius = 5;
    Source.CustomPart.Reset(std::make_unique<TCountingPart>(1));
    int Caller = 0;
    // The pointer is given without a size, so the record does not own what it points to. The
    // stored copy must come out with no user data.
    Source.UserData.SetPointer(&Caller);
    const std::int32_t Handle = Objects.AddShape(Source);
    const TVectShapeRec& Copy = *Objects.GetShape(Handle);
    EXPECT_EQ(Copy.Name, "named");
    EXPECT_EQ(!Copy.Text.empty(), Case.Text);
    EXPECT_EQ(Copy.Font.has_value(), Case.Font);
    EXPECT_EQ(!Copy.TextPath.empty(), Case.Path);
    EXPECT_EQ(!Copy.PolyPoints.empty(), Case.Points);
    EXPECT_EQ(!Copy.MemoFormats.empty(), Case.Formats);
    EXPECT_EQ(!Copy.MemoCharFormats.empty(), Case.Formats);
    // These points are dropped even for a polyline, which keeps its PolyPoints.
    EXPECT_TRUE(Copy.PolyClientPoints.empty());
    EXPECT_EQ(Copy.AnglePoints[1], (TPoint{7, 8}));
    EXPECT_EQ(Copy.Shadow.Radius, 5);
    EXPECT_EQ(Copy.UserData.Data(), nullptr);
    ASSERT_EQ(Copy.CustomPart.Get() != nullptr, Case.Part);
    if (Case.Part) {
      EXPECT_EQ(Copy.CustomPart.Get()->Tag, 2) << "a clone, not the source's part";
      // The clone must point to the stored record and its handle, not to the local source it was
      // copied from.
      EXPECT_EQ(Copy.CustomPart.Get()->Record, &Copy);
      EXPECT_EQ(Copy.CustomPart.Get()->Handle, Handle);
    }
  }
}

// Each shape is added with its second corner up and to the left of the first. For a line the order
// of the ends carries meaning, so swapping them would turn it round; for a box it does not.
TEST(VectObjects, CornersAreOrderedExceptForKindsWithADirection) {
  struct TCase {
    TVectShapeKind Kind;
    bool Ordered;
  } const Cases[] = {{vskLine, false}, {vskRuler, false},  {vskPolyline, false}, {vskLabelLine, false},
                     {vskBox, true},   {vskEllipse, true}, {vskAngle, true},     {vskMemo, true}};
  for (const TCase& Case : Cases) {
    TIEVectObjects Objects;
    const TVectShapeRec& Added = *Objects.GetShape(Objects.AddShape(VectShape(Case.Kind, 30, 40, 10, 20)));
    const TRect Corners{Added.X1, Added.Y1, Added.X2, Added.Y2};
    EXPECT_EQ(Corners, (Case.Ordered ? TRect{10, 20, 30, 40} : TRect{30, 40, 10, 20})) << "kind " << int(Case.Kind);
  }
}

// Handles count up from 0, and the special negative ones or numbers past the end must not reach a
// record.
TEST(VectObjects, HandlesNumberObjectsInCreationOrderAndNameNothingElse) {
  TIEVectObjects Objects;
  EXPECT_EQ(Objects.GetShape(IEVectLastAdded), nullptr) << "no object was added: not the template";
  for (std::int32_t I = 0; I < 3; ++I) EXPECT_EQ(Objects.AddShape(VectShape(vskBox, I, 0, I, 0)), I);
  EXPECT_EQ(Objects.ZOrder(), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(Objects.GetShape(IEVectLastAdded), Objects.GetShape(2));
  EXPECT_EQ(Objects.GetShape(1)->X1, 1);
  for (const std::int32_t None : {IEVectAllObjects, IEVectNoObject, -5, 3, INT32_MAX, INT32_MIN})
    EXPECT_EQ(Objects.GetShape(None), nullptr) << None;
  // Operations on a handle of no object change nothing.
  Objects.SetShapePicture(7, ColourPicture(clBlack).get());
  Objects.SetShapePictureIndex(-4, 0);
  EXPECT_EQ(Objects.SharedBitmaps().Count(), 0);
  EXPECT_FALSE(Objects.SelectShape(3));
  EXPECT_FALSE(Objects.IsShapeSelected(-1));
  // The rectangle covers all three objects, but the first argument limits the call to handle 9,
  // which does not exist.
  Objects.SelectShapesInRect(9, 0, 0, 100, 100);
  EXPECT_TRUE(Objects.SelectedShapes().empty());
}

// Callers keep pointers to records while objects are added, so growing must leave the existing
// records at their addresses.
TEST(VectObjects, TheStoreGrowsPastEachBlockOf512WithoutLosingOrMovingARecord) {
  TIEVectObjects Objects;
  auto PictureHolder = ColourPicture(0x123456);
  Objects.Template().Kind = vskPicture;
  Objects.SetShapePicture(IEVectTemplate, PictureHolder.get());
  // The address of the first record is kept and compared after all the growth.
  const TVectShapeRec* First = Objects.GetShape(Objects.AddShape(Objects.Template()));
  for (std::int32_t I = 1; I < 1100; ++I) {
    // A copy of an object already stored, added while the store grows.
    TVectShapeRec* Previous = Objects.GetShape(I - 1);
    Previous->X1 = I - 1;
    // The argument refers to a record inside the store itself. If growing moved the records,
    // AddShape would read from a place that is gone.
    EXPECT_EQ(Objects.AddShape(*Previous), I);
  }
  EXPECT_EQ(Objects.ShapesCount(), 1100);
  EXPECT_EQ(Objects.GetShape(0), First);
  // The handles lie on both sides of the block borders at 512 and 1024. The last object, 1099, is
  // left out because it was copied from 1098 and still has X1 = 1098.
  for (const std::int32_t I : {0, 511, 512, 513, 1023, 1024, 1098}) EXPECT_EQ(Objects.GetShape(I)->X1, I) << I;
  // One use for each of the 1100 objects and one for the template.
  EXPECT_EQ(Objects.SharedBitmaps().UseCount(0), 1101);
  EXPECT_EQ(Objects.ZOrder().size(), 1100u);
}

TEST(VectObjects, ExtentReachesOnePastTheFarthestCorner) {
  TIEVectObjects Objects;
  EXPECT_EQ(Objects.GetObjectsExtent(), (TRect{0, 0, 0, 0}));
  Objects.AddShape(VectShape(vskLine, 50, 5, 10, 70));
  Objects.AddShape(VectShape(vskBox, 0, 0, 20, 20));
  // The line runs from x = 50 back to 10, so its first end sets the right side: 50 + 1 = 51. The
  // bottom is 70 + 1 = 71.
  EXPECT_EQ(Objects.GetObjectsExtent(), (TRect{0, 0, 51, 71}));
  Objects.AddShape(VectShape(vskBox, 0, 0, INT32_MAX, 1));
  // One past INT32_MAX would overflow, so the extent has to stop at that value.
  EXPECT_EQ(Objects.GetObjectsExtent().Right, INT32_MAX);
}

// A bare pointer remains the caller's. Setting a size turns it into a block of the record's own,
// which is copied with the record and released by FreeShapeData.
TEST(VectObjects, UserDataGivenASizeIsTheObjectsOwnCopy) {
  TIEVectObjects Objects;
  const std::int32_t Handle = Objects.AddShape(VectShape(vskBox, 0, 0, 1, 1));
  TVectShapeRec& Record = *Objects.GetShape(Handle);
  char Caller[] = "abcd";
  Record.UserData.SetPointer(Caller);
  EXPECT_EQ(Record.UserData.Data(), Caller);
  // Four bytes are copied at this moment, so the change to Caller[0] on the next line must not
  // show in the record.
  Record.UserData.SetSize(4);
  Caller[0] = 'z';
  ASSERT_NE(Record.UserData.Data(), Caller);
  EXPECT_EQ(std::memcmp(Record.UserData.Data(), "abcd", 4), 0);
  Record.UserData.SetSize(6);
  EXPECT_EQ(std::memcmp(Record.UserData.Data(), "abcd\0\0", 6), 0) << "grown with zeros";
  // The copy needs a block of its own; with a shared one, freeing the record below would leave it
  // pointing to released memory.
  const TVectShapeRec Copy = Record;
  EXPECT_NE(Copy.UserData.Data(), Record.UserData.Data());
  Objects.FreeShapeData(Record);
  EXPECT_EQ(Record.UserData.Size(), 0);
  EXPECT_EQ(Record.UserData.Data(), nullptr);
}

// Changes counts the notifications, which may come only when the selection really changes.
TEST(VectObjects, AnObjectIsSelectedOnceAndOnlyWhenSelectable) {
  TCountingObjects Objects;
  Objects.AddShape(VectShape(vskBox, 0, 0, 1, 1));
  TVectShapeRec Fixed = VectShape(vskBox, 0, 0, 1, 1);
  Fixed.Flags = VectShapeFlagBit(vsfVisible);
  const std::int32_t Unselectable = Objects.AddShape(Fixed);
  Objects.SelectShapeNotify(0);
  // The last added object is the one without vsfSelectable, so this call must neither select nor
  // notify. The one after it repeats object 0, which is already selected.
  Objects.SelectShapeNotify(IEVectLastAdded);
  Objects.SelectShapeNotify(0);
  EXPECT_EQ(Objects.SelectedShapes(), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(Objects.Changes, 1);
  EXPECT_FALSE(Objects.IsShapeSelected(Unselectable));
  // One deselection removes it: there is no second entry left behind.
  Objects.DeselectShape(0);
  EXPECT_FALSE(Objects.IsShapeSelected(0));
  EXPECT_EQ(Objects.Changes, 2);
  Objects.DeselectShape(0);
  Objects.DeselectShape(Unselectable);
  EXPECT_EQ(Objects.Changes, 2) << "deselecting what is not selected tells nothing";
  Objects.SelectShape(0);
  Objects.DeselectAll();
  EXPECT_TRUE(Objects.SelectedShapes().empty());
  // SelectShape and DeselectAll together raise the count by one, from 2 to 3.
  EXPECT_EQ(Objects.Changes, 3);
}

// Every object here is placed to test one condition: touching the border, one pixel outside it,
// running backwards, being invisible or not being selectable.
TEST(VectObjects, RubberBandSelectsWhatLiesInsideItsBordersIncluded) {
  TIEVectObjects Objects;
  const std::int32_t OnBorder = Objects.AddShape(VectShape(vskBox, 10, 10, 50, 50));
  const std::int32_t OutByOne = Objects.AddShape(VectShape(vskBox, 10, 10, 51, 50));
  // Its first end has the larger coordinates. Both ends lie between 10 and 50, so the test for
  // lying inside must not rely on ordered corners.
  const std::int32_t BackwardLine = Objects.AddShape(VectShape(vskLine, 40, 45, 12, 11));
  TVectShapeRec Hidden = VectShape(vskBox, 20, 20, 30, 30);
  // Both boxes made from this record lie well inside the band, so only their flags can keep them
  // out.
  Hidden.Flags = VectShapeFlagBit(vsfSelectable);
  const std::int32_t Invisible = Objects.AddShape(Hidden);
  Hidden.Flags = VectShapeFlagBit(vsfVisible);
  const std::int32_t Unselectable = Objects.AddShape(Hidden);
  Objects.SelectShape(BackwardLine);
  Objects.SelectShapesInRect(IEVectAllObjects, 10, 10, 50, 50);
  // The line was selected beforehand, so it stays first and is not listed again.
  EXPECT_EQ(Objects.SelectedShapes(), (std::vector<std::int32_t>{BackwardLine, OnBorder}));
  EXPECT_FALSE(Objects.IsShapeSelected(OutByOne));
  EXPECT_FALSE(Objects.IsShapeSelected(Invisible));
  EXPECT_FALSE(Objects.IsShapeSelected(Unselectable));
  // With a handle given, only that object is tested against the band, and the present selection is
  // kept.
  Objects.SelectShapesInRect(OutByOne, 10, 10, 51, 50);
  EXPECT_TRUE(Objects.IsShapeSelected(OutByOne));
  EXPECT_EQ(Objects.SelectionBounds(640, 480), (TRect{10, 10, 51, 50}));
  Objects.DeselectAll();
  // With nothing selected the result is an inverted rectangle, the given size as top left and 0 as
  // bottom right, so a caller has to check for it before using it as an area.
  EXPECT_EQ(Objects.SelectionBounds(640, 480), (TRect{640, 480, 0, 0}));
}

// The table compares pictures by content and counts their users. An entry loses its bitmap with
// its last user, but its number stays available for the next picture.
TEST(VectObjects, EqualPicturesShareOneCountedEntryThatIsReusedWhenFree) {
  TIEVectObjects Objects;
  const std::int32_t A = Objects.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
  const std::int32_t B = Objects.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
  // The temporary bitmap is destroyed at the end of this statement, so the table must hold a copy
  // and can't keep the pointer.
  Objects.SetShapePicture(A, ColourPicture(0xFF0000).get());
  Objects.SetShapePicture(B, ColourPicture(0xFF0000).get());
  TIEVectPictureTable& Table = Objects.SharedBitmaps();
  ASSERT_EQ(Table.Count(), 1);
  EXPECT_EQ(Objects.GetShape(B)->PictureIndex, 0);
  EXPECT_EQ(Table.UseCount(0), 2);
  Objects.FreeShapeData(*Objects.GetShape(A));
  EXPECT_NE(Table.GetSharedBitmap(0), nullptr);
  EXPECT_EQ(Table.UseCount(0), 1);
  // This was the last use, so the bitmap goes. Count is still 1 afterwards because the empty entry
  // is filled again.
  Objects.FreeShapeData(*Objects.GetShape(B));
  EXPECT_EQ(Table.GetSharedBitmap(0), nullptr);
  Objects.SetShapePicture(A, ColourPicture(0x00FF00).get());
  EXPECT_EQ(Objects.GetShape(A)->PictureIndex, 0) << "the free entry is reused";
  EXPECT_EQ(Table.Count(), 1);
}

// ShareBitmaps is switched off before the first picture is set, so even equal content must get an
// entry for each object.
TEST(VectObjects, WithoutSharingEachObjectHoldsACopyOfItsOwn) {
  TIEVectObjects Objects;
  Objects.ShareBitmaps = false;
  const std::int32_t A = Objects.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
  const std::int32_t B = Objects.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
  auto Red = ColourPicture(0x0000FF);
  Objects.SetShapePicture(A, Red.get());
  // Naming another object's entry makes a second copy here, not a second use of entry 0.
  Objects.SetShapePictureIndex(B, Objects.GetShape(A)->PictureIndex);
  TIEVectPictureTable& Table = Objects.SharedBitmaps();
  ASSERT_EQ(Table.Count(), 2);
  EXPECT_EQ(Table.UseCount(0), 1);
  EXPECT_EQ(Table.UseCount(1), 1);
  EXPECT_NE(Table.GetSharedBitmap(0), Red.get());
  EXPECT_TRUE(SameIEBitmaps(*Table.GetSharedBitmap(1), *Red));
}

// The object is the only user of its picture. Releasing the old picture before taking the new one
// would destroy the very bitmap that is being assigned, by number or by pointer.
TEST(VectObjects, AnObjectGivenItsOwnPictureAgainKeepsIt) {
  for (const bool Share : {true, false}) {
    SCOPED_TRACE(Share ? "shared" : "copied");
    TIEVectObjects Objects;
    Objects.ShareBitmaps = Share;
    const std::int32_t A = Objects.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
    Objects.SetShapePicture(A, ColourPicture(0x808080).get());
    TIEVectPictureTable& Table = Objects.SharedBitmaps();
    Objects.SetShapePictureIndex(A, Objects.GetShape(A)->PictureIndex);
    ASSERT_NE(Table.GetSharedBitmap(Objects.GetShape(A)->PictureIndex), nullptr);
    Objects.SetShapePicture(A, Table.GetSharedBitmap(Objects.GetShape(A)->PictureIndex));
    // The number is read from the object each time, since setting a picture may give it a
    // different entry.
    TIEBitmap* Kept = Table.GetSharedBitmap(Objects.GetShape(A)->PictureIndex);
    ASSERT_NE(Kept, nullptr);
    EXPECT_TRUE(SameIEBitmaps(*Kept, *ColourPicture(0x808080)));
    EXPECT_EQ(Table.UseCount(Objects.GetShape(A)->PictureIndex), 1);
  }
}

TEST(VectObjects, PictureNumbersOfNoPictureAreRefused) {
  TIEVectObjects Objects;
  const std::int32_t A = Objects.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
  const std::int32_t B = Objects.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
  Objects.SetShapePicture(A, ColourPicture(0x101010).get());
  Objects.SetShapePicture(B, ColourPicture(0x202020).get());
  // This frees entry 0, while entry 1 still belongs to B.
  Objects.SetShapePicture(A, nullptr);
  TIEVectPictureTable& Table = Objects.SharedBitmaps();
  // Entry 0 exists but is empty, 2 is the first number past the end, and the others are far beyond
  // it. Each must leave A without a picture.
  for (const std::int32_t Index : {0, 2, 99, INT32_MAX}) {
    Objects.SetShapePictureIndex(A, Index);
    EXPECT_EQ(Objects.GetShape(A)->PictureIndex, -1) << Index;
    EXPECT_EQ(Table.GetSharedBitmap(Index), nullptr) << Index;
    Table.ReleaseSharedBitmap(Index);
  }
  // The refused numbers and the releases above must not have touched the picture of B.
  EXPECT_EQ(Table.UseCount(1), 1);
  EXPECT_FALSE(Table.AddUse(0));
}

// Compacting closes the gaps left by freed entries, so every index held by an object or by the
// template has to be rewritten along with the table.
TEST(VectObjects, CompactingNumbersTheEntriesWithoutGapsAndKeepsEveryPicture) {
  TIEVectObjects Objects;
  const TColor Colours[] = {0x000001, 0x000002, 0x000003, 0x000004};
  for (const TColor Colour : Colours) {
    const std::int32_t Handle = Objects.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
    Objects.SetShapePicture(Handle, ColourPicture(Colour).get());
  }
  // The template becomes a second user of entry 3, which shows that it is renumbered like the
  // objects.
  Objects.SetShapePictureIndex(IEVectTemplate, 3);
  Objects.FreeShapeData(*Objects.GetShape(0));
  Objects.FreeShapeData(*Objects.GetShape(2));
  // An index whose entry lost its picture names none after compacting, not
  // whatever entry moves into its place.
  Objects.GetShape(2)->PictureIndex = 2;
  Objects.CompactSharedBitmaps();
  TIEVectPictureTable& Table = Objects.SharedBitmaps();
  // Entries 0 and 2 were freed, so entry 1 becomes 0 and entry 3 becomes 1.
  ASSERT_EQ(Table.Count(), 2);
  EXPECT_EQ(Objects.GetShape(1)->PictureIndex, 0);
  EXPECT_EQ(Objects.GetShape(3)->PictureIndex, 1);
  EXPECT_EQ(Objects.Template().PictureIndex, 1);
  EXPECT_EQ(Objects.GetShape(2)->PictureIndex, -1);
  EXPECT_TRUE(SameIEBitmaps(*Table.GetSharedBitmap(0), *ColourPicture(Colours[1])));
  EXPECT_TRUE(SameIEBitmaps(*Table.GetSharedBitmap(1), *ColourPicture(Colours[3])));
  EXPECT_EQ(Table.UseCount(1), 2);
}

// A picture index means something only within its own table. Copying objects to another store must
// therefore bring the bitmap over and give the copy a new index.
TEST(VectObjects, CopiesTakePicturesIntoTheTargetsOwnTableEvenWhenTheTargetIsTheSource) {
  TIEVectObjects Source;
  const std::int32_t Green = Source.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
  Source.SetShapePicture(Green, ColourPicture(0x00FF00).get());
  Source.AddShape(VectShape(vskBox, 5, 5, 1, 1));
  TIEVectObjects Target;
  const std::int32_t Red = Target.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
  Target.SetShapePicture(Red, ColourPicture(0x0000FF).get());
  Source.CopyAllShapesTo(Target);
  ASSERT_EQ(Target.ShapesCount(), 3);
  // The box was given as 5, 5, 1, 1 and had its corners ordered when it was added, so X1 is 1.
  EXPECT_EQ(Target.GetShape(2)->X1, 1);
  TIEBitmap* Copied = Target.SharedBitmaps().GetSharedBitmap(Target.GetShape(1)->PictureIndex);
  ASSERT_NE(Copied, nullptr);
  EXPECT_NE(Copied, Source.SharedBitmaps().GetSharedBitmap(0));
  EXPECT_TRUE(SameIEBitmaps(*Copied, *ColourPicture(0x00FF00)));
  // Source holds two objects and has to end with four. The copy must stop at the count it started
  // with and not go on to the objects it is adding.
  Source.CopyAllShapesTo(Source);
  EXPECT_EQ(Source.ZOrder(), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Source.SharedBitmaps().UseCount(0), 2) << "one entry shared by the original and its copy";
}

// Clearing removes the objects and their pictures, but the template outlives it and its picture
// must still be usable by later objects.
TEST(VectObjects, ClearingKeepsTheTemplatesPictureAsTheOnlyEntry) {
  TIEVectObjects Objects;
  Objects.SetShapePicture(IEVectTemplate, ColourPicture(0x0000AA).get());
  for (const TColor Colour : {0x000011, 0x000022}) {
    const std::int32_t Handle = Objects.AddShape(VectShape(vskPicture, 0, 0, 9, 9));
    Objects.SetShapePicture(Handle, ColourPicture(Colour).get());
  }
  Objects.Template().Kind = vskPicture;
  // This object shares the template's entry, so clearing has to take away its use without dropping
  // the one held by the template.
  Objects.AddShape(Objects.Template());
  Objects.SelectShape(0);
  Objects.ClearShapes();
  EXPECT_EQ(Objects.ShapesCount(), 0);
  EXPECT_TRUE(Objects.ZOrder().empty());
  EXPECT_TRUE(Objects.SelectedShapes().empty());
  TIEVectPictureTable& Table = Objects.SharedBitmaps();
  ASSERT_EQ(Table.Count(), 1);
  EXPECT_EQ(Objects.Template().PictureIndex, 0);
  EXPECT_EQ(Table.UseCount(0), 1);
  const std::int32_t Next = Objects.AddShape(Objects.Template());
  ASSERT_EQ(Objects.GetShape(Next)->PictureIndex, 0);
  EXPECT_TRUE(SameIEBitmaps(*Table.GetSharedBitmap(0), *ColourPicture(0x0000AA)));
}

}  // namespace

// The vector view around its object store: the template's font and stock
// picture, removing and copying objects between views, the selection event
// and the measuring unit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "forms.h"
#include "framework/guitesting.h"
#include "iebitmap.h"
#include "iebitmapcompare.h"
#include "ievect.h"
#include "vectfixture_win32.h"

namespace {

// Objects are named by handles and their pictures live in a store the view shares out by index, so
// both helpers go from a handle to the record and from there to the store.
class VectViewTest : public VectFormTest {
 protected:
  // The shape is added first because the picture is attached by handle. The bitmap is a local that
  // is gone on return, so the tests that read the pixels afterwards rely on the view holding a
  // copy of its own.
  std::int32_t AddPicture(TImagingVect& Target, TColor Colour) {
    TVectShapeRec Record;
    Record.Kind = vskPicture;
    const std::int32_t Handle = Target.AddShape(Record);
    TIEBitmap Bitmap(8, 8, ie24RGB);
    Bitmap.FillAll(Colour);
    Target.SetShapePicture(Handle, &Bitmap);
    return Handle;
  }

  // Also takes IEVectTemplate as the handle. The tests only read through the pointer and never
  // delete it.
  TIEBitmap* PictureOf(TImagingVect& Target, std::int32_t hobj) {
    return Target.SharedBitmaps().GetSharedBitmap(Target.GetShape(hobj)->PictureIndex);
  }
};

// A record without a font gives an empty name instead of a null dereference.
std::string FaceName(const TVectShapeRec& Record) { return Record.Font ? Record.Font->FaceName.data() : ""; }

TEST_F(VectViewTest, TheTemplateStartsWithArialAndTheStockErrorIcon) {
  const TVectShapeRec& Template = View->Template();
  EXPECT_EQ(FaceName(Template), "Arial");
  EXPECT_EQ(Template.LineColor, View->Font().Color());
  // Corners are inclusive, so 0 to 63 spans the 64 pixels of the icon.
  EXPECT_EQ(Template.X2, 63);
  TIEBitmap* Icon = View->SharedBitmaps().GetSharedBitmap(Template.PictureIndex);
  ASSERT_NE(Icon, nullptr);
  EXPECT_EQ(Icon->GetWidth(), 64);
  EXPECT_EQ(Icon->GetHeight(), 64);
  EXPECT_EQ(Icon->GetPixelFormat(), ie24RGB);
  EXPECT_FALSE(Icon->IsAllZero()) << "the icon is drawn";
}

TEST_F(VectViewTest, AChangedTemplateFontReachesOnlyLaterObjects) {
  View->Template().Kind = vskText;
  const std::int32_t Before = View->AddShape(View->Template());
  TFont Font;
  Font.SetName(L"Courier New");
  Font.SetHeight(-300);
  Font.SetColor(0x0000FF);
  Font.SetStyle(FontStyleBit(fsBold) | FontStyleBit(fsItalic));
  // The font goes to the template alone, but its colour also becomes the template's LineColor,
  // which the later object then inherits.
  View->SetShapeFont(IEVectTemplate, Font);
  const std::int32_t After = View->AddShape(View->Template());
  EXPECT_EQ(FaceName(*View->GetShape(Before)), "Arial");
  EXPECT_EQ(FaceName(*View->GetShape(After)), "Courier New");
  EXPECT_EQ(View->GetShape(After)->Font->Height, -300) << "heights above a byte are kept";
  EXPECT_EQ(View->GetShape(After)->LineColor, 0x0000FF);
  EXPECT_EQ(View->GetShapeFontStyles(After), FontStyleBit(fsBold) | FontStyleBit(fsItalic));
  EXPECT_EQ(View->GetShapeFontStyles(Before), 0);
  // A handle that names no object gives an empty style set.
  EXPECT_EQ(View->GetShapeFontStyles(IEVectNoObject), 0);
}

TEST_F(VectViewTest, RemovingAllObjectsKeepsTheTemplatesPicture) {
  // A copy, not the store's pointer, so the comparison at the end still has the original pixels
  // whatever the removal does to the store.
  auto Icon = std::make_unique<TIEBitmap>();
  Icon->Assign(PictureOf(*View, IEVectTemplate));
  AddPicture(*View, 0x00FF00);
  View->Template().Kind = vskPicture;
  View->AddShape(View->Template());
  std::int32_t Changes = 0;
  View->OnVectorialChanged = [&](TObject*) { ++Changes; };
  View->RemoveAllShapes();
  // Two objects go, yet the event comes once for the whole removal.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(View->ShapesCount(), 0);
  // The green picture left with its only user, while the icon stays because the template still
  // refers to it.
  EXPECT_EQ(View->SharedBitmaps().Count(), 1);
  const std::int32_t Next = View->AddShape(View->Template());
  ASSERT_NE(PictureOf(*View, Next), nullptr);
  EXPECT_TRUE(SameIEBitmaps(*PictureOf(*View, Next), *Icon));
}

TEST_F(VectViewTest, CopiedObjectsHavePicturesOfTheOtherViewsOwn) {
  const std::int32_t Green = AddPicture(*View, 0x00FF00);
  TVectShapeRec Box;
  Box.Kind = vskBox;
  Box.X1 = 70;
  View->AddShape(Box);
  TImagingVect* Other = NewView();
  AddPicture(*Other, 0x0000FF);
  // Copies are appended: the other view's own picture keeps handle 0, and the picture and box
  // arrive as 1 and 2.
  View->CopyAllShapesTo(*Other);
  ASSERT_EQ(Other->ShapesCount(), 3);
  EXPECT_EQ(Other->ZOrder(), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(Other->GetShape(2)->X1, 63) << "the box's corners were ordered";
  TIEBitmap* Copied = PictureOf(*Other, 1);
  ASSERT_NE(Copied, nullptr);
  EXPECT_NE(Copied, PictureOf(*View, Green));
  EXPECT_TRUE(SameIEBitmaps(*Copied, *PictureOf(*View, Green)));
  // A TColor holds red in its low byte, so 0x0000FF reads back as blue 0, green 0, red 255.
  EXPECT_EQ(PictureOf(*Other, 0)->GetPixelBGR(0, 0), (TIEColorBGR{0, 0, 255}));
}

TEST_F(VectViewTest, AssignReplacesTheObjectsAndAViewAssignedItselfKeepsThem) {
  AddPicture(*View, 0x00FF00);
  View->SetUnitScale(2.5);
  TImagingVect* Other = NewView();
  AddPicture(*Other, 0x0000FF);
  AddPicture(*Other, 0x0000FF);
  Other->Assign(View);
  EXPECT_EQ(Other->ShapesCount(), 1);
  EXPECT_EQ(Other->UnitScale(), 2.5);
  EXPECT_EQ(PictureOf(*Other, 0)->GetPixelBGR(0, 0), (TIEColorBGR{0, 255, 0}));
  // Clearing the target before reading the source would lose the objects here, as both are the
  // same view.
  View->Assign(View);
  EXPECT_EQ(View->ShapesCount(), 1);
  // Source and target are one list that grows during the copy, so only the objects present at the
  // start may be copied: 1 becomes 2.
  View->CopyAllShapesTo(*View);
  EXPECT_EQ(View->ShapesCount(), 2) << "each object once more";
  Other->Assign(nullptr);
  EXPECT_EQ(Other->ShapesCount(), 0);
}

TEST_F(VectViewTest, SelectionChangesTellTheSelectObjectEvent) {
  View->GetDisplayedBitmap()->AllocatePixels(300, 200, ie24RGB);
  TVectShapeRec Box;
  Box.Kind = vskBox;
  Box.X1 = 20;
  Box.Y1 = 30;
  View->AddShape(Box);
  std::int32_t Told = 0;
  View->OnSelectObject = [&](TObject* Sender) {
    EXPECT_EQ(Sender, View);
    ++Told;
  };
  View->SelectShapeNotify(IEVectLastAdded);
  EXPECT_EQ(View->SelectionBounds(), (TRect{20, 30, 63, 63}));
  View->DeselectShape(0);
  View->DeselectShape(0);
  View->DeselectAllAndUpdate();
  // Four calls give three events, so a call that finds nothing selected can be silent. Only the
  // total is checked, not which call that was.
  EXPECT_EQ(Told, 3);
  // With nothing selected the rectangle is inverted: Left and Top hold the image's 300 x 200 size
  // and Right and Bottom are 0. Callers must not take it for a real area.
  EXPECT_EQ(View->SelectionBounds(), (TRect{300, 200, 0, 0}));
}

TEST_F(VectViewTest, UnitsPerPixelFollowTheUnitResolutionAndScale) {
  View->SetResolution(254, 127);
  View->SetMUnit(ieuCENTIMETERS);
  EXPECT_EQ(View->Template().RulerUnit, ieuCENTIMETERS);
  // 254 pixels per inch are 100 per centimetre, hence 0.01 cm a pixel; the 127 of the vertical
  // axis give 0.02.
  EXPECT_DOUBLE_EQ(View->UnitsPerPixelX(), 0.01);
  EXPECT_DOUBLE_EQ(View->UnitsPerPixelY(), 0.02);
  View->SetUnitScale(3);
  EXPECT_DOUBLE_EQ(View->UnitsPerPixelX(), 0.03);
  View->SetMUnit(ieuPIXELS);
  // In pixels the resolution drops out and only the scale is left, 1 x 3 on both axes.
  EXPECT_DOUBLE_EQ(View->UnitsPerPixelX(), 3);
  EXPECT_DOUBLE_EQ(View->UnitsPerPixelY(), 3);
}

}  // namespace

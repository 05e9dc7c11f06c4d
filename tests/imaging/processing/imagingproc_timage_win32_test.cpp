// The processing component on the picture of a framework image control.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "extctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "imaging/io/testview.h"
#include "imagingproc.h"
#include "testcolours.h"

namespace {

class ImagingProcOnTImage : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 120, 80);
    Form->SetColor(clWhite);
    Image = new TImage(Form);
    Image->SetParent(Form);
    Image->SetBounds(10, 10, 60, 40);
    Paint(Image->Picture(), 40, 30, clBlue);
  }

  static void Paint(TBitmap& Picture, std::int32_t Width, std::int32_t Height, TColor Color) {
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(Width, Height);
    Picture.Canvas().Brush().SetColor(Color);
    Picture.Canvas().FillRect(TRect{0, 0, Width, Height});
  }

  // What the form shows at X, Y once it has painted what needs painting.
  TColor Shown(std::int32_t X, std::int32_t Y) {
    UpdateWindow(Form->Handle());
    return Form->Canvas().Pixels(X, Y);
  }

  TForm* Form = nullptr;
  TImage* Image = nullptr;
};

// An operation works on the control's picture itself, as it is at that
// moment, and the control shows the result without being told; so does an
// undo.
TEST_F(ImagingProcOnTImage, OperationsAndUndoChangeThePictureAndTheControlShowsThem) {
  // Owned, so that the operations save undo entries.
  auto* Proc = new TImagingProc(Form);
  Proc->SetAttachedTImage(Image);
  EXPECT_EQ(Proc->AttachedTImage(), Image);
  EXPECT_TRUE(Proc->OwnsBitmap());
  EXPECT_EQ(Proc->GetBitmap()->Location(), ieTBitmap);
  Form->Show();
  ASSERT_EQ(Shown(20, 20), clBlue);

  // The picture grew since it was attached.
  Image->Picture().SetSize(50, 30);
  Proc->Fill(Red);
  EXPECT_EQ(Image->Picture().Canvas().Pixels(45, 25), clRed);
  EXPECT_EQ(Image->Picture().Canvas().Pixels(0, 0), clRed);
  EXPECT_EQ(Shown(20, 20), clRed);
  EXPECT_EQ(Shown(10 + 45, 10 + 25), clRed);

  ASSERT_TRUE(Proc->CanUndo());
  Proc->Undo(false);
  EXPECT_EQ(Image->Picture().Canvas().Pixels(20, 20), clBlue);
  EXPECT_EQ(Shown(20, 20), clBlue);
}

TEST_F(ImagingProcOnTImage, AttachingLeavesAViewOrACallersBitmapAlone) {
  TTestView View;
  View.Displayed = std::make_unique<TIEBitmap>(5, 5, ie24RGB);
  View.Displayed->FillAll(0);
  TIEBitmap* ViewBitmap = View.Displayed.get();
  TImagingProc Proc(nullptr);
  Proc.SetAttachedImaging(&View);
  Proc.SetAttachedTImage(Image);
  EXPECT_EQ(Proc.AttachedImaging(), nullptr);
  EXPECT_EQ(Proc.GetBitmap()->GetWidth(), 40);
  Proc.Fill(White);
  EXPECT_EQ(ViewBitmap->GetWidth(), 5);
  EXPECT_EQ(ViewBitmap->GetPixelBGR(2, 2), Black);
  EXPECT_EQ(View.Updates, 0) << "the view is no longer refreshed";
  View.ShowBitmap(std::make_unique<TIEBitmap>(2, 2, ie24RGB));
  EXPECT_EQ(Proc.GetBitmap()->GetWidth(), 40) << "nor followed";

  TIEBitmap Caller(3, 3, ie24RGB);
  Caller.FillAll(0);
  Proc.SetAttachedBitmap(&Caller);
  EXPECT_EQ(Proc.AttachedTImage(), nullptr);
  Proc.SetAttachedTImage(Image);
  Proc.Fill(Red);
  EXPECT_EQ(Caller.GetWidth(), 3);
  EXPECT_EQ(Caller.GetPixelBGR(1, 1), Black);
  EXPECT_EQ(Image->Picture().Canvas().Pixels(1, 1), clRed);
}

// Leaving the control, however it happens, gives the component an empty
// bitmap of its own and never frees the control's picture.
TEST_F(ImagingProcOnTImage, LeavingTheControlKeepsItsPicture) {
  TImagingProc Proc(nullptr);
  Proc.SetAttachedTImage(Image);
  Proc.SetAttachedBitmap(nullptr);
  EXPECT_EQ(Proc.AttachedTImage(), Image) << "nil is ignored while a control is attached";
  Proc.SetAttachedTImage(nullptr);
  EXPECT_EQ(Proc.AttachedTImage(), nullptr);
  EXPECT_TRUE(Proc.OwnsBitmap());
  EXPECT_TRUE(Proc.GetBitmap()->IsVoid());
  EXPECT_EQ(Image->Picture().Width(), 40);
  EXPECT_EQ(Image->Picture().Canvas().Pixels(5, 5), clBlue);
  Proc.Fill(Red);
  EXPECT_EQ(Image->Picture().Canvas().Pixels(5, 5), clBlue);

  TTestView View;
  Proc.SetAttachedTImage(Image);
  Proc.SetAttachedImaging(&View);
  EXPECT_EQ(Proc.AttachedTImage(), nullptr);
  EXPECT_EQ(Proc.GetBitmap(), View.Displayed.get());
  // Nil for the control keeps a view attached meanwhile.
  Proc.SetAttachedTImage(nullptr);
  EXPECT_EQ(Proc.AttachedImaging(), &View);

  Proc.SetAttachedTImage(Image);
  delete Image;
  EXPECT_EQ(Proc.AttachedTImage(), nullptr);
  EXPECT_TRUE(Proc.GetBitmap()->IsVoid());
  Proc.Fill(Red);
}

}  // namespace

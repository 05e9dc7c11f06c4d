// The I/O component on the picture of a framework image control.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "extctrls.h"
#include "fakecodecs.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "imagingio.h"
#include "testview.h"

namespace {

class ImagingIOOnTImage : public GuiTest {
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
    TBitmap& Picture = Image->Picture();
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(40, 30);
    Picture.Canvas().Brush().SetColor(clBlue);
    Picture.Canvas().FillRect(TRect{0, 0, 40, 30});
  }

  // What the form shows at X, Y once it has painted what needs painting.
  TColor Shown(std::int32_t X, std::int32_t Y) {
    UpdateWindow(Form->Handle());
    return Form->Canvas().Pixels(X, Y);
  }

  TForm* Form = nullptr;
  TImage* Image = nullptr;
  TScopedCodec Codec{FakeTypeA, FakeCodec(TFakeOutcome::Succeed)};
};

// A load decodes into the control's picture, which the control then shows
// without being told; a save reads the picture as it is at that moment.
TEST_F(ImagingIOOnTImage, ALoadGoesIntoThePictureAndTheControlShowsIt) {
  TImagingIO IO(nullptr);
  IO.SetAttachedTImage(Image);
  EXPECT_EQ(IO.AttachedTImage(), Image);
  EXPECT_TRUE(IO.OwnsWorkingBitmap());
  EXPECT_EQ(IO.GetTBitmap(), &Image->Picture());
  Form->Show();
  ASSERT_EQ(Shown(20, 20), clBlue);

  auto Stream = OneByteStream(0x40);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(Image->Picture().Width(), 4);
  EXPECT_EQ(Image->Picture().Height(), 3);
  EXPECT_EQ(Image->Picture().Canvas().Pixels(3, 2), static_cast<TColor>(0x40));
  EXPECT_EQ(Shown(10 + 3, 10 + 2), static_cast<TColor>(0x40));
  EXPECT_EQ(Shown(10 + 20, 10 + 20), clWhite) << "what the old picture covered is the form's again";

  Image->Picture().SetSize(9, 3);
  TMemoryStream Saved;
  IO.SaveCodecStream(FakeTypeA, Saved);
  ASSERT_EQ(Saved.Size(), 1);
  EXPECT_EQ(static_cast<const std::uint8_t*>(Saved.Memory())[0], 9) << "the writer saw the picture's new width";
}

TEST_F(ImagingIOOnTImage, AttachingLeavesAViewOrACallersBitmapAlone) {
  TTestView View;
  View.Displayed = std::make_unique<TIEBitmap>(5, 5, ie24RGB);
  TIEBitmap* ViewBitmap = View.Displayed.get();
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View);
  IO.SetAttachedTImage(Image);
  EXPECT_EQ(IO.AttachedImaging(), nullptr);
  EXPECT_NE(IO.WorkingBitmap(), ViewBitmap);
  auto Stream = OneByteStream(7);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  EXPECT_EQ(ViewBitmap->GetWidth(), 5);
  EXPECT_EQ(View.Updates, 0) << "the view is no longer refreshed";
  View.ShowBitmap(std::make_unique<TIEBitmap>(2, 2, ie24RGB));
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 4) << "nor followed";

  // Binding nil keeps the control; binding a bitmap leaves it.
  IO.BindBitmap(nullptr);
  EXPECT_EQ(IO.AttachedTImage(), Image);
  TIEBitmap Caller(3, 3, ie24RGB);
  Caller.FillAll(0);
  IO.BindBitmap(&Caller);
  EXPECT_EQ(IO.AttachedTImage(), nullptr);
  EXPECT_EQ(Image->Picture().Width(), 4) << "the control keeps its picture";
  IO.SetAttachedTImage(Image);
  auto Again = OneByteStream(8);
  IO.LoadCodecStream(FakeTypeA, *Again);
  EXPECT_EQ(Caller.GetWidth(), 3);
  EXPECT_EQ(Caller.GetPixelBGR(1, 1).r, 0);
}

// Leaving the control, however it happens, gives the component an empty
// bitmap of its own and never frees the control's picture.
TEST_F(ImagingIOOnTImage, LeavingTheControlKeepsItsPicture) {
  TImagingIO IO(nullptr);
  IO.SetAttachedTImage(Image);
  IO.SetAttachedTImage(nullptr);
  EXPECT_EQ(IO.AttachedTImage(), nullptr);
  EXPECT_EQ(IO.GetTBitmap(), nullptr);
  EXPECT_TRUE(IO.OwnsWorkingBitmap());
  EXPECT_TRUE(IO.WorkingBitmap()->IsVoid());
  auto Stream = OneByteStream(1);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  EXPECT_EQ(Image->Picture().Width(), 40);
  EXPECT_EQ(Image->Picture().Canvas().Pixels(5, 5), clBlue);

  TTestView View;
  IO.SetAttachedTImage(Image);
  IO.SetAttachedImaging(&View);
  EXPECT_EQ(IO.AttachedTImage(), nullptr);
  EXPECT_EQ(IO.WorkingBitmap(), View.Displayed.get());
  // Nil for the control keeps a view attached meanwhile.
  IO.SetAttachedTImage(nullptr);
  EXPECT_EQ(IO.AttachedImaging(), &View);
  IO.SetAttachedImaging(nullptr);

  IO.SetAttachedTImage(Image);
  delete Image;
  EXPECT_EQ(IO.AttachedTImage(), nullptr);
  EXPECT_TRUE(IO.WorkingBitmap()->IsVoid());
  auto Last = OneByteStream(2);
  IO.LoadCodecStream(FakeTypeA, *Last);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 4);
}

}  // namespace

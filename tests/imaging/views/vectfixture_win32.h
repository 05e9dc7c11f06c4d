// Vector views in hidden forms: views of 200 x 200 pixels in a form of their
// own; and a view of 400 x 300 client pixels without border or bars over a
// plain image, with helpers that press, move and release the left button at
// bitmap points through real window messages, and that add objects.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "forms.h"
#include "framework/guitesting.h"
#include "iebitmap.h"
#include "ievect.h"
#include "ievectgeometry.h"
#include "vectshape.h"

class VectFormTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 400, 300);
    View = NewView();
  }

  void TearDown() override {
    delete Form;
    GuiTest::TearDown();
  }

  // Another view in the form, which frees it.
  TImagingVect* NewView() {
    auto* Made = new TImagingVect(Form);
    Made->SetParent(Form);
    Made->SetBounds(0, 0, 200, 200);
    return Made;
  }

  TForm* Form = nullptr;
  TImagingVect* View = nullptr;
};

class VectMouseTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 800, 700);
    View = new TImagingVect(Form);
    View->SetParent(Form);
    View->HandleNeeded();
    View->SetBorderStyle(bsNone);
    View->SetScrollBars(ssNone);
    for (int Try = 0; Try < 3; ++Try) {
      View->SetClientWidth(400);
      View->SetClientHeight(300);
    }
  }

  void TearDown() override {
    delete Form;
    GuiTest::TearDown();
  }

  // A grey W x H image at Zoom percent, centred in the view.
  void ShowImage(std::int32_t W, std::int32_t H, double Zoom) {
    View->GetDisplayedBitmap()->AllocatePixels(W, H, ie24RGB);
    View->GetDisplayedBitmap()->FillAll(128);
    View->Update();
    View->SetZoomPercent(Zoom);
  }

  LPARAM At(std::int32_t BX, std::int32_t BY) const {
    return MAKELPARAM(View->BitmapToClientX(BX), View->BitmapToClientY(BY));
  }
  void Send(UINT Message, WPARAM Keys, LPARAM Point) { SendMessageW(View->Handle(), Message, Keys, Point); }
  void Down(std::int32_t BX, std::int32_t BY, WPARAM Keys = 0) { Send(WM_LBUTTONDOWN, MK_LBUTTON | Keys, At(BX, BY)); }
  void Move(std::int32_t BX, std::int32_t BY, WPARAM Keys = MK_LBUTTON) { Send(WM_MOUSEMOVE, Keys, At(BX, BY)); }
  void Up(std::int32_t BX, std::int32_t BY, WPARAM Keys = 0) { Send(WM_LBUTTONUP, Keys, At(BX, BY)); }
  void Click(std::int32_t BX, std::int32_t BY, WPARAM Keys = 0) {
    Down(BX, BY, Keys);
    Up(BX, BY, Keys);
  }
  void DoubleClick(std::int32_t BX, std::int32_t BY) {
    Click(BX, BY);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(BX, BY));
    Up(BX, BY);
  }
  // Through a middle point, so that the drag is seen on its way.
  void Drag(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, WPARAM Keys = 0) {
    Down(X1, Y1, Keys);
    Move((X1 + X2) / 2, (Y1 + Y2) / 2, MK_LBUTTON | Keys);
    Move(X2, Y2, MK_LBUTTON | Keys);
    Up(X2, Y2, Keys);
  }

  std::int32_t AddObject(TVectShapeKind Kind, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    return View->AddShape(VectShape(Kind, X1, Y1, X2, Y2));
  }

  // The window points of a polyline where drawing puts them.
  void PlacePolylineOnScreen(std::int32_t hobj) {
    TVectShapeRec& Record = *View->GetShape(hobj);
    double SX = 1;
    double SY = 1;
    VectPolylineScale(Record, SX, SY);
    Record.PolyClientPoints.clear();
    for (const TPoint& P : Record.PolyPoints) {
      const auto X = Record.X1 + static_cast<std::int32_t>(std::nearbyint((P.X - Record.PolyBounds.Left) * SX));
      const auto Y = Record.Y1 + static_cast<std::int32_t>(std::nearbyint((P.Y - Record.PolyBounds.Top) * SY));
      Record.PolyClientPoints.push_back({View->BitmapToClientX(X), View->BitmapToClientY(Y)});
    }
  }

  static TRect Corners(const TVectShapeRec& Record) { return {Record.X1, Record.Y1, Record.X2, Record.Y2}; }
  TRect Corners(std::int32_t hobj) const { return Corners(*View->GetShape(hobj)); }

  TForm* Form = nullptr;
  TImagingVect* View = nullptr;
};

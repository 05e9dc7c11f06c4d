// A hidden form holding one image view, with the application and screen
// objects a window needs; helpers to show a bitmap and paint the view.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "forms.h"
#include "framework/guitesting.h"
#include "iebitmap.h"
#include "imagingview.h"

class ViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 800, 700);
    View = new TImagingView(Form);
    View->SetParent(Form);
    View->HandleNeeded();
  }

  void TearDown() override {
    delete Form;
    GuiTest::TearDown();
  }

  // A w x h ie24RGB image whose pixel (x, y) has B = x, G = y, R = x + y
  // (each mod 256), shown by the view.
  void ShowGradient(std::int32_t W, std::int32_t H) {
    TIEBitmap* Current = View->GetDisplayedBitmap();
    Current->AllocatePixels(W, H, ie24RGB);
    for (std::int32_t Y = 0; Y < H; ++Y) {
      std::uint8_t* Row = Current->GetRow(Y);
      for (std::int32_t X = 0; X < W; ++X) {
        Row[X * 3] = static_cast<std::uint8_t>(X);
        Row[X * 3 + 1] = static_cast<std::uint8_t>(Y);
        Row[X * 3 + 2] = static_cast<std::uint8_t>(X + Y);
      }
    }
    View->Update();
  }

  // The mouse interaction of one item alone.
  static constexpr TIEMouseInteract Mode(TIEMouseInteractItem Item) {
    return static_cast<TIEMouseInteract>(1u << Item);
  }

  // The view's client area made exactly W x H, whatever its bars take.
  void SetClientSize(std::int32_t W, std::int32_t H) {
    for (int Try = 0; Try < 3; ++Try) {
      View->SetClientWidth(W);
      View->SetClientHeight(H);
    }
  }

  TForm* Form = nullptr;
  TImagingView* View = nullptr;
};

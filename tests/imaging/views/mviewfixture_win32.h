// A hidden form holding one borderless thumbnail view, freed with the form;
// each test fixture adds its own settings before the view's window is made.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "forms.h"
#include "framework/guitesting.h"
#include "iemview.h"

class MViewFixture : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 800, 700);
    View = new TImagingMView(Form);
    View->SetParent(Form);
    View->SetBorderStyle(bsNone);
  }

  void TearDown() override {
    delete Form;
    GuiTest::TearDown();
  }

  // The pixels of Buffer outside Except (right and bottom edges exclusive)
  // that differ from a painting of the whole client now.
  std::int32_t PixelsUnlikeAWholePainting(TBitmap& Buffer, const TRect& Except) {
    TBitmap Whole;
    Whole.SetSize(View->ClientWidth(), View->ClientHeight());
    Whole.SetPixelFormat(pf24bit);
    View->PaintTo(Whole);
    GdiFlush();
    std::int32_t Differing = 0;
    for (std::int32_t Y = 0; Y < Whole.Height(); ++Y) {
      const auto* Got = static_cast<const std::uint8_t*>(Buffer.ScanLine(Y));
      const auto* Want = static_cast<const std::uint8_t*>(Whole.ScanLine(Y));
      for (std::int32_t X = 0; X < Whole.Width(); ++X, Got += 3, Want += 3) {
        const bool Excepted = Except.Left <= X && X < Except.Right && Except.Top <= Y && Y < Except.Bottom;
        if (!Excepted && (Got[0] != Want[0] || Got[1] != Want[1] || Got[2] != Want[2])) ++Differing;
      }
    }
    return Differing;
  }

  TForm* Form = nullptr;
  TImagingMView* View = nullptr;
};

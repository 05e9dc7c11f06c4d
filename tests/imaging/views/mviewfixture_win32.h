// A hidden form holding one borderless thumbnail view, freed with the form;
// each test fixture adds its own settings before the view's window is made.
#pragma once

#include <gtest/gtest.h>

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

  TForm* Form = nullptr;
  TImagingMView* View = nullptr;
};

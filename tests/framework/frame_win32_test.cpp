#include <gtest/gtest.h>
#include <windows.h>

#include "forms.h"
#include "framework/guitesting.h"
#include "stdctrls.h"

namespace {

class Frames : public GuiTest {};

// Tells when it is freed.
class TWatchedButton : public TButton {
 public:
  TWatchedButton(TComponent* AOwner, bool& Freed) : TButton(AOwner), FFreed(Freed) {}
  ~TWatchedButton() override { FFreed = true; }

 private:
  bool& FFreed;
};

// The controls made on a frame are its own: in its window, among its
// components rather than the form's, and freed with it.
TEST_F(Frames, AFrameHoldsTheControlsItOwnsAndFreesThem) {
  TForm Form(nullptr);
  auto* Frame = new TFrame(&Form);
  Frame->SetParent(&Form);
  Frame->SetBounds(10, 10, 200, 100);
  bool Freed = false;
  auto* Button = new TWatchedButton(Frame, Freed);
  Button->SetParent(Frame);
  Button->SetBounds(5, 5, 75, 25);
  Form.Show();
  EXPECT_EQ(GetParent(Button->Handle()), Frame->Handle());
  EXPECT_EQ(Frame->ComponentCount(), 1);
  EXPECT_EQ(Form.ComponentCount(), 1);
  const TPoint OnForm = Form.ScreenToClient(Button->ClientToScreen({0, 0}));
  EXPECT_EQ(OnForm, (TPoint{15, 15}));
  delete Frame;
  EXPECT_TRUE(Freed);
}

}  // namespace

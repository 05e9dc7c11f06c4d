#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "buttons.h"
#include "extctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "glyphlayout.h"
#include "graphics.h"
#include "skin/skinnedcontrolpixels_win32.h"
#include "skin/skinnedcontrols_win32.h"
#include "skin/skinnedwindows_win32.h"
#include "stdctrls.h"
#include "zizizarbutton.h"
#include "zizizarcheckmarks.h"
#include "zizizarcombobox.h"
#include "zizizarcontainers.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarregistry.h"
#include "zizizarscrollcontrol.h"
#include "zizizarspeedbutton.h"
#include "zizizarstdctrl.h"
#include "zizizarwindow.h"

namespace {

using namespace skinnedwindows;
using skinnedcontrols::TControlScene;

class FrameworkPainters : public GuiTest {
 protected:
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }
};

// A frame of a generated skin bitmap: the colour of its cell (0 to 8, row
// by row) of frame Frame (from 1) of FrameWidth x Height frames.
TColor CellColor(const skinfiles::TGeneratedSkin& Skin, const std::string& Name, std::int32_t FrameWidth,
                 std::int32_t Height, std::int32_t Frame, std::int32_t Cell) {
  const std::int32_t X = (Frame - 1) * FrameWidth + (Cell % 3) * FrameWidth / 3 + FrameWidth / 6;
  return SkinColor(Skin, Name, X, (Cell / 3) * Height / 3 + Height / 6);
}

TEST_F(FrameworkPainters, EachStandardControlGetsItsPainterAndADisabledTagNone) {
  TControlScene Scene(skinfiles::LightSkin());
  auto* Plain = &Scene.Add<TButton>(10, 10, 75, 25);
  auto* Glyphed = &Scene.Add<TBitBtn>(90, 10, 75, 25);
  auto* Check = &Scene.Add<TCheckBox>(10, 40, 97, 17);
  auto* Radio = &Scene.Add<TRadioButton>(10, 60, 97, 17);
  auto* Combo = &Scene.Add<TComboBox>(10, 80, 120, 24);
  auto* Group = &Scene.Add<TGroupBox>(170, 40, 100, 60);
  auto* Panel = &Scene.Add<TPanel>(170, 110, 100, 40);
  auto* Memo = &Scene.Add<TMemo>(10, 110, 100, 50);
  auto* List = &Scene.Add<TListBox>(10, 170, 100, 50);
  auto* Box = &Scene.Add<TScrollBox>(120, 170, 60, 50);
  auto* Speed = &Scene.Add<TSpeedButton>(190, 170, 23, 22);
  auto* Unskinned = &Scene.Add<TCheckBox>(220, 170, 97, 17);
  Unskinned->SetTag(Scene.Skinning.Engine->DisabledTag());
  auto* Static = &Scene.Add<TStaticText>(220, 200, 60, 17);
  Scene.SkinForm();

  const std::vector<std::pair<TControl*, const std::type_info*>> Expected{
      {Plain, &typeid(TzizIzarButton)},          {Glyphed, &typeid(TzizIzarButton)},
      {Check, &typeid(TzizIzarCheckBox)},        {Radio, &typeid(TzizIzarRadioButton)},
      {Combo, &typeid(TzizIzarComboBox)},        {Group, &typeid(TzizIzarGroupBox)},
      {Panel, &typeid(TzizIzarPanel)},           {Memo, &typeid(TzizIzarScrollWinControl)},
      {List, &typeid(TzizIzarScrollWinControl)}, {Box, &typeid(TzizIzarScrollWinControl)},
      {Speed, &typeid(TzizIzarSpeedButton)},
  };
  for (const auto& [Control, Type] : Expected) {
    const TzizIzarControlVCL* Skin = Scene.SkinOf<TzizIzarControlVCL>(*Control);
    ASSERT_NE(Skin, nullptr) << Type->name();
    EXPECT_EQ(typeid(*Skin), *Type);
  }
  EXPECT_EQ(Scene.SkinOf<TzizIzarControlVCL>(*Unskinned), nullptr);
  EXPECT_EQ(Scene.SkinOf<TzizIzarControlVCL>(*Static), nullptr);
  // Group boxes and panels take their parent's colour; buttons do not.
  EXPECT_TRUE(Scene.SkinOf<TzizIzarControlVCL>(*Group)->FollowsParentColor());
  EXPECT_TRUE(Scene.SkinOf<TzizIzarControlVCL>(*Panel)->FollowsParentColor());
  EXPECT_FALSE(Scene.SkinOf<TzizIzarControlVCL>(*Plain)->FollowsParentColor());
}

// The button's face is frame 1 (normal), 2 (hot) or 3 (pressed) of
// "ButtonImage", nine-sliced over the button: the corners' cells at the
// corners, the centre cell stretched over the middle.
TEST_F(FrameworkPainters, AButtonShowsTheNormalHotAndPressedFramesOfItsImage) {
  for (const bool Dark : {false, true}) {
    const skinfiles::TGeneratedSkin Skin = Dark ? skinfiles::DarkSkin() : skinfiles::LightSkin();
    const auto Face = [&](std::int32_t Frame) {
      return std::vector<TColor>{CellColor(Skin, "ButtonImage", 15, 21, Frame, 0),
                                 CellColor(Skin, "ButtonImage", 15, 21, Frame, 4),
                                 CellColor(Skin, "ButtonImage", 15, 21, Frame, 8)};
    };
    TControlScene Scene(Skin);
    auto* Button = &Scene.Add<TButton>(20, 20, 75, 25);
    Scene.SkinForm();
    const HWND Window = Button->Handle();
    const auto Shown = [&] {
      return std::vector<TColor>{ClientPixel(Window, 1, 1), ClientPixel(Window, 37, 12), ClientPixel(Window, 73, 23)};
    };
    // The desktop's cursor is shared with the other test programs: one may
    // have passed over the button while the form was shown, turning it hot as
    // a user's mouse would. The faces are judged from the cursor having left
    // it; nothing below pumps the queue, so no later move reaches the button.
    Button->Perform(CM_MOUSELEAVE);
    std::vector<std::vector<TColor>> Faces;
    Button->Perform(SKM_REPAINT);
    Faces.push_back(Shown());
    Button->Perform(CM_MOUSEENTER);
    Faces.push_back(Shown());
    SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
    Faces.push_back(Shown());
    SendMessageW(Window, WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
    Faces.push_back(Shown());
    Button->Perform(CM_MOUSELEAVE);
    Faces.push_back(Shown());
    EXPECT_EQ(Faces, (std::vector<std::vector<TColor>>{Face(1), Face(2), Face(3), Face(2), Face(1)}));
  }
}

// A press clicks only when it is released over the button, as the
// platform's buttons do; Return clicks once, and Space clicks once as it is
// released, the button showing pressed while it is held.
TEST_F(FrameworkPainters, AButtonClicksOncePerPressReleasedOverItOrPerKey) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  TControlScene Scene(Skin);
  auto* Button = &Scene.Add<TButton>(20, 20, 75, 25);
  int Clicks = 0;
  Button->OnClick = [&](TObject*) { ++Clicks; };
  Scene.SkinForm();
  const HWND Window = Button->Handle();
  const TzizIzarControlVCL& Skinned = *Scene.SkinOf<TzizIzarControlVCL>(*Button);
  struct TRelease {
    std::int32_t X, Y;
    int Clicks;
  };
  for (const TRelease& Release :
       {TRelease{30, 10, 1}, TRelease{74, 24, 1}, TRelease{120, 10, 0}, TRelease{-5, 10, 0}, TRelease{30, 40, 0}}) {
    // The platform gives the capture to the program in front only: a press
    // made while another program had taken the activation is let go and
    // made again.
    for (int Attempt = 0; Attempt < 5; ++Attempt) {
      SetForegroundWindow(Scene.Form.Handle());
      Application->ProcessMessages();
      Clicks = 0;
      SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
      if (GetCapture() == Window) break;
      SendMessageW(Window, WM_LBUTTONUP, 0, MAKELPARAM(-100, -100));
    }
    EXPECT_TRUE(Skinned.Pressed());
    EXPECT_EQ(GetCapture(), Window) << "the release elsewhere is the button's to hear";
    SendMessageW(Window, WM_LBUTTONUP, 0, MAKELPARAM(Release.X, Release.Y));
    EXPECT_EQ(Clicks, Release.Clicks) << Release.X << "," << Release.Y;
    EXPECT_FALSE(Skinned.Pressed());
    EXPECT_NE(GetCapture(), Window);
  }

  Clicks = 0;
  Button->SetFocus();
  SendMessageW(Window, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageW(Window, WM_CHAR, VK_RETURN, 0);
  SendMessageW(Window, WM_KEYUP, VK_RETURN, 0);
  EXPECT_EQ(Clicks, 1);

  SendMessageW(Window, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(Window, WM_CHAR, L' ', 0);
  EXPECT_TRUE(Skinned.Pressed());
  EXPECT_EQ(ClientPixel(Window, 37, 12), CellColor(Skin, "ButtonImage", 15, 21, 3, 4));
  EXPECT_EQ(Clicks, 1);
  SendMessageW(Window, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(Clicks, 2);
  EXPECT_FALSE(Skinned.Pressed());

  // Switching the skin off during a press lets the mouse go.
  SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
  Scene.Skinning.Engine->SetActive(false);
  EXPECT_NE(GetCapture(), Window);
  EXPECT_FALSE(Skinned.Pressed());
}

// The focus rectangle lies 5 pixels inside the face, a pixel lower and to
// the right while the button is pressed; leaving the button removes it and
// still reaches the button's own OnExit.
TEST_F(FrameworkPainters, AFocusedButtonShowsItsFocusRectangleAndHearsWhenItLosesIt) {
  TControlScene Scene(skinfiles::LightSkin());
  auto* Button = &Scene.Add<TButton>(20, 20, 75, 25);
  auto* Other = &Scene.Add<TButton>(120, 20, 75, 25);
  int Exits = 0;
  Button->OnExit = [&](TObject*) { ++Exits; };
  Scene.SkinForm();
  const HWND Window = Button->Handle();
  const auto Row = [&](std::int32_t Y) {
    std::vector<TColor> Pixels;
    for (std::int32_t X = 8; X < 67; ++X) Pixels.push_back(ClientPixel(Window, X, Y));
    return Pixels;
  };
  Other->SetFocus();
  Exits = 0;
  Button->Perform(SKM_REPAINT);
  const std::vector<TColor> Row5 = Row(5), Row6 = Row(6);
  Button->SetFocus();
  EXPECT_NE(Row(5), Row5);
  EXPECT_EQ(Row(6), Row6);
  SendMessageW(Window, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_NE(Row(6), Row6) << "moved with the pressed face";
  SendMessageW(Window, WM_KEYUP, VK_SPACE, 0);
  Other->SetFocus();
  EXPECT_EQ(Row(5), Row5);
  EXPECT_EQ(Exits, 1);
}

// A glyph button shows its glyph's first picture while enabled and its
// second while disabled, the first when it has no second.
TEST_F(FrameworkPainters, AGlyphButtonShowsTheGlyphPictureOfItsState) {
  TControlScene Scene(skinfiles::LightSkin());
  auto* Button = &Scene.Add<TBitBtn>(20, 20, 75, 25);
  TBitmap& Glyph = Button->Glyph();
  Glyph.SetPixelFormat(pf24bit);
  Glyph.SetSize(16, 8);
  FillRectColor(Glyph.Canvas(), {0, 0, 8, 8}, clRed);
  FillRectColor(Glyph.Canvas(), {8, 0, 16, 8}, clBlue);
  FillRectColor(Glyph.Canvas(), {0, 0, 1, 8}, clFuchsia);
  Scene.SkinForm();
  struct TGlyphState {
    std::int32_t NumGlyphs;
    bool Enabled;
    TColor Shown;
  };
  // Alone, the 8 x 8 glyph is centred: from (34, 9).
  for (const TGlyphState& State :
       {TGlyphState{2, true, clRed}, TGlyphState{2, false, clBlue}, TGlyphState{1, false, clRed}}) {
    Button->SetNumGlyphs(State.NumGlyphs);
    Button->SetEnabled(State.Enabled);
    Button->Perform(SKM_REPAINT);
    // One glyph of 16 pixels when the strip holds one picture.
    const std::int32_t Left = (75 - 16 / State.NumGlyphs + 1) / 2;
    EXPECT_EQ(ClientPixel(Button->Handle(), Left + 4, 12), State.Shown) << State.NumGlyphs << State.Enabled;
    EXPECT_NE(ClientPixel(Button->Handle(), Left, 12), clFuchsia) << "the transparent colour is left out";
  }
}

// The caption is measured in the button's own font: a wide caption in the
// context's default font would push the glyph off its place.
TEST_F(FrameworkPainters, AGlyphButtonPlacesItsGlyphByItsCaptionInItsOwnFont) {
  TControlScene Scene(skinfiles::LightSkin());
  auto* Button = &Scene.Add<TBitBtn>(20, 20, 120, 25);
  Button->SetCaption(L"What's this?");
  TBitmap& Glyph = Button->Glyph();
  Glyph.SetPixelFormat(pf24bit);
  Glyph.SetSize(16, 16);
  FillRectColor(Glyph.Canvas(), {0, 0, 16, 16}, clRed);
  FillRectColor(Glyph.Canvas(), {0, 15, 1, 16}, clFuchsia);
  Scene.SkinForm();
  Button->Perform(SKM_REPAINT);
  TBitmap Measuring;
  Measuring.SetSize(1, 1);
  Measuring.Canvas().Font().Assign(&Button->Font());
  const TGlyphPlacement Expected =
      CalcGlyphLayout({0, 0, 120, 25}, {16, 16}, Measuring.Canvas().TextExtent(L"What's this?"), blGlyphLeft,
                      Button->Margin(), Button->Spacing(), false);
  ASSERT_GT(Expected.Glyph.X, 0);
  std::int32_t RedLeft = -1;
  for (std::int32_t X = 0; X < 120 && RedLeft < 0; ++X) {
    if (ClientPixel(Button->Handle(), X, Expected.Glyph.Y + 4) == clRed) RedLeft = X;
  }
  EXPECT_EQ(RedLeft, Expected.Glyph.X);
}

// A right-to-left glyph button has its glyph at the right, and painting it
// again changes nothing.
TEST_F(FrameworkPainters, ARightToLeftGlyphButtonPaintsTheSamePictureEveryTime) {
  TControlScene Scene(skinfiles::LightSkin());
  auto* Button = &Scene.Add<TBitBtn>(20, 20, 100, 30);
  Button->SetCaption(L"Go");
  TBitmap& Glyph = Button->Glyph();
  Glyph.SetPixelFormat(pf24bit);
  Glyph.SetSize(10, 10);
  FillRectColor(Glyph.Canvas(), {0, 0, 10, 10}, clRed);
  FillRectColor(Glyph.Canvas(), {0, 0, 1, 10}, clFuchsia);
  Button->SetBiDiMode(bdRightToLeft);
  Scene.SkinForm();
  const HWND Window = Button->Handle();
  const auto Picture = [&] {
    std::vector<TColor> Pixels;
    for (std::int32_t Y = 0; Y < 30; ++Y) {
      for (std::int32_t X = 0; X < 100; ++X) Pixels.push_back(ClientPixel(Window, X, Y));
    }
    return Pixels;
  };
  Button->Perform(SKM_REPAINT);
  const std::vector<TColor> First = Picture();
  Button->Perform(SKM_REPAINT);
  EXPECT_EQ(Picture(), First);
  std::int32_t RedLeft = 100, RedRight = -1;
  for (std::int32_t I = 0; I < static_cast<std::int32_t>(First.size()); ++I) {
    if (First[I] != clRed) continue;
    RedLeft = std::min(RedLeft, I % 100);
    RedRight = std::max(RedRight, I % 100);
  }
  EXPECT_GT(RedLeft, 50) << "the glyph reads after the caption";
  EXPECT_EQ(RedRight - RedLeft, 8);
  EXPECT_EQ(Button->BiDiMode(), bdRightToLeft);
}

// Frames: 1 enabled and checked, 2 enabled, 3 disabled and checked, 4 disabled.
TEST_F(FrameworkPainters, CheckMarksShowTheFrameOfTheirStateWhereTheAlignmentPutsThem) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  TControlScene Scene(Skin);
  auto* Check = &Scene.Add<TCheckBox>(10, 10, 97, 17);
  auto* Radio = &Scene.Add<TRadioButton>(10, 40, 97, 17);
  auto* LeftText = &Scene.Add<TCheckBox>(10, 70, 97, 17);
  LeftText->SetAlignment(taLeftJustify);
  auto* Reversed = &Scene.Add<TCheckBox>(10, 100, 97, 17);
  Reversed->SetBiDiMode(bdRightToLeft);
  Scene.SkinForm();
  struct TState {
    bool Enabled, Checked;
    std::int32_t Frame;
  };
  for (const TState& State :
       {TState{true, true, 1}, TState{true, false, 2}, TState{false, true, 3}, TState{false, false, 4}}) {
    for (TButtonControl* Mark : {static_cast<TButtonControl*>(Check), static_cast<TButtonControl*>(Radio)}) {
      const std::string Image = Mark == Check ? "CheckBoxImage" : "RadioButtonImage";
      Mark->SetEnabled(State.Enabled);
      Mark->SetChecked(State.Checked);
      Mark->Perform(SKM_REPAINT);
      // The 13 x 13 mark at the left, centred down the 17 pixels.
      EXPECT_EQ(ClientPixel(Mark->Handle(), 6, 8), CellColor(Skin, Image, 13, 13, State.Frame, 4))
          << Image << " frame " << State.Frame;
      // The radio image leaves out its bottom-left colour: the control's shows.
      const TColor BottomLeft = Mark == Check ? CellColor(Skin, Image, 13, 13, State.Frame, 6) : Mark->Color();
      EXPECT_EQ(ClientPixel(Mark->Handle(), 1, 13), BottomLeft) << Image << " frame " << State.Frame;
    }
  }
  // A double click on a radio button is its OnDblClick alone: it checks nothing.
  int DoubleClicks = 0;
  Radio->OnDblClick = [&](TObject*) { ++DoubleClicks; };
  Radio->SetEnabled(true);
  SendMessageW(Radio->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(DoubleClicks, 1);
  EXPECT_FALSE(Radio->Checked());
  EXPECT_EQ(SendMessageW(Radio->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Caption first: the box at the right edge, one pixel in.
  for (TCheckBox* AtRight : {LeftText, Reversed}) {
    AtRight->Perform(SKM_REPAINT);
    EXPECT_EQ(ClientPixel(AtRight->Handle(), 97 - 14 + 6, 8), CellColor(Skin, "CheckBoxImage", 13, 13, 2, 4));
  }
}

TEST_F(FrameworkPainters, AGroupBoxFrameRunsThroughItsCaptionLineWithTheCaptionOverIt) {
  TControlScene Scene(skinfiles::DarkSkin());
  auto* Group = &Scene.Add<TGroupBox>(10, 10, 150, 80);
  Group->SetCaption(L"Group");
  auto* Reversed = &Scene.Add<TGroupBox>(10, 100, 150, 80);
  Reversed->SetCaption(L"Group");
  Reversed->SetBiDiMode(bdRightToLeft);
  Scene.SkinForm();
  const TColor Border = Scene.SkinInteger("ControlBorderColor");
  TBitmap Measure;
  Measure.Canvas().Font().Assign(&Group->Font());
  const std::int32_t Line = Measure.Canvas().TextHeight(L"0") / 2 - 1;
  const std::int32_t CaptionWidth = Measure.Canvas().TextWidth(L"Group");
  for (TGroupBox* Box : {Group, Reversed}) {
    Box->Perform(SKM_REPAINT);
    const HWND Window = Box->Handle();
    for (const auto& [X, Y] : std::vector<std::pair<int, int>>{{0, 40}, {148, 40}, {75, 78}, {0, Line}, {148, Line}}) {
      EXPECT_EQ(ClientPixel(Window, X, Y), Border) << X << "," << Y;
    }
    // The caption, on the box's colour, covers the line from 8 pixels in.
    const std::int32_t CaptionLeft = Box == Group ? 8 : 150 - 1 - CaptionWidth - 8;
    const std::int32_t Covered = Box == Group ? CaptionLeft + 1 : CaptionLeft + CaptionWidth - 2;
    const std::int32_t Open = Box == Group ? CaptionLeft + CaptionWidth + 2 : CaptionLeft - 2;
    EXPECT_NE(ClientPixel(Window, Covered, Line), Border);
    EXPECT_EQ(ClientPixel(Window, Open, Line), Border);
  }
}

TEST_F(FrameworkPainters, AComboBoxHasTheSkinsBorderAndDropButton) {
  TControlScene Scene(skinfiles::LightSkin());
  auto* Combo = &Scene.Add<TComboBox>(10, 10, 150, 24);
  Combo->SetStyle(csDropDownList);
  Scene.SkinForm();
  Combo->Perform(SKM_REPAINT);
  const HWND Window = Combo->Handle();
  COMBOBOXINFO Info{};
  Info.cbSize = sizeof Info;
  ASSERT_TRUE(GetComboBoxInfo(Window, &Info));
  const RECT Button = Info.rcButton;
  const std::int32_t Middle = (Button.bottom - Button.top) / 2;
  EXPECT_EQ(ClientPixel(Window, 0, 0), Scene.SkinInteger("ControlBorderColor"));
  EXPECT_EQ(ClientPixel(Window, 1, 1), Scene.SkinInteger("ControlBackgroundColor"));
  EXPECT_EQ(ClientPixel(Window, Button.left, Middle), Scene.SkinInteger("ControlBorderColor"));
  EXPECT_EQ(ClientPixel(Window, Button.right - 2, Button.top + 1), Scene.SkinInteger("FormBackgroundColor"));
  const std::int32_t ArrowLeft = Button.left + (Button.right - Button.left) / 2 - 3;
  EXPECT_EQ(ClientPixel(Window, ArrowLeft + 3, Middle + 1), clBlack);
}

// Normal on the form's background; hot and pressed or down as framed
// rectangles in the tool bar colours. The button still clicks only when
// released over it.
TEST_F(FrameworkPainters, ASpeedButtonShowsItsStateInTheToolBarColours) {
  TControlScene Scene(skinfiles::LightSkin());
  auto* Button = &Scene.Add<TSpeedButton>(20, 20, 30, 24);
  int Clicks = 0;
  Button->OnClick = [&](TObject*) { ++Clicks; };
  Scene.SkinForm();
  const HWND Form = Scene.Form.Handle();
  const auto Shown = [&](std::int32_t X, std::int32_t Y) {
    UpdateWindow(Form);
    return ClientPixel(Form, 20 + X, 20 + Y);
  };
  const TColor Border = Scene.SkinInteger("ControlBorderColor");
  Button->Invalidate();
  EXPECT_EQ(Shown(0, 0), Scene.SkinInteger("FormBackgroundColor"));
  EXPECT_EQ(Shown(15, 12), Scene.SkinInteger("FormBackgroundColor"));
  SendMessageW(Form, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
  EXPECT_EQ(Shown(0, 0), Border);
  EXPECT_EQ(Shown(15, 12), Scene.SkinInteger("ToolBarButtonBackgroundColor"));
  SendMessageW(Form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
  EXPECT_EQ(Shown(15, 12), Scene.SkinInteger("ToolBarButtonDownBackgroundColor"));
  SendMessageW(Form, WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(Shown(15, 12), Scene.SkinInteger("ToolBarButtonBackgroundColor"));
  Button->SetGroupIndex(1);
  Button->SetDown(true);
  Button->Perform(CM_MOUSELEAVE);
  EXPECT_EQ(Shown(15, 12), Scene.SkinInteger("ToolBarButtonDownBackgroundColor"));
}

// A skinned form is active as its frame is drawn; another form as the
// active window says, the main form whenever the program has one.
TEST_F(FrameworkPainters, AFormIsActiveAsItsSkinnedFrameOrTheActiveWindowSays) {
  TForm First(nullptr);
  TForm Second(nullptr);
  First.Show();
  Second.Show();
  SetActiveWindow(First.Handle());
  EXPECT_TRUE(IsFormActive(First));
  EXPECT_FALSE(IsFormActive(Second));
  Application->SetMainForm(&Second);
  EXPECT_TRUE(IsFormActive(Second));
  Application->SetMainForm(nullptr);

  TSkinningEngine Skinning(skinfiles::LightSkin());
  Skinning.Engine->SkinWindow(First.Handle(), false);
  SendMessageW(First.Handle(), WM_NCACTIVATE, FALSE, 0);
  EXPECT_FALSE(IsFormActive(First)) << "drawn inactive";
  SendMessageW(First.Handle(), WM_NCACTIVATE, TRUE, 0);
  EXPECT_TRUE(IsFormActive(First));
  Skinning.Engine->UnskinWindow(First.Handle());
}

}  // namespace

namespace {

// Adds a name to the border exclusions for the span of a scope.
class TBorderExclusion {
 public:
  explicit TBorderExclusion(const std::string& ClassName) : FIndex(BorderExcludedClassNames().Add(ClassName)) {}
  ~TBorderExclusion() { BorderExcludedClassNames().Delete(FIndex); }
  TBorderExclusion(const TBorderExclusion&) = delete;
  TBorderExclusion& operator=(const TBorderExclusion&) = delete;

 private:
  int FIndex;
};

TEST_F(FrameworkPainters, AControlWhoseClassIsAmongTheBorderExclusionsKeepsItsOwnBorder) {
  EXPECT_GE(BorderExcludedClassNames().IndexOf("TIDEWizard"), 0);
  // Named in any letter case.
  TBorderExclusion Memos("tmemo");
  TControlScene Scene(skinfiles::LightSkin());
  auto& Edit = Scene.Add<TEdit>(10, 10, 150, 24);
  auto& Memo = Scene.Add<TMemo>(10, 50, 150, 60);
  Scene.SkinForm();
  const TColor Border = Scene.SkinInteger("ControlBorderColor");
  for (TEdit* Control : {static_cast<TEdit*>(&Edit), static_cast<TEdit*>(&Memo)}) {
    Control->Perform(SKM_REPAINT);
    RedrawWindow(Control->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  }
  EXPECT_EQ(skinnedcontrols::ControlPixel(Edit, 0, 0, true), Border);
  EXPECT_NE(skinnedcontrols::ControlPixel(Memo, 0, 0, true), Border);
}

}  // namespace

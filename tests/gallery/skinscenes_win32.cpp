// The form of every standard control skinned by the engine with each of the
// skins the tests draw: the title bar's ends and stretched middle, the
// buttons, the caption, the borders and the controls' painters show the
// distinct colours of each bitmap's cells.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <initializer_list>
#include <string>

#include "aboutform.h"
#include "application.h"
#include "grids.h"
#include "imglist.h"
#include "memorystream.h"
#include "menus.h"
#include "resourcepictures.h"
#include "scenes.h"
#include "skin/generatedskins_win32.h"
#include "stdctrls.h"
#include "timer.h"
#include "zizizarengine.h"
#include "zizizarmenubar.h"
#include "zizizarwindowvcl.h"

namespace {

// The skin kept with a form: read from memory.
void ReadSkin(TzizIzarEngine& Engine, const skinfiles::TGeneratedSkin& Skin) {
  const skinfiles::TBytes Container = Skin.Container();
  TMemoryStream Kept;
  Kept.WriteBuffer(Container.data(), static_cast<std::int32_t>(Container.size()));
  Kept.SetPosition(0);
  Engine.ReadSkinData(Kept);
}

// An engine on Form, with Skin, active.
TzizIzarEngine& GiveSkin(TCustomForm& Form, const skinfiles::TGeneratedSkin& Skin) {
  // The engine skins its form when the form finishes loading, as when it
  // was placed on the form with the form's other components.
  Form.BeginLoading();
  auto* Engine = new TzizIzarEngine(&Form);
  ReadSkin(*Engine, Skin);
  Engine->SetActive(true);
  Form.EndLoading();
  return *Engine;
}

TCustomForm* BuildSkinScene(TComponent* Owner, const wchar_t* Caption, const skinfiles::TGeneratedSkin& Skin) {
  TCustomForm* Form = BuildControlsScene(Owner);
  Form->SetCaption(Caption);
  GiveSkin(*Form, Skin);
  return Form;
}

// A main menu of top items with these captions on Form.
void GiveMenu(TForm& Form, std::initializer_list<const wchar_t*> Captions) {
  auto* Menu = new TMainMenu(&Form);
  for (const wchar_t* Caption : Captions) {
    auto* Item = new TMenuItem(&Form);
    Item->SetCaption(Caption);
    Menu->Items().Add(Item);
  }
  Form.SetMenu(Menu);
}

TForm* AddMDIChild(TComponent* Owner, const wchar_t* Caption, std::initializer_list<const wchar_t*> Menu,
                   std::int32_t Offset) {
  auto* Child = new TForm(Owner);
  Child->SetFormStyle(fsMDIChild);
  Child->SetCaption(Caption);
  GiveMenu(*Child, Menu);
  Child->SetBounds(Offset, Offset, 320, 200);
  Child->Show();
  return Child;
}

struct TSceneMenuItem {
  const wchar_t* Caption;
  int ImageIndex;
  TShortCut ShortCut;
  bool Checked, Enabled, Default;
};

// A pop-up menu of the light skin opened over its form once the form shows,
// its second item selected: pictures from the program's tool bar, the
// default item in bold, check marks with and without pictures, disabled
// items and lines, laid out in Mode's reading order.
TCustomForm* BuildPopupMenuSkinScene(TComponent* Owner, const wchar_t* Caption, TBiDiMode Mode) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(Caption);
  Form->SetBounds(40, 30, 440, 360);
  TzizIzarEngine& Engine = GiveSkin(*Form, skinfiles::LightSkin());
  auto* Pictures = new TImageList(Form);
  TBitmap Strip;
  LoadResourcePicture(Strip, L"TOOLBAR");
  Pictures->AddMasked(Strip, Strip.Canvas().Pixels(0, Strip.Height() - 1));
  auto* Menu = new TPopupMenu(Form);
  Menu->SetImages(Pictures);
  Menu->SetBiDiMode(Mode);
  Menu->SetPopupComponent(Form);
  const TShiftState Ctrl = ShiftBit(ssCtrl);
  const TSceneMenuItem Items[] = {
      {L"&Add Photos...", 0, ShortCut('O', Ctrl), false, true, true},
      {L"&Remove Photos", 1, ShortCut(VK_DELETE, 0), false, true, false},
      {L"-", -1, 0, false, true, false},
      {L"Select &All", 2, ShortCut('A', Ctrl), false, true, false},
      {L"&Deselect", 3, 0, false, false, false},
      {L"-", -1, 0, false, true, false},
      {L"Show &Safety Area", -1, 0, true, true, false},
      {L"Stamp &Date", 7, ShortCut('D', Ctrl), true, true, false},
      {L"Keep &EXIF", -1, 0, true, false, false},
      {L"-", -1, 0, false, true, false},
      {L"&Help", 5, ShortCut(VK_F1, 0), false, true, false},
  };
  for (const TSceneMenuItem& Shown : Items) {
    auto* Item = new TMenuItem(Form);
    Item->SetCaption(Shown.Caption);
    Item->SetImageIndex(Shown.ImageIndex);
    Item->SetShortCut(Shown.ShortCut);
    Item->SetChecked(Shown.Checked);
    Item->SetEnabled(Shown.Enabled);
    Item->SetDefault(Shown.Default);
    Menu->Items().Add(Item);
  }
  Engine.SkinMenu(*Menu);
  // Opened from the message loop, once the form is on the screen; the menu
  // takes the two presses of the down key queued before it as its own.
  auto* Opener = new TTimer(Form);
  Opener->SetInterval(300);
  Opener->SetOnTimer([Form, Menu, Opener](TObject*) {
    Opener->SetEnabled(false);
    RECT Bounds;
    GetWindowRect(Form->Handle(), &Bounds);
    for (int Press = 0; Press < 2; ++Press) PostMessageW(Form->Handle(), WM_KEYDOWN, VK_DOWN, 0);
    Menu->Popup(Bounds.left + 60, Bounds.top + 50);
  });
  return Form;
}

// A sheet of figures: column letters along the fixed row, row numbers down
// the fixed column, a figure in each other cell.
TDrawGrid* AddSheet(TComponent* Owner, TWinControl* Parent, const TRect& Bounds, std::int32_t Cols, std::int32_t Rows) {
  auto* Grid = new TDrawGrid(Owner);
  Grid->SetParent(Parent);
  Grid->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
  Grid->SetColCount(Cols);
  Grid->SetRowCount(Rows);
  Grid->SetDefaultColWidth(56);
  Grid->SetDefaultRowHeight(20);
  Grid->OnDrawCell = [](TObject* Sender, std::int32_t ACol, std::int32_t ARow, const TRect& Rect,
                        TGridDrawState State) {
    std::wstring Text;
    if (ARow == 0 && ACol > 0) {
      Text = std::wstring(1, static_cast<wchar_t>(L'A' + ACol - 1));
    } else if (ACol == 0 && ARow > 0) {
      Text = std::to_wstring(ARow);
    } else if (ACol > 0) {
      Text = std::to_wstring(ARow * 37 % 100) + L"." + std::to_wstring(ACol * 3 % 10);
    }
    TCanvas& Canvas = static_cast<TDrawGrid*>(Sender)->Canvas();
    Canvas.Brush().SetStyle(bsClear);
    const UINT Place = (State & GridDrawBit(gdFixed)) != 0 ? DT_CENTER : DT_RIGHT;
    Canvas.TextRect({Rect.Left + 3, Rect.Top, Rect.Right - 3, Rect.Bottom}, Text, Place | DT_VCENTER | DT_SINGLELINE);
  };
  return Grid;
}

}  // namespace

TCustomForm* BuildLightSkinScene(TComponent* Owner) {
  return BuildSkinScene(Owner, L"Light skin", skinfiles::LightSkin());
}

TCustomForm* BuildDarkSkinScene(TComponent* Owner) {
  return BuildSkinScene(Owner, L"Dark skin", skinfiles::DarkSkin());
}

TCustomForm* BuildBorderedSkinScene(TComponent* Owner) {
  return BuildSkinScene(Owner, L"Bordered skin with round corners", skinfiles::BorderedSkin());
}

TCustomForm* BuildColoursOnlySkinScene(TComponent* Owner) {
  return BuildSkinScene(Owner, L"Colours-only skin", skinfiles::ColoursOnlySkin());
}

TCustomForm* BuildMenuSkinScene(TComponent* Owner) {
  TCustomForm* Form = BuildSkinScene(Owner, L"Skinned menu bar", skinfiles::LightSkin());
  // The second item under the mouse, as the bar shows it.
  for (int I = 0; I < Form->ComponentCount(); ++I) {
    if (auto* Engine = dynamic_cast<TzizIzarEngine*>(Form->Components(I))) {
      auto* Skinned = static_cast<TzizIzarWindowVCL*>(Engine->FindSkinnedWindow(Form->Handle()));
      SendMessageW(Skinned->MenuBar().Handle(), TB_SETHOTITEM, 1, 0);
    }
  }
  return Form;
}

TCustomForm* BuildSkinnedAboutScene(TComponent* Owner) {
  // The program's about box carries its engine switched off; here it is
  // switched on with the light skin.
  auto* About = new TAboutForm(Owner);
  ReadSkin(*About->zizIzarEngine1, skinfiles::LightSkin());
  About->zizIzarEngine1->SetActive(true);
  return About;
}

TCustomForm* BuildMDISkinScene(TComponent* Owner) {
  auto* Frame = new TForm(Owner);
  // The children tell the main form about their menus and their size.
  Application->SetMainForm(Frame);
  Frame->SetFormStyle(fsMDIForm);
  Frame->SetCaption(L"Skinned MDI frame");
  Frame->SetBounds(40, 30, 640, 440);
  GiveMenu(*Frame, {L"&File", L"&Window", L"&Help"});
  TzizIzarEngine& Engine = GiveSkin(*Frame, skinfiles::LightSkin());
  TForm* Restored = AddMDIChild(Owner, L"Restored child", {L"&Edit", L"&Image"}, 10);
  TForm* Maximized = AddMDIChild(Owner, L"Maximized child", {L"&Stamp", L"&View", L"&Colours"}, 40);
  // Skinned now rather than when the frame shows, so that the maximized
  // child tells the skinned frame.
  for (TForm* Child : {Restored, Maximized}) Engine.SkinWindow(Child->Handle(), false);
  // Through the client: the form keeps a state asked for while its frame is
  // hidden until it shows itself again.
  SendMessageW(Frame->ClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(Maximized->Handle()), 0);
  return Frame;
}

TCustomForm* BuildPopupMenuSkinScene(TComponent* Owner) {
  return BuildPopupMenuSkinScene(Owner, L"Skinned pop-up menu", bdLeftToRight);
}

TCustomForm* BuildRightToLeftPopupMenuSkinScene(TComponent* Owner) {
  return BuildPopupMenuSkinScene(Owner, L"Skinned right-to-left pop-up menu", bdRightToLeft);
}

TCustomForm* BuildGridSkinScene(TComponent* Owner) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"Skinned grid and frame");
  Form->SetBounds(40, 30, 620, 420);
  TDrawGrid* Sheet = AddSheet(Form, Form, {10, 10, 330, 370}, 12, 60);
  Sheet->SetCol(3);
  Sheet->SetRow(4);
  Sheet->SetTopRow(2);

  auto* Frame = new TFrame(Form);
  Frame->SetParent(Form);
  Frame->SetBounds(340, 10, 260, 360);
  auto* Button = new TButton(Frame);
  Button->SetParent(Frame);
  Button->SetBounds(10, 10, 100, 25);
  Button->SetCaption(L"Frame's button");
  auto* Check = new TCheckBox(Frame);
  Check->SetParent(Frame);
  Check->SetBounds(120, 14, 130, 17);
  Check->SetCaption(L"Frame's check box");
  Check->SetChecked(true);
  auto* Edit = new TEdit(Frame);
  Edit->SetParent(Frame);
  Edit->SetBounds(10, 45, 240, 24);
  Edit->SetText(L"Frame's edit box");
  // Everything fits: no scroll bars.
  AddSheet(Frame, Frame, {10, 80, 250, 190}, 4, 5);
  // A borderless one that scrolls across only.
  TDrawGrid* Wide = AddSheet(Frame, Frame, {10, 200, 250, 350}, 9, 6);
  Wide->SetBorderStyle(bsNone);
  Wide->SetFixedCols(0);
  GiveSkin(*Form, skinfiles::LightSkin());
  return Form;
}

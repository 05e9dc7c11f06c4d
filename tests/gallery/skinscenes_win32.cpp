// The form of every standard control skinned by the engine with each of the
// skins the tests draw: the title bar's ends and stretched middle, the
// buttons, the caption, the borders and the controls' painters show the
// distinct colours of each bitmap's cells.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <initializer_list>

#include "aboutform.h"
#include "application.h"
#include "memorystream.h"
#include "menus.h"
#include "scenes.h"
#include "skin/generatedskins_win32.h"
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

// The form of every standard control skinned by the engine with each of the
// skins the tests draw: the title bar's ends and stretched middle, the
// buttons, the caption, the borders and the controls' painters show the
// distinct colours of each bitmap's cells.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "aboutform.h"
#include "memorystream.h"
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

TCustomForm* BuildSkinScene(TComponent* Owner, const wchar_t* Caption, const skinfiles::TGeneratedSkin& Skin) {
  TCustomForm* Form = BuildControlsScene(Owner);
  Form->SetCaption(Caption);
  // The engine skins its form when the form finishes loading, as when it
  // was placed on the form with the form's other components.
  Form->BeginLoading();
  auto* Engine = new TzizIzarEngine(Form);
  ReadSkin(*Engine, Skin);
  Engine->SetActive(true);
  Form->EndLoading();
  return Form;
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

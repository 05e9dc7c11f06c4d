// A form skinned by the engine with each of the skins the tests draw: the
// title bar's ends and stretched middle, the buttons, the caption and the
// borders show the distinct colours of each bitmap's cells. The controls
// keep their own looks: no painter of controls is registered.
#include "memorystream.h"
#include "scenes.h"
#include "skin/generatedskins_win32.h"
#include "stdctrls.h"
#include "zizizarengine.h"

namespace {

TCustomForm* BuildSkinScene(TComponent* Owner, const wchar_t* Caption, const skinfiles::TGeneratedSkin& Skin) {
  auto* Form = new TForm(Owner);
  Form->BeginLoading();
  Form->SetCaption(Caption);
  Form->SetBounds(60, 50, 420, 260);
  auto* Label = new TLabel(Form);
  Label->SetParent(Form);
  Label->SetBounds(16, 16, 300, 17);
  Label->SetCaption(L"A form skinned by the engine");
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Form);
  Edit->SetBounds(16, 44, 220, 23);
  Edit->SetText(L"An edit box");
  auto* Button = new TButton(Form);
  Button->SetParent(Form);
  Button->SetBounds(16, 80, 100, 27);
  Button->SetCaption(L"&Button");
  auto* Engine = new TzizIzarEngine(Form);
  // The skin kept with the form: read from memory.
  const skinfiles::TBytes Container = Skin.Container();
  TMemoryStream Kept;
  Kept.WriteBuffer(Container.data(), static_cast<std::int32_t>(Container.size()));
  Kept.SetPosition(0);
  Engine->ReadSkinData(Kept);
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

// A form skinned by the engine with each of the skins the tests draw: the
// title bar's ends and stretched middle, the buttons, the caption, the
// borders and the controls' painted parts show the distinct colours of each
// bitmap's cells.
#include "buttons.h"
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
  auto* Glyphed = new TBitBtn(Form);
  Glyphed->SetParent(Form);
  Glyphed->SetBounds(124, 80, 112, 27);
  Glyphed->SetCaption(L"Glyph");
  TBitmap& Glyph = Glyphed->Glyph();
  Glyph.SetPixelFormat(pf24bit);
  Glyph.SetSize(12, 12);
  Glyph.Canvas().Brush().SetColor(clFuchsia);
  Glyph.Canvas().FillRect({0, 0, 12, 12});
  Glyph.Canvas().Brush().SetColor(clNavy);
  Glyph.Canvas().Ellipse(1, 1, 11, 11);
  auto* Speed = new TSpeedButton(Form);
  Speed->SetParent(Form);
  Speed->SetBounds(244, 80, 60, 27);
  Speed->SetCaption(L"Speed");
  auto* Check = new TCheckBox(Form);
  Check->SetParent(Form);
  Check->SetBounds(16, 118, 110, 17);
  Check->SetCaption(L"Check box");
  Check->SetChecked(true);
  auto* Radio = new TRadioButton(Form);
  Radio->SetParent(Form);
  Radio->SetBounds(16, 142, 110, 17);
  Radio->SetCaption(L"Radio button");
  auto* Combo = new TComboBox(Form);
  Combo->SetParent(Form);
  Combo->SetBounds(16, 168, 150, 23);
  Combo->SetStyle(csDropDownList);
  Combo->Items().Add(L"A combo box");
  Combo->SetItemIndex(0);
  auto* Group = new TGroupBox(Form);
  Group->SetParent(Form);
  Group->SetBounds(250, 116, 150, 80);
  Group->SetCaption(L"Group box");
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

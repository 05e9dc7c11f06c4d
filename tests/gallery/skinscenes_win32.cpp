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

// A control of the form with its bounds and caption.
template <typename TControlClass>
TControlClass* Placed(TForm* Form, TRect Bounds, const wchar_t* Caption) {
  auto* Control = new TControlClass(Form);
  Control->SetParent(Form);
  Control->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
  Control->SetCaption(Caption);
  return Control;
}

TCustomForm* BuildSkinScene(TComponent* Owner, const wchar_t* Caption, const skinfiles::TGeneratedSkin& Skin) {
  auto* Form = new TForm(Owner);
  Form->BeginLoading();
  Form->SetCaption(Caption);
  Form->SetBounds(60, 50, 420, 260);
  Placed<TLabel>(Form, {16, 16, 316, 33}, L"A form skinned by the engine");
  Placed<TEdit>(Form, {16, 44, 236, 67}, L"An edit box");
  Placed<TButton>(Form, {16, 80, 116, 107}, L"&Button");
  TBitmap& Glyph = Placed<TBitBtn>(Form, {124, 80, 236, 107}, L"Glyph")->Glyph();
  Glyph.SetPixelFormat(pf24bit);
  Glyph.SetSize(12, 12);
  Glyph.Canvas().Brush().SetColor(clFuchsia);
  Glyph.Canvas().FillRect({0, 0, 12, 12});
  Glyph.Canvas().Brush().SetColor(clNavy);
  Glyph.Canvas().Ellipse(1, 1, 11, 11);
  Placed<TSpeedButton>(Form, {244, 80, 304, 107}, L"Speed");
  Placed<TCheckBox>(Form, {16, 118, 126, 135}, L"Check box")->SetChecked(true);
  Placed<TRadioButton>(Form, {16, 142, 126, 159}, L"Radio button");
  auto* Combo = Placed<TComboBox>(Form, {16, 168, 166, 191}, L"");
  Combo->SetStyle(csDropDownList);
  Combo->Items().Add(L"A combo box");
  Combo->SetItemIndex(0);
  Placed<TGroupBox>(Form, {250, 116, 400, 196}, L"Group box");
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

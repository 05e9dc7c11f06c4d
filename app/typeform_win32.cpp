/*
 * Builds the date and time type dialog in code and ties its radio buttons to DateType and
 * TimeType. Each showing checks the buttons that match the two values; Ok writes the checked
 * choice back, while Cancel has no click handler here and leaves both values alone.
 */
#include "formbuilding.h"
#include "stampdate.h"
#include "stdctrls.h"
#include "typeform.h"
#include "zizizarengine.h"

TForm31::TForm31(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetUpDialogForm(*this, L"Date/Time Type", 318, 253);
  RadioGroup1 = PlaceCaptioned<TGroupBox>(*this, this, L" Date Type ", 16, 8, 281, 89);
  RadioButton1 = PlaceCaptioned<TRadioButton>(*this, this, L"2008:03:15", 48, 40, 97, 17);
  RadioButton1->SetChecked(true);
  RadioButton2 = PlaceCaptioned<TRadioButton>(*this, this, L"03/15/2008", 48, 64, 97, 17);
  RadioButton3 = PlaceCaptioned<TRadioButton>(*this, this, L"15-Mar-2008", 160, 40, 113, 17);
  RadioButton4 = PlaceCaptioned<TRadioButton>(*this, this, L"March 15, 2008", 160, 64, 113, 17);
  GroupBox1 = PlaceCaptioned<TGroupBox>(*this, this, L" Time Type ", 16, 104, 281, 73);
  // Both time buttons have GroupBox1 as parent, so they form a radio group of their own and
  // checking one does not clear the date choice.
  RadioButton7 = PlaceCaptioned<TRadioButton>(*this, GroupBox1, L"15:30:55", 32, 32, 97, 17);
  RadioButton7->SetChecked(true);
  RadioButton5 = PlaceCaptioned<TRadioButton>(*this, GroupBox1, L"3:30:55 pm", 152, 32, 97, 17);
  Button1 = PlaceCaptioned<TButton>(*this, this, L"&Ok", 128, 208, 73, 25);
  Button1->SetModalResult(mrOk);
  Button1->SetDefault(true);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = PlaceCaptioned<TButton>(*this, this, L"&Cancel", 216, 208, 73, 25);
  Button2->SetModalResult(mrCancel);
  Button2->SetCancel(true);
  zizIzarEngine1 = new TzizIzarEngine(this);
  zizIzarEngine1->SetActive(false);
  OnShow = [this](TObject*) { FormShow(); };
  EndLoading();
}

void TForm31::FormShow() {
  TRadioButton* const DateButtons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  // In order of time type, not of button number: RadioButton7 is type 1, RadioButton5 type 2.
  // Button1Click relies on the same pairing.
  TRadioButton* const TimeButtons[] = {RadioButton7, RadioButton5};
  // Types count from 1 and the array from 0: DateType 3 checks DateButtons[2], "15-Mar-2008". A
  // value out of range leaves the buttons as they were.
  if (DateType >= 1 && DateType <= 4) DateButtons[DateType - 1]->SetChecked(true);
  if (TimeType >= 1 && TimeType <= 2) TimeButtons[TimeType - 1]->SetChecked(true);
}

void TForm31::Button1Click() {
  TRadioButton* const DateButtons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  for (std::int32_t Type = 1; Type <= 4; ++Type) {
    if (DateButtons[Type - 1]->Checked()) DateType = Type;
  }
  if (RadioButton7->Checked()) TimeType = 1;
  if (RadioButton5->Checked()) TimeType = 2;
}

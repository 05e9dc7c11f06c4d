// The date and time type dialog: which of the four date types and two time
// types the stamp text is written in.
#pragma once

#include "forms.h"

class TButton;
class TGroupBox;
class TRadioButton;
class TzizIzarEngine;

class TForm31 : public TForm {
 public:
  explicit TForm31(TComponent* AOwner);

  // An empty frame around the four date buttons, which belong to the form
  // itself so that they form one group.
  TGroupBox* RadioGroup1;
  // Date types 1 to 4.
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton2;
  TRadioButton* RadioButton3;
  TRadioButton* RadioButton4;
  TGroupBox* GroupBox1;
  // Time types 1 and 2.
  TRadioButton* RadioButton7;
  TRadioButton* RadioButton5;
  TButton* Button1;
  TButton* Button2;
  TzizIzarEngine* zizIzarEngine1;

 private:
  // Checks the buttons of the current types.
  void FormShow();
  // Stores the checked types.
  void Button1Click();
};

// A fixed page of pictures and text that explains the safety area: a print
// kiosk crops the edges of a picture, so the stamp should stay inside.
#pragma once

#include "forms.h"

class TBitBtn;
class TImage;
class TLabel;
class TStaticText;
class TzizIzarEngine;

class ToutputForm : public TForm {
 public:
  explicit ToutputForm(TComponent* AOwner);

  TImage* Image1;
  TImage* Image2;
  TImage* Image3;
  TImage* Image4;
  TStaticText* StaticText1;
  TStaticText* StaticText3;
  TLabel* Label1;
  TBitBtn* BitBtn1;
  TzizIzarEngine* zizIzarEngine1;
};

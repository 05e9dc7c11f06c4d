// The about box: the program's name, version and notice.
#pragma once

#include "forms.h"

class TButton;
class TImage;
class TLabel;
class TzizIzarEngine;

class TAboutForm : public TForm {
 public:
  explicit TAboutForm(TComponent* AOwner);

  TImage* ProgramIcon;
  TLabel* ProductName;
  TLabel* Version;
  TLabel* Notice;
  TButton* OKButton;
  TzizIzarEngine* zizIzarEngine1;
};

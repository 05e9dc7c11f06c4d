/*
 * Builds a fixed dialog in code: PlacePicture puts an image on the form and fills it from a named
 * resource, and the constructor lays out pictures, texts and button between BeginLoading and
 * EndLoading. A control added later belongs between those two calls as well.
 */
#include "buttons.h"
#include "extctrls.h"
#include "formbuilding.h"
#include "resourcepictures.h"
#include "safetyareaform.h"
#include "stdctrls.h"
#include "zizizarengine.h"

namespace {

TImage* PlacePicture(ToutputForm& Form, const wchar_t* Name, std::int32_t Left, std::int32_t Top, std::int32_t Width,
                     std::int32_t Height) {
  auto* Image = Place<TImage>(Form, &Form, Left, Top, Width, Height);
  LoadResourcePicture(Image->Picture(), Name);
  return Image;
}

}  // namespace

ToutputForm::ToutputForm(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetUpDialogForm(*this, L"Safety Area when you will use Kodak Picture Maker to export your pictures", 554, 412);
  Image1 = PlacePicture(*this, L"SAFETY_PORTRAIT", 16, 8, 201, 329);
  Image2 = PlacePicture(*this, L"SAFETY_LANDSCAPE", 232, 8, 305, 201);
  Image3 = PlacePicture(*this, L"SAFETY_KIOSK", 18, 344, 193, 57);
  Image4 = PlacePicture(*this, L"SAFETY_CHECKBOX", 400, 280, 89, 33);
  // The texts pass 0 for width and height, where the pictures and the button give their sizes.
  StaticText1 = PlaceCaptioned<TStaticText>(
      *this, this, L"If you want to use Kodak Picture Maker to export your pictures,", 232, 240, 0, 0);
  StaticText3 = PlaceCaptioned<TStaticText>(
      *this, this, L"There are some areas can not be displayed on the output pictures.", 232, 256, 0, 0);
  Label1 = PlaceCaptioned<TLabel>(*this, this, L"Please check 'Safety Area'.", 232, 272, 0, 0);
  BitBtn1 = PlaceCaptioned<TBitBtn>(*this, this, L"&Ok", 392, 344, 129, 33);
  LoadResourcePicture(BitBtn1->Glyph(), L"OKCHECK");
  BitBtn1->SetModalResult(mrOk);
  BitBtn1->SetDefault(true);
  // Created with the form as its owner, and switched off before loading ends.
  zizIzarEngine1 = new TzizIzarEngine(this);
  zizIzarEngine1->SetActive(false);
  EndLoading();
}

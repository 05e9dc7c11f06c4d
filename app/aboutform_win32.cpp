/*
 * Builds the about dialog entirely in code: the constructor creates and places each control, and a
 * helper paints the program's icon into the image's bitmap. The image must exist before the helper
 * runs, as it draws straight into that control's picture.
 */
#include <windows.h>

#include "aboutform.h"
#include "extctrls.h"
#include "formbuilding.h"
#include "stdctrls.h"
#include "zizizarengine.h"

namespace {

constexpr std::int32_t IconSize = 32;

// The program's icon on the dialog's face colour.
void DrawProgramIcon(TBitmap& Picture) {
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(IconSize, IconSize);
  // The face colour goes down first because the icon's transparent pixels leave what is beneath
  // them showing.
  Picture.Canvas().Brush().SetColor(clBtnFace);
  Picture.Canvas().FillRect(TRect{0, 0, IconSize, IconSize});
  const auto Icon =
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, IconSize, IconSize, 0));
  // Without the icon resource the picture stays a plain square and the dialog still opens.
  if (Icon == nullptr) return;
  DrawIconEx(Picture.Canvas().Handle(), 0, 0, Icon, IconSize, IconSize, 0, nullptr, DI_NORMAL);
  // Loaded without LR_SHARED, the icon belongs to this function, which must destroy it.
  DestroyIcon(Icon);
}

}  // namespace

TAboutForm::TAboutForm(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetUpDialogForm(*this, L"About Stampora", 329, 197);
  ProgramIcon = Place<TImage>(*this, this, 16, 16, IconSize, IconSize);
  DrawProgramIcon(ProgramIcon->Picture());
  ProductName = PlaceCaptioned<TLabel>(*this, this, L"Stampora", 64, 16, 0, 0);
  ProductName->SetParentFont(false);
  ProductName->Font().SetName(L"MS Sans Serif");
  // Negative asks for a character height of 19 pixels, without the internal leading.
  ProductName->Font().SetHeight(-19);
  ProductName->Font().SetStyle(FontStyleBit(fsBold));
  Version = PlaceCaptioned<TLabel>(*this, this, L"Version 1.0", 64, 42, 0, 0);
  Notice = PlaceCaptioned<TLabel>(*this, this,
                                  L"Stamps the date a photo was taken, or a text of your own, onto copies of your "
                                  L"photos. Your photos themselves are never changed.\r\n\r\nThis program is "
                                  L"provided as it is, without warranty of any kind.",
                                  64, 66, 249, 84);
  // A fixed width gives the wrapping its edge: 64 + 249 = 313, where the button ends too (240 +
  // 73).
  Notice->SetAutoSize(false);
  Notice->SetWordWrap(true);
  OKButton = PlaceCaptioned<TButton>(*this, this, L"OK", 240, 160, 73, 25);
  OKButton->SetModalResult(mrOk);
  OKButton->SetDefault(true);
  OKButton->SetCancel(true);
  zizIzarEngine1 = new TzizIzarEngine(this);
  zizIzarEngine1->SetActive(false);
  EndLoading();
}

// The image open dialog's panels with their standard controls: the picture
// panel's zoom choice, buttons and labels, and the information panel's
// labels and preview switch; the file information texts they show.
#include <algorithm>
#include <cwctype>

#include "buttons.h"
#include "extctrls.h"
#include "ieopensavedlg.h"
#include "iewords.h"
#include "ioparams.h"
#include "stdctrls.h"

namespace {

// A panel whose window is a child of a window that is not one of ours: the
// dialog's template window, given before the window is made.
class TIEHostedPanel : public TPanel {
 public:
  explicit TIEHostedPanel(TComponent* AOwner) : TPanel(AOwner) {}
  // Call this before the panel's window exists. CreateParams reads the value only while the window
  // is being made, so a later change would not move a window already created.
  void SetHostWindow(HWND Value) { FHost = Value; }

 protected:
  // The base class fills in Params first. The parent it chose is then replaced, so the window
  // becomes a child of the host rather than of a control of this library.
  void CreateParams(TCreateParams& Params) override {
    TPanel::CreateParams(Params);
    Params.WndParent = FHost;
  }

 private:
  HWND FHost = nullptr;
};

// Copies a bitmap resource of the program into the button's glyph. When the resource cannot be
// loaded, the glyph stays as it was and the button remains usable.
void LoadGlyph(TSpeedButton& Button, const wchar_t* Resource) {
  const auto Picture =
      static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Resource, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (Picture == nullptr) return;
  BITMAP Info{};
  GetObjectW(Picture, sizeof Info, &Info);
  TBitmap& Glyph = Button.Glyph();
  // The glyph needs its size before the copy, otherwise its canvas has no pixels to receive the
  // picture.
  Glyph.SetSize(Info.bmWidth, Info.bmHeight);
  const HDC Source = CreateCompatibleDC(nullptr);
  const HGDIOBJ Old = SelectObject(Source, Picture);
  BitBlt(Glyph.Canvas().Handle(), 0, 0, Info.bmWidth, Info.bmHeight, Source, 0, 0, SRCCOPY);
  // The order matters: a bitmap cannot be deleted while it is selected into a device context, so
  // the old object goes back first, then the context and the loaded bitmap are released.
  SelectObject(Source, Old);
  DeleteDC(Source);
  DeleteObject(Picture);
}

// Owner governs the label's lifetime and Parent where it is shown. The width of 157 is only a
// starting value, since automatic sizing is switched on afterwards.
TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, std::int32_t Top) {
  auto* Label = new TLabel(Owner);
  Label->SetParent(Parent);
  Label->SetBounds(IEOpenDialogPanelMargin, Top, 157, IEOpenDialogLabelHeight);
  Label->SetAutoSize(true);
  return Label;
}

std::wstring Words(std::uint8_t Index, TMsgLanguage Language) { return GetIEMessage(Index, Language); }

}  // namespace

std::wstring IEPixelSizeText(std::int32_t Width, std::int32_t Height, std::int32_t FrameCount, TMsgLanguage Language) {
  std::wstring Text;
  if (Width > 0 && Height > 0) {
    Text = std::to_wstring(Width) + L" x " + std::to_wstring(Height) + L" " + Words(139, Language);
  }
  // A single frame, or a count of 0, is not mentioned.
  if (FrameCount > 1) Text += L"   " + std::to_wstring(FrameCount) + L" " + Words(140, Language);
  // With no size but 3 frames the text starts with the three separating spaces, which are trimmed
  // here. With neither part the text is empty and npos must not reach substr.
  const std::size_t First = Text.find_first_not_of(L' ');
  if (First == std::wstring::npos) return std::wstring();
  return Text.substr(First, Text.find_last_not_of(L' ') - First + 1);
}

std::wstring IEColorCountText(std::int32_t SamplesPerPixel, std::int32_t BitsPerSample, TMsgLanguage Language) {
  // The bits of a whole pixel: 3 samples of 8 bits give 24, shown as 16777216 colours, and 3 of 16
  // give 48, shown as 2^48. Four samples of 8 bits still show 32 in the brackets.
  const std::int32_t Bits = SamplesPerPixel * BitsPerSample;
  std::wstring Count;
  if (SamplesPerPixel == 4 && BitsPerSample == 8) {
    // The fourth sample is alpha: the colours are those of 24 bits.
    Count = L"16777216";
  } else if (Bits >= 32 || Bits < 0) {
    Count = L"2^" + std::to_wstring(Bits);
  } else {
    // Bits is between 0 and 31 here, so the shift is defined, and the 64-bit one keeps the result
    // positive.
    Count = std::to_wstring(std::uint64_t{1} << Bits);
  }
  return Count + L" " + Words(58, Language) + L" (" + std::to_wstring(Bits) + L" " + Words(141, Language) + L")";
}

std::wstring IEByteSizeText(std::uint64_t Bytes, TMsgLanguage Language) {
  // Whole kilobytes, rounded down: 2047 bytes show as 1, and 1023 are still shown in bytes.
  if (Bytes >= 1024) return std::to_wstring(Bytes / 1024) + L" " + Words(144, Language);
  return std::to_wstring(Bytes) + L" " + Words(142, Language);
}

std::uint64_t IEDecodedMemorySize(std::int32_t Width, std::int32_t Height, std::int32_t SamplesPerPixel,
                                  std::int32_t BitsPerSample) {
  if (Width <= 0 || Height <= 0) return 0;
  const std::uint64_t Depth = SamplesPerPixel == 1 && BitsPerSample == 1 ? 1 : 24;
  // Widened to 64 bits before multiplying, so large widths do not overflow. A width of 10 at 24
  // bits is 240 bits, rounded up to 8 groups of 32, or 32 bytes; at 1 bit it takes 4 bytes.
  const std::uint64_t RowBytes = (static_cast<std::uint64_t>(Width) * Depth + 31) / 32 * 4;
  return static_cast<std::uint64_t>(Height) * RowBytes;
}

// Builds both panels and their controls, owned by the dialog, before any host window is known. The
// panels' bounds and the label positions in the picture panel are provisional; PlacePanels sets
// the final ones.
void TOpenImagingDialog::CreatePanelControls() {
  auto* Info = new TIEHostedPanel(this);
  InfoPanel = Info;
  InfoPanel->SetBounds(204, 5, 169, 200);
  InfoPanel->SetBevelOuter(bvNone);
  InfoPanel->SetBorderWidth(IEOpenDialogPanelMargin);
  InfoLabel1 = MakeLabel(this, InfoPanel, 6);
  InfoLabel2 = MakeLabel(this, InfoPanel, 29);
  AdvancedButton = new TButton(this);
  AdvancedButton->SetParent(InfoPanel);
  AdvancedButton->SetBounds(ShowPlacesBar ? 474 : 333, 0, 75, 23);
  AdvancedButton->SetVisible(false);
  PreviewCheck = new TCheckBox(this);
  PreviewCheck->SetParent(InfoPanel);
  PreviewCheck->SetBounds(195, 24, 130, 23);
  PreviewCheck->SetChecked(true);
  PreviewCheck->SetVisible(false);
  // Attached after the initial check is set, so that setting it cannot start PreviewCheckClick.
  PreviewCheck->OnClick = [this](TObject* Sender) { PreviewCheckClick(Sender); };

  auto* Picture = new TIEHostedPanel(this);
  PicturePanel = Picture;
  PicturePanel->SetBounds(204, 5, 169, 200);
  PicturePanel->SetBevelOuter(bvNone);
  PicturePanel->SetBorderWidth(IEOpenDialogPanelMargin);
  PicLabel1 = MakeLabel(this, PicturePanel, 260);
  PicLabel2 = MakeLabel(this, PicturePanel, 283);
  PicLabel3 = MakeLabel(this, PicturePanel, 306);
  ZoomCombo = new TComboBox(this);
  ZoomCombo->SetParent(PicturePanel);
  ZoomCombo->SetBounds(IEOpenDialogPanelMargin, 5, 70, 21);
  ZoomCombo->SetStyle(csDropDownList);
  ZoomCombo->SetHint(L"Zoom");
  ZoomCombo->SetShowHint(true);
  ZoomCombo->OnChange = [this](TObject*) { ApplyZoomCombo(); };
  PreviewButton = new TSpeedButton(this);
  PreviewButton->SetParent(PicturePanel);
  PreviewButton->SetBounds(110, 5, 23, 22);
  PreviewButton->SetFlat(true);
  PreviewButton->SetEnabled(false);
  LoadGlyph(*PreviewButton, L"IDB_PREVIEW");
  PreviewButton->SetShowHint(true);
  PreviewButton->OnClick = [this](TObject* Sender) { ShowLargePreview(Sender); };
  PlayButton = new TSpeedButton(this);
  PlayButton->SetParent(PicturePanel);
  PlayButton->SetBounds(85, 5, 23, 22);
  PlayButton->SetFlat(true);
  PlayButton->SetEnabled(false);
  // A group of its own, together with permission for all buttons to be up, makes this a toggle:
  // one click leaves it down, the next releases it.
  PlayButton->SetGroupIndex(1);
  PlayButton->SetAllowAllUp(true);
  LoadGlyph(*PlayButton, L"IDB_PLAY");
  PlayButton->SetShowHint(true);
  PlayButton->OnClick = [this](TObject* Sender) { TogglePlayback(Sender); };

  // Must come last, as it uses the buttons and the check box made above.
  SetPanelCaptions();
}

TWinControl* TOpenImagingDialog::PictureHost() const { return PicturePanel; }

// Item 0 is the fit entry, so item n stands for IEOpenDialogZoomChoices[n - 1]: item 4 is 100%.
int TOpenImagingDialog::ZoomChoice() const { return ZoomCombo->ItemIndex(); }

void TOpenImagingDialog::SetZoomChoiceEnabled(bool Value) { ZoomCombo->SetEnabled(Value); }

bool TOpenImagingDialog::PreviewChecked() const { return PreviewCheck->Checked(); }

void TOpenImagingDialog::SetPanelCaptions() {
  AdvancedButton->SetCaption(Words(45, MsgLanguage) + L"...");
  PreviewCheck->SetCaption(Words(0, MsgLanguage));
  PreviewCheck->SetVisible(true);
  PreviewButton->SetHint(Words(0, MsgLanguage));
  PlayButton->SetHint(Words(87, MsgLanguage));
  // With permanent animation there is nothing for the user to switch, so the button is hidden.
  PlayButton->SetVisible(!FAlwaysAnimate);
}

// Needs the template window to exist, since Handle() becomes the panels' parent. With a client
// area of 800 x 600 and Static at 0, 0, 560, 400, the picture panel gets the 240 x 400 strip on
// the right and the information panel the 800 x 200 strip below.
void TOpenImagingDialog::PlacePanels(const RECT& Client, const RECT& Static) {
  static_cast<TIEHostedPanel*>(PicturePanel)->SetHostWindow(Handle());
  PicturePanel->SetBounds(Static.right, Static.top, Client.right - Static.right, Static.bottom - Static.top);
  // Makes the window now, after the host has been set. The cast above holds because
  // CreatePanelControls makes both panels as TIEHostedPanel.
  PicturePanel->HandleNeeded();
  // The labels stay under the previews, whatever height the platform's controls take.
  const std::int32_t LabelsTop =
      std::max(PicturePanel->Height() - 3 * IEOpenDialogLabelHeight - IEOpenDialogPanelMargin + 2, 40);
  // A panel 400 high puts the labels at 327, 350 and 373. The lower limit of 40 keeps them below
  // the button row, which ends at 27, when the panel is very low.
  PicLabel1->SetTop(LabelsTop);
  PicLabel2->SetTop(LabelsTop + IEOpenDialogLabelHeight);
  PicLabel3->SetTop(LabelsTop + 2 * IEOpenDialogLabelHeight);
  // Refilled from empty, so a repeated call does not double the entries. The order must match
  // IEOpenDialogZoomChoices, shifted by one for the fit entry.
  ZoomCombo->Items().Clear();
  ZoomCombo->Items().Add(Words(145, MsgLanguage));
  for (const std::int32_t Percent : IEOpenDialogZoomChoices) {
    ZoomCombo->Items().Add(std::to_wstring(Percent) + L"%");
  }
  ZoomCombo->SetItemIndex(0);
  // Without the extended layout the information panel is given no host or window here, and the
  // picture panel loses its labels and zoom choice.
  if (ExtendedDialog) {
    static_cast<TIEHostedPanel*>(InfoPanel)->SetHostWindow(Handle());
    InfoPanel->SetBounds(Static.left, Static.bottom, Client.right, Client.bottom - Static.bottom);
    InfoPanel->HandleNeeded();
  } else {
    PicLabel1->SetVisible(false);
    PicLabel2->SetVisible(false);
    PicLabel3->SetVisible(false);
    ZoomCombo->SetVisible(false);
  }
}

// FFrameCount and FFileSize are read from the object rather than from P, so they must already
// belong to the same file.
void TOpenImagingDialog::ShowFileInfo(const TIOParamsVals* P) {
  if (P == nullptr) {
    for (TLabel* Label : {PicLabel1, PicLabel2, PicLabel3, InfoLabel1, InfoLabel2}) Label->SetCaption(L"");
    return;
  }
  // The size in the file, not the size a quick preview decoded.
  const std::int32_t Width = P->OriginalWidth > 0 ? P->OriginalWidth : P->Width;
  // Each dimension falls back on its own when the original one is not known.
  const std::int32_t Height = P->OriginalHeight > 0 ? P->OriginalHeight : P->Height;
  PicLabel1->SetCaption(IEPixelSizeText(Width, Height, FFrameCount, MsgLanguage));
  PicLabel3->SetCaption(std::to_wstring(P->DpiX()) + L" x " + std::to_wstring(P->DpiY()) + L" " +
                        Words(143, MsgLanguage));
  PicLabel2->SetCaption(IEColorCountText(P->SamplesPerPixel, P->BitsPerSample, MsgLanguage));
  // The size on disk, then the size once decoded: 640 x 480 with 3 samples of 8 bits takes 480
  // rows of 1920 bytes, shown as 900 in kilobytes.
  InfoLabel2->SetCaption(
      Words(126, MsgLanguage) + L": " + IEByteSizeText(FFileSize, MsgLanguage) + L"   " + Words(127, MsgLanguage) +
      L": " + IEByteSizeText(IEDecodedMemorySize(Width, Height, P->SamplesPerPixel, P->BitsPerSample), MsgLanguage));
  InfoLabel1->SetCaption(DescribeFileParams(*P));
}

// The main form's settings panel: the safety area, the output directory, the
// run button, and the dialogs the form opens.
#include <memory>

#include "aboutform.h"
#include "aframek.h"
#include "application.h"
#include "autosizelabel.h"
#include "batchform.h"
#include "dialogs.h"
#include "extctrls.h"
#include "helppaths.h"
#include "helprouter.h"
#include "iemview.h"
#include "iesystem.h"
#include "mainform.h"
#include "platform.h"
#include "previewlayout.h"
#include "safetyareaform.h"
#include "stampdate.h"
#include "stampfont.h"
#include "stdctrls.h"
#include "typeform.h"

namespace {

// Creates a dialog for one showing, shows it modally and frees it.
template <typename TDialog>
void ShowDialogOnce(TComponent* Owner) {
  // The pointer frees the dialog when this call ends, also when ShowModal raises, so nothing may
  // hold on to the dialog afterwards.
  const std::unique_ptr<TDialog> Dialog = std::make_unique<TDialog>(Owner);
  Dialog->ShowModal();
}

}  // namespace

void TForm1::SafetyAreaClick() {
  SafetyAreaOn = CheckBox3->Checked();
  CheckBox4->SetEnabled(SafetyAreaOn);
  // Until a photo has been loaded there is no picture size to lay out; FormResize makes the same
  // test.
  if (PictureWidth == 0 || PictureHeight == 0) return;
  // Unchecking "Visible" hides the lines.
  if (!SafetyAreaOn) CheckBox4->SetChecked(false);
  LayoutPreview();
}

void TForm1::ShowSafetyLines(bool Visible) {
  for (TPanel* Line : {Panel11, Panel12, Panel13, Panel14}) Line->SetVisible(Visible);
}

// Clearing the box leaves the text of Edit2 alone, so checking it again brings the same directory
// back.
void TForm1::NewDirectoryClick() {
  const bool On = CheckBox2->Checked();
  Edit2->SetColor(On ? clWhite : clBtnFace);
  Button8->SetEnabled(On);
}

void TForm1::BrowseOutputDirectory() {
  std::wstring Directory = Edit2->Text();
  if (!SelectDirectory(L"Select Directory", Directory)) return;
  // A drive root is written as "C:".
  if (Directory.size() >= 2 && Directory.compare(Directory.size() - 2, 2, L":\\") == 0) Directory.pop_back();
  // So "D:\" arrives here as "D:", while "D:\Out" stays as it was chosen. A cancelled dialog never
  // gets this far and leaves Edit2 untouched.
  Edit2->SetText(Directory);
}

void TForm1::Run() {
  // Tested before the photo count, so that with both wrong the directory is reported first.
  if (CheckBox2->Checked() && !platform::DirectoryExists(IETrim(Edit2->Text()))) {
    ShowMessage(L"The output directory does not exist.");
    Edit2->SetFocus();
    return;
  }
  if (ImagingMView1->GetEntryCount() == 0) {
    ShowMessage(L"There is no picture to add time stamp!");
    return;
  }
  // The batch form needs its settings before ShowModal, which returns only once the form is
  // closed.
  const auto Batch = std::make_unique<TForm2>(this);
  Batch->SetStampSettings(StampSettings());
  Batch->ShowModal();
}

// The frame's Left and Top are pixels within ImagingView1, its parent. They mean something only
// together with the displayed edges and the picture size, so all of these must come from the same
// layout.
TStampSettings TForm1::StampSettings() const {
  TStampSettings Settings;
  for (std::int32_t I = 0; I < ImagingMView1->GetEntryCount(); ++I) {
    Settings.FileNames.push_back(ImagingMView1->GetEntryFileName(I));
  }
  Settings.DateSource = DateSource();
  Settings.OwnText = Edit1->Text();
  // The font comes from the hidden Label2, which SetStampText gives the same text as the visible
  // label.
  Settings.Font = StampFontValues(Label2->Font());
  Settings.FrameLeft = Aframe1->Left();
  Settings.FrameTop = Aframe1->Top();
  Settings.PictureWidth = PictureWidth;
  Settings.PictureHeight = PictureHeight;
  Settings.DisplayedLeft = PreviewLayout.DisplayedLeft;
  Settings.DisplayedRight = PreviewLayout.DisplayedRight;
  Settings.DisplayedTop = PreviewLayout.DisplayedTop;
  Settings.DisplayedBottom = PreviewLayout.DisplayedBottom;
  Settings.SafetyAreaOn = SafetyAreaOn;
  Settings.SaveToNewDirectory = CheckBox2->Checked();
  Settings.OutputDirectory = Edit2->Text();
  return Settings;
}

void TForm1::ChooseTypes() {
  ShowDialogOnce<TForm31>(this);
  // The types apply to the current photo's date, whatever the dialog's answer.
  if (const auto Text = CurrentStampText()) SetStampText(*Text);
  // The new text may be longer or shorter than the old one.
  LayoutPreview();
}

void TForm1::ShowAbout() { ShowDialogOnce<TAboutForm>(this); }

void TForm1::ShowSafetyAreaExplanation() { ShowDialogOnce<ToutputForm>(this); }

void TForm1::ShowHelp() {
  // Built from the program's own directory, so that the current directory does not matter.
  HelpRouter1->SetHelpfile(AddTrailingBackslash(DirectoryOfFile(ProgramFilePath())) + L"stampora.chm");
  HelpRouter1->ShowTableOfContents();
}

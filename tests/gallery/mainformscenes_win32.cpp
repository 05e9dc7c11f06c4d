// The program's main window as a user sees it once photos are added through
// its "Add Photos" button: the photo named in Japanese in the list and its
// preview with the stamp at one of the five standard positions, with the
// batch's copy of it written for those settings; the photos named in every
// script in the list; a photo stored sideways with the tag that turns it
// upright, stamped; the font dialog as the "Font" button or a double-click
// on the stamp opens it, or the stamp after another face was chosen there;
// the position squares worked from the keyboard; or a photo of one pixel.
#include <windows.h>
// The common dialogs' control numbers.
#include <dlgs.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "aframek.h"
#include "batchform.h"
#include "comctrls.h"
#include "extctrls.h"
#include "iebitmap.h"
#include "iebits.h"
#include "iemview.h"
#include "ieopensavedlg.h"
#include "imagingio.h"
#include "ioparams.h"
#include "mainform.h"
#include "platform.h"
#include "scenephotos.h"
#include "scenes.h"
#include "stdctrls.h"
#include "timer.h"

namespace {

// Shows the main form, adds photos of Folder through "Add Photos" (its open
// dialog confirmed with Chosen in its file-name box: a name, or several in
// quotes) and then, when the list holds them, runs Then.
TForm1* MainFormWithPhotos(TComponent* Owner, const std::filesystem::path& Folder, const std::wstring& Chosen,
                           std::function<void(TForm1&)> Then) {
  auto* Form = new TForm1(Owner);
  TOpenImagingDialog& Dialog = *Form->OpenImagingDialog1;
  Dialog.SetInitialDir(Folder.wstring());
  Dialog.SetFileName(Chosen);
  auto* Confirming = new TTimer(Form);
  Confirming->SetEnabled(false);
  Confirming->SetInterval(50);
  Confirming->SetOnTimer([&Dialog](TObject*) {
    if (Dialog.Handle() != nullptr) PostMessageW(GetParent(Dialog.Handle()), WM_COMMAND, IDOK, 0);
  });
  // The form empties its list as it shows: the photo is added once it shows.
  auto* Adding = new TTimer(Form);
  Adding->SetInterval(100);
  Adding->SetOnTimer([Form, Adding, Confirming, Then = std::move(Then)](TObject*) {
    Adding->SetEnabled(false);
    Confirming->SetEnabled(true);
    Form->ToolButton1->Click();
    Confirming->SetEnabled(false);
    if (Form->ImagingMView1->GetEntryCount() == 0) {
      std::fprintf(stderr, "gallery: the open dialog added no photo\n");
      return;
    }
    Then(*Form);
  });
  return Form;
}

// Writes the batch's copy of the listed photo, stamped with the settings
// that the form gives "Run >>", into Folder (as "Save to new directory"
// does, so that the copy does not land beside the photo).
void WriteBatchCopy(TForm1& Form, const std::filesystem::path& Folder) {
  std::filesystem::create_directories(Folder);
  TStampSettings Settings = Form.StampSettings();
  Settings.SaveToNewDirectory = true;
  Settings.OutputDirectory = Folder.wstring();
  const auto Batch = std::make_unique<TForm2>(&Form);
  Batch->SetStampSettings(Settings);
  Batch->StartBatch();
  const std::wstring Skipped = Batch->StampPhoto(0);
  if (!Skipped.empty()) std::fprintf(stderr, "gallery: %s\n", platform::WideToAnsi(Skipped).c_str());
}

// The scene's photo stored sideways in Folder, as a camera turned a quarter
// clockwise stores it, with the EXIF orientation (6) that shows it upright
// again; its name.
std::wstring WriteSidewaysPhoto(const std::filesystem::path& Folder) {
  const std::wstring Name = L"sideways.jpg";
  TImagingIO IO(nullptr);
  IO.LoadImageFile((Folder / JapanesePhotoName).wstring());
  ApplyExifOrientation(*IO.WorkingBitmap(), InverseExifOrientation(IEOrientationRightTop));
  IO.Params().ExifHasData = true;
  IO.Params().SetOrientation(IEOrientationRightTop);
  IO.SaveJpegFile((Folder / Name).wstring());
  return Name;
}

}  // namespace

TCustomForm* BuildStampScene(TComponent* Owner, std::int32_t Position) {
  // Each position's scene has files of its own, its copy among them.
  constexpr std::wstring_view Folders[] = {L"stamp-top-left", L"stamp-top-right", L"stamp-centre", L"stamp-bottom-left",
                                           L"stamp-bottom-right"};
  const std::filesystem::path Folder = ScenePhotoFolder(Folders[Position]);
  return MainFormWithPhotos(Owner, Folder, std::wstring(JapanesePhotoName), [Position, Folder](TForm1& Form) {
    Form.PlaceFrameAtStandardPosition(Position);
    WriteBatchCopy(Form, Folder / L"stamped");
  });
}

TCustomForm* BuildSidewaysStampScene(TComponent* Owner) {
  const std::filesystem::path Folder = ScenePhotoFolder(L"stamp-sideways");
  return MainFormWithPhotos(Owner, Folder, WriteSidewaysPhoto(Folder), [Folder](TForm1& Form) {
    Form.PlaceFrameAtStandardPosition(0);
    WriteBatchCopy(Form, Folder / L"stamped");
  });
}

TCustomForm* BuildPhotoListScene(TComponent* Owner) {
  std::wstring Every;
  for (const std::wstring_view Name : ScenePhotoNames()) Every += L"\"" + std::wstring(Name) + L"\" ";
  return MainFormWithPhotos(Owner, ScenePhotoFolder(L"photolist"), Every, [](TForm1&) {});
}

TCustomForm* BuildFontDialogFaceFixedScene(TComponent* Owner) {
  return MainFormWithPhotos(Owner, ScenePhotoFolder(L"fontdialog-face"), std::wstring(JapanesePhotoName),
                            [](TForm1& Form) { Form.Aframe1->OnDblClick(Form.Aframe1); });
}

TCustomForm* BuildStampOtherFaceScene(TComponent* Owner) {
  return MainFormWithPhotos(
      Owner, ScenePhotoFolder(L"stamp-courier"), std::wstring(JapanesePhotoName), [](TForm1& Form) {
        // Clicks "Courier New" in the dialog's list of faces, then "OK".
        auto* Choosing = new TTimer(&Form);
        Choosing->SetInterval(200);
        Choosing->SetOnTimer([Choosing](TObject*) {
          const HWND Dialog = FindWindowW(L"#32770", L"Font");
          if (Dialog == nullptr) return;
          Choosing->SetEnabled(false);
          const HWND Faces = GetDlgItem(Dialog, cmb1);
          SendMessageW(Faces, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Courier New"));
          SendMessageW(Dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Faces));
          PostMessageW(Dialog, WM_COMMAND, IDOK, 0);
        });
        Form.Button1->Click();
      });
}

TCustomForm* BuildPositionKeysScene(TComponent* Owner) {
  return MainFormWithPhotos(Owner, ScenePhotoFolder(L"stamp-keys"), std::wstring(JapanesePhotoName), [](TForm1& Form) {
    // Tab reaches the group at its marked square; the Right arrow
    // chooses the next.
    Form.Panel4->SetFocus();
    SendMessageW(Form.Panel4->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  });
}

TCustomForm* BuildOnePixelPhotoScene(TComponent* Owner) {
  const std::filesystem::path Folder = ScenePhotoFolder(L"one-pixel");
  const std::filesystem::path Photo = Folder / L"one pixel.jpg";
  TIEBitmap Pixel(1, 1, ie24RGB);
  Pixel.SetPixelBGR(0, 0, MakeColorBGR(40, 160, 90));
  TImagingIO Writer(nullptr);
  Writer.BindBitmap(&Pixel);
  Writer.SaveJpegFile(Photo.wstring());
  return MainFormWithPhotos(Owner, Folder, Photo.filename().wstring(), [](TForm1&) {});
}

TCustomForm* BuildFontDialogScene(TComponent* Owner) {
  // The dialog stays until the gallery ends: its end closes the dialog too.
  return MainFormWithPhotos(Owner, ScenePhotoFolder(L"fontdialog"), std::wstring(JapanesePhotoName),
                            [](TForm1& Form) { Form.Button1->Click(); });
}

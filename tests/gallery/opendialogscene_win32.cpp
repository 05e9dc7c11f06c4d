// The image open dialog in a folder of a photo named in several scripts, the
// Japanese one selected, so that its preview and its file information show;
// the same folder with 500 more photos, all selected; and the same folder
// with a short video, which is selected and plays. The
// dialog closes by itself after a few seconds, and the scene with it.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <filesystem>
#include <string>

#include "ieopensavedlg.h"
#include "scenephotos.h"
#include "scenes.h"
#include "scenevideo.h"
#include "timer.h"

namespace {

// How long the dialog stays once it shows its selection.
constexpr std::uint32_t OpenDialogShownMilliseconds = 5000;
// Long enough for a screenshot taken a minute after it opens, whenever the
// selection of many files ends.
constexpr std::uint32_t ManySelectedShownMilliseconds = 60000;

BOOL CALLBACK FindListView(HWND Window, LPARAM Found) {
  wchar_t Class[32] = {};
  GetClassNameW(Window, Class, 32);
  if (std::wstring(Class) != WC_LISTVIEWW) return TRUE;
  *reinterpret_cast<HWND*>(Found) = Window;
  return FALSE;
}

// The files of the folder of many photos.
constexpr int ManyPhotos = 500;

// Selects the file Name in the dialog's file list once the list holds it;
// every file, as Ctrl+A does, once it holds them all, for an empty name.
bool SelectFile(HWND Explorer, const std::wstring& Selected) {
  HWND List = nullptr;
  EnumChildWindows(Explorer, FindListView, reinterpret_cast<LPARAM>(&List));
  if (List == nullptr) return false;
  LVITEMW Item{};
  Item.stateMask = LVIS_SELECTED;
  Item.state = LVIS_SELECTED;
  auto Index = static_cast<WPARAM>(-1);
  if (Selected.empty()) {
    if (SendMessageW(List, LVM_GETITEMCOUNT, 0, 0) < ManyPhotos) return false;
  } else {
    LVFINDINFOW Find{};
    Find.flags = LVFI_STRING;
    Find.psz = Selected.c_str();
    const auto Found = SendMessageW(List, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&Find));
    if (Found < 0) return false;
    Index = static_cast<WPARAM>(Found);
    Item.stateMask |= LVIS_FOCUSED;
    Item.state |= LVIS_FOCUSED;
  }
  SendMessageW(List, LVM_SETITEMSTATE, Index, reinterpret_cast<LPARAM>(&Item));
  return true;
}

// The dialog in Folder, which selects the file Selected once it shows and
// closes Shown milliseconds after.
TCustomForm* BuildOpenDialogSelecting(TComponent* Owner, const std::filesystem::path& Folder,
                                      const std::wstring& Selected, std::uint32_t Shown = OpenDialogShownMilliseconds) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"Open dialog");
  Form->SetBounds(0, 0, 200, 80);
  auto* Dialog = new TOpenImagingDialog(Form);
  Dialog->SetInitialDir(Folder.wstring());
  Dialog->Options |= ofAllowMultiSelect;
  auto* Closing = new TTimer(Form);
  Closing->SetEnabled(false);
  Closing->SetInterval(Shown);
  Closing->SetOnTimer([Dialog, Closing](TObject*) {
    Closing->SetEnabled(false);
    if (Dialog->Handle() != nullptr) PostMessageW(GetParent(Dialog->Handle()), WM_COMMAND, IDCANCEL, 0);
  });
  // Counted from the selection: selecting many files takes the platform's
  // list a while of its own.
  auto* Selecting = new TTimer(Form);
  Selecting->SetEnabled(false);
  Selecting->SetInterval(200);
  Selecting->SetOnTimer([Dialog, Selecting, Closing, Selected](TObject*) {
    if (Dialog->Handle() == nullptr || !SelectFile(GetParent(Dialog->Handle()), Selected)) return;
    Selecting->SetEnabled(false);
    Closing->SetEnabled(true);
  });
  auto* Opening = new TTimer(Form);
  Opening->SetInterval(100);
  Opening->SetOnTimer([Form, Dialog, Opening, Selecting](TObject*) {
    Opening->SetEnabled(false);
    Selecting->SetEnabled(true);
    Dialog->Execute();
    Form->Close();
  });
  return Form;
}

}  // namespace

TCustomForm* BuildOpenDialogScene(TComponent* Owner) {
  return BuildOpenDialogSelecting(Owner, ScenePhotoFolder(L"opendialog"), std::wstring(JapanesePhotoName));
}

TCustomForm* BuildOpenDialogManyScene(TComponent* Owner) {
  const std::filesystem::path Folder = ScenePhotoFolder(L"opendialog-many");
  const std::filesystem::path Photo = Folder / JapanesePhotoName;
  for (int I = 1; I <= ManyPhotos; ++I) {
    const std::wstring Name = L"photo-" + std::to_wstring(1000 + I).substr(1) + L".jpg";
    CopyFileW(Photo.c_str(), (Folder / Name).c_str(), FALSE);
  }
  return BuildOpenDialogSelecting(Owner, Folder, std::wstring(), ManySelectedShownMilliseconds);
}

TCustomForm* BuildOpenDialogVideoScene(TComponent* Owner) {
  const std::filesystem::path Folder = ScenePhotoFolder(L"opendialog-video");
  WriteSceneVideo(Folder);
  return BuildOpenDialogSelecting(Owner, Folder, std::wstring(SceneVideoName));
}

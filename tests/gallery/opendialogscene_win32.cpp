// The image open dialog in a folder of a photo named in several scripts, the
// Japanese one selected, so that its preview and its file information show;
// and the same folder with a short video, which is selected and plays. The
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

constexpr std::uint32_t OpenDialogShownMilliseconds = 5000;

BOOL CALLBACK FindListView(HWND Window, LPARAM Found) {
  wchar_t Class[32] = {};
  GetClassNameW(Window, Class, 32);
  if (std::wstring(Class) != WC_LISTVIEWW) return TRUE;
  *reinterpret_cast<HWND*>(Found) = Window;
  return FALSE;
}

// Selects the file Name in the dialog's file list once the list holds it.
bool SelectFile(HWND Explorer, const std::wstring& Selected) {
  HWND List = nullptr;
  EnumChildWindows(Explorer, FindListView, reinterpret_cast<LPARAM>(&List));
  if (List == nullptr) return false;
  LVFINDINFOW Find{};
  Find.flags = LVFI_STRING;
  Find.psz = Selected.c_str();
  const auto Index = SendMessageW(List, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&Find));
  if (Index < 0) return false;
  LVITEMW Item{};
  Item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  Item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(List, LVM_SETITEMSTATE, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&Item));
  return true;
}

// The dialog in Folder, which selects the file Selected once it shows.
TCustomForm* BuildOpenDialogSelecting(TComponent* Owner, const std::filesystem::path& Folder,
                                      const std::wstring& Selected) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"Open dialog");
  Form->SetBounds(0, 0, 200, 80);
  auto* Dialog = new TOpenImagingDialog(Form);
  Dialog->SetInitialDir(Folder.wstring());
  Dialog->Options |= ofAllowMultiSelect;
  auto* Selecting = new TTimer(Form);
  Selecting->SetEnabled(false);
  Selecting->SetInterval(200);
  Selecting->SetOnTimer([Dialog, Selecting, Selected](TObject*) {
    if (Dialog->Handle() != nullptr && SelectFile(GetParent(Dialog->Handle()), Selected)) Selecting->SetEnabled(false);
  });
  auto* Closing = new TTimer(Form);
  Closing->SetEnabled(false);
  Closing->SetInterval(OpenDialogShownMilliseconds);
  Closing->SetOnTimer([Dialog, Closing](TObject*) {
    Closing->SetEnabled(false);
    if (Dialog->Handle() != nullptr) PostMessageW(GetParent(Dialog->Handle()), WM_COMMAND, IDCANCEL, 0);
  });
  auto* Opening = new TTimer(Form);
  Opening->SetInterval(100);
  Opening->SetOnTimer([Form, Dialog, Opening, Selecting, Closing](TObject*) {
    Opening->SetEnabled(false);
    Selecting->SetEnabled(true);
    Closing->SetEnabled(true);
    Dialog->Execute();
    Form->Close();
  });
  return Form;
}

}  // namespace

TCustomForm* BuildOpenDialogScene(TComponent* Owner) {
  return BuildOpenDialogSelecting(Owner, ScenePhotoFolder(L"opendialog"), std::wstring(JapanesePhotoName));
}

TCustomForm* BuildOpenDialogVideoScene(TComponent* Owner) {
  const std::filesystem::path Folder = ScenePhotoFolder(L"opendialog-video");
  WriteSceneVideo(Folder);
  return BuildOpenDialogSelecting(Owner, Folder, std::wstring(SceneVideoName));
}

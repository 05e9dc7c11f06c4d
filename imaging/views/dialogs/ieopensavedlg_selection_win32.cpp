// Which file the open dialog's preview follows, and when: the focused file
// of the selection, once the selection has stopped changing. A range chosen
// at once (Shift+click) changes the selection once per file; loading each of
// them in turn would keep the dialog busy while the user's keys wait.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "ieopensavedlg.h"
#include "timer.h"

namespace {

// The explorer dialog's answer to this message is its shell browser.
constexpr UINT GetShellBrowserMessage = WM_USER + 7;

// Frees a shell item list when it goes.
struct TItemList {
  ITEMIDLIST* List = nullptr;
  ~TItemList() { CoTaskMemFree(List); }
};

}  // namespace

void TOpenImagingDialog::SelectionChanged() {
  ++FSelectionGeneration;
  // Restarted: the preview loads once the changes stop.
  FSettleTimer->SetEnabled(false);
  FSettleTimer->SetEnabled(true);
}

void TOpenImagingDialog::FolderChanged() {
  ++FSelectionGeneration;
  FSettleTimer->SetEnabled(false);
  ShowNoPreview();
}

void TOpenImagingDialog::PreviewSettledSelection(TObject*) {
  // A preview still loading (its handler may let messages in) is followed
  // by this one, at the next tick.
  if (FPreviewBusy) return;
  FSettleTimer->SetEnabled(false);
  PreviewSelectedFile();
}

std::wstring TOpenImagingDialog::SelectedFileName() const {
  const HWND Explorer = ExplorerWindow();
  if (Explorer == nullptr) return std::wstring();
  wchar_t Path[MAX_PATH] = {};
  SendMessageW(Explorer, CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(Path));
  if ((Options & ofAllowMultiSelect) == 0) return Path;
  if (std::wstring Focused = FocusedFileName(); !Focused.empty()) return Focused;
  // The first name of the file-name box, in quotes when there are several.
  const LRESULT Length = SendMessageW(Explorer, CDM_GETSPEC, 0, 0);
  std::wstring Names(static_cast<std::size_t>(std::max<LRESULT>(Length, 1)), L'\0');
  SendMessageW(Explorer, CDM_GETSPEC, Names.size(), reinterpret_cast<LPARAM>(Names.data()));
  Names.resize(std::wcslen(Names.c_str()));
  std::wstring First;
  if (!Names.empty() && Names[0] == L'"') {
    const std::size_t Closing = Names.find(L'"', 1);
    First = Names.substr(1, Closing == std::wstring::npos ? std::wstring::npos : Closing - 1);
  }
  if (First.empty()) return Path;
  wchar_t Folder[MAX_PATH] = {};
  SendMessageW(Explorer, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(Folder));
  std::wstring Result = Folder;
  if (!Result.empty() && Result.back() != L'\\') Result += L'\\';
  return Result + First;
}

std::wstring TOpenImagingDialog::FocusedFileName() const {
  const HWND Explorer = ExplorerWindow();
  auto* Browser = reinterpret_cast<IShellBrowser*>(SendMessageW(Explorer, GetShellBrowserMessage, 0, 0));
  if (Browser == nullptr) return std::wstring();
  Microsoft::WRL::ComPtr<IShellView> View;
  if (FAILED(Browser->QueryActiveShellView(View.GetAddressOf())) || !View) return std::wstring();
  Microsoft::WRL::ComPtr<IFolderView> Folder;
  if (FAILED(View->QueryInterface(IID_IFolderView, reinterpret_cast<void**>(Folder.GetAddressOf()))) || !Folder) {
    return std::wstring();
  }
  int Focused = -1;
  if (FAILED(Folder->GetFocusedItem(&Focused)) || Focused < 0) return std::wstring();
  // The focus stays on an item that a Ctrl+click took out of the selection.
  HWND ViewWindow = nullptr;
  if (FAILED(View->GetWindow(&ViewWindow))) return std::wstring();
  const HWND List = FindWindowExW(ViewWindow, nullptr, WC_LISTVIEWW, nullptr);
  if (List == nullptr ||
      (SendMessageW(List, LVM_GETITEMSTATE, static_cast<WPARAM>(Focused), LVIS_SELECTED) & LVIS_SELECTED) == 0) {
    return std::wstring();
  }
  TItemList Item;
  if (FAILED(Folder->Item(Focused, &Item.List))) return std::wstring();
  // The folder's list, from the dialog, with the item's appended.
  const LRESULT FolderSize = SendMessageW(Explorer, CDM_GETFOLDERIDLIST, 0, 0);
  if (FolderSize <= 0) return std::wstring();
  std::vector<std::uint8_t> FolderList(static_cast<std::size_t>(FolderSize));
  SendMessageW(Explorer, CDM_GETFOLDERIDLIST, FolderList.size(), reinterpret_cast<LPARAM>(FolderList.data()));
  TItemList Full;
  Full.List = ILCombine(reinterpret_cast<const ITEMIDLIST*>(FolderList.data()), Item.List);
  wchar_t Path[MAX_PATH] = {};
  if (Full.List == nullptr || !SHGetPathFromIDListW(Full.List, Path)) return std::wstring();
  // A folder is no file to preview; the file-name box names the files.
  const DWORD Attributes = GetFileAttributesW(Path);
  if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::wstring();
  return Path;
}

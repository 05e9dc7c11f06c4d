#include <windows.h>
// After windows.h, which they need.
#include <cderr.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "dialogs.h"
#include "exceptions.h"
#include "fontstyles.h"
#include "graphics.h"

namespace {

// Characters the file dialogs may return: a folder and many names.
constexpr std::size_t FileNameBufferLength = 65536;

// "Text|*.txt|All|*.*" as the platform wants it: pieces ended by a zero
// character and the whole by a second one.
std::wstring PlatformFilter(const std::wstring& Filter) {
  if (Filter.empty()) return std::wstring();
  std::wstring Result = Filter;
  std::replace(Result.begin(), Result.end(), L'|', L'\0');
  Result.push_back(L'\0');
  Result.push_back(L'\0');
  return Result;
}

// A buffer as the explorer-style dialog fills it: one full path, or a folder
// followed by names, each ended by a zero character, the list by a second one.
std::vector<std::wstring> ChosenFiles(const wchar_t* Buffer) {
  std::vector<std::wstring> Parts;
  for (const wchar_t* Part = Buffer; *Part != L'\0'; Part += std::wcslen(Part) + 1) Parts.emplace_back(Part);
  if (Parts.size() <= 1) return Parts;
  std::wstring Folder = Parts.front();
  if (Folder.back() != L'\\') Folder.push_back(L'\\');
  std::vector<std::wstring> Files;
  for (std::size_t I = 1; I < Parts.size(); ++I) Files.push_back(Folder + Parts[I]);
  return Files;
}

DWORD PlatformFileOptions(TOpenOptions Options) {
  // The dialog never changes the process's current directory.
  DWORD Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if ((Options & ofOverwritePrompt) != 0) Flags |= OFN_OVERWRITEPROMPT;
  if ((Options & ofHideReadOnly) != 0) Flags |= OFN_HIDEREADONLY;
  if ((Options & ofAllowMultiSelect) != 0) Flags |= OFN_ALLOWMULTISELECT;
  if ((Options & ofPathMustExist) != 0) Flags |= OFN_PATHMUSTEXIST;
  if ((Options & ofFileMustExist) != 0) Flags |= OFN_FILEMUSTEXIST;
  if ((Options & ofCreatePrompt) != 0) Flags |= OFN_CREATEPROMPT;
  if ((Options & ofNoValidate) != 0) Flags |= OFN_NOVALIDATE;
  if ((Options & ofEnableSizing) != 0) Flags |= OFN_ENABLESIZING;
  return Flags;
}

const wchar_t* NullIfEmpty(const std::wstring& Text) { return Text.empty() ? nullptr : Text.c_str(); }

TFontStyles StylesOf(const LOGFONTW& Font) {
  TFontStyles Styles = 0;
  if (Font.lfWeight >= FW_BOLD) Styles |= FontStyleBit(fsBold);
  if (Font.lfItalic != 0) Styles |= FontStyleBit(fsItalic);
  if (Font.lfUnderline != 0) Styles |= FontStyleBit(fsUnderline);
  if (Font.lfStrikeOut != 0) Styles |= FontStyleBit(fsStrikeOut);
  return Styles;
}

int CALLBACK SelectInitialFolder(HWND Window, UINT Message, LPARAM, LPARAM Folder) {
  if (Message == BFFM_INITIALIZED && Folder != 0) SendMessageW(Window, BFFM_SETSELECTIONW, TRUE, Folder);
  return 0;
}

}  // namespace

bool TOpenDialog::Execute() { return Run(false); }

bool TSaveDialog::Execute() { return Run(true); }

bool TOpenDialog::Run(bool ForSaving) {
  std::vector<wchar_t> Buffer(FileNameBufferLength, L'\0');
  std::copy_n(FFileName.begin(), std::min(FFileName.size(), Buffer.size() - 1), Buffer.begin());
  const std::wstring Filter = PlatformFilter(FFilter);
  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof(Dialog);
  Dialog.hwndOwner = GetActiveWindow();
  Dialog.lpstrFilter = NullIfEmpty(Filter);
  Dialog.nFilterIndex = static_cast<DWORD>(std::max(FFilterIndex, 0));
  Dialog.lpstrFile = Buffer.data();
  Dialog.nMaxFile = static_cast<DWORD>(Buffer.size());
  Dialog.lpstrInitialDir = NullIfEmpty(FInitialDir);
  Dialog.lpstrTitle = NullIfEmpty(FTitle);
  Dialog.lpstrDefExt = NullIfEmpty(FDefaultExt);
  Dialog.Flags = PlatformFileOptions(FOptions);
  const BOOL Chosen = ForSaving ? GetSaveFileNameW(&Dialog) : GetOpenFileNameW(&Dialog);
  if (Chosen == FALSE) {
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) throw Exception("Too many files were selected at once");
    return false;
  }
  FFiles = ChosenFiles(Buffer.data());
  FFileName = FFiles.empty() ? std::wstring() : FFiles.front();
  FFilterIndex = static_cast<std::int32_t>(Dialog.nFilterIndex);
  return true;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
  LOGFONTW Font{};
  Font.lfHeight = FFont->Height();
  const TFontStyles Styles = FFont->Style();
  Font.lfWeight = (Styles & FontStyleBit(fsBold)) != 0 ? FW_BOLD : FW_NORMAL;
  Font.lfItalic = (Styles & FontStyleBit(fsItalic)) != 0;
  Font.lfUnderline = (Styles & FontStyleBit(fsUnderline)) != 0;
  Font.lfStrikeOut = (Styles & FontStyleBit(fsStrikeOut)) != 0;
  Font.lfCharSet = FFont->Charset();
  std::wcsncpy(Font.lfFaceName, FFont->Name().c_str(), LF_FACESIZE - 1);
  CHOOSEFONTW Dialog{};
  Dialog.lStructSize = sizeof(Dialog);
  Dialog.hwndOwner = GetActiveWindow();
  Dialog.lpLogFont = &Font;
  Dialog.rgbColors = static_cast<COLORREF>(ColorToRGB(FFont->Color()));
  Dialog.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  if (ChooseFontW(&Dialog) == FALSE) return false;
  FFont->SetName(Font.lfFaceName);
  FFont->SetHeight(Font.lfHeight);
  FFont->SetStyle(StylesOf(Font));
  FFont->SetCharset(Font.lfCharSet);
  FFont->SetColor(static_cast<TColor>(Dialog.rgbColors));
  return true;
}

bool TColorDialog::Execute() {
  COLORREF Custom[16];
  std::copy(std::begin(FCustomColors), std::end(FCustomColors), Custom);
  CHOOSECOLORW Dialog{};
  Dialog.lStructSize = sizeof(Dialog);
  Dialog.hwndOwner = GetActiveWindow();
  Dialog.rgbResult = static_cast<COLORREF>(ColorToRGB(FColor));
  Dialog.lpCustColors = Custom;
  Dialog.Flags = CC_RGBINIT | CC_ANYCOLOR;
  const bool Chosen = ChooseColorW(&Dialog) != FALSE;
  std::copy(std::begin(Custom), std::end(Custom), FCustomColors);
  if (Chosen) FColor = static_cast<TColor>(Dialog.rgbResult);
  return Chosen;
}

bool SelectDirectory(const std::wstring& Caption, std::wstring& Directory) {
  BROWSEINFOW Browse{};
  Browse.hwndOwner = GetActiveWindow();
  Browse.lpszTitle = Caption.c_str();
  Browse.ulFlags = BIF_RETURNONLYFSDIRS;
  Browse.lpfn = SelectInitialFolder;
  Browse.lParam = reinterpret_cast<LPARAM>(NullIfEmpty(Directory));
  PIDLIST_ABSOLUTE Chosen = SHBrowseForFolderW(&Browse);
  if (Chosen == nullptr) return false;
  wchar_t Path[MAX_PATH] = {};
  const bool HasPath = SHGetPathFromIDListW(Chosen, Path) != FALSE;
  CoTaskMemFree(Chosen);
  if (HasPath) Directory = Path;
  return HasPath;
}

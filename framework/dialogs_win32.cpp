/*
 * Puts the Win32 file, font, colour and folder dialogs behind plain C++ values. Each run fills a
 * platform structure, blocks in the modal call and then copies the results back. Both file dialogs
 * share Run, which uses PlatformFileOptions before the call and ReturnedFileNames and
 * ReturnedFileOptions after it. The font dialog also installs a hook, which exchanges data with
 * TFontDialog::Execute through a TFontDialogState on that method's stack. Strings and buffers are
 * lent to the platform by pointer, so they must outlive the call.
 */
#include <windows.h>
// After windows.h, which they need.
#include <cderr.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <tuple>
#include <utility>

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
  // Stays empty so that NullIfEmpty turns it into a null pointer; with the zeros appended it would
  // no longer count as empty.
  if (Filter.empty()) return std::wstring();
  std::wstring Result = Filter;
  std::replace(Result.begin(), Result.end(), L'|', L'\0');
  Result.push_back(L'\0');
  Result.push_back(L'\0');
  return Result;
}

// The result points into Text, so the string has to live, unchanged, until the dialog returns; a
// temporary must not be passed.
const wchar_t* NullIfEmpty(const std::wstring& Text) { return Text.empty() ? nullptr : Text.c_str(); }

// Weights below FW_BOLD (700) count as not bold: a semibold 600 comes back as a plain style.
TFontStyles StylesOf(const LOGFONTW& Font) {
  TFontStyles Styles = 0;
  if (Font.lfWeight >= FW_BOLD) Styles |= FontStyleBit(fsBold);
  if (Font.lfItalic != 0) Styles |= FontStyleBit(fsItalic);
  if (Font.lfUnderline != 0) Styles |= FontStyleBit(fsUnderline);
  if (Font.lfStrikeOut != 0) Styles |= FontStyleBit(fsStrikeOut);
  return Styles;
}

// The tree can take a selection only once it reports BFFM_INITIALIZED. Folder is the lParam
// SelectDirectory set, 0 for an empty path; TRUE says that it is a string and not an item list.
int CALLBACK SelectInitialFolder(HWND Window, UINT Message, LPARAM, LPARAM Folder) {
  if (Message == BFFM_INITIALIZED && Folder != 0) SendMessageW(Window, BFFM_SETSELECTIONW, TRUE, Folder);
  return 0;
}

// "\name" and "C:\name" are absolute, the rest is relative to the folder.
bool IsAbsolutePath(const std::wstring& Name) {
  // The shortest drive form accepted is four characters, as in "C:\a"; "C:a" has no backslash and
  // is relative.
  return (!Name.empty() && Name[0] == L'\\') || (Name.size() >= 4 && Name.compare(1, 2, L":\\") == 0);
}

std::wstring LowerCase(std::wstring Text) {
  for (wchar_t& C : Text) C = static_cast<wchar_t>(std::towlower(C));
  return Text;
}

// What the font dialog's hook keeps while the dialog is up.
struct TFontDialogState {
  bool FixedFace = false;
  // The size box's text as the dialog opened on the given font.
  std::wstring GivenSize;
  // The box was empty or unreadable at "OK": the size given stands.
  bool SizeKept = false;
};

// Window property holding the state pointer, because only WM_INITDIALOG brings the CHOOSEFONTW
// that carries it.
constexpr const wchar_t* FontDialogProperty = L"StamporaFontDialog";

// The decimal separator of numbers the user types: "10,5" is ten and a
// half points where a comma is the custom.
std::wstring TypedDecimalSeparator() {
  wchar_t Separator[8] = {};
  // The returned count includes the terminating zero, so 0 is a failure and 1 an empty separator;
  // both fall back to the point.
  if (GetLocaleInfoW(GetThreadLocale(), LOCALE_SDECIMAL, Separator, 8) <= 1) return L".";
  return Separator;
}

// A size the dialog can take: a number of points above 0, its fraction
// after the user's decimal separator, blanks around it.
bool ReadableFontSize(const std::wstring& Text) {
  // Moves At past a run of digits and answers whether there were any and whether one of them was
  // not 0.
  const auto Digits = [&Text](std::size_t& At) {
    const std::size_t Start = At;
    bool NonZero = false;
    for (; At < Text.size() && Text[At] >= L'0' && Text[At] <= L'9'; ++At) NonZero = NonZero || Text[At] != L'0';
    return std::pair(At > Start, NonZero);
  };
  std::size_t At = std::min(Text.find_first_not_of(L' '), Text.size());
  const auto [Whole, WholeNonZero] = Digits(At);
  bool Fraction = false, FractionNonZero = false;
  const std::wstring Separator = TypedDecimalSeparator();
  if (Text.compare(At, Separator.size(), Separator) == 0) {
    At += Separator.size();
    std::tie(Fraction, FractionNonZero) = Digits(At);
  }
  At = std::min(Text.find_first_not_of(L' ', At), Text.size());
  // With a comma as separator, " 10,5 " reads "10" up to index 3, "5" up to 5, and the last blank
  // brings At to 6, the size: readable. ",5" passes on its fraction alone, "0,0" fails for want of
  // a nonzero digit, and "10pt" stops at the "p".
  return At == Text.size() && (Whole || Fraction) && (WholeNonZero || FractionNonZero);
}

std::wstring DialogItemText(HWND Dialog, int Item) {
  const HWND Control = GetDlgItem(Dialog, Item);
  // One character more than the length, since GetWindowTextW counts the terminating zero in the
  // room it is given but not in its answer, to which the text is then cut.
  std::wstring Text(static_cast<std::size_t>(GetWindowTextLengthW(Control)) + 1, L'\0');
  Text.resize(static_cast<std::size_t>(GetWindowTextW(Control, Text.data(), static_cast<int>(Text.size()))));
  return Text;
}

// Sees each message before the dialog does; FALSE lets the dialog go on to handle it, so a text
// replaced here is the one it reads.
UINT_PTR CALLBACK FontDialogHook(HWND Dialog, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_INITDIALOG) {
    auto* State = reinterpret_cast<TFontDialogState*>(reinterpret_cast<const CHOOSEFONTW*>(LParam)->lCustData);
    SetPropW(Dialog, FontDialogProperty, State);
    State->GivenSize = DialogItemText(Dialog, cmb3);
    if (State->FixedFace) EnableWindow(GetDlgItem(Dialog, cmb1), FALSE);
    return TRUE;
  }
  auto* State = static_cast<TFontDialogState*>(GetPropW(Dialog, FontDialogProperty));
  // Messages that arrive before WM_INITDIALOG find no property yet.
  if (State == nullptr) return FALSE;
  if (Message == WM_COMMAND && LOWORD(WParam) == IDOK && !ReadableFontSize(DialogItemText(Dialog, cmb3))) {
    // A face whose list lacks the size empties the box: the dialog would
    // answer a size of its own choosing.
    SetDlgItemTextW(Dialog, cmb3, State->GivenSize.c_str());
    // Makes Execute leave the font's height alone instead of taking the one the dialog works out
    // from the restored text.
    State->SizeKept = true;
  } else if (Message == WM_DESTROY) {
    // A window's properties have to be removed before it is gone.
    RemovePropW(Dialog, FontDialogProperty);
  }
  return FALSE;
}

}  // namespace

// The bits of TOpenOption differ from the platform's, hence the table. ofOldStyleDialog stands
// outside it because it works in reverse: its absence sets OFN_EXPLORER.
std::uint32_t PlatformFileOptions(TOpenOptions Options) {
  DWORD Flags = OFN_NOCHANGEDIR;
  if ((Options & ofOldStyleDialog) == 0) Flags |= OFN_EXPLORER;
  const std::pair<TOpenOption, DWORD> Pairs[] = {
      {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
      {ofHideReadOnly, OFN_HIDEREADONLY},
      {ofAllowMultiSelect, OFN_ALLOWMULTISELECT},
      {ofPathMustExist, OFN_PATHMUSTEXIST},
      {ofFileMustExist, OFN_FILEMUSTEXIST},
      {ofCreatePrompt, OFN_CREATEPROMPT},
      {ofNoValidate, OFN_NOVALIDATE},
      {ofEnableSizing, OFN_ENABLESIZING},
      {ofReadOnly, OFN_READONLY},
      {ofExtensionDifferent, OFN_EXTENSIONDIFFERENT},
      {ofShowHelp, OFN_SHOWHELP},
  };
  for (const auto& [Option, Flag] : Pairs) {
    if ((Options & Option) != 0) Flags |= Flag;
  }
  return Flags;
}

TOpenOptions ReturnedFileOptions(TOpenOptions Options, std::uint32_t Flags, const std::wstring& FileName,
                                 const std::wstring& DefaultExt) {
  // Both bits describe the latest choice, so those left from an earlier run are cleared first.
  Options &= ~(ofReadOnly | ofExtensionDifferent);
  if ((Flags & OFN_READONLY) != 0) Options |= ofReadOnly;
  // Decided from the name, whichever way the platform reports it.
  const std::wstring Default = !DefaultExt.empty() && DefaultExt[0] == L'.' ? DefaultExt.substr(1) : DefaultExt;
  const std::size_t Dot = FileName.rfind(L'.');
  const std::size_t Slash = FileName.find_last_of(L"\\/");
  // A dot before the last slash belongs to a folder: in "C:\my.dir\readme" the dot is at 5 and the
  // slash at 9, so the extension is empty.
  const std::wstring Extension = Dot == std::wstring::npos || (Slash != std::wstring::npos && Dot < Slash)
                                     ? std::wstring()
                                     : FileName.substr(Dot + 1);
  // Case is ignored, so "a.JPG" matches "jpg"; without a default extension the bit stays clear.
  if (!Default.empty() && LowerCase(Extension) != LowerCase(Default)) Options |= ofExtensionDifferent;
  return Options;
}

std::vector<std::wstring> ReturnedFileNames(const wchar_t* Buffer, std::size_t Length, TOpenOptions Options) {
  const std::wstring_view Text(Buffer, Length);
  if ((Options & ofAllowMultiSelect) == 0) {
    const std::wstring_view Path = Text.substr(0, Text.find(L'\0'));
    if (Path.empty()) return {};
    return {std::wstring(Path)};
  }
  // The explorer-style list ends with a second zero character.
  const bool OldStyle = (Options & ofOldStyleDialog) != 0;
  // The length 2 is spelled out because a literal starting with a zero character would otherwise
  // be taken as empty. If no end is found, the whole buffer is the list.
  const std::wstring_view List = Text.substr(0, OldStyle ? Text.find(L'\0') : Text.find(std::wstring_view(L"\0\0", 2)));
  std::vector<std::wstring> Parts;
  const wchar_t Separator = OldStyle ? L' ' : L'\0';
  for (std::size_t Start = 0; Start < List.size();) {
    const std::size_t End = std::min(List.find(Separator, Start), List.size());
    // Skips the empty pieces between neighbouring separators, so Folder.back() below has a
    // character to look at.
    if (End > Start) Parts.emplace_back(List.substr(Start, End - Start));
    Start = End + 1;
  }
  // A single piece is already the full path of the one chosen file.
  if (Parts.size() <= 1) return Parts;
  std::wstring Folder = Parts.front();
  // A drive's root, "C:\", already ends with a backslash. "C:\pics" followed by "a.png" and
  // "D:\b.png" gives "C:\pics\a.png" and "D:\b.png".
  if (Folder.back() != L'\\') Folder.push_back(L'\\');
  std::vector<std::wstring> Files;
  for (std::size_t I = 1; I < Parts.size(); ++I)
    Files.push_back(IsAbsolutePath(Parts[I]) ? Parts[I] : Folder + Parts[I]);
  return Files;
}

bool TOpenDialog::Execute() { return Run(false); }

bool TSaveDialog::Execute() { return Run(true); }

bool TOpenDialog::Run(bool ForSaving) {
  std::vector<wchar_t> Buffer(FileNameBufferLength, L'\0');
  // At most 65535 characters are copied, which leaves the last zero of the buffer as terminator.
  std::copy_n(FFileName.begin(), std::min(FFileName.size(), Buffer.size() - 1), Buffer.begin());
  const std::wstring Filter = PlatformFilter(FFilter);
  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof(Dialog);
  Dialog.hwndOwner = GetActiveWindow();
  Dialog.lpstrFilter = NullIfEmpty(Filter);
  // A negative index becomes 0; cast directly, -1 would turn into 4294967295.
  Dialog.nFilterIndex = static_cast<DWORD>(std::max(FFilterIndex, 0));
  Dialog.lpstrFile = Buffer.data();
  Dialog.nMaxFile = static_cast<DWORD>(Buffer.size());
  Dialog.lpstrInitialDir = NullIfEmpty(FInitialDir);
  Dialog.lpstrTitle = NullIfEmpty(FTitle);
  Dialog.lpstrDefExt = NullIfEmpty(FDefaultExt);
  Dialog.Flags = PlatformFileOptions(FOptions);
  const BOOL Chosen = ForSaving ? GetSaveFileNameW(&Dialog) : GetOpenFileNameW(&Dialog);
  if (Chosen == FALSE) {
    // FALSE stands for a cancel as well as an error, and only the extended error tells them apart.
    // The fields keep their values on both ways out.
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) throw Exception("Too many files were selected at once");
    return false;
  }
  FFiles = ReturnedFileNames(Buffer.data(), Buffer.size(), FOptions);
  FFileName = FFiles.empty() ? std::wstring() : FFiles.front();
  FFilterIndex = static_cast<std::int32_t>(Dialog.nFilterIndex);
  // Comes after FFileName is set, since the extension is judged on the new name.
  FOptions = ReturnedFileOptions(FOptions, Dialog.Flags, FFileName, FDefaultExt);
  return true;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}

// Defined here, where TFont is complete, as the unique_ptr needs for deleting it; the header only
// declares the class.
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
  // Copies at most 31 characters; the zeroed structure supplies the terminator.
  std::wcsncpy(Font.lfFaceName, FFont->Name().c_str(), LF_FACESIZE - 1);
  CHOOSEFONTW Dialog{};
  Dialog.lStructSize = sizeof(Dialog);
  Dialog.hwndOwner = GetActiveWindow();
  Dialog.lpLogFont = &Font;
  Dialog.rgbColors = static_cast<COLORREF>(ColorToRGB(FFont->Color()));
  // CF_INITTOLOGFONTSTRUCT makes the dialog start from Font, CF_EFFECTS offers colour, underline
  // and strikeout, and CF_ENABLEHOOK is what makes lpfnHook count.
  Dialog.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
  TFontDialogState State;
  State.FixedFace = FFixedFace;
  Dialog.lpfnHook = FontDialogHook;
  Dialog.lCustData = reinterpret_cast<LPARAM>(&State);
  if (ChooseFontW(&Dialog) == FALSE) return false;
  if (!FFixedFace) FFont->SetName(Font.lfFaceName);
  if (!State.SizeKept) FFont->SetHeight(Font.lfHeight);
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
  // Copied back even after a cancel, so custom colours defined in the dialog are kept; FColor
  // changes only on confirmation.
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
  // The item list belongs to the caller and is freed before either outcome is returned. Without a
  // path, Directory keeps its value and the answer is false.
  CoTaskMemFree(Chosen);
  if (HasPath) Directory = Path;
  return HasPath;
}

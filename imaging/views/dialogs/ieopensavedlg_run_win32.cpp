// Running the image open dialog: the hook that turns the dialog's messages
// into calls, the open-file structure, the filter and the chosen files.
#include <cderr.h>

#include <algorithm>
#include <cwctype>

#include "application.h"
#include "exceptions.h"
#include "formatregistry.h"
#include "forms.h"
#include "fpu.h"
#include "iedialogplacement.h"
#include "ieopensavedlg.h"
#include "iewords.h"

namespace {

// The template window's property that names its dialog object.
constexpr const wchar_t* DialogProperty = L"StamporaImageDialog";
// The placeholder of the template, where the platform puts its controls.
constexpr int StandardControlsPlaceholder = 1119;
// Characters of the file-name buffer for one file, and for a selection.
constexpr std::size_t SingleFileBufferLength = 260 + 2;
// This is a starting size, not a limit: FitFileBufferToSelection enlarges the buffer when a
// selection needs more.
constexpr std::size_t MultiFileBufferLength = 65519 + 2;

std::wstring LowerCase(std::wstring Text) {
  for (wchar_t& C : Text) C = static_cast<wchar_t>(std::towlower(C));
  return Text;
}

// The pieces of Text between the separators.
std::vector<std::wstring> SplitText(const std::wstring& Text, wchar_t Separator) {
  // Empty pieces are kept, so a||b gives three pieces and an empty text gives one.
  // FilterEntryExtension depends on this, because it finds an entry by its position.
  std::vector<std::wstring> Pieces;
  std::size_t Start = 0;
  for (;;) {
    const std::size_t End = Text.find(Separator, Start);
    Pieces.push_back(Text.substr(Start, End == std::wstring::npos ? std::wstring::npos : End - Start));
    if (End == std::wstring::npos) return Pieces;
    Start = End + 1;
  }
}

}  // namespace

TIECommonDialog::TIECommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

// Runs a platform file dialog as a modal one: it hooks help requests, disables the forms, and
// undoes both when the call ends, by return or by exception.
BOOL TIECommonDialog::RunModalDialog(TOpenFileFunction Function, OPENFILENAMEW& Data) {
  const HWND Active = GetActiveWindow();
  // The same object is used for hooking and unhooking, whatever the global holds by then.
  TApplication* const HelpHost = Application;
  const TApplication::TWindowHookHandle HelpHook =
      HelpHost != nullptr ? HelpHost->HookMainWindow([this](TMessage& Message) { return HandleHelpMessage(Message); })
                          : 0;
  struct TRestore {
    HWND Window;
    TApplication* HelpHost;
    TApplication::TWindowHookHandle HelpHook;
    // The dialog's owner is the application's window, which no form is:
    // the forms are disabled here, as a modal form disables them.
    TDisabledTaskWindows Disabled{nullptr};
    ~TRestore() {
      // The platform's dialog code may leave another precision behind.
      SetX87ExtendedPrecision();
      if (HelpHost != nullptr) HelpHost->UnhookMainWindow(HelpHook);
      // The forms are enabled before one of them is activated, since a disabled window cannot take
      // the user's input. The window may have been destroyed while the dialog ran, hence the
      // IsWindow test.
      Disabled.Enable();
      if (Window != nullptr && IsWindow(Window)) SetActiveWindow(Window);
    }
  } Restore{Active, HelpHost, HelpHook};
  return Function(&Data);
}

// The platform sends its help request as a registered message, whose number is looked up once.
// With no help context set, the message is reported as not handled.
bool TIECommonDialog::HandleHelpMessage(TMessage& Message) {
  static const UINT HelpMessage = RegisterWindowMessageW(HELPMSGSTRINGW);
  if (Message.Msg != HelpMessage || HelpContext == 0 || Application == nullptr) return false;
  Application->HelpContext(HelpContext);
  return true;
}

// The platform calls this plain function, so the object has to be found from the window.
// WM_INITDIALOG brings the open-file structure, whose custom data holds the object; it is then
// kept as a window property for all later messages.
UINT_PTR CALLBACK TIECommonDialog::ExplorerHook(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_INITDIALOG) {
    auto* Created = reinterpret_cast<TIECommonDialog*>(reinterpret_cast<const OPENFILENAMEW*>(LParam)->lCustData);
    SetPropW(Window, DialogProperty, Created);
    Created->FHandle = Window;
  }
  auto* Dialog = static_cast<TIECommonDialog*>(GetPropW(Window, DialogProperty));
  // Messages that arrive before WM_INITDIALOG find no property yet and are left to the platform.
  if (Dialog == nullptr) return 0;
  TMessage Message{Msg, WParam, LParam, 0};
  // An exception must not travel through the platform's dialog code, so it is reported here.
  try {
    Dialog->DialogWindowProc(Message);
  } catch (...) {
    // The dialog stays open and usable.
    HandleApplicationException(Dialog);
  }
  // The last message a window gets. Handle() is null from here on, which makes FileName answer
  // from the stored name again. WM_DESTROY came earlier, so DoClose still had a valid handle.
  if (Msg == WM_NCDESTROY) {
    RemovePropW(Window, DialogProperty);
    Dialog->FHandle = nullptr;
  }
  if (Msg == WM_NOTIFY) {
    // Notifications answer through the dialog's result slot.
    SetWindowLongPtrW(Window, DWLP_MSGRESULT, Message.Result);
    return Message.Result != 0 ? TRUE : FALSE;
  }
  return static_cast<UINT_PTR>(Message.Result);
}

void TIECommonDialog::DialogWindowProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_INITDIALOG:
      DoShow();
      Message.Result = 0;
      break;
    case WM_DESTROY: DoClose(); break;
    default: break;
  }
}

void TIECommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}

void TIECommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

// The filter is built here so that it can be read or changed before the first run; Execute builds
// it again if AutoSetFilter is set.
TOpenImagingDialog::TOpenImagingDialog(TComponent* AOwner) : TIECommonDialog(AOwner) {
  UpdateGifFormatHooks();
  FFilter = BuildFilter();
  CreatePreviewControls();
}

TOpenImagingDialog::~TOpenImagingDialog() = default;

// Puts the combined entry first and all files second, followed by one entry for each readable
// format and the videos. Filter indexes start at 1, so the first registered format that can be
// read has index 3.
std::wstring TOpenImagingDialog::BuildFilter() {
  UpdateGifFormatHooks();
  std::wstring All;
  std::wstring Entries;
  const TIEFormatRows Rows = FormatRegistryRows().value_or(TIEFormatRows());
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    const TIEFileFormatInfo& Row = *Rows[I];
    // A format without a reader cannot be opened, so it gets no entry.
    if (Row.ReadHook == nullptr) continue;
    std::wstring Patterns;
    // Turns a list such as JPG;JPEG into *.jpg;*.jpeg.
    for (const std::wstring& Extension : SplitText(LowerCase(Row.Extensions), L';')) {
      if (Extension.empty()) continue;
      if (!Patterns.empty()) Patterns += L';';
      Patterns += L"*." + Extension;
    }
    Entries += L"|" + Row.Description + L" (" + Patterns + L")|" + Patterns;
    if (Row.Internal) {
      // An internal format adds just its first pattern to the combined entry: from *.jpg;*.jpeg it
      // takes *.jpg. This keeps that entry's text shorter.
      All += Patterns.substr(0, Patterns.find(L';'));
      if (I + 1 < Rows.size()) All += L';';
    }
  }
  // The video patterns and entries are added by hand, without asking the registry.
  All += L";*.avi";
  Entries += L"|" + GetIEMessage(125, MsgLanguage) + L" (*.avi)|*.avi";
  All += L";*.mpg;*.wmv";
  Entries += L"|Mpeg (*.mpeg;*.mpg)|*.mpeg;*.mpg|Windows Media Video (*.wmv)|*.wmv";
  return GetIEMessage(131, MsgLanguage) + L" (" + All + L")|" + All + L"|" + GetIEMessage(132, MsgLanguage) +
         L" (*.*)|*.*" + Entries;
}

void TOpenImagingDialog::SetInitialDir(const std::wstring& Value) {
  FInitialDir = Value;
  if (FInitialDir.size() > 1 && FInitialDir.back() == L'\\' && FInitialDir[FInitialDir.size() - 2] != L':') {
    FInitialDir.pop_back();
  }
}

// Animation needs the frame view, which UsesFrameView refuses while ShowAllFrames is off.
// Switching animation off leaves ShowAllFrames as it is.
void TOpenImagingDialog::SetAlwaysAnimate(bool Value) {
  FAlwaysAnimate = Value;
  if (Value) ShowAllFrames = true;
}

bool TOpenImagingDialog::OldStyle() const { return (Options & ofOldStyleDialog) != 0; }

// In the explorer style the hook gets the template's child window, and the dialog proper is its
// parent. The result is null when no dialog is open and for the old style, and callers test for
// that.
HWND TOpenImagingDialog::ExplorerWindow() const {
  return Handle() != nullptr && !OldStyle() ? GetParent(Handle()) : nullptr;
}

// While an explorer dialog is open this is the name it shows now; otherwise it is the stored one.
std::wstring TOpenImagingDialog::FileName() const {
  const HWND Explorer = ExplorerWindow();
  if (Explorer == nullptr) return FFileName;
  wchar_t Path[MAX_PATH] = {};
  SendMessageW(Explorer, CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(Path));
  return Path;
}

// While the dialog runs, this is the type chosen in it. The stored index changes only when the
// user accepts, so cancelling keeps the former one.
std::int32_t TOpenImagingDialog::FilterIndex() const { return FRunning != nullptr ? FLiveFilterIndex : FFilterIndex; }

// Gives the area of the platform's own controls in client coordinates: the placeholder's
// rectangle, or the whole client area in the old style. Without a window or a placeholder the
// rectangle is empty.
RECT TOpenImagingDialog::GetStaticRect() const {
  RECT Rect{0, 0, 0, 0};
  if (Handle() != nullptr && OldStyle()) {
    GetClientRect(Handle(), &Rect);
    return Rect;
  }
  const HWND Placeholder = Handle() != nullptr ? GetDlgItem(Handle(), StandardControlsPlaceholder) : nullptr;
  if (Placeholder == nullptr) return Rect;
  GetWindowRect(Placeholder, &Rect);
  // The rectangle is converted as two points, its top left and bottom right corners.
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&Rect), 2);
  return Rect;
}

// Gives the first extension of an entry, with its dot. Indexes start at 1 and entries are pairs,
// so entry 2 has its patterns in piece 3, and *.jpg;*.jpeg there gives .jpg. The pattern *.* gives
// a lone dot, which callers strip to an empty text.
std::wstring TOpenImagingDialog::FilterEntryExtension(std::int32_t Index) const {
  const std::vector<std::wstring> Pieces = SplitText(FFilter, L'|');
  const std::size_t Patterns = static_cast<std::size_t>(Index) * 2 - 1;
  if (Index < 1 || Patterns >= Pieces.size()) return std::wstring();
  std::wstring First = Pieces[Patterns].substr(0, Pieces[Patterns].find(L';'));
  First.erase(std::remove(First.begin(), First.end(), L'*'), First.end());
  return First;
}

// Finds the entry by searching the whole filter text and counting the bars before the match. In
// Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico the text .ico is first met after two bars, which gives
// entry 2. The first match wins, so a combined entry at the front is preferred. Zero means not
// found.
std::int32_t TOpenImagingDialog::FilterIndexOfExtension(const std::wstring& Extension) const {
  if (Extension.empty()) return 0;
  const std::size_t Found = LowerCase(FFilter).find(LowerCase(Extension));
  if (Found == std::wstring::npos) return 0;
  // Entries are pairs of description and patterns.
  const auto Bars = std::count(FFilter.begin(), FFilter.begin() + static_cast<std::ptrdiff_t>(Found), L'|');
  return static_cast<std::int32_t>(Bars / 2 + 1);
}

bool TOpenImagingDialog::Execute() {
  if (OnCreateCustomControls) OnCreateCustomControls(this);
  FTemplateName = L"IDD_IETEMPLATE";
  SetPanelCaptions();
  // Rebuilt for each run, so that formats registered since the last one appear. A filter set by
  // the caller survives only with AutoSetFilter off.
  if (AutoSetFilter) FFilter = BuildFilter();
  const bool Chosen = DoExecute();
  if (OnDestroyCustomControls) OnDestroyCustomControls(this);
  return Chosen;
}

// Fills the platform's structure, runs the dialog and takes over its results. The structure holds
// pointers into local and member strings, which therefore have to stay in place while the dialog
// is open.
bool TOpenImagingDialog::DoExecute() {
  FCurrentFrame = 0;
  FChosenFiles.clear();
  const bool Multi = (Options & ofAllowMultiSelect) != 0;
  FFileBuffer.assign(Multi ? MultiFileBufferLength : SingleFileBufferLength, L'\0');
  // At most one character less than the buffer is copied, so the closing null stays: 261
  // characters in the buffer of 262.
  std::copy_n(FFileName.begin(), std::min(FFileName.size(), FFileBuffer.size() - 1), FFileBuffer.begin());
  std::wstring PlatformFilter = FFilter;
  // The platform wants the pieces separated by nulls and the list closed by two. One is appended
  // here, and the string's own terminator is the other.
  std::replace(PlatformFilter.begin(), PlatformFilter.end(), L'|', L'\0');
  PlatformFilter.push_back(L'\0');

  OPENFILENAMEW Data{};
  Data.lStructSize = sizeof(Data);
  Data.hInstance = GetModuleHandleW(nullptr);
  Data.lpstrFilter = FFilter.empty() ? nullptr : PlatformFilter.c_str();
  const std::size_t Dot = FFileName.rfind(L'.');
  Data.nFilterIndex = static_cast<DWORD>(
      FFilterIndex != 0 ? FFilterIndex
                        : FilterIndexOfExtension(Dot == std::wstring::npos ? std::wstring() : FFileName.substr(Dot)));
  // Set before the dialog starts, because the hook reads it during set-up and compares later type
  // changes with it.
  FLiveFilterIndex = static_cast<std::int32_t>(Data.nFilterIndex);
  Data.lpstrFile = FFileBuffer.data();
  Data.nMaxFile = static_cast<DWORD>(FFileBuffer.size());
  Data.lpstrInitialDir = FInitialDir.empty() ? nullptr : FInitialDir.c_str();
  Data.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  // Without the hook flag the platform would not call ExplorerHook, and no preview would appear.
  Data.Flags = PlatformFileOptions(Options) | OFN_ENABLEHOOK;
  // The platform adds the dot itself.
  FRunningDefaultExt = DefaultExt;
  // The default extension comes from DefaultExt if set, then, in the old style, from the current
  // file name, and last from the chosen filter entry.
  if (FRunningDefaultExt.empty() && OldStyle() && Dot != std::wstring::npos) FRunningDefaultExt = FFileName.substr(Dot);
  if (FRunningDefaultExt.empty()) FRunningDefaultExt = FilterEntryExtension(FLiveFilterIndex);
  if (!FRunningDefaultExt.empty() && FRunningDefaultExt[0] == L'.') FRunningDefaultExt.erase(0, 1);
  Data.lpstrDefExt = FRunningDefaultExt.empty() ? nullptr : FRunningDefaultExt.c_str();
  Data.lpfnHook = ExplorerHook;
  // Converted to the base class first, because the hook turns the number back into a pointer to
  // that class.
  Data.lCustData = reinterpret_cast<LPARAM>(static_cast<TIECommonDialog*>(this));
  // The template adds to the explorer dialog; the old-style dialog would take
  // it for its whole window.
  if (!OldStyle() && !FTemplateName.empty()) {
    Data.Flags |= OFN_ENABLETEMPLATE;
    Data.lpTemplateName = FTemplateName.c_str();
  }
  Data.hwndOwner = Application != nullptr ? Application->Handle() : GetActiveWindow();
  Data.FlagsEx = ShowPlacesBar ? 0 : OFN_EX_NOPLACESBAR;

  // Marks the dialog as running and lets FitFileBufferToSelection change the structure. It points
  // to a local variable, so it is cleared on both ways out.
  FRunning = &Data;
  BOOL Result = FALSE;
  try {
    Result = RunModalDialog(GetOpenFileNameW, Data);
  } catch (...) {
    FRunning = nullptr;
    throw;
  }
  FRunning = nullptr;
  if (Result == FALSE) {
    // The platform returns false for cancelling and for errors alike. Only the overflow of the
    // name buffer is raised as an exception; other cases count as no choice.
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) throw Exception("Too many files were selected at once");
    return false;
  }
  // The names are read before the options, since ReturnedFileOptions is given the new FFileName.
  ReadChosenFiles(Data);
  Options = ReturnedFileOptions(Options, Data.Flags, FFileName, DefaultExt);
  FFilterIndex = static_cast<std::int32_t>(Data.nFilterIndex);
  return true;
}

// Used when the user accepts and again after the dialog has closed. An empty list leaves the
// former file name in place.
void TOpenImagingDialog::ReadChosenFiles(const OPENFILENAMEW& Data) {
  FChosenFiles = ReturnedFileNames(Data.lpstrFile, Data.nMaxFile, Options);
  if (!FChosenFiles.empty()) FFileName = FChosenFiles.front();
}

// Called on each selection change, so that the buffer is large enough before the user accepts. It
// applies to multiple selection in the explorer style only.
void TOpenImagingDialog::FitFileBufferToSelection() {
  const HWND Explorer = ExplorerWindow();
  if (FRunning == nullptr || Explorer == nullptr || (Options & ofAllowMultiSelect) == 0) return;
  // The folder once, then each name with its end: never more than the
  // folder and the file-name box's text (names, quotes and blanks).
  const LRESULT Folder = SendMessageW(Explorer, CDM_GETFOLDERPATH, 0, 0);
  const LRESULT Names = SendMessageW(Explorer, CDM_GETSPEC, 0, 0);
  // A negative answer is an error and must be caught before the conversion to an unsigned size,
  // where it would become a huge number.
  if (Folder < 0 || Names < 0) return;
  const std::size_t Needed = static_cast<std::size_t>(Folder) + static_cast<std::size_t>(Names) + 2;
  if (Needed <= FRunning->nMaxFile) return;
  // Half as much again is reserved, so that a growing selection does not force a new buffer each
  // time: a need of 70000 characters gives 105000. Resizing may move the text, so the structure
  // gets both the new address and the new size.
  FFileBuffer.resize(Needed + Needed / 2, L'\0');
  FRunning->lpstrFile = FFileBuffer.data();
  FRunning->nMaxFile = static_cast<DWORD>(FFileBuffer.size());
}

// Splits the messages by dialog style. The explorer style does its set-up on CDN_INITDONE, while
// the old style goes on to the inherited method, which calls DoShow. Notifications end here and do
// not reach the inherited method.
void TOpenImagingDialog::DialogWindowProc(TMessage& Message) {
  if (Message.Msg == WM_INITDIALOG) {
    // The explorer dialog's set-up ends with its initialisation notification;
    // the old-style dialog's window is the dialog itself, set up by now.
    if (!OldStyle()) return;
    CenterDialogWindow(Handle());
  }
  if (Message.Msg == WM_NOTIFY) {
    const auto& Notify = *reinterpret_cast<const OFNOTIFYW*>(Message.LParam);
    switch (Notify.hdr.code) {
      case CDN_TYPECHANGE: {
        const auto Index = static_cast<std::int32_t>(Notify.lpOFN->nFilterIndex);
        // The default extension follows the chosen type: an entry with *.png sends png, and one
        // with *.* sends an empty text.
        FRunningDefaultExt = FilterEntryExtension(Index);
        if (!FRunningDefaultExt.empty() && FRunningDefaultExt[0] == L'.') FRunningDefaultExt.erase(0, 1);
        SendMessageW(ExplorerWindow(), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(FRunningDefaultExt.c_str()));
        // OnTypeChange fires only when the index really differs from the last one seen.
        if (Index != FLiveFilterIndex) {
          FLiveFilterIndex = Index;
          if (OnTypeChange) OnTypeChange(this);
        }
        break;
      }
      case CDN_FILEOK: {
        // The names are made available for the length of OnCanClose, so that the handler can judge
        // them. The list is then cleared, and DoExecute fills it again once the dialog has closed.
        ReadChosenFiles(*Notify.lpOFN);
        bool CanClose = true;
        if (OnCanClose) OnCanClose(this, CanClose);
        FChosenFiles.clear();
        // A nonzero result, which ExplorerHook passes on, keeps the dialog open.
        if (!CanClose) Message.Result = 1;
        return;
      }
      case CDN_FOLDERCHANGE:
        // The old preview is cleared and the pending one cancelled before the handler hears of the
        // new folder.
        FolderChanged();
        if (OnFolderChange) OnFolderChange(this);
        break;
      case CDN_SELCHANGE:
        FitFileBufferToSelection();
        SelectionChanged();
        break;
      case CDN_INITDONE:
        // The dialog's controls are in place by now, so it can be centered and DoShow can lay out
        // the panels around them.
        FFilterPattern = FilterEntryExtension(FLiveFilterIndex);
        CenterDialogWindow(ExplorerWindow());
        DoShow();
        break;
      default: break;
    }
    return;
  }
  TIECommonDialog::DialogWindowProc(Message);
}

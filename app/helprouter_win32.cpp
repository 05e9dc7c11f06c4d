/*
 * Takes over Application->OnHelp while a THelpRouter lives and turns help requests into WinHelp or
 * HTML Help calls. HandleHelp asks the router's own event first, then the handler it displaced; a
 * request that both leave open goes on to CallHtmlHelp or CallWinHelp. A pop-up's position and the
 * pop-up itself arrive as separate requests, so for HTML Help the position waits in FPopupX and
 * FPopupY until ShowTextPopup uses it.
 */
#include "exceptions.h"
#include "forms.h"
#include "helppaths.h"
#include "helprouter.h"
#include "hhapi.h"
#include "platform.h"
#include "screen.h"

namespace {

THelpRouter* Instance = nullptr;
TWinHelpFunction WinHelpFunction = nullptr;

BOOL CallSystemWinHelp(HWND Window, LPCWSTR File, UINT Command, ULONG_PTR Data) {
  return WinHelpFunction != nullptr ? WinHelpFunction(Window, File, Command, Data)
                                    : WinHelpW(Window, File, Command, Data);
}

constexpr const wchar_t* DefaultPopupTopics = L"CSHelp.txt";

}  // namespace

void SetWinHelpFunctionForTesting(TWinHelpFunction Function) { WinHelpFunction = Function; }

THelpRouter::THelpRouter(TComponent* AOwner) : TComponent(AOwner), FCHMPopupTopics(DefaultPopupTopics) {
  // Thrown before anything is hooked. The destructor does not run for an object whose constructor
  // threw, so the existing router stays registered.
  if (Instance != nullptr) throw Exception("Multiple instances of THelpRouter are not allowed");
  if (Application != nullptr) {
    FPreviousHelp = Application->OnHelp;
    Application->OnHelp = [this](std::uint16_t Command, std::intptr_t Data, bool& CallHelp) {
      return HandleHelp(Command, Data, CallHelp);
    };
  }
  Instance = this;
}

THelpRouter::~THelpRouter() {
  // The installed handler captures this, so it must be taken out before the router is gone.
  if (Application != nullptr) Application->OnHelp = FPreviousHelp;
  Instance = nullptr;
}

void THelpRouter::ShowTableOfContents() {
  if (Application != nullptr) Application->HelpCommand(HelpTabCommand, 0);
}

TCustomForm* THelpRouter::ActiveForm() const {
  if (Screen != nullptr) {
    if (TCustomForm* Form = Screen->ActiveForm()) return Form;
    if (TCustomForm* Form = Screen->ActiveCustomForm()) return Form;
  }
  return dynamic_cast<TCustomForm*>(Owner());
}

HWND THelpRouter::CallerWindow() const {
  TCustomForm* Form = ActiveForm();
  if (Form != nullptr && Form->HandleAllocated()) return Form->Handle();
  return Application != nullptr ? Application->Handle() : nullptr;
}

std::wstring THelpRouter::DefaultHelpPath() const {
  std::wstring Path = Application != nullptr ? Application->HelpFile() : std::wstring();
  const TCustomForm* Form = ActiveForm();
  // A form's file counts only once the form has a window and names a file; otherwise the
  // application's stands.
  if (Form != nullptr && Form->HandleAllocated() && !Form->HelpFile().empty()) Path = Form->HelpFile();
  return Path;
}

bool THelpRouter::HandleHelp(std::uint16_t Command, std::intptr_t Data, bool& CallHelp) {
  bool Result = false;
  if (OnHelp) Result = OnHelp(Command, Data, CallHelp);
  // The displaced handler runs only while CallHelp is still set, and its answer then replaces
  // OnHelp's.
  if (CallHelp && FPreviousHelp) Result = FPreviousHelp(Command, Data, CallHelp);
  if (!CallHelp) return Result;

  const std::wstring HelpPath = !FHelpfile.empty() ? FHelpfile : DefaultHelpPath();
  if (FShowType == stMain) {
    // A main-window topic in place of a pop-up, which then needs no position.
    if (Command == HELP_CONTEXTPOPUP) {
      // In mixed mode the changed command no longer counts as a pop-up request, so the topic goes
      // to HTML Help, not WinHelp.
      Command = HELP_CONTEXT;
    } else if (Command == HELP_SETPOPUP_POS) {
      Command = 0;
    }
  }
  const bool PopupRequest = Command == HELP_CONTEXTPOPUP || Command == HELP_SETPOPUP_POS;
  if (FHelpType == htHTMLhelp || (FHelpType == htMixedMode && !PopupRequest)) {
    return CallHtmlHelp(HelpPath, Command, Data, CallHelp);
  }
  CallHelp = false;
  return CallWinHelp(HelpPath, Command, Data);
}

bool THelpRouter::CallWinHelp(std::wstring HelpPath, std::uint16_t Command, std::intptr_t Data) {
  // HandleHelp turns a pop-up position into 0 under stMain: there is nothing to send, and the
  // request counts as done.
  if (Command == 0) return true;
  // With the help file "C:\App\guide.chm" and the topics "pop.hlp", the pop-up is looked up in
  // "C:\App\pop.hlp".
  if (Command == HELP_CONTEXTPOPUP && FHelpType == htMixedMode &&
      SameExtension(ExtractFileExt(FCHMPopupTopics), L".hlp")) {
    // The pop-up topics live in a WinHelp file of their own, beside the help
    // file unless they name their folder.
    HelpPath =
        !ExtractFilePath(FCHMPopupTopics).empty() ? FCHMPopupTopics : ExtractFilePath(HelpPath) + FCHMPopupTopics;
  }
  const std::wstring File = ChangeFileExt(HelpPath, L".hlp");
  return CallSystemWinHelp(CallerWindow(), File.c_str(), Command, static_cast<ULONG_PTR>(Data)) != FALSE;
}

bool THelpRouter::CallHtmlHelp(const std::wstring& HelpPath, std::uint16_t Command, std::intptr_t Data,
                               bool& CallHelp) {
  // Closing help that was never shown does not load the library.
  if (!HtmlHelpLoaded() && Command == HELP_QUIT) {
    CallHelp = false;
    return true;
  }
  LoadHtmlHelp();
  const THtmlHelpEntry Entry = HtmlHelpEntry();
  if (Entry == nullptr) return false;
  CallHelp = false;

  const std::wstring ChmFile = ChangeFileExt(HelpPath, L".chm");
  const std::string File = platform::WideToAnsi(ChmFile);
  HWND Shown = nullptr;
  switch (Command) {
    case HELP_CONTEXT: Shown = Entry(nullptr, File.c_str(), HH_HELP_CONTEXT, static_cast<DWORD_PTR>(Data)); break;
    case HELP_QUIT: Shown = Entry(nullptr, nullptr, HH_CLOSE_ALL, 0); break;
    case HELP_INDEX:
    case HELP_FINDER: Shown = Entry(nullptr, File.c_str(), HH_DISPLAY_TOC, 0); break;
    case HELP_CONTEXTPOPUP: ShowTextPopup(ChmFile, static_cast<UINT>(Data)); return true;
    case HELP_SETPOPUP_POS:
      // The point comes packed as two signed 16-bit halves.
      FPopupX = static_cast<std::int16_t>(static_cast<std::uint32_t>(Data) & 0xFFFF);
      // The signed cast keeps points left of or above the main screen: a half of 0xFFF6 reads as
      // -10. Data 0x00640032 gives X 50 and Y 100.
      FPopupY = static_cast<std::int16_t>((static_cast<std::uint32_t>(Data) >> 16) & 0xFFFF);
      break;
    case HelpTabCommand: Shown = Entry(nullptr, File.c_str(), Data != 0 ? HH_DISPLAY_INDEX : HH_DISPLAY_TOC, 0); break;
    case HELP_KEY:
    case HELP_PARTIALKEY: Shown = Entry(nullptr, File.c_str(), HH_DISPLAY_INDEX, static_cast<DWORD_PTR>(Data)); break;
    default: break;
  }
  return Shown != nullptr;
}

void THelpRouter::ShowTextPopup(const std::wstring& ChmFile, UINT ContextNumber) {
  POINT Position{FPopupX, FPopupY};
  if (FPopupX == 0 && FPopupY == 0) GetCursorPos(&Position);
  static constexpr char Font[] = "MS Sans Serif, 8";
  THHPopup Popup{};
  Popup.cbStruct = sizeof Popup;
  Popup.hinst = nullptr;
  Popup.idString = ContextNumber;
  Popup.pszText = nullptr;
  Popup.pt = Position;
  // -1 in the colours and the margins asks the library for its defaults.
  Popup.clrForeground = static_cast<COLORREF>(-1);
  Popup.clrBackground = static_cast<COLORREF>(-1);
  Popup.rcMargins = RECT{-1, -1, -1, -1};
  Popup.pszFont = Font;
  std::string Topic;
  if (ContextNumber != 0) {
    if (FCHMPopupTopics.empty()) FCHMPopupTopics = DefaultPopupTopics;
    // Names a file inside the help file: "guide.chm" with the default topics gives
    // "guide.chm::/CSHelp.txt".
    Topic = platform::WideToAnsi(ChmFile + L"::/" + FCHMPopupTopics);
  }
  // The entry needs no null check here, because CallHtmlHelp returns before calling this method
  // when there is none. Context number 0 passes no topic file.
  HtmlHelpEntry()(CallerWindow(), Topic.empty() ? nullptr : Topic.c_str(), HH_DISPLAY_TEXT_POPUP,
                  reinterpret_cast<DWORD_PTR>(&Popup));
  // A stored position serves one pop-up; without this reset the next would open at the old place
  // instead of at the mouse.
  FPopupX = 0;
  FPopupY = 0;
}

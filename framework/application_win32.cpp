#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "appevents.h"
#include "application.h"
#include "forms.h"
#include "messagewindow.h"
#include "thread.h"

TApplication* Application = nullptr;

namespace {

std::wstring Widen(const std::string& Text) {
  if (Text.empty()) return {};
  const int Length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Wide.data(), Length);
  return Wide;
}

// The exception being handled, as the framework's own class.
Exception CurrentException() {
  try {
    throw;
  } catch (const Exception& E) {
    return E;
  } catch (const std::exception& E) {
    return Exception(E.what());
  } catch (...) {
    return Exception("Unknown exception");
  }
}

void ShowMessageBox(const std::wstring& Title, const Exception& E) {
  const std::wstring Text = Widen(E.Message());
  MessageBoxW(nullptr, Text.c_str(), Title.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

constexpr UINT_PTR ShowHintTimer = 1;
constexpr UINT_PTR HideHintTimer = 2;

void PostWake() {
  if (Application != nullptr && Application->Handle() != nullptr) PostMessageW(Application->Handle(), WM_NULL, 0, 0);
}

}  // namespace

TCustomForm* ApplicationMainForm() { return Application != nullptr ? Application->MainForm() : nullptr; }

std::wstring ProgramFilePath() {
  std::vector<wchar_t> Buffer(MAX_PATH);
  for (;;) {
    const DWORD Length = GetModuleFileNameW(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
    if (Length == 0) return std::wstring();
    // A path that fills the buffer may have been cut short.
    if (Length < Buffer.size()) return std::wstring(Buffer.data(), Length);
    Buffer.resize(Buffer.size() * 2);
  }
}

std::wstring ProgramFileTitle() {
  const std::wstring File = ProgramFilePath();
  const std::wstring Name = File.substr(File.find_last_of(L"\\/") + 1);
  return Name.substr(0, Name.find_last_of(L'.'));
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  FTitle = ProgramFileTitle();
  FHandle = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
  SetMainThreadWakeHook(PostWake);
}

TApplication::~TApplication() {
  SetMainThreadWakeHook(nullptr);
  for (TApplicationEvents* Events : FEvents) Events->FApplication = nullptr;
  FEvents.clear();
  // The forms go while the application's window is still there.
  DestroyComponents();
  DeallocateHWnd(FHandle);
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_DATE_CLASSES};
  InitCommonControlsEx(&Controls);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
  if (Operation == opRemove && AComponent == FHintControl) CancelHint();
}

void TApplication::WndProc(TMessage& Message) {
  // A copy, as a hook may remove itself or another while the hooks run.
  const auto Hooks = FWindowHooks;
  for (const auto& Hook : Hooks) {
    if (Hook.second(Message)) return;
  }
  if (Message.Msg == WM_TIMER && Message.WParam == ShowHintTimer) {
    KillTimer(FHandle, ShowHintTimer);
    ShowHintNow();
  } else if (Message.Msg == WM_TIMER && Message.WParam == HideHintTimer) {
    KillTimer(FHandle, HideHintTimer);
    FHintWindow.Hide();
  } else {
    Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
  }
}

void TApplication::Run() {
  if (FMainForm != nullptr) FMainForm->Show();
  while (!FTerminated) HandleMessage();
}

bool TApplication::ProcessMessage() {
  MSG Message;
  if (!PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Message.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  if (HandledByEvents(Message)) return true;
  // The keys of an MDI frame's children (Ctrl+F4, Ctrl+F6) go to its client window.
  const HWND Client = FMainForm != nullptr ? FMainForm->ClientHandle() : nullptr;
  if (Client != nullptr && TranslateMDISysAccel(Client, &Message)) return true;
  TranslateMessage(&Message);
  DispatchMessageW(&Message);
  return true;
}

bool TApplication::HandledByEvents(MSG& Message) {
  // A copy: a handler may free a component of the list.
  for (TApplicationEvents* Events : std::vector<TApplicationEvents*>(FEvents)) {
    if (std::find(FEvents.begin(), FEvents.end(), Events) == FEvents.end() || !Events->OnMessage) continue;
    bool Handled = false;
    try {
      Events->OnMessage(Message, Handled);
    } catch (...) {
      HandleException(this);
    }
    if (Handled) return true;
  }
  return false;
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
  CheckSynchronize();
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) Idle();
}

void TApplication::Idle() {
  try {
    if (OnIdle) OnIdle(this);
  } catch (...) {
    HandleException(this);
  }
  if (CheckSynchronize()) return;
  // Sleeps until a message comes; a thread queueing work for this one posts
  // one through the wake hook.
  WaitMessage();
}

// The loop ends when it takes the quit message, so that none is left for a
// later loop.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(TObject* Sender) noexcept {
  try {
    const Exception E = CurrentException();
    if (!OnException) {
      ShowException(E);
      return;
    }
    try {
      OnException(Sender, E);
    } catch (...) {
      // A handler that fails itself leaves the exception to the message box.
      ShowException(E);
    }
  } catch (...) {
    // The message box could not be shown either (no memory for its text):
    // the exception ends here, and the message loop goes on.
  }
}

void TApplication::ShowException(const Exception& E) { ShowMessageBox(FTitle, E); }

void TApplication::SetHint(const std::wstring& Value) {
  if (Value == FHint) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

void TApplication::HintMouseMessage(TControl* Control) {
  // The nearest hint up the parents.
  for (; Control != nullptr; Control = Control->Parent()) {
    if (!Control->Hint().empty()) break;
  }
  SetHint(Control != nullptr ? GetLongHint(Control->Hint()) : std::wstring());
  if (Control == FHintControl) return;
  CancelHint();
  if (Control == nullptr || !FShowHint || !Control->ShowHint() || GetShortHint(Control->Hint()).empty()) return;
  FHintControl = Control;
  Control->FreeNotification(this);
  SetTimer(FHandle, ShowHintTimer, FHintPause, nullptr);
}

void TApplication::HintMouseLeave(TControl* Control) {
  if (Control == FHintControl) CancelHint();
}

void TApplication::ShowHintNow() {
  if (FHintControl == nullptr) return;
  POINT Cursor;
  GetCursorPos(&Cursor);
  // Below the pointer, where it does not hide the text.
  FHintWindow.ActivateHint(TPoint{Cursor.x, Cursor.y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4},
                           GetShortHint(FHintControl->Hint()));
  SetTimer(FHandle, HideHintTimer, FHintHidePause, nullptr);
}

void TApplication::CancelHint() {
  KillTimer(FHandle, ShowHintTimer);
  KillTimer(FHandle, HideHintTimer);
  FHintWindow.Hide();
  if (FHintControl != nullptr) FHintControl->RemoveFreeNotification(this);
  FHintControl = nullptr;
}

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

bool TApplication::HelpCommand(std::uint16_t Command, std::intptr_t Data) {
  bool CallHelp = true;
  bool Result = false;
  if (OnHelp) Result = OnHelp(Command, Data, CallHelp);
  if (CallHelp && !FHelpFile.empty()) {
    Result = WinHelpW(FHandle, FHelpFile.c_str(), Command, static_cast<ULONG_PTR>(Data)) != FALSE;
  }
  return Result;
}

bool TApplication::HelpContext(std::intptr_t Context) { return HelpCommand(HELP_CONTEXT, Context); }

TApplication::TWindowHookHandle TApplication::HookMainWindow(TWindowHook Hook) {
  FWindowHooks.emplace_back(++FLastWindowHook, std::move(Hook));
  return FLastWindowHook;
}

void TApplication::UnhookMainWindow(TWindowHookHandle Handle) {
  std::erase_if(FWindowHooks, [Handle](const auto& Hook) { return Hook.first == Handle; });
}

void HandleApplicationException(TObject* Sender) noexcept {
  if (Application != nullptr) {
    Application->HandleException(Sender);
    return;
  }
  try {
    ShowMessageBox(L"Error", CurrentException());
  } catch (...) {
    // As in HandleException: the exception ends here.
  }
}

std::wstring GetLongHint(const std::wstring& Hint) {
  const std::size_t Bar = Hint.find(L'|');
  return Bar == std::wstring::npos ? Hint : Hint.substr(Bar + 1);
}

std::wstring GetShortHint(const std::wstring& Hint) { return Hint.substr(0, Hint.find(L'|')); }

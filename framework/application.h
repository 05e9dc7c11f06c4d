// The application object: the program's main form, its message loop, its
// handling of exceptions that reach the loop, and the hint of the control
// under the mouse.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "component.h"
#include "controls.h"
#include "exceptions.h"
#include "hintwindow.h"

class TApplicationEvents;
class TCustomForm;

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
// Answers a help request (a WinHelp command and its data); clearing CallHelp
// keeps the application from passing the request to WinHelp itself.
using THelpEvent = std::function<bool(std::uint16_t Command, std::intptr_t Data, bool& CallHelp)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Prepares the common controls the framework's controls are made of.
  void Initialize();
  // Creates a form owned by the application; the first one becomes the main form.
  template <typename TFormClass>
  TFormClass* CreateForm() {
    auto* Form = new TFormClass(this);
    if (FMainForm == nullptr) FMainForm = Form;
    return Form;
  }
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Form) { FMainForm = Form; }
  // Shows the main form and handles messages until Terminate.
  void Run();
  // Handles every waiting message, then returns.
  void ProcessMessages();
  // Handles one message, or waits for the next when none is waiting; the
  // methods other threads queued with Synchronize run here too.
  void HandleMessage();
  // Ends Run's loop (and any modal form's) once the messages already queued
  // are handled; Terminated is true from then on.
  void Terminate();
  bool Terminated() const { return FTerminated; }

  // Called inside a catch handler: the exception goes to OnException, or its
  // message is shown in a message box; the message loop then goes on. An
  // OnException that raises gets the message box shown in its place; nothing
  // raised here leaves, as window procedures call this on the platform's frames.
  void HandleException(TObject* Sender) noexcept;
  void ShowException(const Exception& E);

  const std::wstring& Title() const { return FTitle; }
  void SetTitle(const std::wstring& Value) { FTitle = Value; }
  // The long part (after '|') of the hint of the control under the mouse.
  const std::wstring& Hint() const { return FHint; }
  void SetHint(const std::wstring& Value);
  // Whether hints pop up over controls whose ShowHint is on.
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  // Milliseconds the mouse rests on a control before its hint pops up, and
  // the hint stays.
  std::uint32_t HintPause() const { return FHintPause; }
  void SetHintPause(std::uint32_t Value) { FHintPause = Value; }
  std::uint32_t HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(std::uint32_t Value) { FHintHidePause = Value; }
  // Takes a shown or pending hint away.
  void CancelHint();
  THintWindow& HintWindow() { return FHintWindow; }
  HICON Icon() const { return FIcon; }
  void SetIcon(HICON Value) { FIcon = Value; }
  // The mouse moved over Control: the hint follows it, and a control whose
  // hint shows gets the pop-up after HintPause.
  void HintMouseMessage(TControl* Control);
  // The mouse left Control.
  void HintMouseLeave(TControl* Control);
  // The hidden window that receives the application's own messages.
  HWND Handle() const { return FHandle; }

  // The program's WinHelp file, used when OnHelp leaves a request to the
  // application.
  const std::wstring& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const std::wstring& Value) { FHelpFile = Value; }
  // Runs OnHelp for a help request; when there is none, or it leaves
  // CallHelp set, WinHelp gets the request with HelpFile (nothing happens
  // without one). Answers whether the request was served.
  bool HelpCommand(std::uint16_t Command, std::intptr_t Data);
  // The help topic of a context number: HelpCommand(HELP_CONTEXT, Context).
  bool HelpContext(std::intptr_t Context);

  // Hooks see each message of the application's window before the window
  // handles it, in the order they were installed; a hook that answers true
  // has handled the message (its answer in Message.Result), which then goes
  // no further. The platform's dialogs send their owner, this window,
  // messages that way. A hook may remove itself while it runs.
  using TWindowHook = std::function<bool(TMessage& Message)>;
  using TWindowHookHandle = std::int32_t;
  TWindowHookHandle HookMainWindow(TWindowHook Hook);
  // An unknown handle is ignored.
  void UnhookMainWindow(TWindowHookHandle Handle);

  TExceptionEvent OnException;
  TNotifyEvent OnHint;
  TNotifyEvent OnIdle;
  THelpEvent OnHelp;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TApplicationEvents;
  bool ProcessMessage();
  // Whether an application-events component's OnMessage handled the
  // message, which then is not dispatched.
  bool HandledByEvents(MSG& Message);
  void Idle();
  void WndProc(TMessage& Message);
  void ShowHintNow();

  HWND FHandle = nullptr;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FShowHint = true;
  std::uint32_t FHintPause = 500;
  std::uint32_t FHintHidePause = 2500;
  // The control whose hint pops up or is up.
  TControl* FHintControl = nullptr;
  THintWindow FHintWindow;
  std::wstring FTitle;
  std::wstring FHint;
  std::wstring FHelpFile;
  HICON FIcon = nullptr;
  std::vector<TApplicationEvents*> FEvents;
  std::vector<std::pair<TWindowHookHandle, TWindowHook>> FWindowHooks;
  TWindowHookHandle FLastWindowHook = 0;
};

// The program's application object; the program (or a test) creates it,
// together with Screen, before it makes any window.
extern TApplication* Application;

// The exception being handled goes to Application's HandleException, or
// straight to a message box while there is no application object; nothing
// raised while it is reported leaves.
void HandleApplicationException(TObject* Sender) noexcept;

// Application's main form; nullptr without an application object or before
// the program has a main form.
TCustomForm* ApplicationMainForm();

// The program file's full path, however long.
std::wstring ProgramFilePath();
// The program file's name without its folder and extension: the
// application's title until the program sets one.
std::wstring ProgramFileTitle();

// The part of a hint after its first '|', the whole hint when it has none.
std::wstring GetLongHint(const std::wstring& Hint);
// The part before the first '|'.
std::wstring GetShortHint(const std::wstring& Hint);

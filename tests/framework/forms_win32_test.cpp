/*
 * Drives real forms with window messages and timers, then compares the form's properties with the
 * state of the window itself. ShowModal and Run hold the thread in a message loop, so whatever
 * must happen meanwhile is set up beforehand, as a handler or through After, and runs on this same
 * thread from inside the loop. SendMessageW has its message handled before it returns, while
 * PostMessageW leaves it for the loop to pick up. Where a test waits for an event, a late timer
 * may end the loop with mrAbort, so that a failure gives a wrong result and not a hang.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "forms.h"
#include "framework/guitesting.h"
#include "stdctrls.h"
#include "thread.h"
#include "timer.h"

namespace {

class Forms : public GuiTest {};

// A timer owned by Owner that runs Action once, Delay milliseconds from now.
void After(TComponent* Owner, std::uint32_t Delay, std::function<void()> Action) {
  auto* Timer = new TTimer(Owner);
  Timer->SetInterval(Delay);
  Timer->SetOnTimer([Timer, Action = std::move(Action)](TObject*) {
    // Stopped before Action runs: a timer repeats, and an Action that opens a message loop of its
    // own could otherwise be entered again.
    Timer->SetEnabled(false);
    Action();
  });
}

TEST_F(Forms, AModalFormEndsItsLoopWithTheModalResultAndDisablesTheOthersMeanwhile) {
  auto* Main = Application->CreateForm<TForm>();
  Main->Show();
  TForm Dialog(nullptr);
  // Both flags start at the opposite of what is expected, so the checks below also fail if the
  // timer never fires.
  bool MainEnabledDuringModal = true;
  bool DialogVisibleDuringModal = false;
  After(&Dialog, 20, [&] {
    MainEnabledDuringModal = IsWindowEnabled(Main->Handle()) != FALSE;
    DialogVisibleDuringModal = IsWindowVisible(Dialog.Handle()) != FALSE;
    EXPECT_TRUE(Dialog.Modal());
    Dialog.SetModalResult(mrOk);
  });
  EXPECT_EQ(Dialog.ShowModal(), mrOk);
  EXPECT_FALSE(MainEnabledDuringModal);
  EXPECT_TRUE(DialogVisibleDuringModal);
  EXPECT_TRUE(IsWindowEnabled(Main->Handle()));
  EXPECT_FALSE(Dialog.Visible());
  EXPECT_FALSE(IsWindowVisible(Dialog.Handle()));
  EXPECT_FALSE(Dialog.Modal());
  // A visible form cannot be shown modally.
  EXPECT_THROW(Main->ShowModal(), Exception);
}

TEST_F(Forms, ButtonsEndAModalFormByClickOrByTheirKey) {
  struct TCase {
    const char* Name;
    // Sent to the dialog once it is shown.
    std::function<void(TButton& Ok, TButton& Cancel, TWinControl& Field)> Act;
    TModalResult Expected;
  };
  const TCase Cases[] = {
      {"posted click", [](TButton& Ok, TButton&, TWinControl&) { PostMessageW(Ok.Handle(), BM_CLICK, 0, 0); }, mrOk},
      {"Enter", [](TButton&, TButton&, TWinControl& F) { PostMessageW(F.Handle(), WM_KEYDOWN, VK_RETURN, 0); }, mrOk},
      {"Escape", [](TButton&, TButton&, TWinControl& F) { PostMessageW(F.Handle(), WM_KEYDOWN, VK_ESCAPE, 0); },
       mrCancel},
      // The focused button takes Enter from the default one, as in the platform's dialogs.
      {"Enter on the focused Cancel",
       [](TButton&, TButton& Cancel, TWinControl&) {
         // Delayed so that the focus moves once the modal loop runs, not from within OnShow. The
         // key follows at once, while Cancel still has the focus; the default Ok must not take it.
         After(Cancel.Owner(), 10, [&Cancel] {
           Cancel.SetFocus();
           SendMessageW(Cancel.Handle(), WM_KEYDOWN, VK_RETURN, 0);
         });
       },
       mrCancel},
      {"close box", [](TButton& Ok, TButton&, TWinControl&) { PostMessageW(GetParent(Ok.Handle()), WM_CLOSE, 0, 0); },
       mrCancel},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TForm Dialog(nullptr);
    Dialog.SetBorderStyle(bsDialog);
    // A target for the keys that is no button: Enter posted here has to reach the default button,
    // and Escape the cancel button.
    auto* Field = new TCustomControl(&Dialog);
    Field->SetParent(&Dialog);
    Field->SetTabStop(true);
    auto* Ok = new TButton(&Dialog);
    Ok->SetParent(&Dialog);
    Ok->SetModalResult(mrOk);
    Ok->SetDefault(true);
    auto* Cancel = new TButton(&Dialog);
    Cancel->SetParent(&Dialog);
    Cancel->SetModalResult(mrCancel);
    Cancel->SetCancel(true);
    int Clicks = 0;
    Ok->OnClick = [&](TObject*) { ++Clicks; };
    Dialog.OnShow = [&](TObject*) { Case.Act(*Ok, *Cancel, *Field); };
    // No case expects mrAbort, so a case whose action does nothing fails after three seconds and
    // does not hang.
    After(&Dialog, 3000, [&] { Dialog.SetModalResult(mrAbort); });
    EXPECT_EQ(Dialog.ShowModal(), Case.Expected);
    // Ending with mrOk must go through Ok's OnClick exactly once, whether by mouse or by Enter;
    // the cancelling cases must not touch it.
    EXPECT_EQ(Clicks, Case.Expected == mrOk ? 1 : 0);
  }
}

TEST_F(Forms, CloseAsksTheFormAndDoesWhatOnCloseDecides) {
  TForm Dialog(nullptr);
  int Queries = 0;
  bool Allow = false;
  Dialog.OnCloseQuery = [&](TObject*, bool& CanClose) {
    ++Queries;
    CanClose = Allow;
  };
  // One answer for each call of OnClose. At 10 ms the query refuses and OnClose is not reached; at
  // 40 ms the query allows and caNone keeps the form open; at 80 ms the modal result asks again
  // and caHide lets it close. That makes three queries and uses up both answers.
  std::vector<TCloseAction> Actions = {caNone, caHide};
  Dialog.OnClose = [&](TObject*, TCloseAction& Action) {
    // The action proposed to the handler is to hide, before the handler changes it.
    EXPECT_EQ(Action, caHide);
    Action = Actions.front();
    Actions.erase(Actions.begin());
  };
  // Refused by the query, then kept open by OnClose, then closed.
  After(&Dialog, 10, [&] { Dialog.Close(); });
  After(&Dialog, 40, [&] {
    EXPECT_TRUE(Dialog.Visible());
    Allow = true;
    Dialog.Close();
  });
  After(&Dialog, 80, [&] {
    EXPECT_TRUE(Dialog.Visible());
    Dialog.SetModalResult(mrYes);
  });
  EXPECT_EQ(Dialog.ShowModal(), mrYes);
  EXPECT_EQ(Queries, 3);
  EXPECT_TRUE(Actions.empty());

  // Not modal: closing hides the form.
  Dialog.OnCloseQuery = nullptr;
  // Actions is empty by now, and front() on an empty vector is undefined, so the handler must be
  // gone before the form closes again.
  Dialog.OnClose = nullptr;
  Dialog.Show();
  Dialog.Close();
  EXPECT_FALSE(Dialog.Visible());
}

TEST_F(Forms, ClosingTheMainFormEndsRunAndFormsFreedByReleaseGoAfterTheirMessages) {
  auto* Main = Application->CreateForm<TForm>();
  EXPECT_EQ(Application->MainForm(), Main);
  auto* Other = new TForm(Application);
  bool OtherDestroyed = false;
  Other->OnDestroy = [&](TObject*) { OtherDestroyed = true; };
  // With caFree the form is deleted by a later message, not inside Close, so the code that called
  // Close can still finish its work on the form.
  Other->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  std::vector<std::string> Events;
  // The test never shows Main itself, so this event comes from Run.
  Main->OnShow = [&](TObject*) { Events.push_back("show"); };
  After(Main, 10, [&] {
    Other->Show();
    Other->Close();
    // Still there until its release message is handled.
    EXPECT_FALSE(OtherDestroyed);
  });
  // Well after the 10 ms timer, which leaves the loop time to handle the release message.
  After(Main, 60, [&] {
    EXPECT_TRUE(OtherDestroyed);
    Events.push_back("close");
    Main->Close();
  });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Events, (std::vector<std::string>{"show", "close"}));
  EXPECT_TRUE(OtherDestroyed);
}

TEST_F(Forms, AnExceptionInAHandlerIsShownInAMessageBoxAndTheLoopGoesOn) {
  Application->SetTitle(L"Stampora test");
  TForm Dialog(nullptr);
  auto* Button = new TButton(&Dialog);
  Button->SetParent(&Dialog);
  Button->OnClick = [](TObject*) { throw EConvertError("'12x' is not a valid integer value"); };
  // In place before the loop starts, since a message box holds this thread until it is answered.
  TMessageBoxAnswerer Answerer;
  // Posted, so that the click is handled as a message of its own and its exception is not thrown
  // through the timer's handler.
  After(&Dialog, 10, [&] { PostMessageW(Button->Handle(), BM_CLICK, 0, 0); });
  // Ends the modal loop only once the box was answered: the loop went on.
  auto* Check = new TTimer(&Dialog);
  Check->SetInterval(10);
  Check->SetOnTimer([&](TObject*) {
    if (Answerer.Answered() > 0) Dialog.SetModalResult(mrOk);
  });
  After(&Dialog, 4000, [&] { Dialog.SetModalResult(mrAbort); });
  EXPECT_EQ(Dialog.ShowModal(), mrOk);
  EXPECT_EQ(Answerer.Answered(), 1);
  EXPECT_EQ(Answerer.Text(), L"'12x' is not a valid integer value");
  EXPECT_EQ(Answerer.Title(), L"Stampora test");
}

TEST_F(Forms, OnExceptionTakesTheExceptionsInPlaceOfTheMessageBox) {
  TForm Form(nullptr);
  std::vector<std::string> Seen;
  TObject* SeenSender = nullptr;
  Application->OnException = [&](TObject* Sender, const Exception& E) {
    SeenSender = Sender;
    Seen.push_back(E.Message());
  };
  Form.OnClick = [](TObject*) { throw Exception("from a click"); };
  // Not an Exception of the library: it must still reach OnException as one, with its text
  // unchanged.
  Form.OnKeyDown = [](TObject*, WORD&, TShiftState) { throw std::runtime_error("from a key"); };
  // A click takes a press and a release. Both are sent, so the handler has thrown and been dealt
  // with before the next line.
  SendMessageW(Form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageW(Form.Handle(), WM_LBUTTONUP, 0, 0);
  SendMessageW(Form.Handle(), WM_KEYDOWN, 'A', 0);
  auto* Timer = new TTimer(&Form);
  Timer->SetInterval(5);
  Timer->SetOnTimer([&](TObject*) {
    // Stopped before the throw, which skips whatever follows it; a timer left running would add
    // further entries to Seen.
    Timer->SetEnabled(false);
    throw Exception("from a timer");
  });
  EXPECT_TRUE(RunUntil([&] { return Seen.size() == 3; }));
  EXPECT_EQ(Seen, (std::vector<std::string>{"from a click", "from a key", "from a timer"}));
  EXPECT_EQ(SeenSender, nullptr);
}

// An OnException that raises itself: the exception it was given is shown in
// the message box instead, once, and nothing reaches the platform's frames.
TEST_F(Forms, AnOnExceptionThatRaisesIsContained) {
  Application->SetTitle(L"Stampora test");
  TForm Form(nullptr);
  int Calls = 0;
  Application->OnException = [&](TObject*, const Exception&) {
    ++Calls;
    throw std::runtime_error("the handler failed too");
  };
  Form.OnClick = [](TObject*) { throw Exception("from a click"); };
  TMessageBoxAnswerer Answerer;
  bool Returned = false;
  try {
    SendMessageW(Form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(Form.Handle(), WM_LBUTTONUP, 0, 0);
    // Reached only if both messages came back normally.
    Returned = true;
  } catch (...) {
    ADD_FAILURE() << "an exception crossed the window procedure";
  }
  EXPECT_TRUE(Returned);
  // One call: the exception the handler raises is not handed to the handler again.
  EXPECT_EQ(Calls, 1);
  EXPECT_TRUE(RunUntil([&] { return Answerer.Answered() == 1; }));
  EXPECT_EQ(Answerer.Text(), L"from a click");
}

TEST_F(Forms, PositionPlacesTheFormWhenFirstShown) {
  for (const TPosition Position : {poScreenCenter, poDesktopCenter}) {
    TForm Form(nullptr);
    Form.SetPosition(Position);
    // Left and top are to be replaced, the size kept. On a screen of 1024 by 768 the form lands at
    // (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
    Form.SetBounds(3, 4, 200, 100);
    Form.Show();
    EXPECT_EQ(Form.Left(), (Screen->Width() - 200) / 2);
    EXPECT_EQ(Form.Top(), (Screen->Height() - 100) / 2);
    RECT Window;
    // The window is asked too, as the properties alone would not show that it really moved.
    GetWindowRect(Form.Handle(), &Window);
    EXPECT_EQ(Window.left, Form.Left());
    EXPECT_EQ(Window.top, Form.Top());
  }
  // Without a position set, the bounds given are kept.
  TForm Placed(nullptr);
  Placed.SetBounds(3, 4, 200, 100);
  Placed.Show();
  EXPECT_EQ(Placed.Left(), 3);
}

TEST_F(Forms, ADialogBorderHasOnlyTheSystemMenuAndClientSizesAreExact) {
  TForm Form(nullptr);
  Form.SetBorderStyle(bsDialog);
  Form.SetCaption(L"Palette");
  Form.SetClientWidth(457);
  Form.SetClientHeight(176);
  const HWND Window = Form.Handle();
  const auto Style = static_cast<DWORD>(GetWindowLongW(Window, GWL_STYLE));
  const auto ExStyle = static_cast<DWORD>(GetWindowLongW(Window, GWL_EXSTYLE));
  EXPECT_NE(Style & WS_SYSMENU, 0u);
  EXPECT_EQ(Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
  EXPECT_NE(ExStyle & WS_EX_DLGMODALFRAME, 0u);
  RECT Client;
  // A client rectangle starts at 0, 0, so right and bottom are its width and height, without
  // border and caption.
  GetClientRect(Window, &Client);
  EXPECT_EQ(Client.right, 457);
  EXPECT_EQ(Client.bottom, 176);
  EXPECT_EQ(Form.ClientWidth(), 457);
  wchar_t Text[16] = {};
  GetWindowTextW(Window, Text, 16);
  EXPECT_STREQ(Text, L"Palette");

  Form.SetBorderStyle(bsSizeable);
  // The handle is asked for again, as a change of border may come with a new window and Window may
  // be out of date.
  EXPECT_NE(static_cast<DWORD>(GetWindowLongW(Form.Handle(), GWL_STYLE)) & WS_THICKFRAME, 0u);
  // The program's icon is every form's.
  const HICON Icon = LoadIconW(nullptr, IDI_INFORMATION);
  Application->SetIcon(Icon);
  // The new window has to be given the icon as well.
  Form.RecreateWnd();
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(Form.Handle(), WM_GETICON, ICON_BIG, 0)), Icon);
  // A form's own icon comes before the program's.
  const HICON Own = LoadIconW(nullptr, IDI_WARNING);
  Form.SetIcon(Own);
  // Read before the window is recreated: the icon must reach a window that already exists.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(Form.Handle(), WM_GETICON, ICON_SMALL, 0)), Own);
  Form.RecreateWnd();
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(Form.Handle(), WM_GETICON, ICON_BIG, 0)), Own);
}

TEST_F(Forms, TheMinimumSizeBoundsTheUsersSizingAndGrowsASmallerForm) {
  TForm Form(nullptr);
  Form.SetBounds(10, 10, 150, 100);
  Form.Show();
  // The width grows from 150 to 200; the height of 100 is already above 80 and stays.
  Form.SetConstraints({200, 80});
  EXPECT_EQ(Form.Width(), 200);
  EXPECT_EQ(Form.Height(), 100);
  MINMAXINFO Info{};
  // Stands for the minimum the platform fills in. The odd values make it plain whether the form
  // replaced them.
  Info.ptMinTrackSize = {7, 9};
  SendMessageW(Form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
  EXPECT_EQ(Info.ptMinTrackSize.x, 200);
  EXPECT_EQ(Info.ptMinTrackSize.y, 80);
  // 0 leaves the platform's minimum.
  Form.SetConstraints({});
  Info.ptMinTrackSize = {7, 9};
  SendMessageW(Form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
  EXPECT_EQ(Info.ptMinTrackSize.x, 7);
  EXPECT_EQ(Info.ptMinTrackSize.y, 9);
}

TEST_F(Forms, AThreadsSynchronizeRunsInTheMessageLoop) {
  TForm Form(nullptr);
  // Records both that the method ran and on which thread; a second run would make the vector too
  // long.
  std::vector<bool> OnMainThread;
  std::thread Worker([&] { TThread::Synchronize([&] { OnMainThread.push_back(IsMainThread()); }); });
  After(&Form, 2000, [&] { Form.SetModalResult(mrAbort); });
  // The loop sleeps in WaitMessage: the queued method wakes it.
  auto* Check = new TTimer(&Form);
  Check->SetInterval(1);
  Check->SetOnTimer([&](TObject*) {
    if (!OnMainThread.empty()) Form.SetModalResult(mrOk);
  });
  EXPECT_EQ(Form.ShowModal(), mrOk);
  // Joined only after the loop: the method needs this thread's loop to run, and a wait before
  // ShowModal would keep it from starting.
  Worker.join();
  EXPECT_EQ(OnMainThread, std::vector<bool>{true});
}

TEST_F(Forms, TheHintFollowsTheControlUnderTheMouse) {
  TForm Form(nullptr);
  // The part before the bar is the short hint, the part after it the long one, which
  // Application->Hint gives.
  Form.SetHint(L"Form|The whole form");
  auto* Button = new TButton(&Form);
  Button->SetParent(&Form);
  Button->SetHint(L"Add|Add photos to the list");
  // Has no hint of its own, so the form's is used while the mouse is over it.
  auto* Panel = new TWinControl(&Form);
  Panel->SetParent(&Form);
  Panel->SetBounds(100, 0, 50, 50);
  std::vector<std::wstring> Hints;
  Application->OnHint = [&](TObject*) { Hints.push_back(Application->Hint()); };
  SendMessageW(Button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  // A second move over the same button must not report the hint again: three moves, two entries.
  SendMessageW(Button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 2));
  SendMessageW(Panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 2));
  EXPECT_EQ(Hints, (std::vector<std::wstring>{L"Add photos to the list", L"The whole form"}));
  EXPECT_EQ(GetShortHint(Button->Hint()), L"Add");
  // Without a bar the whole text serves as the long hint.
  EXPECT_EQ(GetLongHint(L"no bar"), L"no bar");
}

TEST_F(Forms, AHintPopsUpAfterAPauseOverAControlThatShowsIt) {
  TForm Form(nullptr);
  auto* Button = new TButton(&Form);
  Button->SetParent(&Form);
  Button->SetHint(L"Add|Add photos to the list");
  auto* Quiet = new TButton(&Form);
  Quiet->SetParent(&Form);
  Quiet->SetBounds(100, 0, 75, 25);
  Quiet->SetHint(L"Not shown");
  // Set before the form turns hints on: a control's own choice must outlast that, while Button,
  // which made none, follows the form.
  Quiet->SetShowHint(false);
  Form.SetShowHint(true);
  Form.Show();
  Application->SetHintPause(20);
  THintWindow& Hint = Application->HintWindow();
  // Reads the text from the tooltip window itself. The window and id in Info name the tool to ask
  // about and must match those the hint window registered, or Text stays empty. The 64 is the room
  // in Text, in characters.
  const auto HintText = [&] {
    wchar_t Text[64] = {};
    TTTOOLINFOW Info{};
    Info.cbSize = sizeof Info;
    Info.hwnd = Hint.Handle();
    Info.uId = 1;
    Info.lpszText = Text;
    SendMessageW(Hint.Handle(), TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&Info));
    return std::wstring(Text);
  };
  SendMessageW(Button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  // The move asked to hear when the mouse leaves; the shared cursor is
  // elsewhere, and its leave would take the hint away before it shows.
  TRACKMOUSEEVENT NoLeave{sizeof NoLeave, TME_CANCEL | TME_LEAVE, Button->Handle(), 0};
  TrackMouseEvent(&NoLeave);
  MSG Left;
  // Cancelling stops only a leave still to come; one already in the queue is taken out here.
  while (PeekMessageW(&Left, Button->Handle(), WM_MOUSELEAVE, WM_MOUSELEAVE, PM_REMOVE)) {
  }
  // The move alone shows nothing: the pause has to pass first.
  EXPECT_FALSE(Hint.Showing());
  ASSERT_TRUE(RunUntil([&] { return Hint.Showing(); }));
  EXPECT_EQ(HintText(), L"Add");
  // Leaving the control takes the hint away; a control that does not show
  // its hint gets none.
  SendMessageW(Button->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(Hint.Showing());
  SendMessageW(Quiet->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  // The condition is never true, so the loop simply runs for 80 ms, four times the pause, long
  // enough for a wrongly started hint to appear.
  RunUntil([] { return false; }, std::chrono::milliseconds(80));
  EXPECT_FALSE(Hint.Showing());
  // It goes by itself after HintHidePause.
  Application->SetHintHidePause(30);
  SendMessageW(Button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  ASSERT_TRUE(RunUntil([&] { return Hint.Showing(); }));
  EXPECT_TRUE(RunUntil([&] { return !Hint.Showing(); }));
}

}  // namespace

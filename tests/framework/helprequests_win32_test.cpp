#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "application.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "screen.h"

namespace {

class HelpRequests : public GuiTest {};

struct TRecordedRequest {
  std::uint16_t Command;
  std::intptr_t Data;
  bool CallHelpOnEntry;
};

TEST_F(HelpRequests, OnHelpAnswersAndDecidesWhetherTheApplicationCallsWinHelp) {
  std::vector<TRecordedRequest> Requests;
  bool Answer = false;
  bool KeepCallHelp = false;
  Application->OnHelp = [&](std::uint16_t Command, std::intptr_t Data, bool& CallHelp) {
    Requests.push_back({Command, Data, CallHelp});
    if (!KeepCallHelp) CallHelp = false;
    return Answer;
  };
  // A help file the application would hand to WinHelp, which OnHelp keeps it from.
  Application->SetHelpFile(L"C:\\nowhere\\missing.hlp");
  Answer = true;
  EXPECT_TRUE(Application->HelpCommand(HELP_CONTEXT, 42));
  Answer = false;
  EXPECT_FALSE(Application->HelpCommand(HELP_KEY, -7));
  ASSERT_EQ(Requests.size(), 2u);
  EXPECT_EQ(Requests[0].Command, HELP_CONTEXT);
  EXPECT_EQ(Requests[0].Data, 42);
  EXPECT_TRUE(Requests[0].CallHelpOnEntry);
  EXPECT_EQ(Requests[1].Command, HELP_KEY);
  EXPECT_EQ(Requests[1].Data, -7);

  // Left to the application, the request reaches the platform's WinHelp: closing
  // help that no viewer shows succeeds there, without starting a viewer.
  KeepCallHelp = true;
  EXPECT_TRUE(Application->HelpCommand(HELP_QUIT, 0));
  Application->OnHelp = nullptr;
  EXPECT_TRUE(Application->HelpCommand(HELP_QUIT, 0));
  // Without a help file nothing serves the request.
  Application->SetHelpFile(L"");
  EXPECT_FALSE(Application->HelpCommand(HELP_QUIT, 0));
}

TEST_F(HelpRequests, HelpContextAsksForTheContextsTopic) {
  std::vector<TRecordedRequest> Requests;
  Application->OnHelp = [&](std::uint16_t Command, std::intptr_t Data, bool& CallHelp) {
    Requests.push_back({Command, Data, CallHelp});
    CallHelp = false;
    return true;
  };
  EXPECT_TRUE(Application->HelpContext(1234));
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Command, HELP_CONTEXT);
  EXPECT_EQ(Requests[0].Data, 1234);
}

// Hooks see the messages of the application's window in the order they were
// installed, before the window itself; the first that handles a message
// keeps it from the rest.
TEST_F(HelpRequests, MainWindowHooksSeeTheApplicationsMessagesFirst) {
  const UINT Probe = RegisterWindowMessageW(L"StamporaHookProbe");
  std::vector<int> Seen;
  bool SecondHandles = false;
  const TApplication::TWindowHookHandle First = Application->HookMainWindow([&](TMessage& Message) {
    if (Message.Msg == Probe) Seen.push_back(1);
    return false;
  });
  TApplication::TWindowHookHandle Second = 0;
  Second = Application->HookMainWindow([&](TMessage& Message) {
    if (Message.Msg != Probe) return false;
    Seen.push_back(2);
    if (!SecondHandles) return false;
    Message.Result = 77;
    // A hook may leave while it runs.
    Application->UnhookMainWindow(Second);
    return true;
  });
  Application->HookMainWindow([&](TMessage& Message) {
    if (Message.Msg == Probe) Seen.push_back(3);
    return false;
  });

  EXPECT_EQ(SendMessageW(Application->Handle(), Probe, 0, 0), 0);
  EXPECT_EQ(Seen, (std::vector<int>{1, 2, 3}));
  Seen.clear();
  SecondHandles = true;
  EXPECT_EQ(SendMessageW(Application->Handle(), Probe, 0, 0), 77);
  EXPECT_EQ(Seen, (std::vector<int>{1, 2}));
  Seen.clear();
  Application->UnhookMainWindow(First);
  Application->UnhookMainWindow(First);
  EXPECT_EQ(SendMessageW(Application->Handle(), Probe, 0, 0), 0);
  EXPECT_EQ(Seen, (std::vector<int>{3}));
}

TEST_F(HelpRequests, FormsKeepAHelpFileOfTheirOwn) {
  TForm Form(nullptr);
  EXPECT_TRUE(Form.HelpFile().empty());
  Form.SetHelpFile(L"C:\\Docs\\form.chm");
  EXPECT_EQ(Form.HelpFile(), L"C:\\Docs\\form.chm");
}

TEST_F(HelpRequests, TheScreensActiveFormIsTheOneWhoseWindowIsActiveOrOwnsIt) {
  EXPECT_EQ(Screen->ActiveCustomForm(), nullptr);
  auto* First = Application->CreateForm<TForm>();
  auto* Second = Application->CreateForm<TForm>();
  First->Show();
  Second->Show();
  EXPECT_EQ(Screen->ActiveCustomForm(), Second);
  EXPECT_EQ(Screen->ActiveForm(), Second);
  SetActiveWindow(First->Handle());
  EXPECT_EQ(Screen->ActiveCustomForm(), First);

  // A window that a form owns, such as a dialog it opened, stands for the form.
  const HWND Owned = CreateWindowExW(0, L"STATIC", L"owned", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, Second->Handle(),
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(Owned, nullptr);
  SetActiveWindow(Owned);
  ASSERT_EQ(GetActiveWindow(), Owned);
  EXPECT_EQ(Screen->ActiveCustomForm(), Second);
  DestroyWindow(Owned);

  // A form that is not a TForm is only the active custom form.
  auto* Custom = new TCustomForm(Application);
  Custom->Show();
  EXPECT_EQ(Screen->ActiveCustomForm(), Custom);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
  // A form that goes is never reported again.
  delete Custom;
  EXPECT_NE(Screen->ActiveCustomForm(), Custom);
}

}  // namespace

/*
 * Sends help requests to the router through the application and checks which calls reach HTML Help
 * or WinHelp. The fixture puts recorders in place of both help systems; each appends its call to a
 * global list and returns an answer that the test can change. A test sets the router's help type
 * and file, sends a request, then reads the lists, the result and CallHelp, which stays true when
 * the request is left to the application. SetUp resets lists and answers, but a test that counts
 * calls request by request has to clear the lists itself.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "exceptions.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "helppaths.h"
#include "helprouter.h"
#include "hhapi.h"
#include "platform.h"
#include "screen.h"

namespace {

// One call that reached the HTML Help entry point or WinHelp.
struct TRecordedCall {
  HWND Caller;
  // Empty when the caller passed a null file, which keeps "no file" apart from an empty name.
  std::optional<std::string> File;
  UINT Command;
  DWORD_PTR Data;
  // The text-popup record and its font, copied while the call ran.
  std::optional<THHPopup> Popup;
  // Kept as a string of its own, because the copied record still holds only a pointer to the
  // caller's font name.
  std::string PopupFont;
};

// Global because the recorders are plain callback functions and have no fixture to store their
// calls in.
std::vector<TRecordedCall> HtmlHelpCalls;
std::vector<TRecordedCall> WinHelpCalls;
// What the recorders return. A null window stands for HTML Help showing nothing, FALSE for WinHelp
// failing.
HWND HtmlHelpAnswer = nullptr;
BOOL WinHelpAnswer = TRUE;

HWND WINAPI RecordHtmlHelp(HWND Caller, LPCSTR File, UINT Command, DWORD_PTR Data) {
  TRecordedCall Call{Caller, File != nullptr ? std::optional<std::string>(File) : std::nullopt, Command, Data, {}, {}};
  // Only for this command is Data read as a pointer to a THHPopup; for the others it is a number
  // or a keyword's address and must not be dereferenced as a record.
  if (Command == HH_DISPLAY_TEXT_POPUP) {
    Call.Popup = *reinterpret_cast<const THHPopup*>(Data);
    Call.PopupFont = Call.Popup->pszFont != nullptr ? Call.Popup->pszFont : "";
  }
  HtmlHelpCalls.push_back(Call);
  return HtmlHelpAnswer;
}

BOOL WINAPI RecordWinHelp(HWND Window, LPCWSTR File, UINT Command, ULONG_PTR Data) {
  // WinHelp takes a wide file name and HTML Help a narrow one; converting here lets both lists
  // compare against narrow literals.
  WinHelpCalls.push_back({Window, platform::WideToAnsi(File), Command, Data, {}, {}});
  return WinHelpAnswer;
}

// A router on a form, with both help systems replaced by recorders; the
// library itself is Wine's, loaded for real when a request needs it.
class HelpRouting : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Tests that check HtmlHelpLoaded need to start without the library, whatever ran before them.
    UnloadHtmlHelp();
    SetHtmlHelpEntryForTesting(RecordHtmlHelp);
    SetWinHelpFunctionForTesting(RecordWinHelp);
    HtmlHelpCalls.clear();
    WinHelpCalls.clear();
    // Any non-null value will do: it is only returned as a sign of success, never used as a
    // window.
    HtmlHelpAnswer = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x1234));
    WinHelpAnswer = TRUE;
    Form = Application->CreateForm<TForm>();
    Router = new THelpRouter(Form);
    Router->SetHelpType(htHTMLhelp);
    Router->SetHelpfile(L"C:\\Docs\\guide.hlp");
  }

  // The replacements are set through free functions, outside the fixture, so they are taken out
  // here to keep them from reaching the next test.
  void TearDown() override {
    UnloadHtmlHelp();
    SetHtmlHelpEntryForTesting(nullptr);
    SetHtmlHelpLibraryForTesting(nullptr);
    SetWinHelpFunctionForTesting(nullptr);
    GuiTest::TearDown();
  }

  // Sends a request as the platform would, through the application.
  static bool Request(std::uint16_t Command, std::intptr_t Data, bool* CallHelpAfter = nullptr) {
    // Starts true, so a false value afterwards shows that the router took the request over.
    // Calling OnHelp directly, not HelpCommand, keeps the application's own fallback out of the
    // result; it needs a router or another handler to be installed.
    bool CallHelp = true;
    const bool Result = Application->OnHelp(Command, Data, CallHelp);
    if (CallHelpAfter != nullptr) *CallHelpAfter = CallHelp;
    return Result;
  }

  TForm* Form = nullptr;
  THelpRouter* Router = nullptr;
};

TEST_F(HelpRouting, OnlyOneRouterExistsAndItPutsBackTheHandlerItReplaced) {
  EXPECT_EQ(Router->ShowType(), stDefault);
  EXPECT_EQ(Router->CHMPopupTopics(), L"CSHelp.txt");
  // Caught by hand rather than with EXPECT_THROW, since the message is checked too. The fixture's
  // router is the first instance, so this one must be refused.
  try {
    THelpRouter Second(nullptr);
    FAIL() << "a second router was made";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Multiple instances of THelpRouter are not allowed");
  }
  // Router must not be used after this; the rest of the test works with Router2.
  delete Router;
  EXPECT_FALSE(Application->OnHelp) << "the application had no handler before the router";

  // A handler that was there first runs after the router's own OnHelp, and
  // comes back when the router goes.
  std::vector<std::string> Order;
  Application->OnHelp = [&](std::uint16_t, std::intptr_t, bool&) {
    Order.push_back("previous");
    return false;
  };
  auto* Router2 = new THelpRouter(Form);
  Router2->SetHelpType(htHTMLhelp);
  Router2->OnHelp = [&](std::uint16_t, std::intptr_t, bool&) {
    Order.push_back("router");
    return false;
  };
  // Both handlers answer false but leave CallHelp true, so the request goes on to HTML Help, and
  // the true result comes from the recorder's non-null window.
  EXPECT_TRUE(Application->HelpCommand(HELP_CONTEXT, 5));
  EXPECT_EQ(Order, (std::vector<std::string>{"router", "previous"}));
  EXPECT_EQ(HtmlHelpCalls.size(), 1u);

  // Clearing CallHelp ends the request with the handler's answer.
  Router2->OnHelp = [&](std::uint16_t, std::intptr_t, bool& CallHelp) {
    Order.push_back("router");
    CallHelp = false;
    return true;
  };
  Order.clear();
  EXPECT_TRUE(Application->HelpCommand(HELP_CONTEXT, 5));
  EXPECT_EQ(Order, (std::vector<std::string>{"router"}));
  // Still the one call from the first request: the list was not cleared, so the second request
  // added nothing.
  EXPECT_EQ(HtmlHelpCalls.size(), 1u);

  delete Router2;
  Order.clear();
  Application->HelpCommand(HELP_CONTEXT, 5);
  EXPECT_EQ(Order, (std::vector<std::string>{"previous"}));
}

TEST_F(HelpRouting, HtmlHelpGetsEachRequestAsItsOwnCommandOnTheChmFile) {
  // The table expects this very address as the call's data, so the keyword has to be passed on as
  // it is, not as a copy.
  static const char Keyword[] = "font";
  const auto KeywordData = reinterpret_cast<std::intptr_t>(Keyword);
  // The 9 given with HELP_INDEX and HELP_FINDER must arrive as 0, which shows that the contents
  // command drops the request's data. For HelpTabCommand the data picks the tab: 0 opens the
  // contents, 1 the index.
  const struct {
    std::uint16_t Command;
    std::intptr_t Data;
    UINT HtmlCommand;
    DWORD_PTR HtmlData;
  } Cases[] = {
      {HELP_CONTEXT, 42, HH_HELP_CONTEXT, 42},
      {HELP_INDEX, 9, HH_DISPLAY_TOC, 0},
      {HELP_FINDER, 9, HH_DISPLAY_TOC, 0},
      {HelpTabCommand, 0, HH_DISPLAY_TOC, 0},
      {HelpTabCommand, 1, HH_DISPLAY_INDEX, 0},
      {HELP_KEY, KeywordData, HH_DISPLAY_INDEX, reinterpret_cast<DWORD_PTR>(Keyword)},
      {HELP_PARTIALKEY, KeywordData, HH_DISPLAY_INDEX, reinterpret_cast<DWORD_PTR>(Keyword)},
  };
  for (const auto& Case : Cases) {
    HtmlHelpCalls.clear();
    bool CallHelp = true;
    EXPECT_TRUE(Request(Case.Command, Case.Data, &CallHelp)) << Case.Command;
    EXPECT_FALSE(CallHelp);
    ASSERT_EQ(HtmlHelpCalls.size(), 1u) << Case.Command;
    const TRecordedCall& Call = HtmlHelpCalls[0];
    EXPECT_EQ(Call.Caller, nullptr);
    // SetUp named guide.hlp; for HTML Help the router changes the extension to .chm.
    EXPECT_EQ(Call.File, "C:\\Docs\\guide.chm");
    EXPECT_EQ(Call.Command, Case.HtmlCommand) << Case.Command;
    EXPECT_EQ(Call.Data, Case.HtmlData) << Case.Command;
  }
  EXPECT_TRUE(WinHelpCalls.empty());

  // A request HTML Help has no command for makes no call; a call that shows
  // no window answers false.
  HtmlHelpCalls.clear();
  // CallHelp is cleared even though the answer is false, so a request that HTML Help cannot serve
  // is not handed back to the application.
  bool CallHelp = true;
  EXPECT_FALSE(Request(HELP_HELPONHELP, 0, &CallHelp));
  EXPECT_FALSE(CallHelp);
  EXPECT_TRUE(HtmlHelpCalls.empty());
  HtmlHelpAnswer = nullptr;
  EXPECT_FALSE(Request(HELP_CONTEXT, 1));
  EXPECT_EQ(HtmlHelpCalls.size(), 1u);

  // Closing help closes every HTML Help window, of no particular file.
  HtmlHelpCalls.clear();
  // This makes a call only because the requests above have already loaded the library.
  Request(HELP_QUIT, 0);
  ASSERT_EQ(HtmlHelpCalls.size(), 1u);
  EXPECT_EQ(HtmlHelpCalls[0].Command, HH_CLOSE_ALL);
  EXPECT_FALSE(HtmlHelpCalls[0].File.has_value());
  EXPECT_EQ(HtmlHelpCalls[0].Data, 0u);
}

TEST_F(HelpRouting, TheHelpButtonOpensTheContentsOfTheFileBesideTheProgram) {
  wchar_t Program[MAX_PATH];
  GetModuleFileNameW(nullptr, Program, MAX_PATH);
  Router->SetHelpfile(AddTrailingBackslash(DirectoryOfFile(Program)) + L"stampora.chm");
  // Called on the router itself, without a request going through OnHelp.
  Router->ShowTableOfContents();
  ASSERT_EQ(HtmlHelpCalls.size(), 1u);
  EXPECT_EQ(HtmlHelpCalls[0].Command, HH_DISPLAY_TOC);
  EXPECT_EQ(HtmlHelpCalls[0].Data, 0u);
  const std::wstring Folder = DirectoryOfFile(Program);
  EXPECT_EQ(HtmlHelpCalls[0].File, platform::WideToAnsi(AddTrailingBackslash(Folder) + L"stampora.chm"));
}

TEST_F(HelpRouting, ClosingHelpThatWasNeverShownDoesNotLoadTheLibrary) {
  bool CallHelp = true;
  // With nothing to close, the request counts as done: it answers true and makes no call.
  EXPECT_TRUE(Request(HELP_QUIT, 0, &CallHelp));
  EXPECT_FALSE(CallHelp);
  EXPECT_FALSE(HtmlHelpLoaded());
  EXPECT_TRUE(HtmlHelpCalls.empty());
  // Any other request loads it.
  Request(HELP_CONTEXT, 3);
  EXPECT_TRUE(HtmlHelpLoaded());
}

TEST_F(HelpRouting, WithoutTheLibraryTheApplicationKeepsTheRequest) {
  // Two ways to fail: the first library cannot be loaded, while the second loads but has no HTML
  // Help entry point.
  for (const char* Library : {"no-such-help-library.dll", "KERNEL32.DLL"}) {
    UnloadHtmlHelp();
    SetHtmlHelpLibraryForTesting(Library);
    bool CallHelp = true;
    EXPECT_FALSE(Request(HELP_CONTEXT, 3, &CallHelp)) << Library;
    EXPECT_TRUE(CallHelp) << Library;
    EXPECT_EQ(HtmlHelpEntry(), nullptr) << Library;
  }
  EXPECT_TRUE(HtmlHelpCalls.empty());
  // The application has no help file to fall back on: nothing serves it.
  EXPECT_FALSE(Application->HelpCommand(HELP_CONTEXT, 3));
}

TEST_F(HelpRouting, MixedModeSendsContextPopupsToWinHelpAndTheRestToHtmlHelp) {
  Router->SetHelpType(htMixedMode);
  // The form has to be showing, because its window is expected below as the caller of WinHelp.
  Form->Show();
  EXPECT_TRUE(Request(HELP_CONTEXT, 12));
  ASSERT_EQ(HtmlHelpCalls.size(), 1u);
  EXPECT_EQ(HtmlHelpCalls[0].Command, HH_HELP_CONTEXT);
  EXPECT_TRUE(WinHelpCalls.empty());

  const struct {
    const wchar_t* PopupTopics;
    std::uint16_t Command;
    const char* File;
  } Cases[] = {
      // Topics that are not a WinHelp file leave the help file as it is.
      {L"CSHelp.txt", HELP_CONTEXTPOPUP, "C:\\Docs\\guide.hlp"},
      // A WinHelp file of pop-ups, in the help file's folder or its own.
      {L"popups.HLP", HELP_CONTEXTPOPUP, "C:\\Docs\\popups.hlp"},
      {L"D:\\Other\\popups.hlp", HELP_CONTEXTPOPUP, "D:\\Other\\popups.hlp"},
      {L"popups.hlp", HELP_SETPOPUP_POS, "C:\\Docs\\guide.hlp"},
  };
  for (const auto& Case : Cases) {
    WinHelpCalls.clear();
    Router->SetCHMPopupTopics(Case.PopupTopics);
    bool CallHelp = true;
    EXPECT_TRUE(Request(Case.Command, 77, &CallHelp));
    EXPECT_FALSE(CallHelp);
    ASSERT_EQ(WinHelpCalls.size(), 1u) << Case.File;
    EXPECT_EQ(WinHelpCalls[0].File, Case.File);
    EXPECT_EQ(WinHelpCalls[0].Command, Case.Command);
    EXPECT_EQ(WinHelpCalls[0].Data, 77u);
    EXPECT_EQ(WinHelpCalls[0].Caller, Form->Handle());
  }
  // The one call is the HELP_CONTEXT request at the start; no pop-up request reached HTML Help.
  EXPECT_EQ(HtmlHelpCalls.size(), 1u);
}

TEST_F(HelpRouting, WinHelpGetsTheHlpFileAndMainWindowTopicsInPlaceOfPopups) {
  Router->SetHelpType(htWinhelp);
  Router->SetHelpfile(L"C:\\Docs\\guide.chm");
  // WinHelp's failure has to come back as the result, yet CallHelp is still cleared.
  WinHelpAnswer = FALSE;
  bool CallHelp = true;
  EXPECT_FALSE(Request(HELP_CONTEXTPOPUP, 8, &CallHelp));
  EXPECT_FALSE(CallHelp);
  // No form is active: the application's window owns the help.
  ASSERT_EQ(WinHelpCalls.size(), 1u);
  EXPECT_EQ(WinHelpCalls[0].Caller, Application->Handle());
  EXPECT_EQ(WinHelpCalls[0].File, "C:\\Docs\\guide.hlp");
  EXPECT_EQ(WinHelpCalls[0].Command, static_cast<UINT>(HELP_CONTEXTPOPUP));

  // With stMain, HELP_CONTEXTPOPUP for topic 8 is sent as HELP_CONTEXT for the same topic.
  Router->SetShowType(stMain);
  WinHelpAnswer = TRUE;
  EXPECT_TRUE(Request(HELP_CONTEXTPOPUP, 8));
  ASSERT_EQ(WinHelpCalls.size(), 2u);
  EXPECT_EQ(WinHelpCalls[1].Command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(WinHelpCalls[1].Data, 8u);
  // A pop-up position means nothing for a main-window topic.
  EXPECT_TRUE(Request(HELP_SETPOPUP_POS, 0x00100020));
  EXPECT_EQ(WinHelpCalls.size(), 2u);
  EXPECT_TRUE(HtmlHelpCalls.empty());
  EXPECT_FALSE(HtmlHelpLoaded());
}

TEST_F(HelpRouting, TheHelpFileIsTheRoutersElseTheActiveFormsElseTheApplications) {
  // An empty name makes the router look further, first to the active form and then to the
  // application.
  Router->SetHelpfile(L"");
  Application->SetHelpFile(L"C:\\App\\program.hlp");
  Request(HELP_CONTEXT, 1);
  // The form has no window yet.
  Form->SetHelpFile(L"C:\\Forms\\form.hlp");
  Request(HELP_CONTEXT, 1);
  Form->Show();
  Request(HELP_CONTEXT, 1);
  Router->SetHelpfile(L"C:\\Router\\router");
  Request(HELP_CONTEXT, 1);
  // One call for each request, in order. The second still gets the application's file because the
  // form was not showing yet, and the last shows the router's own file winning over the form's,
  // with .chm added to a name that had no extension.
  ASSERT_EQ(HtmlHelpCalls.size(), 4u);
  EXPECT_EQ(HtmlHelpCalls[0].File, "C:\\App\\program.chm");
  EXPECT_EQ(HtmlHelpCalls[1].File, "C:\\App\\program.chm");
  EXPECT_EQ(HtmlHelpCalls[2].File, "C:\\Forms\\form.chm");
  EXPECT_EQ(HtmlHelpCalls[3].File, "C:\\Router\\router.chm");
}

TEST_F(HelpRouting, TextPopupsShowAtTheSetPositionOnceThenAtTheMouse) {
  Form->Show();
  // The position comes as two signed 16-bit halves.
  bool CallHelp = true;
  // MAKELONG stores -5 as 0xFFFB in the high half. Read back without its sign it would be 65531,
  // so the check for -5 below proves that the sign is kept.
  EXPECT_FALSE(Request(HELP_SETPOPUP_POS, static_cast<std::intptr_t>(MAKELONG(120, -5)), &CallHelp));
  EXPECT_FALSE(CallHelp);
  EXPECT_TRUE(HtmlHelpCalls.empty());
  // A pop-up answers true even when HTML Help returns no window, unlike HELP_CONTEXT, which
  // answers false then.
  HtmlHelpAnswer = nullptr;
  EXPECT_TRUE(Request(HELP_CONTEXTPOPUP, 77, &CallHelp));
  EXPECT_FALSE(CallHelp);
  ASSERT_EQ(HtmlHelpCalls.size(), 1u);
  // Refers into the list, so it must be read before the next request, which may move the elements.
  const TRecordedCall& Call = HtmlHelpCalls[0];
  EXPECT_EQ(Call.Caller, Form->Handle());
  EXPECT_EQ(Call.File, "C:\\Docs\\guide.chm::/CSHelp.txt");
  EXPECT_EQ(Call.Command, HH_DISPLAY_TEXT_POPUP);
  ASSERT_TRUE(Call.Popup.has_value());
  const THHPopup& Popup = *Call.Popup;
  EXPECT_EQ(Popup.cbStruct, static_cast<int>(sizeof(THHPopup)));
  EXPECT_EQ(Popup.hinst, nullptr);
  EXPECT_EQ(Popup.idString, 77u);
  EXPECT_EQ(Popup.pszText, nullptr);
  EXPECT_EQ(Popup.pt.x, 120);
  EXPECT_EQ(Popup.pt.y, -5);
  EXPECT_EQ(Popup.clrForeground, static_cast<COLORREF>(-1));
  EXPECT_EQ(Popup.clrBackground, static_cast<COLORREF>(-1));
  EXPECT_EQ(Popup.rcMargins.left, -1);
  EXPECT_EQ(Popup.rcMargins.top, -1);
  EXPECT_EQ(Popup.rcMargins.right, -1);
  EXPECT_EQ(Popup.rcMargins.bottom, -1);
  EXPECT_EQ(Call.PopupFont, "MS Sans Serif, 8");

  // The position was used once; then the mouse's. An empty topics name
  // comes back as the default one; without a string id there is no topic.
  SetCursorPos(31, 47);
  // Read back instead of assuming 31 and 47, so the test compares with the position the system
  // really reports.
  POINT Mouse;
  GetCursorPos(&Mouse);
  Router->SetCHMPopupTopics(L"");
  Request(HELP_CONTEXTPOPUP, 5);
  EXPECT_EQ(Router->CHMPopupTopics(), L"CSHelp.txt");
  Request(HELP_CONTEXTPOPUP, 0);
  ASSERT_EQ(HtmlHelpCalls.size(), 3u);
  EXPECT_EQ(HtmlHelpCalls[1].File, "C:\\Docs\\guide.chm::/CSHelp.txt");
  EXPECT_EQ(HtmlHelpCalls[1].Popup->pt.x, Mouse.x);
  EXPECT_EQ(HtmlHelpCalls[1].Popup->pt.y, Mouse.y);
  // Topic 0 still makes a call, but without a file.
  EXPECT_FALSE(HtmlHelpCalls[2].File.has_value());
  EXPECT_EQ(HtmlHelpCalls[2].Popup->idString, 0u);
}

}  // namespace

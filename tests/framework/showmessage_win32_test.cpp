/*
 * Opens a modal message box and examines it while it is up. ShowMessage does not return until the
 * box closes, so a timer set beforehand ticks inside the box's message loop, copies what it finds
 * into locals and dismisses the box. The expectations run on those locals afterwards.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "dialogs.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "timer.h"

namespace {

class Messages : public GuiTest {};

// Returning FALSE ends the enumeration at the first dialog-class window. With none found, the
// caller's handle stays null.
BOOL CALLBACK FindMessageBox(HWND Window, LPARAM Found) {
  wchar_t Class[16] = {};
  GetClassNameW(Window, Class, 16);
  if (std::wstring(Class) != L"#32770") return TRUE;
  *reinterpret_cast<HWND*>(Found) = Window;
  return FALSE;
}

TEST_F(Messages, ShowMessageShowsThePlainBoxOverTheActiveFormTitledWithTheApplication) {
  auto* Form = new TForm(Application);
  Form->SetBounds(0, 0, 300, 200);
  Form->Show();
  const struct {
    std::wstring Title;
    std::wstring Expected;
  } Cases[] = {{L"Stampora", L"Stampora"}, {L"", L"framework_tests"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Expected);
    // Closing the previous box need not give the activation back.
    SetActiveWindow(Form->Handle());
    ASSERT_EQ(GetActiveWindow(), Form->Handle());
    Application->SetTitle(Case.Title);
    // Looked at and answered from within the box's own message loop.
    HWND Owner = nullptr;
    LONG Style = 0;
    std::wstring Text, Title;
    // The sum of the ids of the buttons shown.
    int Buttons = 0;
    TTimer Inspect(nullptr);
    Inspect.SetInterval(1);
    Inspect.SetOnTimer([&](TObject*) {
      HWND Box = nullptr;
      EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&Box));
      // A tick may come before the box exists or is visible; the timer stays enabled, so the next
      // tick tries again.
      if (Box == nullptr || !IsWindowVisible(Box)) return;
      // A second pass would add the button ids again.
      Inspect.SetEnabled(false);
      Owner = GetWindow(Box, GW_OWNER);
      Style = GetWindowLongW(Box, GWL_STYLE);
      wchar_t Buffer[256] = {};
      GetWindowTextW(GetDlgItem(Box, 0xFFFF), Buffer, 256);
      Text = Buffer;
      GetWindowTextW(Box, Buffer, 256);
      Title = Buffer;
      for (const int Id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
        const HWND Item = GetDlgItem(Box, Id);
        // These ids run from 1 to 7, so a total of 1 can only mean OK alone; OK with Cancel would
        // give 3.
        Buttons += Item != nullptr && IsWindowVisible(Item) ? Id : 0;
      }
      // Posted, not sent, so this handler returns before the box closes.
      PostMessageW(Box, WM_COMMAND, IDOK, 0);
    });
    ShowMessage(L"The date could not be read.");
    EXPECT_EQ(Text, L"The date could not be read.");
    EXPECT_EQ(Title, Case.Expected);
    EXPECT_EQ(Owner, Form->Handle());
    EXPECT_EQ(Buttons, IDOK) << "OK alone";
    EXPECT_NE(Style & WS_VISIBLE, 0);
  }
}

}  // namespace

/*
 * Checks the Screen object against the platform: its cursor table, its measures of the display,
 * its font list and its list of existing forms. Screen is shared between tests, so they restore
 * what they change or compare with a count taken beforehand.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "forms.h"
#include "framework/guitesting.h"
#include "screen.h"

namespace {

class ScreenObject : public GuiTest {};

TEST_F(ScreenObject, CursorsHoldThePlatformsAtNegativeNumbersAndTheProgramsAtOthers) {
  // The platform's own cursors are shared, so loading one again gives the same handle and the
  // handles can be compared directly.
  EXPECT_EQ(Screen->Cursors(crHourGlass), LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(Screen->Cursors(crHandPoint), LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(Screen->Cursors(crDefault), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(Screen->Cursors(crNone), nullptr);
  // An unknown number gives the default arrow.
  EXPECT_EQ(Screen->Cursors(1785), Screen->Cursors(crDefault));

  // Each mask has 32 rows of 32 one-bit pixels, 4 bytes a row.
  const BYTE And[32 * 4] = {}, Xor[32 * 4] = {};
  const HCURSOR Own = CreateCursor(GetModuleHandleW(nullptr), 0, 0, 32, 32, And, Xor);
  ASSERT_NE(Own, nullptr);
  Screen->SetCursors(1785, Own);
  EXPECT_EQ(Screen->Cursors(1785), Own);
  // The screen-wide pointer overrides the controls' own.
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  // Put back so that the hourglass does not stay on for later tests.
  Screen->SetCursor(crDefault);
}

TEST_F(ScreenObject, MeasuresTheDisplayAndListsItsFonts) {
  EXPECT_GT(Screen->Width(), 0);
  EXPECT_GT(Screen->Height(), 0);
  EXPECT_GE(Screen->DesktopWidth(), Screen->Width());
  const TRect Work = Screen->WorkAreaRect();
  EXPECT_GE(Work.Left, 0);
  EXPECT_LE(Work.Right, Screen->Width());
  EXPECT_GT(Work.Bottom, Work.Top);
  EXPECT_GT(Screen->PixelsPerInch(), 0);
  const std::vector<std::wstring>& Fonts = Screen->Fonts();
  ASSERT_FALSE(Fonts.empty());
  EXPECT_TRUE(std::is_sorted(Fonts.begin(), Fonts.end()));
  // Looking at neighbours finds every duplicate only because the list is sorted.
  EXPECT_TRUE(std::adjacent_find(Fonts.begin(), Fonts.end()) == Fonts.end());
  // The prefix of the tests maps this face to an installed one.
  EXPECT_NE(std::find(Fonts.begin(), Fonts.end(), L"Tahoma"), Fonts.end());
}

TEST_F(ScreenObject, KnowsTheFormsThatExist) {
  const int Before = Screen->FormCount();
  {
    TForm Form(nullptr);
    EXPECT_EQ(Screen->FormCount(), Before + 1);
    // A new form goes to the end of the list, so its index is the former count.
    EXPECT_EQ(Screen->Forms(Before), &Form);
  }
  EXPECT_EQ(Screen->FormCount(), Before);
}

}  // namespace

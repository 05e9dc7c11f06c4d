/*
 * Checks how text is cut at its first blank or at a chosen separator, and what comes back when the
 * separator is missing.
 */
#include "textsplit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextSplit, BeforeFirstBlankNeedsABlank) {
  EXPECT_EQ(TextBeforeFirstBlank("2008:03:15 15:30:55"), "2008:03:15");
  EXPECT_EQ(TextBeforeFirstBlank("2008:03:15"), "");
  EXPECT_EQ(TextBeforeFirstBlank(""), "");
  EXPECT_EQ(TextBeforeFirstBlank(" lead"), "");
}

TEST(TextSplit, LeftAndRightOfTheFirstOrLastSeparator) {
  struct Case {
    const char* Text;
    const char* Left;
    const char* LeftOther;
    const char* Right;
    const char* RightOther;
  };
  const Case Cases[] = {
      {"a:b:c", "a", "a:b", "c", "b:c"}, {"abc", "abc", "", "abc", ""}, {"", "", "", "", ""}, {":", "", "", "", ""},
      {"a::", "a", "a:", "", ":"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    // The side is case-sensitive: for "a:b:c", "LEFT" cuts at the first colon and gives "a", while
    // "left" cuts at the last and gives "a:b".
    EXPECT_EQ(TextLeftOf(':', C.Text, "LEFT"), C.Left);
    EXPECT_EQ(TextLeftOf(':', C.Text, "left"), C.LeftOther);
    EXPECT_EQ(TextRightOf(':', C.Text, "RIGHT"), C.Right);
    EXPECT_EQ(TextRightOf(':', C.Text, "LEFT"), C.RightOther);
  }
}

}  // namespace

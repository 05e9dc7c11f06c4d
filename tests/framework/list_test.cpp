/*
 * Checks how the pointer list and the string list keep order, search, grow, convert text and
 * report a bad index.
 */
#include "list.h"

#include <gtest/gtest.h>

#include "exceptions.h"
#include "stringlist.h"

namespace {

TEST(List, PointerListOperations) {
  int A, B, C;
  TList List;
  List.Add(&A);
  List.Add(&C);
  List.Insert(1, &B);
  EXPECT_EQ(List.Count(), 3);
  EXPECT_EQ(List.IndexOf(&B), 1);
  // The list holds A, B, C before the exchange and C, B, A after it, so A is then removed from
  // index 2.
  List.Exchange(0, 2);
  EXPECT_EQ(List.Items(0), &C);
  EXPECT_EQ(List.Remove(&A), 2);
  EXPECT_EQ(List.Remove(&A), -1);
  List.SetCount(4);
  EXPECT_EQ(List.Items(3), nullptr);
  try {
    List.Items(4);
    FAIL();
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "List index out of bounds (4)");
  }
  EXPECT_THROW(List.Delete(-1), EListError);
}

TEST(StringList, TextSplitsAndJoinsLines) {
  TStringList Lines;
  // A CR LF pair ends one line, not two; Text later writes each break as CR LF.
  Lines.SetText("one\r\ntwo\nthree\rfour");
  ASSERT_EQ(Lines.Count(), 4);
  EXPECT_EQ(Lines.Strings(3), "four");
  EXPECT_EQ(Lines.IndexOf("TWO"), 1);
  EXPECT_EQ(Lines.IndexOf("five"), -1);
  Lines.Delete(0);
  EXPECT_EQ(Lines.Text(), "two\r\nthree\r\nfour\r\n");
  TStringList Copy;
  Copy.Add("old");
  Copy.Assign(&Lines);
  EXPECT_EQ(Copy.Text(), Lines.Text());
  EXPECT_THROW(Copy.Strings(3), EListError);
}

}  // namespace

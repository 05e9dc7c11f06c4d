/*
 * Checks a quicksort that never sees the items: it gets a count and two callbacks, one comparing
 * and one exchanging two indexes. TSortedItems supplies both callbacks over a vector, logs each
 * call as text and notes any index outside the items. The tests compare the sorted values with
 * std::sort, or the log with an exact sequence of calls, so a change in the order of comparisons
 * fails even if the result is still sorted.
 */
#include "iequicksort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Items sorted through the callbacks, with a record of every call; the
// callbacks fail the test on an index outside the items.
class TSortedItems {
 public:
  explicit TSortedItems(std::vector<int> Values) : FValues(std::move(Values)) {}

  void Sort() {
    // The difference serves as an order only while it cannot overflow; the values used here lie
    // between 0 and 999999.
    Sort([this](std::int32_t I, std::int32_t J) { return FValues[I] - FValues[J]; });
  }

  void Sort(const std::function<std::int32_t(std::int32_t, std::int32_t)>& Order) {
    IEQuickSort(
        static_cast<std::int32_t>(FValues.size()),
        [&](std::int32_t I, std::int32_t J) {
          // The call is recorded before the range check, so a wrong index is noted while the
          // vector stays untouched.
          Record('C', I, J);
          return InRange(I) && InRange(J) ? Order(I, J) : 0;
        },
        [this](std::int32_t I, std::int32_t J) {
          Record('X', I, J);
          if (InRange(I) && InRange(J)) std::swap(FValues[I], FValues[J]);
        });
  }

  const std::vector<int>& Values() const { return FValues; }
  const std::string& Calls() const { return FCalls; }
  bool StayedInRange() const { return FStayedInRange; }

 private:
  bool InRange(std::int32_t I) const { return I >= 0 && I < static_cast<std::int32_t>(FValues.size()); }

  void Record(char Kind, std::int32_t I, std::int32_t J) {
    if (!InRange(I) || !InRange(J)) FStayedInRange = false;
    if (!FCalls.empty()) FCalls += ' ';
    FCalls += Kind + std::to_string(I) + ',' + std::to_string(J);
  }

  std::vector<int> FValues;
  std::string FCalls;
  bool FStayedInRange = true;
};

TEST(QuickSort, NothingHappensForNoItems) {
  for (const std::int32_t Count : {0, -1, -100}) {
    int Calls = 0;
    IEQuickSort(
        Count, [&](std::int32_t, std::int32_t) { return ++Calls; }, [&](std::int32_t, std::int32_t) { ++Calls; });
    EXPECT_EQ(Calls, 0) << Count;
  }
}

TEST(QuickSort, OneItemIsComparedTwiceAndExchangedWithItself) {
  // The scans from the left and from the right each compare the item with itself and stop. The
  // indexes have met but not crossed, so the exchange still takes place.
  TSortedItems Items({42});
  Items.Sort();
  EXPECT_EQ(Items.Calls(), "C0,0 C0,0 X0,0");
}

// The exact calls: the pivot index follows the pivot item when it is exchanged
// (X0,2 moves it to 0, and the next comparisons are with item 0).
TEST(QuickSort, FollowsThePivotItemThroughExchanges) {
  TSortedItems Items({1, 3, 0, 8, 2});
  Items.Sort();
  EXPECT_EQ(Items.Values(), (std::vector<int>{0, 1, 2, 3, 8}));
  // Each line of the text is one pass over a range. The first takes the middle index 2, value 0,
  // as pivot; the later ranges are 1 to 4, 2 to 4 and 2 to 3, with pivots 1, 8 and 3.
  EXPECT_EQ(Items.Calls(),
            "C0,2 C4,2 C3,2 C2,2 X0,2 C1,0 C1,0 C0,0 "
            "C1,2 C4,2 C3,2 C2,2 X1,2 "
            "C2,3 C3,3 C4,3 X3,4 "
            "C2,2 C3,2 X2,3");
}

TEST(QuickSort, SortsEveryShortSequenceOfThreeValues) {
  for (int Length = 0; Length <= 7; ++Length) {
    int Combinations = 1;
    for (int I = 0; I < Length; ++I) Combinations *= 3;
    for (int Code = 0; Code < Combinations; ++Code) {
      std::vector<int> Values;
      // The digits of Code in base 3 are the values, so each sequence occurs once: code 5 of
      // length 3 gives 2, 1, 0.
      for (int I = 0, Rest = Code; I < Length; ++I, Rest /= 3) Values.push_back(Rest % 3);
      TSortedItems Items(Values);
      Items.Sort();
      std::sort(Values.begin(), Values.end());
      ASSERT_EQ(Items.Values(), Values) << "code " << Code << " of length " << Length;
      ASSERT_TRUE(Items.StayedInRange());
    }
  }
}

TEST(QuickSort, SortsLongSequencesWithAndWithoutDuplicates) {
  // A fixed seed gives the same numbers in each run.
  std::mt19937 Random(1234);
  // A spread of 3 fills the 2000 places with duplicates, while a million leaves few.
  for (const int Spread : {3, 1000, 1000000}) {
    std::vector<int> Values(2000);
    for (int& V : Values) V = static_cast<int>(Random() % Spread);
    for (const bool Presorted : {false, true}) {
      if (Presorted) std::sort(Values.begin(), Values.end());
      TSortedItems Items(Values);
      Items.Sort();
      std::vector<int> Expected = Values;
      std::sort(Expected.begin(), Expected.end());
      EXPECT_EQ(Items.Values(), Expected) << "spread " << Spread << (Presorted ? ", presorted" : "");
    }
  }
}

// Comparisons of NaNs, or a faulty callback, are not consistent; the scans
// still stop at the ends of the range.
TEST(QuickSort, AnInconsistentCompareNeverLeadsOutsideTheItems) {
  std::mt19937 Random(99);
  const std::function<std::int32_t(std::int32_t, std::int32_t)> Orders[] = {
      [](std::int32_t, std::int32_t) { return -1; },
      [](std::int32_t, std::int32_t) { return 1; },
      [&Random](std::int32_t, std::int32_t) { return static_cast<std::int32_t>(Random() % 3) - 1; },
  };
  for (const auto& Order : Orders) {
    for (const int Count : {1, 2, 3, 10, 500}) {
      TSortedItems Items(std::vector<int>(Count, 0));
      // Only the range is checked afterwards, as no sorted order exists for such answers.
      Items.Sort(Order);
      EXPECT_TRUE(Items.StayedInRange()) << Count;
    }
  }
}

}  // namespace

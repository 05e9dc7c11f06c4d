// A grid published in a slot stays readable by the readers that took it,
// whatever is published after them.
#include "iecolorgridslot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A grid of three inputs whose outputs are its inputs.
std::unique_ptr<const TIEColorGrid> IdentityGrid() {
  auto Grid = std::make_unique<TIEColorGrid>();
  const bool Filled =
      Grid->Fill(3, 3, {0, 128, 255}, [](const TIEColorWords* In, TIEColorWords* Out, std::int32_t Count) {
        for (std::int32_t I = 0; I < Count; ++I) Out[I] = In[I];
        return true;
      });
  return Filled ? std::move(Grid) : nullptr;
}

std::vector<std::uint8_t> LookedUp(const TIEColorGrid& Grid) {
  const std::vector<std::uint8_t> In = {10, 200, 77};
  std::vector<std::uint8_t> Out(3);
  Grid.LookupRow(In.data(), Out.data(), 1, [](const TIEColorWords*, TIEColorWords*, std::int32_t) { return false; });
  return Out;
}

TEST(IEColorGridSlot, AReaderKeepsItsGridWhenAnotherIsPublishedOrNone) {
  TIEColorGridSlot Slot;
  EXPECT_EQ(TIEColorGridSlot::TReader(Slot).Grid(), nullptr);
  Slot.Publish(IdentityGrid());
  {
    const TIEColorGridSlot::TReader First(Slot);
    ASSERT_NE(First.Grid(), nullptr);
    Slot.Publish(IdentityGrid());
    const TIEColorGridSlot::TReader Second(Slot);
    ASSERT_NE(Second.Grid(), nullptr);
    EXPECT_NE(Second.Grid(), First.Grid());
    Slot.Publish(nullptr);
    EXPECT_EQ(TIEColorGridSlot::TReader(Slot).Grid(), nullptr);
    // Both replaced grids are still whole while their readers live.
    EXPECT_EQ(LookedUp(*First.Grid()), (std::vector<std::uint8_t>{10, 200, 77}));
    EXPECT_EQ(LookedUp(*Second.Grid()), (std::vector<std::uint8_t>{10, 200, 77}));
  }
  Slot.Publish(IdentityGrid());
  EXPECT_NE(TIEColorGridSlot::TReader(Slot).Grid(), nullptr);
}

}  // namespace

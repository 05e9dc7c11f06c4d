#include "iecolorgridslot.h"

#include <utility>

// Every access to the counter and the grid pointer is sequentially
// consistent: a reader counts itself before it loads the grid, so a count of
// none seen after a grid was replaced means that no reader still holds it.
TIEColorGridSlot::TReader::TReader(TIEColorGridSlot& Slot) : FSlot(Slot) {
  FSlot.FReaders.fetch_add(1);
  FGrid = FSlot.FGrid.load();
}

TIEColorGridSlot::TReader::~TReader() {
  if (FSlot.FReaders.fetch_sub(1) == 1 && FSlot.FReplacedWaiting.load()) FSlot.FreeReplacedUnlessRead();
}

void TIEColorGridSlot::Publish(std::unique_ptr<const TIEColorGrid> Grid) {
  {
    const std::lock_guard<std::mutex> Guard(FLock);
    std::swap(FOwned, Grid);
    FGrid.store(FOwned.get());
    if (Grid) FReplaced.push_back(std::move(Grid));
    FReplacedWaiting.store(!FReplaced.empty());
  }
  FreeReplacedUnlessRead();
}

void TIEColorGridSlot::FreeReplacedUnlessRead() {
  std::vector<std::unique_ptr<const TIEColorGrid>> Unread;
  {
    const std::lock_guard<std::mutex> Guard(FLock);
    if (FReaders.load() != 0) return;
    Unread.swap(FReplaced);
    FReplacedWaiting.store(false);
  }
  // Freed outside the lock: a grid holds megabytes.
}

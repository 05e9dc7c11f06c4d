// A colour grid published for conversions on any thread while another thread
// may replace or withdraw it: a conversion counts itself among the slot's
// readers for as long as it reads the grid, and a grid replaced meanwhile is
// freed once no reader may still hold it, without a lock on the readers' path.
// Replaced grids wait for a moment when no reader is counted: readers that
// each hold the slot for one conversion call leave such moments often.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "iecolorgrid.h"

class TIEColorGridSlot {
 public:
  // Counts itself among Slot's readers while it lives, and reads the grid
  // published when it was made (nil when none was).
  class TReader {
   public:
    explicit TReader(TIEColorGridSlot& Slot);
    ~TReader();
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;
    const TIEColorGrid* Grid() const { return FGrid; }

   private:
    TIEColorGridSlot& FSlot;
    const TIEColorGrid* FGrid;
  };

  TIEColorGridSlot() = default;
  TIEColorGridSlot(const TIEColorGridSlot&) = delete;
  TIEColorGridSlot& operator=(const TIEColorGridSlot&) = delete;

  // Puts Grid (nil: none) in place of the grid published before, which is
  // freed now when no reader holds it, or else by the last reader to go.
  void Publish(std::unique_ptr<const TIEColorGrid> Grid);

 private:
  // Frees the grids replaced so far when no reader is counted.
  void FreeReplacedUnlessRead();

  std::atomic<std::int32_t> FReaders{0};
  std::atomic<const TIEColorGrid*> FGrid{nullptr};
  std::atomic<bool> FReplacedWaiting{false};
  // Guards FOwned and FReplaced.
  std::mutex FLock;
  std::unique_ptr<const TIEColorGrid> FOwned;
  std::vector<std::unique_ptr<const TIEColorGrid>> FReplaced;
};

#include "ierowbands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "thread.h"

namespace {

// Every row is scanned once, and reported done on the calling thread in order
// after its scan, whatever the count of bands against the count of rows.
TEST(ScanRowsInBands, ScansEveryRowOnceOnThreadsAndReportsInOrder) {
  const struct {
    std::int32_t Rows, Bands;
  } Cases[] = {{1, 1}, {1, 4}, {7, 1}, {7, 2}, {7, 3}, {7, 7}, {7, 20}, {1000, 4}, {5, 0}};
  for (const auto& C : Cases) {
    const std::string What = std::to_string(C.Rows) + " rows in " + std::to_string(C.Bands) + " bands";
    std::vector<std::atomic<std::int32_t>> Scans(static_cast<std::size_t>(C.Rows));
    std::vector<std::int32_t> Done;
    bool DoneBeforeScan = false, DoneElsewhere = false;
    const std::thread::id Caller = std::this_thread::get_id();
    ScanRowsInBands(
        C.Rows, C.Bands, [&](std::int32_t Y) { ++Scans[static_cast<std::size_t>(Y)]; },
        [&](std::int32_t Y) {
          DoneBeforeScan |= Scans[static_cast<std::size_t>(Y)] != 1;
          DoneElsewhere |= std::this_thread::get_id() != Caller;
          Done.push_back(Y);
        });
    for (std::int32_t Y = 0; Y < C.Rows; ++Y) EXPECT_EQ(Scans[static_cast<std::size_t>(Y)], 1) << What << " row " << Y;
    std::vector<std::int32_t> InOrder(static_cast<std::size_t>(C.Rows));
    for (std::int32_t Y = 0; Y < C.Rows; ++Y) InOrder[static_cast<std::size_t>(Y)] = Y;
    EXPECT_EQ(Done, InOrder) << What;
    EXPECT_FALSE(DoneBeforeScan) << What;
    EXPECT_FALSE(DoneElsewhere) << What;
  }
}

// An exception from the report leaves only once every band that had started
// has finished, since the bands work on the caller's data: here the other
// bands hold their rows until the report has raised.
TEST(ScanRowsInBands, WaitsForEveryThreadWhenTheReportRaises) {
  std::atomic<bool> Raised{false};
  std::atomic<std::int32_t> Started{0}, Finished{0};
  EXPECT_THROW(ScanRowsInBands(
                   400, 4,
                   [&](std::int32_t Y) {
                     ++Started;
                     while (Y >= 100 && !Raised) std::this_thread::yield();
                     ++Finished;
                   },
                   [&Raised](std::int32_t Y) {
                     if (Y != 0) return;
                     Raised = true;
                     throw std::runtime_error("stop");
                   }),
               std::runtime_error);
  EXPECT_EQ(Started.load(), Finished.load());
  EXPECT_GE(Started.load(), 1);
}

// A band that raises, on a kept thread or on the calling thread in place of
// one, hands its exception to the caller once every band that started has
// finished, and the threads serve the next pass as before.
TEST(ScanRowsInBands, HandsWhatABandRaisesOnAThreadToTheCaller) {
  const auto WaitFor = [](const std::atomic<bool>& Flag) {
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Flag && std::chrono::steady_clock::now() < Until) std::this_thread::yield();
  };
  for (const bool CallerRaises : {false, true}) {
    SCOPED_TRACE(CallerRaises ? "raised on the calling thread" : "raised on a kept thread");
    const std::thread::id Caller = std::this_thread::get_id();
    std::atomic<bool> Raised{false}, FirstBandDone{false};
    std::atomic<std::int32_t> Started{0}, Finished{0};
    EXPECT_THROW(ScanRowsInBands(
                     64, 64,
                     [&](std::int32_t Y) {
                       ++Started;
                       if (Y == 0) {
                         // The caller's own band: the threads take theirs meanwhile.
                         if (!CallerRaises && ProcessorCount() > 1) WaitFor(Raised);
                         FirstBandDone = true;
                       } else if (CallerRaises && std::this_thread::get_id() != Caller) {
                         // Held until the caller takes the bands left over.
                         WaitFor(FirstBandDone);
                       } else {
                         Raised = true;
                         ++Finished;
                         throw std::runtime_error("band " + std::to_string(Y));
                       }
                       ++Finished;
                     },
                     [](std::int32_t) {}),
                 std::runtime_error);
    EXPECT_TRUE(Raised);
    EXPECT_EQ(Started.load(), Finished.load());
    std::vector<std::atomic<std::int32_t>> Scans(50);
    ScanRowsInBands(
        50, 5, [&Scans](std::int32_t Y) { ++Scans[static_cast<std::size_t>(Y)]; }, [](std::int32_t) {});
    for (const auto& Count : Scans) EXPECT_EQ(Count, 1);
  }
}

// Bands that no thread has taken by the time the caller's own band is done
// are the caller's: here the threads hold their first bands until then, and
// there are more bands than threads.
TEST(ScanRowsInBands, TakesTheBandsLeftOverOnTheCallingThread) {
  const std::int32_t Rows = 64;
  std::atomic<bool> FirstBandDone{false};
  std::vector<std::atomic<std::int32_t>> Scans(Rows);
  ScanRowsInBands(
      Rows, Rows,
      [&](std::int32_t Y) {
        while (Y > 0 && !FirstBandDone) std::this_thread::yield();
        ++Scans[static_cast<std::size_t>(Y)];
      },
      [&FirstBandDone](std::int32_t Y) {
        if (Y == 0) FirstBandDone = true;
      });
  for (std::int32_t Y = 0; Y < Rows; ++Y) EXPECT_EQ(Scans[static_cast<std::size_t>(Y)], 1) << "row " << Y;
}

// The kept threads end with the library and come back for the next pass.
TEST(ScanRowsInBands, ScansAgainOnThreadsAfterTheyWereStopped) {
  for (std::int32_t Pass = 0; Pass < 2; ++Pass) {
    std::vector<std::atomic<std::int32_t>> Scans(50);
    ScanRowsInBands(
        50, 3, [&Scans](std::int32_t Y) { ++Scans[static_cast<std::size_t>(Y)]; }, [](std::int32_t) {});
    for (const auto& Count : Scans) EXPECT_EQ(Count, 1) << "pass " << Pass;
    StopRowBandWorkers();
  }
}

}  // namespace

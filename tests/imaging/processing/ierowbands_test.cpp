#include "ierowbands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// An exception from the report leaves only after every band has finished,
// since the bands work on the caller's data.
TEST(ScanRowsInBands, WaitsForEveryThreadWhenTheReportRaises) {
  std::atomic<std::int32_t> Scanned{0};
  EXPECT_THROW(ScanRowsInBands(
                   400, 4,
                   [&Scanned](std::int32_t) {
                     std::this_thread::yield();
                     ++Scanned;
                   },
                   [](std::int32_t Y) {
                     if (Y == 0) throw std::runtime_error("stop");
                   }),
               std::runtime_error);
  // Band 0 stopped after its first row; bands 1 to 3 ran to their ends.
  EXPECT_EQ(Scanned, 301);
}

}  // namespace

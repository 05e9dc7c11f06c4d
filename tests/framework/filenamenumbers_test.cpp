#include "filenamenumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Loader threads name their temporary files at the same time: no two draws
// of the process may meet, and each stays in the range of an 8-digit name.
TEST(FileNameNumbers, ConcurrentDrawsAreDistinctAndInRange) {
  constexpr std::size_t Threads = 8;
  constexpr std::size_t Draws = 4000;
  std::vector<std::vector<std::uint32_t>> Drawn(Threads);
  {
    std::vector<std::thread> Workers;
    for (std::size_t Index = 0; Index < Threads; ++Index) {
      Workers.emplace_back([&Numbers = Drawn[Index]] {
        for (std::size_t Draw = 0; Draw < Draws; ++Draw) Numbers.push_back(NextFileNameNumber());
      });
    }
    for (std::thread& Worker : Workers) Worker.join();
  }
  std::vector<std::uint32_t> All;
  for (const std::vector<std::uint32_t>& Numbers : Drawn) All.insert(All.end(), Numbers.begin(), Numbers.end());
  ASSERT_EQ(All.size(), Threads * Draws);
  EXPECT_LE(*std::max_element(All.begin(), All.end()), 2147483646u);
  std::sort(All.begin(), All.end());
  EXPECT_EQ(std::adjacent_find(All.begin(), All.end()), All.end());
}

}  // namespace

#include "filenamenumbers.h"

#include <atomic>
#include <random>

namespace {

constexpr std::uint32_t NumberMask = 0x7FFFFFFF;
// Odd, so that stepping by it visits every number below 2^31 once before
// any repeats; a large step spreads consecutive names apart.
constexpr std::uint32_t Step = 0x9E3779B1;

// One count for the whole process rather than a generator per thread:
// threads allocate file-backed bitmaps at the same time, and a per-thread
// object with a constructor is not safe with the 32-bit build's emulated
// thread-local storage.
std::atomic<std::uint32_t> DrawCount{0};

std::uint32_t ProcessBase() {
  static const std::uint32_t Base = std::random_device{}();
  return Base;
}

}  // namespace

std::uint32_t NextFileNameNumber() {
  for (;;) {
    const std::uint32_t Number = (ProcessBase() + DrawCount.fetch_add(1) * Step) & NumberMask;
    if (Number != NumberMask) return Number;
  }
}

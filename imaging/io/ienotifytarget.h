// Where a video source posts its new-frame messages: a window and a message
// number, set on the thread that owns the window while frames arrive on the
// graph's streaming thread. Both are one value, so that the streaming thread
// never posts one window's message number to another window, and it never
// waits for the other thread to read them.
#pragma once

#include <atomic>
#include <cstdint>

class TIENotifyTarget {
 public:
  struct TTarget {
    // The window handle's significant 32 bits (all that a handle carries,
    // even in a 64-bit process); 0 for none.
    std::uint32_t Window = 0;
    std::uint32_t Message = 0;
    friend bool operator==(const TTarget&, const TTarget&) = default;
  };

  void Set(const TTarget& Target) {
    FTarget.store(std::uint64_t{Target.Message} << 32 | Target.Window, std::memory_order_release);
  }
  TTarget Get() const {
    const std::uint64_t Value = FTarget.load(std::memory_order_acquire);
    return {static_cast<std::uint32_t>(Value), static_cast<std::uint32_t>(Value >> 32)};
  }

 private:
  std::atomic<std::uint64_t> FTarget{0};
};

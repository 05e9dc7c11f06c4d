// The target of a video source's new-frame messages, set on one thread while
// another reads it for every frame.
#include "ienotifytarget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(NotifyTarget, ConcurrentReadersSeeOnlyWholeTargets) {
  // Every bit differs between the two, so that a target made of halves of
  // both shows.
  const TIENotifyTarget::TTarget First{0x00010F0Fu, 0x8001u}, Second{0xFFFEF0F0u, 0x7FFEu};
  TIENotifyTarget Target;
  std::atomic<bool> Done{false};
  std::atomic<int> Torn{0};
  std::vector<std::thread> Readers;
  for (int I = 0; I < 3; ++I) {
    Readers.emplace_back([&] {
      while (!Done) {
        const TIENotifyTarget::TTarget Seen = Target.Get();
        if (!(Seen == TIENotifyTarget::TTarget{} || Seen == First || Seen == Second)) ++Torn;
      }
    });
  }
  for (int I = 0; I < 20000; ++I) Target.Set(I % 2 == 0 ? First : Second);
  Done = true;
  for (std::thread& Reader : Readers) Reader.join();
  EXPECT_EQ(Torn, 0);
  EXPECT_EQ(Target.Get(), Second);
}

}  // namespace

/*
 * Runs timers through the message loop; RunUntil with a condition that stays false simply lets the
 * given time pass.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "framework/guitesting.h"
#include "timer.h"

namespace {

class Timers : public GuiTest {};

TEST_F(Timers, TickThroughTheMessageLoopWhileEnabled) {
  TTimer Timer(nullptr);
  EXPECT_TRUE(Timer.Enabled());
  EXPECT_EQ(Timer.Interval(), 1000u);
  Timer.SetInterval(5);
  int Ticks = 0;
  Timer.SetOnTimer([&](TObject* Sender) {
    EXPECT_EQ(Sender, &Timer);
    if (++Ticks == 3) Timer.SetEnabled(false);
  });
  EXPECT_TRUE(RunUntil([&] { return Ticks == 3; }));
  // Disabled, it stays quiet.
  RunUntil([] { return false; }, std::chrono::milliseconds(60));
  EXPECT_EQ(Ticks, 3);
  // An interval of 0 stops it too.
  Timer.SetInterval(0);
  Timer.SetEnabled(true);
  RunUntil([] { return false; }, std::chrono::milliseconds(60));
  EXPECT_EQ(Ticks, 3);
  Timer.SetInterval(5);
  // The timer was left enabled at interval 0, so a new interval alone restarts it.
  EXPECT_TRUE(RunUntil([&] { return Ticks == 4; }));
}

TEST_F(Timers, AHandlerMayFreeItsOwnTimer) {
  auto* Timer = new TTimer(nullptr);
  Timer->SetInterval(5);
  int Ticks = 0;
  Timer->SetOnTimer([&](TObject*) {
    ++Ticks;
    // This destroys the timer during its own call, so nothing may touch the timer or the captures
    // afterwards.
    delete Timer;
  });
  EXPECT_TRUE(RunUntil([&] { return Ticks == 1; }));
  RunUntil([] { return false; }, std::chrono::milliseconds(40));
  EXPECT_EQ(Ticks, 1);
}

}  // namespace

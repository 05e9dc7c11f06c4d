/*
 * Checks how a view keeps and calls its change listeners, and how it takes a new resolution. Each
 * registration yields a handle, and removal goes by that handle. NotifyChangeListeners calls the
 * listeners with kind 0 and the view's destruction calls them with kind 1. A shared log records
 * the calls, so order and number can be compared at once.
 */
#include "ieattachableview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testview.h"

namespace {

// Records the calls of its registrations as "name:kind".
struct TListenerLog {
  // The callback keeps a pointer to this log, so the log must outlive the view, which still calls
  // its listeners while it is destroyed. The tests therefore declare the log first.
  TIEViewChangeListener Listener(const std::string& Name) {
    return [this, Name](TIEAttachableView*, std::int32_t Kind) { Calls.push_back(Name + ":" + std::to_string(Kind)); };
  }
  std::vector<std::string> Calls;
};

TEST(IEView, ListenersHearChangesInRegistrationOrderOncePerRegistration) {
  TListenerLog Log;
  TTestView View;
  View.AddChangeListener(Log.Listener("a"));
  const TIEListenerHandle B = View.AddChangeListener(Log.Listener("b"));
  View.AddChangeListener(Log.Listener("a"));
  View.NotifyChangeListeners();
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"a:0", "b:0", "a:0"}));
  Log.Calls.clear();
  View.RemoveChangeListener(B);
  // Removing a handle twice, or one that was never given out, does nothing.
  View.RemoveChangeListener(B);
  View.RemoveChangeListener(-5);
  View.RemoveChangeListener(12345);
  View.NotifyChangeListeners();
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"a:0", "a:0"}));
}

// Entries shift down when a listener removes itself: the loop never runs
// past the end of the list, and each listener is called at most once.
TEST(IEView, AListenerMayRemoveItselfOrOthersDuringANotification) {
  TListenerLog Log;
  TTestView View;
  TIEListenerHandle First = IENoListener;
  TIEListenerHandle Last = IENoListener;
  // Captures the handles by reference, because both get their values only after this lambda is
  // made.
  First = View.AddChangeListener([&](TIEAttachableView* Sender, std::int32_t) {
    Log.Calls.push_back("first");
    Sender->RemoveChangeListener(First);
    Sender->RemoveChangeListener(Last);
  });
  View.AddChangeListener(Log.Listener("second"));
  Last = View.AddChangeListener(Log.Listener("last"));
  View.NotifyChangeListeners();
  // After the removals "second" moves to index 0 while the loop goes on to index 1, so it misses
  // this round and is heard in the next.
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"first"}));
  Log.Calls.clear();
  View.NotifyChangeListeners();
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"second:0"}));
}

TEST(IEView, DestructionTellsEveryRemainingListenerOnceInOrder) {
  TListenerLog Log;
  auto View = std::make_unique<TTestView>();
  TIEListenerHandle Second = IENoListener;
  View->AddChangeListener([&](TIEAttachableView* Sender, std::int32_t Kind) {
    Log.Calls.push_back("first:" + std::to_string(Kind));
    Sender->RemoveChangeListener(Second);
  });
  Second = View->AddChangeListener(Log.Listener("second"));
  View->AddChangeListener(Log.Listener("third"));
  View->AddChangeListener(Log.Listener("third"));
  View.reset();
  // "second" is gone before its turn, and both registrations of "third" are still told.
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"first:1", "third:1", "third:1"}));
}

TEST(IEView, AZeroResolutionLeavesTheOldOne) {
  TTestView View;
  EXPECT_EQ(View.DpiX(), 0);
  EXPECT_EQ(View.Background(), clBtnFace);
  View.SetResolution(96, 72);
  // Each axis is judged alone: the zero keeps 96 for x while y becomes 200.
  View.SetResolution(0, 200);
  EXPECT_EQ(View.DpiX(), 96);
  EXPECT_EQ(View.DpiY(), 200);
}

}  // namespace

/*
 * Checks how components own one another and how news of insertions and removals travels between
 * them. Probes write what they hear and when they die to a log that each test compares in full, so
 * the order counts as much as the content. Tests clear the log after the set-up to look at the
 * deletion alone.
 */
#include "component.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Tags of the probes by address; a component being destroyed is only ever
// compared by address, never inspected.
std::map<const TComponent*, std::string>& Tags() {
  // Entries are not erased when a probe dies, so its tag can still be looked up afterwards; a new
  // probe at the same address overwrites it.
  static std::map<const TComponent*, std::string> Map;
  return Map;
}

// Records what it hears and who died, in order.
class Probe : public TComponent {
 public:
  Probe(TComponent* Owner, std::string Tag, std::vector<std::string>& Log)
      : TComponent(nullptr), FTag(std::move(Tag)), FLog(Log) {
    Tags()[this] = FTag;
    // Joins the owner last: the insert notice goes out at once and needs the tag that was
    // registered just before.
    if (Owner != nullptr) Owner->InsertComponent(this);
  }
  // Runs before the base destructor, so "free" comes ahead of the remove notices sent from there.
  ~Probe() override { FLog.push_back("free " + FTag); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    FLog.push_back(FTag + (Operation == opInsert ? " hears insert " : " hears remove ") + Tags()[AComponent]);
  }

 private:
  std::string FTag;
  std::vector<std::string>& FLog;
};

TEST(Component, OwnerFreesItsComponentsLastFirst) {
  std::vector<std::string> Log;
  auto* Root = new Probe(nullptr, "root", Log);
  auto* A = new Probe(Root, "a", Log);
  new Probe(Root, "b", Log);
  EXPECT_EQ(Root->ComponentCount(), 2);
  EXPECT_EQ(A->Owner(), Root);
  Log.clear();
  delete Root;
  // Root's Probe part is already gone when its components are freed, so root logs nothing more.
  // The later b goes first and a hears of it; when a goes, nobody is left to hear.
  EXPECT_EQ(Log, (std::vector<std::string>{"free root", "a hears remove b", "free b", "free a"}));
}

TEST(Component, DeletingAComponentLeavesItsOwner) {
  std::vector<std::string> Log;
  Probe Root(nullptr, "root", Log);
  auto* A = new Probe(&Root, "a", Log);
  auto* B = new Probe(&Root, "b", Log);
  EXPECT_EQ(Log, (std::vector<std::string>{"root hears insert a", "a hears insert b", "root hears insert b"}));
  Log.clear();
  delete A;
  EXPECT_EQ(Root.ComponentCount(), 1);
  EXPECT_EQ(Root.Components(0), B);
  EXPECT_EQ(Log, (std::vector<std::string>{"free a", "b hears remove a", "root hears remove a"}));
}

TEST(Component, FreeNotificationReachesComponentsOfOtherOwners) {
  std::vector<std::string> Log;
  Probe Watcher(nullptr, "watcher", Log);
  auto* Watched = new Probe(nullptr, "watched", Log);
  Watcher.FreeNotification(Watched);
  Log.clear();
  delete Watched;
  EXPECT_EQ(Log, (std::vector<std::string>{"free watched", "watcher hears remove watched"}));
  // Once told, the watcher holds no link to the dead component.
  auto* Second = new Probe(nullptr, "second", Log);
  Watcher.FreeNotification(Second);
  Watcher.RemoveFreeNotification(Second);
  Log.clear();
  delete Second;
  EXPECT_EQ(Log, (std::vector<std::string>{"free second"}));
}

}  // namespace

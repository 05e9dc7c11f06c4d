// Components form an owner tree: a component created with an owner is freed
// by it, and components hear of each other's removal through Notification.
#pragma once

#include <string>
#include <vector>

#include "object.h"

enum TOperation : unsigned char { opInsert, opRemove };

// What a component is going through, as a set (bit mask): csLoading while its
// owner's layout is being built (setters then only store their values),
// csDestroying once its destruction has begun.
enum TComponentStateFlag : unsigned char { csLoading = 1, csDestroying = 2 };
using TComponentState = unsigned char;

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  // Tells the components that asked for it, frees the owned components and
  // leaves the owner.
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const { return FComponents.at(Index); }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  // A number free for the program's own use.
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  TComponentState ComponentState() const { return FComponentState; }

  // Puts the component in the loading state; components created with a
  // loading owner start in it too. EndLoading ends it for the owned
  // components (each hears Loaded) and then for this one.
  void BeginLoading() { FComponentState |= csLoading; }
  void EndLoading();
  // Frees the owned components, the last inserted first.
  void DestroyComponents();

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Asks to be told (opRemove) when AComponent is destroyed, whoever owns it.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

 protected:
  // Called for every component inserted into or removed from the owner, and
  // for free notifications; passes the news on to the owned components.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Called when the loading state ends, with every value of the layout set.
  virtual void Loaded() {}
  // For the destructors of derived classes, which mark the destruction early
  // so that what they tear down sees it.
  void MarkDestroying() { FComponentState |= csDestroying; }

 private:
  void Unlink(std::vector<TComponent*>& List, TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::string FName;
  int FTag = 0;
  TComponentState FComponentState = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

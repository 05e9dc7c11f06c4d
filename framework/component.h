// Components form an owner tree: a component created with an owner is freed
// by it, and components hear of each other's removal through Notification.
#pragma once

#include <string>
#include <vector>

#include "object.h"

enum TOperation : unsigned char { opInsert, opRemove };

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

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Asks to be told (opRemove) when AComponent is destroyed, whoever owns it.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

 protected:
  // Called for every component inserted into or removed from the owner, and
  // for free notifications; passes the news on to the owned components.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  void Unlink(std::vector<TComponent*>& List, TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

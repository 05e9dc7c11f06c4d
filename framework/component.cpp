/*
 * Keeps the ownership tree and the free-notification links consistent while components are
 * inserted, removed and destroyed. Each link is recorded in both components, so whichever dies
 * first can take itself out of the other's list. Insertions and removals are broadcast down the
 * tree through Notification. Destruction settles the links first, then the owned components, and
 * the owner last.
 */
#include "component.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner == nullptr) return;
  AOwner->InsertComponent(this);
  // Only the loading bit is inherited: an owner state of 3 (loading and destroying) passes on 1.
  FComponentState |= AOwner->FComponentState & csLoading;
}

TComponent::~TComponent() {
  MarkDestroying();
  while (!FFreeNotifies.empty()) {
    TComponent* Listener = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    Listener->Unlink(Listener->FFreeNotifies, this);
    Listener->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::Unlink(std::vector<TComponent*>& List, TComponent* AComponent) {
  List.erase(std::remove(List.begin(), List.end(), AComponent), List.end());
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  // Broadcast while AComponent still has its owner; Notification skips it among the children.
  Notification(AComponent, opRemove);
  Unlink(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  Unlink(FFreeNotifies, AComponent);
  AComponent->Unlink(AComponent->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) RemoveFreeNotification(AComponent);
  for (TComponent* Child : FComponents) {
    if (Child != AComponent) Child->Notification(AComponent, Operation);
  }
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* Child = FComponents.back();
    // Clears the child's FOwner before the delete, so its destructor does not call back into this
    // list.
    RemoveComponent(Child);
    delete Child;
  }
}

void TComponent::EndLoading() {
  // A copy: a Loaded handler may create or free components.
  const std::vector<TComponent*> Owned = FComponents;
  for (TComponent* Child : Owned) {
    if ((Child->FComponentState & csLoading) != 0) Child->EndLoading();
  }
  // Cleared before Loaded, so setters called from there act at once.
  FComponentState &= static_cast<TComponentState>(~csLoading);
  Loaded();
}

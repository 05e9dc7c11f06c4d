/*
 * Maps each view's address to its keeper without owning either; an entry left behind would outlive
 * its keeper.
 */
#include "ieselectionkeeper.h"

#include <map>

namespace {

// Created on first use, so registering works even during static initialisation.
std::map<const TIEAttachableView*, TIESelectionKeeper*>& Keepers() {
  static std::map<const TIEAttachableView*, TIESelectionKeeper*> Registry;
  return Registry;
}

}  // namespace

void RegisterSelectionKeeper(const TIEAttachableView* View, TIESelectionKeeper* Keeper) { Keepers()[View] = Keeper; }

void UnregisterSelectionKeeper(const TIEAttachableView* View) { Keepers().erase(View); }

TIESelectionKeeper* FindSelectionKeeper(const TIEAttachableView* View) {
  const auto Found = Keepers().find(View);
  return Found != Keepers().end() ? Found->second : nullptr;
}

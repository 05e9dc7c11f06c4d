/*
 * Maps view addresses to keepers in one process-wide table without a lock, owning neither side.
 */
#include "ieviewstatekeeper.h"

#include <map>

namespace {

std::map<const TIEAttachableView*, TIEViewStateKeeper*>& Keepers() {
  // Built on the first call, so registrations during static initialisation elsewhere find it
  // ready.
  static std::map<const TIEAttachableView*, TIEViewStateKeeper*> Registry;
  return Registry;
}

}  // namespace

void RegisterViewStateKeeper(const TIEAttachableView* View, TIEViewStateKeeper* Keeper) { Keepers()[View] = Keeper; }

void UnregisterViewStateKeeper(const TIEAttachableView* View) { Keepers().erase(View); }

TIEViewStateKeeper* FindViewStateKeeper(const TIEAttachableView* View) {
  if (View == nullptr) return nullptr;
  const auto Found = Keepers().find(View);
  return Found != Keepers().end() ? Found->second : nullptr;
}

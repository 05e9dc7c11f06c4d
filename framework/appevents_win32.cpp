/*
 * Construction adds the component to the current application's event list, and destruction takes
 * it out.
 */
#include <algorithm>

#include "appevents.h"
#include "application.h"

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner), FApplication(Application) {
  if (FApplication != nullptr) FApplication->FEvents.push_back(this);
}

TApplicationEvents::~TApplicationEvents() {
  // Otherwise the list would keep a dangling pointer.
  if (FApplication != nullptr) std::erase(FApplication->FEvents, this);
}

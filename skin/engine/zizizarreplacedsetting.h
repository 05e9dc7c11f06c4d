// A setting of a control that the skin replaces while it shows. The
// control's own value is kept from the moment the skin first replaces it, so
// that a skin reloaded or told again while it shows does not take its place,
// and the control gets it back when the skin stops showing or lets go of it.
#pragma once

#include <functional>
#include <utility>

template <typename T>
class TSkinReplacedSetting {
 public:
  TSkinReplacedSetting(std::function<T()> Get, std::function<void(T)> Set)
      : FGet(std::move(Get)), FSet(std::move(Set)) {}

  void Replace(T SkinValue) {
    if (!FReplaced) FOwn = FGet();
    FReplaced = true;
    FSet(SkinValue);
  }
  void Restore() {
    if (!FReplaced) return;
    FReplaced = false;
    FSet(FOwn);
  }

 private:
  std::function<T()> FGet;
  std::function<void(T)> FSet;
  bool FReplaced = false;
  T FOwn{};
};

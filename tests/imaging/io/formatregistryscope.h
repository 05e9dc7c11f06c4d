// Gives a test a freshly built format registry and puts the library's own
// back afterwards, so that tests may add, remove and change rows freely.
#pragma once

#include <memory>
#include <utility>

#include "formatregistry.h"

class TFormatRegistryScope {
 public:
  TFormatRegistryScope() : FSaved(std::move(IEFileFormats)) { BuildFormatRegistry(); }
  ~TFormatRegistryScope() {
    FreeFormatRegistry();
    IEFileFormats = std::move(FSaved);
  }
  TFormatRegistryScope(const TFormatRegistryScope&) = delete;
  TFormatRegistryScope& operator=(const TFormatRegistryScope&) = delete;

 private:
  std::unique_ptr<TIEFormatRegistry> FSaved;
};

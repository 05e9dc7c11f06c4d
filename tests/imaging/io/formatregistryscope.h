// Gives a test a freshly built format registry and puts the library's own
// back afterwards, so that tests may add, remove and change rows freely.
#pragma once

#include <optional>

#include "formatregistry.h"

class TFormatRegistryScope {
 public:
  TFormatRegistryScope() : FSaved(FormatRegistryRows()) { BuildFormatRegistry(); }
  ~TFormatRegistryScope() { ReplaceFormatRegistry(FSaved); }
  TFormatRegistryScope(const TFormatRegistryScope&) = delete;
  TFormatRegistryScope& operator=(const TFormatRegistryScope&) = delete;

 private:
  std::optional<TIEFormatRows> FSaved;
};

/*
 * Keeps a process-wide table that ties a class name to a C++ type and a factory, and searches it
 * by name to make a part or by type to name one. CreateCustomPartRegistry has to run first:
 * without a registry, registrations are dropped and lookups come back empty.
 */
#include "ievectcustomparts.h"

#include <optional>
#include <vector>

namespace {

struct TCustomPartClass {
  std::string Name;
  std::type_index Type;
  TVectCustomPartFactory Factory;
};

// Made by the start-up, gone after the shut-down. GUI thread only, as the
// views are.
std::optional<std::vector<TCustomPartClass>>& CustomPartClasses() {
  static std::optional<std::vector<TCustomPartClass>> Registry;
  return Registry;
}

}  // namespace

void CreateCustomPartRegistry() { CustomPartClasses().emplace(); }

void FreeCustomPartRegistry() { CustomPartClasses().reset(); }

void RegisterVectCustomPartClass(const std::string& Name, std::type_index Type, TVectCustomPartFactory Factory) {
  auto& Registry = CustomPartClasses();
  if (!Registry) return;
  for (TCustomPartClass& Entry : *Registry) {
    // A known name is updated in place, so names stay unique and the first match is the only one.
    if (Entry.Name != Name) continue;
    Entry.Type = Type;
    Entry.Factory = std::move(Factory);
    return;
  }
  Registry->push_back({Name, Type, std::move(Factory)});
}

std::unique_ptr<TVectCustomPart> CreateCustomPartByName(const std::string& Name) {
  const auto& Registry = CustomPartClasses();
  if (!Registry) return nullptr;
  for (const TCustomPartClass& Entry : *Registry)
    if (Entry.Name == Name) return Entry.Factory();
  return nullptr;
}

std::string CustomPartClassName(const TVectCustomPart& Part) {
  const auto& Registry = CustomPartClasses();
  if (!Registry) return {};
  // The match is on the exact class: a part whose class merely derives from a registered one is
  // not found.
  const std::type_index Type = typeid(Part);
  for (const TCustomPartClass& Entry : *Registry)
    if (Entry.Type == Type) return Entry.Name;
  return {};
}

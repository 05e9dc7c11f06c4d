// The classes of custom vector objects, registered by name for the whole
// process: a stream names the class of each custom object it holds, and only
// a registered class can be made from that name. The registry exists between
// the library's start-up and shut-down; this system registers no class of
// its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "ievectshape.h"

using TVectCustomPartFactory = std::function<std::unique_ptr<TVectCustomPart>()>;

// Run by the library's start-up and shut-down: an empty registry, and no
// registry (every entry freed).
void CreateCustomPartRegistry();
void FreeCustomPartRegistry();

// Registers the class of Type under Name (replacing an entry of that name);
// nothing before the start-up.
void RegisterVectCustomPartClass(const std::string& Name, std::type_index Type, TVectCustomPartFactory Factory);
template <typename TPart>
void RegisterVectCustomPartClass(const std::string& Name) {
  RegisterVectCustomPartClass(Name, typeid(TPart), [] { return std::make_unique<TPart>(); });
}

// A new part of the class registered as Name (no owner, no record, handle
// -1), or nil when no class has that name.
std::unique_ptr<TVectCustomPart> CreateCustomPartByName(const std::string& Name);
// The name the part's class is registered under; empty when it is not.
std::string CustomPartClassName(const TVectCustomPart& Part);

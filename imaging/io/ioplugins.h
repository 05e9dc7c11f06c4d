// Plug-in formats: one record per library that registered a format of its own
// in the format registry. Nothing in the library loads plug-ins; a host
// program adds them, and the I/O shut-down releases them (UnloadIOPlugins).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform.h"
#include "thread.h"

// Flags of TIEIOPlugin: the record's lock belongs to somebody else.
constexpr std::uint8_t iepfNoLockToDelete = 1;

struct TIEIOPlugin {
  TIEIOPlugin() = default;
  TIEIOPlugin(const TIEIOPlugin&) = delete;
  TIEIOPlugin& operator=(const TIEIOPlugin&) = delete;
  // Deletes Lock unless Flags says it is not the record's.
  ~TIEIOPlugin();

  platform::THandle LibraryHandle = 0;
  std::string NameData;
  // The file type of the registry row that the plug-in registered.
  std::int32_t FileType = 0;
  TCriticalSection* Lock = nullptr;
  std::uint8_t Flags = 0;
  std::string Text;
};

using TIEIOPluginList = std::vector<std::unique_ptr<TIEIOPlugin>>;

// Made by the I/O start-up and freed by its shut-down; nil outside them.
extern std::unique_ptr<TIEIOPluginList> IEIOPlugins;

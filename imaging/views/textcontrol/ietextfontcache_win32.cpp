/*
 * Finds a font's entry or makes one with its widths still unmeasured.
 */
#include "ietextfontcache.h"

TIETextFontCache::TEntry& TIETextFontCache::Get(const std::wstring& Name, std::int32_t Height, TFontStyles Style) {
  auto Key = std::make_tuple(Name, Height, Style);
  auto Found = FEntries.find(Key);
  if (Found != FEntries.end()) return *Found->second;
  // Every entry is destroyed here, so a reference from an earlier call does not outlive it.
  if (FEntries.size() >= MaxEntries) FEntries.clear();
  auto Entry = std::make_unique<TEntry>();
  Entry->Font.SetName(Name);
  Entry->Font.SetHeight(Height);
  Entry->Font.SetStyle(Style);
  Entry->Widths.fill(-1);
  return *FEntries.emplace(std::move(Key), std::move(Entry)).first->second;
}

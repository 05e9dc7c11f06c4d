/*
 * Keeps a list of skins, each a file name and a reader filled from a stream. New readers and item
 * lists are completed before they replace the old ones, so a failure leaves the former state.
 */
#include "zizizarcollection.h"

#include "exceptions.h"
#include "list.h"
#include "platform.h"
#include "stream.h"

// An unloaded reader, so that Reader() always has an object to refer to.
TzizIzarCollectionItem::TzizIzarCollectionItem() : FReader(std::make_shared<TzizIzarReader>()) {}

bool TzizIzarCollectionItem::StoresSkinData() const { return platform::FileExists(FSkinFile); }

void TzizIzarCollectionItem::ReadSkinData(TStream& Stream) {
  // A fresh reader, since copies of this item may share the current one.
  auto Read = std::make_shared<TzizIzarReader>();
  try {
    Read->LoadFromStream(Stream);
  } catch (const Exception&) {
    // As for the engine's own skin: an unreadable skin is dropped.
    return;
  }
  FReader = std::move(Read);
}

void TzizIzarCollectionItem::WriteSkinData(TStream& Stream) const {
  TFileStream Skin(FSkinFile, fmOpenRead | fmShareDenyWrite);
  Stream.CopyFrom(Skin, 0);
}

void TzizIzarCollectionItem::Assign(const TPersistent* Source) {
  // The cast also gives nullptr for a null Source.
  const auto* Item = dynamic_cast<const TzizIzarCollectionItem*>(Source);
  if (Item == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FSkinFile = Item->FSkinFile;
  FReader = Item->FReader;
}

TzizIzarCollectionItem& TzizIzarCollection::Items(int Index) const {
  CheckListIndex(Index, Count());
  return *FItems[static_cast<std::size_t>(Index)];
}

TzizIzarCollectionItem& TzizIzarCollection::Add() {
  // Items are held by pointer, so the reference outlasts later additions, until the item is
  // removed.
  return *FItems.emplace_back(std::make_unique<TzizIzarCollectionItem>());
}

void TzizIzarCollection::Delete(int Index) {
  CheckListIndex(Index, Count());
  FItems.erase(FItems.begin() + Index);
}

void TzizIzarCollection::Assign(const TPersistent* Source) {
  const auto* Other = dynamic_cast<const TzizIzarCollection*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Self-assignment would needlessly replace the items and end references to them.
  if (Other == this) return;
  // Copied whole before the items change, so that a failure keeps them.
  std::vector<std::unique_ptr<TzizIzarCollectionItem>> Copies;
  for (const auto& Item : Other->FItems) {
    Copies.push_back(std::make_unique<TzizIzarCollectionItem>());
    Copies.back()->Assign(Item.get());
  }
  FItems = std::move(Copies);
}

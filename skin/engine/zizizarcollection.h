// Further skins kept with a form beside the engine's own: each item names its
// skin file and holds the skin read from the data kept with the form in a
// reader of its own, which nothing else of the engine reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "object.h"
#include "zizizarreader.h"

class TComponent;
class TStream;

class TzizIzarCollectionItem : public TPersistent {
 public:
  TzizIzarCollectionItem();

  const std::wstring& SkinFile() const { return FSkinFile; }
  void SetSkinFile(const std::wstring& Value) { FSkinFile = Value; }
  // The skin read by ReadSkinData; not loaded until then.
  const TzizIzarReader& Reader() const { return *FReader; }

  // The skin's data is kept with the form only when SkinFile names a file
  // that exists.
  bool StoresSkinData() const;
  // Reads a skin from the stream's position to its end into the item's
  // reader, straight from memory; a skin that cannot be read is dropped and
  // the one read before stays.
  void ReadSkinData(TStream& Stream);
  // Copies the file SkinFile names to the stream.
  void WriteSkinData(TStream& Stream) const;

  // Copies another item: its file name and the skin it holds.
  void Assign(const TPersistent* Source) override;

 private:
  std::wstring FSkinFile;
  // Once read, a skin is never changed, only replaced, so copies of an item
  // share it.
  std::shared_ptr<const TzizIzarReader> FReader;
};

class TzizIzarCollection : public TPersistent {
 public:
  // AOwner is the engine that keeps the skins.
  explicit TzizIzarCollection(TComponent* AOwner) : FOwner(AOwner) {}

  TComponent* Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TzizIzarCollectionItem& Items(int Index) const;
  // Appends a new item with no skin file.
  TzizIzarCollectionItem& Add();
  void Delete(int Index);
  void Clear() { FItems.clear(); }

  // Replaces the items by copies of another collection's.
  void Assign(const TPersistent* Source) override;

 private:
  TComponent* FOwner;
  std::vector<std::unique_ptr<TzizIzarCollectionItem>> FItems;
};

// The IPTC datasets of an image, and the IPTC blocks that carry them: the
// Photoshop image-resource form of a JPEG APP13 marker and the plain run of
// datasets of TIFF and PSD files.
#pragma once

#include <cstdint>
#include <vector>

#include "object.h"

struct TIEIPTCItemInfo {
  std::int32_t RecordNumber;
  std::int32_t DatasetNumber;
  std::int32_t DataLength;
};

class TIEIPTCInfoList : public TObject {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  // Index errors raise EListError.
  std::int32_t RecordNumber(std::int32_t Index) const { return Item(Index).Info.RecordNumber; }
  std::int32_t DatasetNumber(std::int32_t Index) const { return Item(Index).Info.DatasetNumber; }
  std::int32_t DataLength(std::int32_t Index) const { return Item(Index).Info.DataLength; }
  // The item's bytes; nil for an empty item.
  const std::uint8_t* ItemData(std::int32_t Index) const { return Item(Index).Data.data(); }

  // Appends a copy of Length bytes of Data; returns the new index. Record and
  // dataset numbers are single bytes in a block: numbers outside 0 to 255, a
  // negative length or nil data with a positive length raise Exception.
  std::int32_t AddItem(std::int32_t Record, std::int32_t Dataset, const void* Data, std::int32_t Length);
  void Clear();
  void Assign(const TIEIPTCInfoList& Source);

  // The block of the items (empty when there are none), in the Photoshop form
  // with PhotoshopHeader, else in the plain form. The record version (record
  // 2, dataset 0) and empty items are left out.
  std::vector<std::uint8_t> SaveToBuffer(bool PhotoshopHeader) const;
  // Replaces the items by the datasets of a block of either form; true when
  // at least one dataset was read. A damaged dataset ends the reading: the
  // datasets before it stay.
  bool LoadFromBuffer(const void* Data, std::int32_t Length);

  // Set by every change, cleared by loading a non-empty block: tells the JPEG
  // save to rebuild the APP13 marker.
  bool Modified() const { return FModified; }

 private:
  struct TItem {
    TIEIPTCItemInfo Info;
    std::vector<std::uint8_t> Data;
  };

  const TItem& Item(std::int32_t Index) const;

  std::vector<TItem> FItems;
  bool FModified = false;
};

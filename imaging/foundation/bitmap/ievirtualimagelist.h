// Many images kept in one temporary file with only a few of them in memory at
// a time: the thumbnail view's image store and display cache. Images go in as
// copies of bitmaps, come back as raw bottom-up rows for painting, or are
// handed out as reference-counted bitmaps that can be written back.
#pragma once

#include <compare>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "iebitmap.h"
#include "object.h"

class TIEFileBuffer;
struct TIEVirtualImageLayout;
struct TIEVirtualImageRecord;

// The handle of an image of a TIEVirtualImageList. No two images of any lists
// ever get the same handle, so a list recognises a handle of an image that
// was removed, or of another list, without reaching through it. The default
// handle is the null handle that refused additions answer.
class TIEVirtualImage {
 public:
  constexpr TIEVirtualImage() = default;
  explicit operator bool() const { return FSerial != 0; }
  auto operator<=>(const TIEVirtualImage&) const = default;

 private:
  friend class TIEVirtualImageList;
  explicit constexpr TIEVirtualImage(std::uint64_t Serial) : FSerial(Serial) {}

  std::uint64_t FSerial = 0;
};

// Every call that takes a handle refuses one that is not of an image of this
// list: calls with a failure answer give it (nullptr, false), the others raise
// EListError. The list has no lock.
class TIEVirtualImageList : public TObject {
 public:
  // Creates the temporary file at once, its name starting with FilePrefix. When
  // the disk lacks room the list works without a file, its images keeping
  // their pixels only while they are mapped.
  explicit TIEVirtualImageList(const std::string& FilePrefix);
  // Frees every image and handed-out bitmap and deletes the file.
  ~TIEVirtualImageList() override;

  // Adds a copy of Bitmap (its alpha channel too when it is a TIEBitmap that
  // has one). The image is answered also when its block could not be mapped,
  // and then holds no pixels. Answers the null handle, adding nothing, when
  // the bitmap is empty, of an unknown format or beyond the library's limits.
  // Raises what the file store raises when the file cannot grow.
  TIEVirtualImage StoreBitmap(TIEBaseBitmap& Bitmap);
  // Adds an image of that shape whose pixels are zeros; refused like StoreBitmap
  // (also when BitCount is not the bits of PixelFormat).
  TIEVirtualImage AddImage(std::int32_t Width, std::int32_t Height, std::int32_t BitCount,
                           TIEBitmapPixelFormat PixelFormat, bool HasAlpha);
  // Deletes the image, its handed-out bitmap and its view; its block is reused
  // by later images. When no image is left the file starts afresh.
  bool RemoveImage(TIEVirtualImage Image);

  // The image as a bitmap owned by the list, the same one for every checkout
  // until as many returns; nullptr when the image's block cannot be mapped or
  // the bitmap cannot be made.
  TIEBitmap* CheckoutBitmap(TIEVirtualImage Image);
  // Gives back a bitmap of CheckoutBitmap, writing it into its image first when
  // WriteBack (an image whose shape changed gets a new block, and its original
  // size becomes the new size). The last return frees the bitmap. False, with
  // nothing done, for a bitmap that is not handed out.
  bool ReturnBitmap(TIEBitmap* Bitmap, bool WriteBack);
  // ReturnBitmap for the bitmap handed out for Image; false when there is none.
  bool ReturnImageBitmap(TIEVirtualImage Image, bool WriteBack);

  // The image's shape: the handed-out bitmap's while there is one.
  std::int32_t GetImageWidth(TIEVirtualImage Image) const;
  std::int32_t GetImageHeight(TIEVirtualImage Image) const;
  TIEBitmapPixelFormat GetImagePixelFormat(TIEVirtualImage Image) const;
  // Free for the owner; set to the stored size whenever the image gets a block.
  std::int32_t GetOriginalWidth(TIEVirtualImage Image) const;
  std::int32_t GetOriginalHeight(TIEVirtualImage Image) const;
  void SetOriginalWidth(TIEVirtualImage Image, std::int32_t Value);
  void SetOriginalHeight(TIEVirtualImage Image, std::int32_t Value);

  // The bottom row of the image, the rows following upwards, each padded to
  // 4 bytes. While a bitmap is handed out these are its rows, nullptr when
  // they are not one such block; otherwise the mapped block, nullptr when it
  // cannot be mapped. Valid until the next call that maps or frees anything.
  std::uint8_t* GetImageBits(TIEVirtualImage Image);
  // The bottom alpha row, laid out the same way; nullptr for an image without
  // alpha or with alpha known to be fully opaque.
  std::uint8_t* GetImageAlphaBits(TIEVirtualImage Image);

  // The most images mapped at once is this plus one: eviction makes room
  // before a view is mapped. Values below 0 count as 0.
  std::int32_t MaxMappedImages() const { return FMaxMappedImages; }
  void SetMaxMappedImages(std::int32_t Value);
  std::int32_t MappedCount() const { return static_cast<std::int32_t>(FMappedImages.size()); }

  // Whether Image is an image of this list.
  bool Contains(TIEVirtualImage Image) const;
  bool IsMapped(TIEVirtualImage Image) const;
  bool IsMaterialized(TIEVirtualImage Image) const;
  std::int32_t ImageCount() const { return static_cast<std::int32_t>(FImages.size()); }

  const std::string& FilePrefix() const { return FFilePrefix; }
  bool HasFile() const;
  // The temporary file's full name; empty without a file.
  const std::wstring& FileName() const;
  // The size asked of the file, where the next image goes when no freed block
  // fits, and the step the file grows by.
  std::int64_t FileSize() const { return FFileSize; }
  std::int64_t EndOffset() const { return FEndOffset; }
  std::int64_t GrowthStep() const { return FGrowthStep; }

 private:
  struct TFreeBlock {
    std::int64_t Offset;
    std::int64_t Size;
  };

  TIEVirtualImageRecord* Find(TIEVirtualImage Image) const;
  // Find, raising EListError for a handle that is not of this list.
  TIEVirtualImageRecord& Require(TIEVirtualImage Image) const;
  TIEVirtualImage Add(const TIEVirtualImageLayout& Layout);

  // Gives Record a block for Layout and maps it for writing, zero-filled;
  // false when the mapping failed (the block is the image's all the same).
  bool AllocateSpace(TIEVirtualImageRecord& Record, const TIEVirtualImageLayout& Layout);
  // Resizes the file to FileSize, or makes a new one when there is none.
  void CreateFile();
  void Clear();
  bool MapImage(TIEVirtualImageRecord& Record, std::uint8_t Access);
  void UnmapImage(TIEVirtualImageRecord& Record);
  // Frees the image's handed-out bitmap and view, and the record.
  void DeleteImage(std::uint64_t Serial);

  bool ReadImage(TIEVirtualImageRecord& Record, TIEBitmap& Bitmap);
  bool WriteImage(TIEVirtualImageRecord& Record, TIEBitmap& Bitmap);

  std::string FFilePrefix;
  std::unique_ptr<TIEFileBuffer> FFileStore;
  std::int64_t FFileSize;
  std::int64_t FEndOffset = 0;
  std::int64_t FGrowthStep;
  std::int64_t FLastBlockSize = 0;
  // By handle, which is the order of adding.
  std::map<std::uint64_t, std::unique_ptr<TIEVirtualImageRecord>> FImages;
  // Least recently used first.
  std::list<TIEVirtualImageRecord*> FMappedImages;
  std::int32_t FMaxMappedImages = 10;
  // In the order they were freed.
  std::vector<TFreeBlock> FFreeBlocks;
  std::unordered_map<const TIEBitmap*, TIEVirtualImageRecord*> FMaterialized;
};

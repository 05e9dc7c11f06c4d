#include "ievirtualimagelist.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <limits>

#include "exceptions.h"
#include "iefilebuffer.h"
#include "ievirtualimageblock.h"
#include "platform.h"

// One stored image.
struct TIEVirtualImageRecord {
  TIEVirtualImageLayout Layout;
  std::int64_t Offset = 0;
  // The bytes of the file the image holds: its block, or a larger freed block
  // that it took whole. All of them go back when the image is removed.
  std::int64_t Capacity = 0;
  // The mapped view of the block, nullptr when not mapped; Access is the access
  // it was mapped with and MappedPosition its place among the mapped images.
  std::uint8_t* Data = nullptr;
  std::uint8_t Access = 0;
  std::list<TIEVirtualImageRecord*>::iterator MappedPosition;
  std::int32_t OriginalWidth = 0;
  std::int32_t OriginalHeight = 0;
  // The bitmap handed out for the image and the checkouts not yet returned.
  std::unique_ptr<TIEBitmap> Bitmap;
  std::int32_t BitmapCount = 0;
};

namespace {

constexpr std::int64_t InitialFileSize = 262144;

// Shared by every list, so that no two images anywhere get one handle.
std::atomic<std::uint64_t> LastSerial{0};

// The bottom row of a bitmap whose rows lie bottom-up in one block, each padded
// to 4 bytes; nullptr when they do not (a file-backed or fragmented bitmap).
std::uint8_t* BottomRowOfBlock(TIEBitmap& Bitmap) {
  switch (Bitmap.Location()) {
    case ieInMemory: return Bitmap.RowAlignment() == 32 ? Bitmap.Memory() : nullptr;
    // A framework bitmap is a bottom-up device-independent bitmap.
    case ieTBitmap: return Bitmap.GetHeight() > 0 ? Bitmap.GetRow(Bitmap.GetHeight() - 1) : nullptr;
    case ieTempFile: return nullptr;
  }
  return nullptr;
}

}  // namespace

TIEVirtualImageList::TIEVirtualImageList(const std::string& FilePrefix)
    : FFilePrefix(FilePrefix),
      FFileStore(std::make_unique<TIEFileBuffer>()),
      FFileSize(InitialFileSize),
      FGrowthStep(InitialFileSize) {
  CreateFile();
}

// The members free the handed-out bitmaps and the views, and the file store
// deletes the file, also when a constructor or a caller's scope is left by an
// exception.
TIEVirtualImageList::~TIEVirtualImageList() = default;

TIEVirtualImageRecord* TIEVirtualImageList::Find(TIEVirtualImage Image) const {
  const auto Found = FImages.find(Image.FSerial);
  return Found == FImages.end() ? nullptr : Found->second.get();
}

TIEVirtualImageRecord& TIEVirtualImageList::Require(TIEVirtualImage Image) const {
  TIEVirtualImageRecord* const Record = Find(Image);
  if (Record == nullptr) throw EListError("Not an image of this list");
  return *Record;
}

bool TIEVirtualImageList::Contains(TIEVirtualImage Image) const { return Find(Image) != nullptr; }

bool TIEVirtualImageList::IsMapped(TIEVirtualImage Image) const {
  const TIEVirtualImageRecord* const Record = Find(Image);
  return Record != nullptr && Record->Data != nullptr;
}

bool TIEVirtualImageList::IsMaterialized(TIEVirtualImage Image) const {
  const TIEVirtualImageRecord* const Record = Find(Image);
  return Record != nullptr && Record->Bitmap != nullptr;
}

bool TIEVirtualImageList::HasFile() const { return FFileStore->IsAllocated(); }

const std::wstring& TIEVirtualImageList::FileName() const { return FFileStore->FileName(); }

void TIEVirtualImageList::SetMaxMappedImages(std::int32_t Value) { FMaxMappedImages = std::max(Value, 0); }

TIEVirtualImage TIEVirtualImageList::StoreBitmap(TIEBaseBitmap& Bitmap) {
  const std::optional<TIEVirtualImageLayout> Layout = IEVirtualImageLayoutOf(Bitmap);
  if (!Layout) return {};
  const TIEVirtualImage Image = Add(*Layout);
  const TIEVirtualImageRecord& Record = Require(Image);
  if (Record.Data != nullptr) IEWriteVirtualImageBlock(Bitmap, *Layout, Record.Data);
  return Image;
}

TIEVirtualImage TIEVirtualImageList::AddImage(std::int32_t Width, std::int32_t Height, std::int32_t BitCount,
                                              TIEBitmapPixelFormat PixelFormat, bool HasAlpha) {
  const std::optional<TIEVirtualImageLayout> Layout =
      IEVirtualImageLayout(Width, Height, BitCount, PixelFormat, HasAlpha);
  return Layout ? Add(*Layout) : TIEVirtualImage{};
}

TIEVirtualImage TIEVirtualImageList::Add(const TIEVirtualImageLayout& Layout) {
  auto Record = std::make_unique<TIEVirtualImageRecord>();
  AllocateSpace(*Record, Layout);
  const std::uint64_t Serial = LastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
  try {
    FImages.emplace(Serial, std::move(Record));
  } catch (...) {
    // Not added: its view goes with it.
    UnmapImage(*Record);
    throw;
  }
  return TIEVirtualImage(Serial);
}

bool TIEVirtualImageList::RemoveImage(TIEVirtualImage Image) {
  const TIEVirtualImageRecord* const Record = Find(Image);
  if (Record == nullptr) return false;
  FFreeBlocks.push_back({Record->Offset, Record->Capacity});
  DeleteImage(Image.FSerial);
  if (FImages.empty()) {
    FFileSize = FGrowthStep;
    FEndOffset = 0;
    CreateFile();
  }
  return true;
}

void TIEVirtualImageList::DeleteImage(std::uint64_t Serial) {
  const auto Found = FImages.find(Serial);
  TIEVirtualImageRecord& Record = *Found->second;
  if (Record.Bitmap != nullptr) FMaterialized.erase(Record.Bitmap.get());
  UnmapImage(Record);
  FImages.erase(Found);
}

bool TIEVirtualImageList::AllocateSpace(TIEVirtualImageRecord& Record, const TIEVirtualImageLayout& Layout) {
  const std::int64_t Size = Layout.Size;
  std::int64_t Offset;
  std::int64_t Capacity;
  const auto Fit = std::find_if(FFreeBlocks.begin(), FFreeBlocks.end(),
                                [Size](const TFreeBlock& Block) { return Block.Size >= Size; });
  if (Fit != FFreeBlocks.end()) {
    Offset = Fit->Offset;
    Capacity = Fit->Size;
    FFreeBlocks.erase(Fit);
  } else {
    // Steps of at least one image plus the previous one's size: a stream of
    // equal images resizes the file rarely.
    if (FGrowthStep < Size) FGrowthStep = Size + FLastBlockSize;
    FLastBlockSize = Size;
    if (Size > FFileSize - FEndOffset) {
      if (FGrowthStep > std::numeric_limits<std::int64_t>::max() - FFileSize) {
        throw EInOutError("Unable to grow " + platform::WideToAnsi(FileName()));
      }
      const std::int64_t PreviousSize = FFileSize;
      FFileSize += FGrowthStep;
      try {
        CreateFile();
      } catch (...) {
        FFileSize = PreviousSize;
        throw;
      }
    }
    // The block is the image's even when it cannot be mapped now, so that no
    // later image is placed over it.
    Offset = FEndOffset;
    Capacity = Size;
    FEndOffset += Size;
  }
  Record.Layout = Layout;
  Record.Offset = Offset;
  Record.Capacity = Capacity;
  Record.OriginalWidth = Layout.Width;
  Record.OriginalHeight = Layout.Height;
  if (!MapImage(Record, ieViewWrite)) return false;
  // A write-only view holds whatever the memory held before.
  std::memset(Record.Data, 0, static_cast<std::size_t>(Size));
  return true;
}

void TIEVirtualImageList::CreateFile() {
  FFreeBlocks.clear();
  if (FFileStore->IsAllocated()) {
    while (!FMappedImages.empty()) UnmapImage(*FMappedImages.back());
    FFileStore->SetFileSize(FFileSize);
    return;
  }
  // The images are kept: the caller's handles and handed-out bitmaps stay
  // valid, and views that write back keep their pixels once a file is there.
  FFileStore->AllocateFile(FFilePrefix, FFileSize);
}

bool TIEVirtualImageList::MapImage(TIEVirtualImageRecord& Record, std::uint8_t Access) {
  if (Record.Data != nullptr && Record.Access != Access) {
    if (!FFileStore->IsAllocated()) {
      // Without a file a view is all the image has: the new view takes its bytes.
      void* const View = FFileStore->MapView(Access, Record.Layout.Size, Record.Offset);
      if (View == nullptr) return false;
      std::memcpy(View, Record.Data, static_cast<std::size_t>(Record.Layout.Size));
      FFileStore->UnmapView(Record.Data);
      Record.Data = static_cast<std::uint8_t*>(View);
      Record.Access = Access;
    } else {
      UnmapImage(Record);
    }
  }
  if (Record.Data != nullptr) {
    FMappedImages.splice(FMappedImages.end(), FMappedImages, Record.MappedPosition);
    return true;
  }
  while (MappedCount() > FMaxMappedImages) UnmapImage(*FMappedImages.front());
  FMappedImages.push_back(&Record);
  void* const View = FFileStore->MapView(Access, Record.Layout.Size, Record.Offset);
  if (View == nullptr) {
    FMappedImages.pop_back();
    return false;
  }
  Record.Data = static_cast<std::uint8_t*>(View);
  Record.Access = Access;
  Record.MappedPosition = std::prev(FMappedImages.end());
  return true;
}

void TIEVirtualImageList::UnmapImage(TIEVirtualImageRecord& Record) {
  if (Record.Data == nullptr) return;
  FFileStore->UnmapView(Record.Data);
  FMappedImages.erase(Record.MappedPosition);
  Record.Data = nullptr;
}

bool TIEVirtualImageList::ReadImage(TIEVirtualImageRecord& Record, TIEBitmap& Bitmap) {
  return MapImage(Record, ieViewRead) && IEReadVirtualImageBlock(Record.Data, Record.Layout, Bitmap);
}

bool TIEVirtualImageList::WriteImage(TIEVirtualImageRecord& Record, TIEBitmap& Bitmap) {
  const std::optional<TIEVirtualImageLayout> Layout = IEVirtualImageLayoutOf(Bitmap);
  if (!Layout) return false;
  if (Layout->SameShape(Record.Layout)) {
    if (!MapImage(Record, ieViewRead | ieViewWrite)) return false;
    // Formats of equal depth share a block (ie8g and ie8p, ieRGB32 and ieCMYK).
    Record.Layout.PixelFormat = Layout->PixelFormat;
  } else {
    const TFreeBlock OldBlock{Record.Offset, Record.Capacity};
    UnmapImage(Record);
    const bool Mapped = AllocateSpace(Record, *Layout);
    // Freed only now, so that the new block is never the old one.
    FFreeBlocks.push_back(OldBlock);
    if (!Mapped) return false;
  }
  IEWriteVirtualImageBlock(Bitmap, Record.Layout, Record.Data);
  return true;
}

TIEBitmap* TIEVirtualImageList::CheckoutBitmap(TIEVirtualImage Image) {
  TIEVirtualImageRecord* const Record = Find(Image);
  if (Record == nullptr) return nullptr;
  if (Record->Bitmap != nullptr) {
    ++Record->BitmapCount;
    return Record->Bitmap.get();
  }
  auto Bitmap = std::make_unique<TIEBitmap>();
  if (!ReadImage(*Record, *Bitmap)) return nullptr;
  FMaterialized.emplace(Bitmap.get(), Record);
  Record->Bitmap = std::move(Bitmap);
  Record->BitmapCount = 1;
  return Record->Bitmap.get();
}

bool TIEVirtualImageList::ReturnBitmap(TIEBitmap* Bitmap, bool WriteBack) {
  const auto Found = FMaterialized.find(Bitmap);
  if (Found == FMaterialized.end()) return false;
  TIEVirtualImageRecord& Record = *Found->second;
  // Drawing on a framework bitmap's canvas may have changed its size.
  if (Bitmap->Location() == ieTBitmap) Bitmap->SyncFromTBitmap();
  // Written before the count falls: a write that raises leaves the checkout.
  if (WriteBack) WriteImage(Record, *Bitmap);
  if (--Record.BitmapCount == 0) {
    FMaterialized.erase(Bitmap);
    Record.Bitmap.reset();
  }
  return true;
}

bool TIEVirtualImageList::ReturnImageBitmap(TIEVirtualImage Image, bool WriteBack) {
  const TIEVirtualImageRecord* const Record = Find(Image);
  return Record != nullptr && Record->Bitmap != nullptr && ReturnBitmap(Record->Bitmap.get(), WriteBack);
}

std::int32_t TIEVirtualImageList::GetImageWidth(TIEVirtualImage Image) const {
  const TIEVirtualImageRecord& Record = Require(Image);
  return Record.Bitmap != nullptr ? Record.Bitmap->GetWidth() : Record.Layout.Width;
}

std::int32_t TIEVirtualImageList::GetImageHeight(TIEVirtualImage Image) const {
  const TIEVirtualImageRecord& Record = Require(Image);
  return Record.Bitmap != nullptr ? Record.Bitmap->GetHeight() : Record.Layout.Height;
}

TIEBitmapPixelFormat TIEVirtualImageList::GetImagePixelFormat(TIEVirtualImage Image) const {
  const TIEVirtualImageRecord& Record = Require(Image);
  return Record.Bitmap != nullptr ? Record.Bitmap->GetPixelFormat() : Record.Layout.PixelFormat;
}

std::int32_t TIEVirtualImageList::GetOriginalWidth(TIEVirtualImage Image) const { return Require(Image).OriginalWidth; }

std::int32_t TIEVirtualImageList::GetOriginalHeight(TIEVirtualImage Image) const {
  return Require(Image).OriginalHeight;
}

void TIEVirtualImageList::SetOriginalWidth(TIEVirtualImage Image, std::int32_t Value) {
  Require(Image).OriginalWidth = Value;
}

void TIEVirtualImageList::SetOriginalHeight(TIEVirtualImage Image, std::int32_t Value) {
  Require(Image).OriginalHeight = Value;
}

std::uint8_t* TIEVirtualImageList::GetImageBits(TIEVirtualImage Image) {
  TIEVirtualImageRecord* const Record = Find(Image);
  if (Record == nullptr) return nullptr;
  if (Record->Bitmap != nullptr) return BottomRowOfBlock(*Record->Bitmap);
  return MapImage(*Record, ieViewRead) ? Record->Data : nullptr;
}

std::uint8_t* TIEVirtualImageList::GetImageAlphaBits(TIEVirtualImage Image) {
  TIEVirtualImageRecord* const Record = Find(Image);
  if (Record == nullptr || !Record->Layout.HasAlpha) return nullptr;
  if (Record->Bitmap != nullptr) {
    return Record->Bitmap->HasAlpha() ? BottomRowOfBlock(*Record->Bitmap->GetAlphaBitmap()) : nullptr;
  }
  if (!MapImage(*Record, ieViewRead)) return nullptr;
  std::uint8_t* const Solid = Record->Data + Record->Layout.SolidOffset();
  // A fully opaque alpha channel is not handed out.
  return *Solid == 0 ? Solid + 1 : nullptr;
}

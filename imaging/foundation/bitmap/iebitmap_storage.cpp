// Storage of TIEBitmap: the choice between memory, fragments, a temporary file
// and a framework bitmap, row addressing, hand-over and size changes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "iebitmap.h"
#include "iebits.h"
#include "iefilebuffer.h"
#include "ielimits.h"
#include "iememory.h"
#include "platform.h"

// The value -1 means that each new bitmap derives its limit from the physical memory; any other
// value is taken as the limit in bytes. It is read in the TIEBitmap constructor, so a change
// reaches only bitmaps created afterwards.
std::int64_t IEFileThreshold = -1;

namespace {

// Used when the system reports no physical memory at all.
constexpr std::int64_t FallbackFileThreshold = 33554432;
// Fragments smaller than this are not tried once the first round of four has failed.
constexpr std::int64_t FragmentMinimumSize = 10485760;
constexpr std::int32_t BlockAlignment = 64;
// Pixel blocks from this size on (a photo's) are worth large pages.
constexpr std::size_t LargeBlockSize = 8u << 20;

// Dividing by 1.3 leaves part of the memory to everything else: with 13 GB of physical memory, a
// bitmap goes to a temporary file above about 10 GB.
std::int64_t NewBitmapFileThreshold() {
  if (IEFileThreshold != -1) return IEFileThreshold;
  const std::int64_t Physical = GetPhysicalMemory(false);
  if (Physical == 0) return FallbackFileThreshold;
  return static_cast<std::int64_t>(static_cast<long double>(Physical) / 1.3L);
}

}  // namespace

// The file store exists even for a bitmap that stays in memory, because ReleasePixels closes it
// without a null test.
TIEBitmap::TIEBitmap() : FileThreshold(NewBitmapFileThreshold()), FFileStore(std::make_unique<TIEFileBuffer>()) {}

TIEBitmap::TIEBitmap(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat) : TIEBitmap() {
  AllocatePixels(Width, Height, PixelFormat);
}

// The location is set before AllocatePixels because AllocateStorage picks the storage by it. An
// alpha channel does not get a framework bitmap of its own, so ieTBitmap becomes memory. The
// result is not null even when the pixels could not be allocated; IsVoid tells the two cases
// apart.
std::unique_ptr<TIEBitmap> TIEBitmap::CreateAlpha(std::int32_t Width, std::int32_t Height, TIEBitmapLocation Location) {
  auto Alpha = std::make_unique<TIEBitmap>();
  Alpha->FServesAsAlpha = true;
  Alpha->FLocation = Location == ieTBitmap ? ieInMemory : Location;
  Alpha->AllocatePixels(Width, Height, ie8g);
  Alpha->FillAll(255);
  return Alpha;
}

TIEBitmap::~TIEBitmap() { ReleasePixels(true); }

// A pixel format outside the tables is looked up as ieNoFormat, which keeps the index in range.
// Call this after every change of width, pixel format or row alignment, since row addressing
// relies on FRowLength.
void TIEBitmap::ComputeDerivedFields() const {
  FBitCount = IEBitmapBitCount[FPixelFormat < IEPixelFormatCount ? FPixelFormat : ieNoFormat];
  FChannelCount = IEBitmapChannelCount[FPixelFormat < IEPixelFormatCount ? FPixelFormat : ieNoFormat];
  FRowLength = IERowLengthOrZero(FWidth, FBitCount, FRowAlignment);
}

// With ieTBitmap the framework bitmap may have been changed from outside, so the getters refresh
// the fields from it first. Code that reads FWidth and the like directly skips this step.
const TIEBitmap& TIEBitmap::Synced() const {
  if (FLocation == ieTBitmap) SyncFromTBitmap();
  return *this;
}

std::int32_t TIEBitmap::GetWidth() const { return Synced().FWidth; }
std::int32_t TIEBitmap::GetHeight() const { return Synced().FHeight; }
std::int32_t TIEBitmap::GetBitCount() const { return Synced().FBitCount; }
TIEBitmapPixelFormat TIEBitmap::GetPixelFormat() const { return Synced().FPixelFormat; }
std::int32_t TIEBitmap::GetRowLength() const { return Synced().FRowLength; }
std::int32_t TIEBitmap::GetChannelCount() const { return Synced().FChannelCount; }

std::int64_t TIEBitmap::HeldBytes() const {
  const std::int64_t Rows = std::int64_t{GetRowLength()} * GetHeight();
  return FAlphaBitmap ? Rows + FAlphaBitmap->HeldBytes() : Rows;
}

bool TIEBitmap::IsVoid() const { return FWidth == 0 || FHeight == 0 || FRowLength == 0 || FBitCount == 0; }

// An unchanged size and format returns at once and keeps the old pixels, so a caller that wants an
// empty image must clear it. FReallocPending overrides this shortcut. A wrapped framework bitmap
// is kept and only the alpha channel goes; otherwise everything is released first. After a failure
// the size is 0 by 0, so that IsVoid holds and row loops do nothing.
bool TIEBitmap::AllocatePixels(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat) {
  if (!FReallocPending && Width == FWidth && Height == FHeight && PixelFormat == FPixelFormat) return true;
  if (FWrapsHostBitmap) {
    FAlphaBitmap.reset();
  } else {
    ReleasePixels(true);
  }
  FWidth = Width;
  FHeight = Height;
  FPixelFormat = PixelFormat;
  const bool Allocated = AllocateStorage();
  if (!Allocated) {
    FWidth = 0;
    FHeight = 0;
    FRowLength = 0;
  }
  FReallocPending = false;
  return Allocated;
}

// For callers that write every pixel themselves. The flag only matters to the default allocator in
// AllocateBlock, and it is set back at once so that later allocations are cleared again.
bool TIEBitmap::AllocatePixelsToOverwrite(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat) {
  FClearedStorage = false;
  const bool Allocated = AllocatePixels(Width, Height, PixelFormat);
  FClearedStorage = true;
  return Allocated;
}

bool TIEBitmap::AllocateStorage() {
  if (FWidth < 1 || FHeight < 1 || FPixelFormat == ieNoFormat || FPixelFormat >= IEPixelFormatCount) return false;
  ComputeDerivedFields();
  // Hostile sizes stop here, before anything is allocated.
  if (!IEImageSizeAllowed(FWidth, FHeight, FBitCount, FRowAlignment)) return false;
  if (FPixelFormat == ie8p) {
    FPalette.reset(new (std::nothrow) TIEColorBGR[256]());
    if (!FPalette) return false;
    FPaletteLength = 256;
  }
  const std::int64_t Size = static_cast<std::int64_t>(FRowLength) * FHeight;
  // Size overrides the requested location in both directions. With a threshold of 1000 bytes, a
  // 999-byte file image moves to memory and a 1001-byte memory image to a file, while one of
  // exactly 1000 bytes stays where it was asked to be.
  if (FLocation == ieTempFile && Size < FileThreshold) FLocation = ieInMemory;
  if (FLocation == ieInMemory && Size > FileThreshold) FLocation = ieTempFile;
  bool Done = false;
  // Each failure leads to the next kind of storage: file, one block, fragments, then the file
  // again. FLocation is changed along with every step because RowAddress and GetRowPinned choose
  // the addressing by it. A framework bitmap has no such fallback.
  switch (FLocation) {
    case ieTempFile:
      Done = AllocateTempFile(Size);
      if (Done) break;
      FLocation = ieInMemory;
      [[fallthrough]];
    case ieInMemory:
      Done = AllocateBlock(Size) || AllocateFragments();
      if (!Done) {
        FLocation = ieTempFile;
        Done = AllocateTempFile(Size);
      }
      break;
    case ieTBitmap: Done = AllocateHost(Size); break;
  }
  if (Done) Solid = false;
  return Done;
}

bool TIEBitmap::AllocateTempFile(std::int64_t Size) { return FFileStore->AllocateFile("IMG", Size); }

bool TIEBitmap::AllocateBlock(std::int64_t Size) {
  // The extra bytes leave room to move the start up to a 64-byte boundary, which takes 63 at most.
  const std::uint64_t Request = static_cast<std::uint64_t>(Size) + 128;
  if (Request > SIZE_MAX) return false;
  const std::size_t Bytes = static_cast<std::size_t>(Request);
  // ReleasePixels picks the matching free function by the same MemoryAllocator value, so the value
  // must not change while a block is held.
  switch (MemoryAllocator) {
    case 0: FRawMemory = std::malloc(Bytes); break;
    case 1: FRawMemory = IEGlobalAllocZero(Bytes); break;
    default: FRawMemory = FClearedStorage ? IEAllocMem(Bytes) : IEAllocMemUncleared(Bytes); break;
  }
  if (FRawMemory == nullptr) return false;
  if (Bytes >= LargeBlockSize) platform::AdviseLargeBlock(FRawMemory, Bytes);
  const std::uintptr_t Address = reinterpret_cast<std::uintptr_t>(FRawMemory);
  // Rounds the address up to a multiple of 64: 0x1008 becomes 0x1040. FRawMemory keeps the
  // unrounded address, which is the one that must be freed.
  FMemory = reinterpret_cast<std::uint8_t*>((Address + BlockAlignment - 1) & ~std::uintptr_t{BlockAlignment - 1});
  return true;
}

// Tries 4 fragments, then 8, 16 and so on, until every fragment of a round can be allocated. A
// fragment holds whole rows, so no row is split: 1000 rows give 4 fragments of 250, or 16 of 63,
// where the last one is not filled.
bool TIEBitmap::AllocateFragments() {
  std::int32_t FragmentCount = 4;
  for (;;) {
    FRowsPerFragment = (FHeight + FragmentCount - 1) / FragmentCount;
    const std::int64_t FragmentSize = static_cast<std::int64_t>(FRowsPerFragment) * FRowLength;
    // The first round runs whatever the fragment size is, so the minimum only ends the later ones.
    if (FragmentSize < FragmentMinimumSize && FragmentCount > 4) break;
    if (static_cast<std::uint64_t>(FragmentSize) > SIZE_MAX) break;
    FFragments.assign(static_cast<std::size_t>(FragmentCount), nullptr);
    bool AllDone = true;
    for (std::uint8_t*& Fragment : FFragments) {
      Fragment = static_cast<std::uint8_t*>(IEGlobalAllocZero(static_cast<std::size_t>(FragmentSize)));
      if (Fragment == nullptr) {
        AllDone = false;
        break;
      }
    }
    if (AllDone) return true;
    // The fragments that did succeed are given back before the next round asks for smaller ones.
    FreeFragments();
    FragmentCount *= 2;
    if (FragmentCount >= FHeight) break;
  }
  FRowsPerFragment = 0;
  return false;
}

void TIEBitmap::FreeFragments() {
  // After a failed round, the entries from the failed one on are still null.
  for (std::uint8_t*& Fragment : FFragments) {
    void* Block = Fragment;
    if (Block != nullptr) IEGlobalFree(Block);
  }
  FFragments.clear();
}

// Leaves the bitmap empty but keeps FLocation, FPixelFormat and the row alignment; AllocatePixels
// relies on the location surviving.
void TIEBitmap::ReleasePixels(bool FreeAlpha) {
  if (FreeAlpha) FAlphaBitmap.reset();
  FPalette.reset();
  FPaletteLength = 0;
  // The mapped views belong to the file store, so they are unmapped before it is closed.
  UnpinAllRows();
  FFileStore->Close();
  // Memory taken over by WrapMemory belongs to the caller and is only forgotten here. The flag is
  // therefore cleared at the end, after this test.
  if (FRawMemory != nullptr && !FWrapsMemory) {
    switch (MemoryAllocator) {
      case 0: std::free(FRawMemory); break;
      case 1: IEGlobalFree(FRawMemory); break;
      default: IEFreeMem(FRawMemory); break;
    }
  }
  FRawMemory = nullptr;
  FMemory = nullptr;
  ReleaseHost();
  FreeHostRowTable();
  FreeFragments();
  FRowsPerFragment = 0;
  ClearGeometry();
  Solid = false;
  FWrapsHostBitmap = false;
  FWrapsMemory = false;
}

void TIEBitmap::ClearGeometry() {
  FWidth = 0;
  FHeight = 0;
  FRowLength = 0;
  FBitCount = 0;
  FChannelCount = 0;
}

std::uint8_t* TIEBitmap::GetRow(std::int32_t Row) { return RowAddress(Row); }

const std::uint8_t* TIEBitmap::GetRow(std::int32_t Row) const { return RowAddress(Row); }

// Row is not checked against the height. The storage kinds differ in row order, so rows must not
// be reached by stepping from one pointer to the next.
std::uint8_t* TIEBitmap::RowAddress(std::int32_t Row) const {
  switch (FLocation) {
    case ieInMemory:
      // One block is stored bottom-up: with 10 rows of 100 bytes, row 0 starts at offset 900 and
      // row 9 at 0.
      if (FMemory != nullptr) return FMemory + static_cast<std::ptrdiff_t>(FRowLength) * (FHeight - 1 - Row);
      if (!FFragments.empty()) {
        // Fragments are stored top-down: with 250 rows each, row 600 is row 100 of fragment 2.
        return FFragments[static_cast<std::size_t>(Row / FRowsPerFragment)] +
               static_cast<std::ptrdiff_t>(Row % FRowsPerFragment) * FRowLength;
      }
      return nullptr;
    case ieTempFile:
      // Only one working view exists at a time, so the pointer from the previous GetRow is dead
      // after this. Use GetRowPinned to hold several rows at once.
      if (FWorkingRow != nullptr) FFileStore->UnmapView(FWorkingRow);
      FWorkingRow = FFileStore->MapView(RowAccess, FRowLength, static_cast<std::int64_t>(Row) * FRowLength);
      return static_cast<std::uint8_t*>(FWorkingRow);
    case ieTBitmap: return HostRow(Row);
  }
  return nullptr;
}

// Gives a row pointer that outlasts later GetRow calls, until UnpinRow or UnpinAllRows. Only file
// images need a view for this; elsewhere it is a plain GetRow. The current working view is given
// up, so an earlier GetRow pointer ends here as well. Pinning a row twice makes two views, and
// each needs its own UnpinRow.
std::uint8_t* TIEBitmap::GetRowPinned(std::int32_t Row) {
  if (FLocation != ieTempFile) return GetRow(Row);
  if (FWorkingRow != nullptr) {
    FFileStore->UnmapView(FWorkingRow);
    FWorkingRow = nullptr;
  }
  void* Buffer = FFileStore->MapView(RowAccess, FRowLength, static_cast<std::int64_t>(Row) * FRowLength);
  if (Buffer != nullptr) {
    FPinnedRowBuffers.push_back(Buffer);
    FPinnedRowIndexes.push_back(Row);
  }
  return static_cast<std::uint8_t*>(Buffer);
}

void TIEBitmap::UnpinRow(std::int32_t Row) {
  if (FLocation != ieTempFile) return;
  const auto It = std::find(FPinnedRowIndexes.begin(), FPinnedRowIndexes.end(), Row);
  if (It == FPinnedRowIndexes.end()) return;
  const std::size_t Index = static_cast<std::size_t>(It - FPinnedRowIndexes.begin());
  FFileStore->UnmapView(FPinnedRowBuffers[Index]);
  FPinnedRowBuffers.erase(FPinnedRowBuffers.begin() + static_cast<std::ptrdiff_t>(Index));
  FPinnedRowIndexes.erase(It);
}

void TIEBitmap::UnpinAllRows() {
  if (FWorkingRow != nullptr) {
    FFileStore->UnmapView(FWorkingRow);
    FWorkingRow = nullptr;
  }
  while (!FPinnedRowBuffers.empty()) {
    FFileStore->UnmapView(FPinnedRowBuffers.back());
    FPinnedRowBuffers.pop_back();
  }
  FPinnedRowIndexes.clear();
}

// Hands the storage over without copying pixels, so row pointers and pinned rows stay valid and
// now belong to Dest, whose former content is released first. This bitmap ends up empty but keeps
// its location, row alignment and allocator for the next AllocatePixels.
void TIEBitmap::MoveTo(TIEBitmap& Dest) {
  if (&Dest == this) return;
  Dest.ReleasePixels(true);
  Dest.FWidth = FWidth;
  Dest.FHeight = FHeight;
  Dest.FBitCount = FBitCount;
  Dest.FChannelCount = FChannelCount;
  Dest.FWorkingRow = FWorkingRow;
  Dest.FRowLength = FRowLength;
  Dest.FPixelFormat = FPixelFormat;
  Dest.FPalette = std::move(FPalette);
  Dest.FPaletteLength = FPaletteLength;
  Dest.FAlphaBitmap = std::move(FAlphaBitmap);
  Dest.FServesAsAlpha = FServesAsAlpha;
  Dest.FMemory = FMemory;
  Dest.FRawMemory = FRawMemory;
  Dest.FHostBitmap = FHostBitmap;
  Dest.FLocation = FLocation;
  Dest.Solid = Solid;
  Dest.FWrapsHostBitmap = FWrapsHostBitmap;
  Dest.FWrapsMemory = FWrapsMemory;
  Dest.FHostRowTable = std::move(FHostRowTable);
  Dest.FFragments = std::move(FFragments);
  Dest.FRowsPerFragment = FRowsPerFragment;
  Dest.FFileStore = std::move(FFileStore);
  Dest.FPinnedRowBuffers = std::move(FPinnedRowBuffers);
  Dest.FPinnedRowIndexes = std::move(FPinnedRowIndexes);
  Dest.DitherMethod = DitherMethod;
  Dest.FRowAlignment = FRowAlignment;
  // Dest will free the block, so it needs the allocator the block came from.
  Dest.MemoryAllocator = MemoryAllocator;

  ClearGeometry();
  FPixelFormat = ieNoFormat;
  FWorkingRow = nullptr;
  FPaletteLength = 0;
  FMemory = nullptr;
  FRawMemory = nullptr;
  FHostBitmap = nullptr;
  FHostRowTable.clear();
  FPinnedRowBuffers.clear();
  FPinnedRowIndexes.clear();
  Solid = false;
  FReallocPending = true;
  FWrapsHostBitmap = false;
  FWrapsMemory = false;
  // The move left a null pointer here, and ReleasePixels and AllocateTempFile both use the store
  // without a test.
  FFileStore = std::make_unique<TIEFileBuffer>();
  FFragments.clear();
  FRowsPerFragment = 0;
}

// Second half of a rebuild: MoveTo put the old content into Temporary and AllocatePixels made the
// new storage. If that allocation failed, the height is 0 and no row is copied. The alpha channel
// moves over unchanged.
void TIEBitmap::RebuildFrom(TIEBitmap& Temporary) {
  CopyRowsFrom(Temporary);
  const std::int32_t Entries = std::min(FPaletteLength, Temporary.FPaletteLength);
  if (Entries > 0) std::copy_n(Temporary.FPalette.get(), Entries, FPalette.get());
  FAlphaBitmap = std::move(Temporary.FAlphaBitmap);
}

// Copies raw bytes, so both bitmaps must have the same pixel format. The smaller height and row
// length win: going from rows of 300 bytes to rows of 152 copies 152, and rows or bytes beyond the
// source keep what the allocation put there.
void TIEBitmap::CopyRowsFrom(TIEBitmap& Source) {
  const std::int32_t Rows = std::min(FHeight, Source.FHeight);
  const std::int32_t Bytes = std::min(FRowLength, Source.FRowLength);
  TIERowAccessScope SourceAccess(Source, ieraRead);
  TIERowAccessScope OwnAccess(*this, ieraWrite);
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    std::uint8_t* From = Source.GetRow(Row);
    std::uint8_t* To = GetRow(Row);
    if (From != nullptr && To != nullptr) std::memcpy(To, From, static_cast<std::size_t>(Bytes));
  }
}

// The old and the new storage exist side by side until Temporary goes out of scope.
// AllocateStorage may still override Value because of the size or a failed allocation, so read the
// location back afterwards.
void TIEBitmap::SetLocation(TIEBitmapLocation Value) {
  if (Value == FLocation) return;
  FReallocPending = true;
  TIEBitmap Temporary;
  MoveTo(Temporary);
  FLocation = Value;
  AllocatePixels(Temporary.FWidth, Temporary.FHeight, Temporary.FPixelFormat);
  RebuildFrom(Temporary);
  // This has to follow RebuildFrom, which brings the palette entries back.
  if (FLocation == ieTBitmap) UpdateTBitmapPalette();
  FServesAsAlpha = Temporary.FServesAsAlpha;
  Solid = false;
}

TBitmap* TIEBitmap::AsTBitmap() {
  SetLocation(ieTBitmap);
  return FHostBitmap;
}

// The caller keeps ownership, and Buffer must outlive its use here. It has to hold FRowLength
// times Height bytes with the bottom row first, as RowAddress expects of a single block. A null
// Buffer leaves the bitmap empty when FreeFirst is set.
void TIEBitmap::WrapMemory(void* Buffer, std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat,
                           bool FreeFirst) {
  if (FreeFirst) ReleasePixels(true);
  if (Buffer == nullptr) return;
  FWidth = Width;
  FHeight = Height;
  FPixelFormat = PixelFormat;
  ComputeDerivedFields();
  FLocation = ieInMemory;
  FWrapsMemory = true;
  FMemory = static_cast<std::uint8_t*>(Buffer);
  FRawMemory = Buffer;
}

void TIEBitmap::SetWidth(std::int32_t NewWidth) {
  if (NewWidth == FWidth) return;
  if (FAlphaBitmap) FAlphaBitmap->SetWidth(NewWidth);
  SetSizeKeepingContent(NewWidth, FHeight, FHeight > 0);
}

void TIEBitmap::SetHeight(std::int32_t NewHeight) {
  if (NewHeight == FHeight) return;
  if (FAlphaBitmap) FAlphaBitmap->SetHeight(NewHeight);
  SetSizeKeepingContent(FWidth, NewHeight, FWidth > 0);
}

void TIEBitmap::SetSizeKeepingContent(std::int32_t NewWidth, std::int32_t NewHeight, bool HasOtherDimension) {
  if (FLocation == ieTBitmap) {
    ResizeHost(NewWidth, NewHeight);
    return;
  }
  // Without a format or the other dimension there is nothing to keep, so only the numbers are
  // recorded. On an empty bitmap with a format, SetWidth(100) stops here and a following
  // SetHeight(50) allocates 100 by 50.
  if (FPixelFormat == ieNoFormat || !HasOtherDimension) {
    FWidth = NewWidth;
    FHeight = NewHeight;
    ComputeDerivedFields();
    return;
  }
  // The alpha channel was resized already and comes back as it is; the
  // palette is kept too, so that an ie8p image keeps its colours.
  TIEBitmap Temporary;
  MoveTo(Temporary);
  AllocatePixels(NewWidth, NewHeight, Temporary.FPixelFormat);
  RebuildFrom(Temporary);
  Solid = false;
}

void TIEBitmap::SetRowAlignment(std::int32_t Bits) {
  if (Bits == FRowAlignment || Bits < 8 || Bits % 8 != 0) return;
  FReallocPending = true;
  if (FLocation != ieInMemory) return;
  TIEBitmap Temporary;
  MoveTo(Temporary);
  // Set after MoveTo, so that Temporary keeps the alignment its rows were laid out with. A row of
  // 10 pixels at 24 bits takes 30 bytes with 8-bit alignment and 32 with 32-bit alignment.
  FRowAlignment = Bits;
  AllocatePixels(Temporary.FWidth, Temporary.FHeight, Temporary.FPixelFormat);
  RebuildFrom(Temporary);
}

/*
 * Reads, counts and writes the pages of a multi-page file made of a magic number, a table of page
 * offsets and whole PCX images. The PCX reader and writer do the pixel work; the code here finds a
 * page's start and length and hands them on. Reading and writing both load the offset table first,
 * then derive page lengths from it. Failures are reported through the abort flag.
 */
#include <algorithm>
#include <limits>

#include "bytestore.h"
#include "codecrowprogress.h"
#include "iebytereader.h"
#include "iestreams.h"
#include "ioparams.h"
#include "memorystream.h"
#include "pcxfilter.h"
#include "streamprobe.h"

namespace {

constexpr std::uint32_t DcxMagic = 0x3ADE68B1;
constexpr std::int32_t MagicSize = 4;
// The pages a table can name.
constexpr std::size_t MaxPages = 1024;

}  // namespace

// The magic is skipped, not checked, so a caller has to know the format already.
std::int32_t GetDcxImageCount(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader File(Stream, true);
  File.Skip(MagicSize);
  return static_cast<std::int32_t>(ReadDcxPageTable(File).size());
}

// The table holds no lengths, so a page runs to the next larger offset, or to the stream's end.
// Offsets 100, 500, 300 in 900 bytes give 200, 400, 200. Equal offsets get equal sizes, and an
// offset past the end gets 0.
std::vector<std::int64_t> GetDcxPageSizes(const std::vector<std::uint32_t>& Offsets, std::int64_t StreamSize) {
  std::vector<std::uint32_t> Sorted(Offsets);
  std::sort(Sorted.begin(), Sorted.end());
  std::vector<std::int64_t> Sizes;
  Sizes.reserve(Offsets.size());
  for (const std::uint32_t Offset : Offsets) {
    const auto Next = std::upper_bound(Sorted.begin(), Sorted.end(), Offset);
    const std::int64_t End = Next != Sorted.end() ? std::int64_t{*Next} : StreamSize;
    Sizes.push_back(std::max<std::int64_t>(End - Offset, 0));
  }
  return Sizes;
}

void ReadDcxStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                   bool ParamsOnly) {
  TIEAbortFlag NoFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, NoFlag);
  if (!IsDcxStream(Stream)) {
    Aborting = true;
    return;
  }
  std::vector<std::uint32_t> Offsets;
  {
    TIEByteReader File(Stream, Stream.Position() + MagicSize, -1);
    Offsets = ReadDcxPageTable(File);
  }
  if (Offsets.empty()) {
    Aborting = true;
    return;
  }
  // Needs at least one page, or the upper bound would be -1. Index 7 of 3 pages reads page 2, and
  // Params then says so.
  const std::int32_t Page = std::clamp(Params.ImageIndex(), 0, static_cast<std::int32_t>(Offsets.size()) - 1);
  Params.SetImageIndex(Page);
  const std::vector<std::int64_t> Sizes = GetDcxPageSizes(Offsets, Stream.Size());
  Stream.SetPosition(Offsets[static_cast<std::size_t>(Page)]);
  ReadPcxStream(Stream, Bitmap, Params, Sizes[static_cast<std::size_t>(Page)], Progress, ParamsOnly);
}

void WriteDcxStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  TIEAbortFlag NoFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, NoFlag);
  const std::int64_t OldSize = Stream.Size();
  std::vector<std::uint32_t> Offsets;
  if (OldSize > 0) {
    Stream.SetPosition(0);
    if (!IsDcxStream(Stream)) {
      Aborting = true;
      return;
    }
    TIEByteReader File(Stream, MagicSize, -1);
    Offsets = ReadDcxPageTable(File);
  }
  const std::vector<std::int64_t> Sizes = GetDcxPageSizes(Offsets, OldSize);
  const auto Count = static_cast<std::int32_t>(Offsets.size());
  const std::int32_t Insert = Params.ImageIndex();
  // An index outside 0..Count inserts nothing, so a full table matters only for one inside.
  if (Insert >= 0 && Insert <= Count && Offsets.size() >= MaxPages) {
    Aborting = true;
    return;
  }

  // The new file is built in memory, so that the stream changes only once
  // the page has been written.
  TMemoryStream Out;
  // Room for the old pages, the new one and a closing zero entry. Written as zeros now to hold its
  // place, and again once the offsets are known.
  std::vector<std::uint8_t> Table(static_cast<std::size_t>(Count + 2) * 4);
  std::uint8_t Magic[MagicSize];
  StoreLE32(Magic, DcxMagic);
  Out.WriteBuffer(Magic, MagicSize);
  Out.WriteBuffer(Table.data(), static_cast<std::int32_t>(Table.size()));
  std::size_t Entry = 0;
  const auto NoteOffset = [&] { StoreLE32(Table.data() + 4 * Entry++, static_cast<std::uint32_t>(Out.Position())); };
  // Runs on to Position == Count so that the new page can also go last. With 2 pages and Insert 1
  // the order is old 0, new, old 1.
  for (std::int32_t Position = 0;; ++Position) {
    if (Position == Insert) {
      NoteOffset();
      WritePcxStream(Out, Bitmap, Params, Progress);
      if (Aborting) return;
    }
    if (Position >= Count) break;
    NoteOffset();
    const std::int64_t PageSize = Sizes[static_cast<std::size_t>(Position)];
    Stream.SetPosition(Offsets[static_cast<std::size_t>(Position)]);
    // A count of 0 would copy the whole stream.
    if (PageSize > 0) Out.CopyFrom(Stream, PageSize);
  }
  // The final write takes a 32-bit signed count.
  if (Out.Size() > std::numeric_limits<std::int32_t>::max()) {
    Aborting = true;
    return;
  }
  Out.SetPosition(MagicSize);
  Out.WriteBuffer(Table.data(), static_cast<std::int32_t>(Table.size()));
  Stream.SetSize(0);
  Stream.SetPosition(0);
  StreamWriteChecked(Stream, Aborting, Out.Memory(), static_cast<std::int32_t>(Out.Size()));
}

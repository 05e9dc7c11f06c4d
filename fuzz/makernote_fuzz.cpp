// Feeds arbitrary bytes to the maker-note reader as a TIFF file whose first
// bytes choose the byte order and where the note lies, and to the store's own
// directory parser as a store built elsewhere. Every read must stay inside the
// bytes; a note written back and read again must give the entries written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "iebytereader.h"
#include "iestreams.h"
#include "ietagshandler.h"
#include "memorystream.h"

namespace {

constexpr std::uint16_t MakerNoteTag = 37500;
constexpr std::size_t Header = 5;

bool SameEntries(const TIETagsHandler& Written, const TIETagsHandler& Reread) {
  const TTiffTagList& A = Written.Context().Entries;
  const TTiffTagList& B = Reread.Context().Entries;
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    if (A[I].Tag != B[I].Tag || A[I].Type != B[I].Type || A[I].Count != B[I].Count) return false;
    if (TiffValueLength(A[I]) <= 4 && A[I].ValueOffset != B[I].ValueOffset) return false;
  }
  return true;
}

// Writes Store as a note of a little-endian TIFF and reads it back: the
// written block holds exactly the entries it counts.
void CheckWriteBack(const TIETagsHandler& Store) {
  TMemoryStream Tiff;
  Tiff.WriteBuffer("II*\0\0\0\0\0", 8);
  TTiffTagList Tags;
  TIEAbortFlag Aborting = false;
  AddTiffMakerNoteTag(Tags, Tiff, MakerNoteTag, 1024, {}, Aborting, Store);
  if (Aborting) std::abort();
  if (Tags.empty()) return;
  TTiffIfdContext Context;
  Context.Stream = &Tiff;
  Context.Entries = Tags;
  TIETagsHandler Written;
  Written.Data().WriteBuffer(static_cast<const std::uint8_t*>(Tiff.Memory()) + Tags[0].ValueOffset,
                             static_cast<std::int32_t>(Tags[0].Count));
  Written.ParseTags();
  TIETagsHandler Reread;
  ReadTiffMakerNote(Context, MakerNoteTag, Reread);
  // A note of more entries than a reader keeps, or with an entry of value 0,
  // is not read back whole; any other is read back one entry for one.
  if (Written.Context().Entries.size() > IEMaxMakerNoteEntries) return;
  for (const TTiffTagEntry& E : Written.Context().Entries) {
    if (E.ValueOffset == 0) return;
  }
  if (!SameEntries(Written, Reread)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < Header || Size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
  TIEMemStream File(Data + Header, static_cast<std::int64_t>(Size - Header));
  TTiffIfdContext Context;
  Context.LittleEndian = (Data[0] & 1) != 0;
  Context.Stream = &File;
  Context.Entries = {{MakerNoteTag, 7, Get16(Data + 1, true), Get16(Data + 3, true)}};
  TIETagsHandler Note;
  ReadTiffMakerNote(Context, MakerNoteTag, Note);
  CheckWriteBack(Note);

  TIETagsHandler Built;
  Built.Data().WriteBuffer(Data, static_cast<std::int32_t>(Size));
  Built.ParseTags();
  CheckWriteBack(Built);
  TIETagsHandler Copy;
  Copy.Assign(Built);
  return 0;
}

/*
 * Identifies camera raw files by walking their containers (TIFF directories, Canon heaps, Rollei
 * text headers and Foveon property lists) and stores make, model, sensor size, data and curve
 * offsets and white balance in the shared context. In a TIFF file the chain of main directories
 * leads to sub-directories and the EXIF directory, and from there to the maker note. Those nested
 * readers start at the current stream position, so the caller seeks first. They also rely on what
 * earlier entries left in the context, above all the make and the byte order. Following an offset
 * moves the stream, so the loops seek afresh for each entry.
 */
#include "ieraw_containers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The visited set already ends loops; this bounds a long chain of distinct directories.
constexpr std::size_t MaxIfdChain = 1024;
constexpr std::uint32_t MaxSubIfds = 64;
// Far more than the property texts of any camera.
constexpr std::int64_t MaxFoveonPropertyChars = 1 << 20;

// A zero denominator gives 0 rather than infinity, the same value that ParseHeap takes as no
// balance found yet.
float Ratio(float Numerator, float Denominator) { return Denominator != 0.0f ? Numerator / Denominator : 0.0f; }

// Searching backwards from position 0 can only match at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& Text, const char* Prefix) { return Text.rfind(Prefix, 0) == 0; }

// "MM" gives big-endian order, anything else little-endian.
std::uint16_t ReadOrderMark(TCameraRawContext& Context) {
  return Context.Record.ReadByteOrderMark() && !Context.Record.LittleEndian() ? RawOrderMM : RawOrderII;
}

// Value is either the value itself or an offset to it; the readers decide that by tag and count,
// not by Type.
struct TIfdEntry {
  std::uint16_t Tag;
  std::uint16_t Type;
  std::uint32_t Count;
  std::uint32_t Value;
};

// Directory entry Index of the IFD at Directory; a SHORT with fewer than
// three values holds its first value in the first half of the value field.
// False past the end of the stream and once the context's budget is spent.
bool ReadIfdEntry(TCameraRawContext& Context, std::int64_t Directory, std::uint16_t Index, TIfdEntry& Entry) {
  // A 2-byte count precedes the 12-byte entries, so entry 3 starts 38 bytes into the directory.
  const std::int64_t EntryStart = Directory + 2 + 12 * std::int64_t{Index};
  if (EntryStart >= Context.FileSize || Context.EntriesLeft <= 0) return false;
  // The budget lives in the context and is shared by every directory read through here, so many
  // directories naming the same entries still end.
  --Context.EntriesLeft;
  Context.SeekTo(EntryStart);
  Entry.Tag = Context.Get2();
  Entry.Type = Context.Get2();
  Entry.Count = Context.Get4();
  // Read as four bytes, a big-endian SHORT of 100 (00 64 00 00) would come out as 0x640000. The
  // second Get2 only steps over the other half.
  if (Entry.Type == 3 && Entry.Count < 3) {
    Entry.Value = Context.Get2();
    Context.Get2();
  } else {
    Entry.Value = Context.Get4();
  }
  return true;
}

// Gathered over the whole chain, later directories overwriting earlier ones. Which strip value
// counts depends on the make, so parse_tiff_ifds chooses after the last directory.
struct TIfdWalk {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int64_t FirstStrip = 0;
  std::int64_t SecondStrip = 0;
};

// Handles one entry of a main directory. Pointed has a meaning only for tags whose value is an
// offset; the others use the raw value.
void ParseIfdEntry(TCameraRawContext& Context, std::int64_t Base, const TIfdEntry& Entry, TIfdWalk& Walk) {
  const std::int64_t Pointed = Base + Entry.Value;
  switch (Entry.Tag) {
    // Fixed point with 8 fraction bits: 512 means a factor of 2.0.
    case 17: Context.CameraRed = static_cast<float>(Entry.Value) / 256.0f; break;
    case 18: Context.CameraBlue = static_cast<float>(Entry.Value) / 256.0f; break;
    case 256: Walk.Width = static_cast<std::int32_t>(Entry.Value); break;
    case 257: Walk.Height = static_cast<std::int32_t>(Entry.Value); break;
    case 271:
      Context.SeekTo(Pointed);
      Context.Make = ReadRawText(Context);
      break;
    case 272:
      Context.SeekTo(Pointed);
      Context.Model = ReadRawText(Context);
      break;
    case 273:
      // Both readings are kept: the entry's value taken as the offset itself, and the 32-bit value
      // found where it points.
      Walk.FirstStrip = Entry.Value;
      Context.SeekTo(Pointed);
      Walk.SecondStrip = Context.Get4();
      break;
    case 291:
      Context.CurveOffset = Entry.Value;
      Context.CurveLength = static_cast<std::int32_t>(Entry.Count);
      break;
    case 305:
      // Files that a converter wrote are not the camera's own.
      Context.SeekTo(Pointed);
      // An emptied make also keeps the steps that depend on a make from matching, such as reading
      // the maker note.
      if (StartsWith(ReadRawText(Context), "Adobe")) Context.Make.clear();
      break;
    case 324:
      Context.Make = "Leaf";
      // Takes the size seen so far, so tags 256 and 257 must come before this one, as they do in
      // TIFF's ascending tag order.
      Context.RawWidth = Walk.Width;
      Context.RawHeight = Walk.Height;
      if (Entry.Count < 2) {
        Context.DataOffset = Entry.Value;
      } else {
        Context.SeekTo(Pointed);
        Context.DataOffset = Context.Get4();
      }
      break;
    case 330: {
      // A single sub-directory is pointed at directly; several are reached through a list of
      // 32-bit offsets.
      if (Entry.Count == 1) {
        Context.SeekTo(Pointed);
        parse_tiff_subifd(Context, Base);
        break;
      }
      // Each sub-directory overwrites the fields it shares with the one before, so the last one
      // followed wins; for Kodak that is the second at most.
      const std::uint32_t Followed = std::min(Entry.Count, Context.Make == "Kodak" ? 2 : MaxSubIfds);
      for (std::uint32_t Index = 0; Index < Followed && Pointed + 4 * std::int64_t{Index} < Context.FileSize; ++Index) {
        Context.SeekTo(Pointed + 4 * std::int64_t{Index});
        Context.SeekTo(Base + Context.Get4());
        parse_tiff_subifd(Context, Base);
      }
      break;
    }
    case 33405:
      Context.SeekTo(Pointed);
      Context.Model2 = ReadRawText(Context);
      break;
    case 34665:
      Context.SeekTo(Pointed);
      // The make must be known by now, since the EXIF reader opens the maker note only for certain
      // makes.
      parse_exif_ifd(Context, Base);
      break;
    default: break;
  }
}

// Red is the second word over the first, blue the third over the fourth: 256, 512, 384, 256 give
// red 2.0 and blue 1.5.
void ReadBalanceWords(TCameraRawContext& Context) {
  const float A = Context.Get2();
  if (A != 0.0f) {
    Context.CameraRed = static_cast<float>(Context.Get2()) / A;
  } else {
    Context.CameraRed = 0.0f;
  }
  Context.CameraBlue = Context.Get2();
  const float B = Context.Get2();
  if (B != 0.0f) Context.CameraBlue /= B;
}

// Red is A / B and blue is D / C of four 16-bit values at the position.
void ReadBalanceQuad(TCameraRawContext& Context) {
  // Four separate statements fix the order of the reads, which C++ leaves open for the operands of
  // one expression. Words 512, 256, 256, 384 give red 2.0 and blue 1.5.
  const float A = Context.Get2();
  const float B = Context.Get2();
  const float C = Context.Get2();
  const float D = Context.Get2();
  Context.CameraRed = Ratio(A, B);
  Context.CameraBlue = Ratio(D, C);
}

// The walk of a heap file's heaps: each table and each record at most once,
// and no more records over all heaps than the file's bytes can hold. Records
// that all name the same sub-heap, at every level, would otherwise multiply
// the walk by their number at each level.
class THeapWalk {
 public:
  // A file of 1000 bytes can hold at most 100 records of 10 bytes, so the walk takes no more than
  // that.
  explicit THeapWalk(std::int64_t FileSize)
      : FRecordsLeft(std::min<std::int64_t>(FileSize / CanonHeapRecordSize, MaxCanonHeapRecords)) {}

  // Whether the heap whose table is at Table is still to be walked: heaps
  // told apart by their tables, as a heap and its first record's sub-heap
  // start at one place.
  bool Enter(std::int64_t Table) { return FTables.insert(Table).second; }
  // Whether the record at Position is still to be read; every record asked
  // for counts against the walk's bound, read or not.
  bool Take(std::int64_t Position) {
    if (FRecordsLeft <= 0) return false;
    --FRecordsLeft;
    // A repeated record has already used up a unit of the bound, so repeats cannot prolong the
    // walk.
    return FRecords.insert(Position).second;
  }
  bool Spent() const { return FRecordsLeft <= 0; }

 private:
  std::int64_t FRecordsLeft;
  std::unordered_set<std::int64_t> FTables;
  std::unordered_set<std::int64_t> FRecords;
};

// The last four bytes of a heap give its table's place, counted from the heap's start: for a heap
// at 26 of length 1000 they lie at 1022, and a value of 900 puts the table at 926. The table is a
// 16-bit count followed by the records, whose offsets count from the heap's start too.
void ParseHeap(TCameraRawContext& Context, std::int64_t Offset, std::int64_t Length, int Depth, THeapWalk& Walk) {
  // Maps the white balance index to an 8-byte step in record 0x0032: index 2 gives step 3, hence
  // byte 80 + 24 = 104.
  static constexpr int D30WhiteBalance[6] = {1, 2, 3, 4, 5, 1};
  static constexpr int EOS10DWhiteBalance[10] = {0, 1, 3, 4, 5, 6, 0, 0, 2, 8};
  // With fewer than four bytes there is no room for the table's offset, and the seek would land
  // before the heap.
  if (Depth > MaxCanonHeapDepth || Length < 4) return;
  Context.SeekTo(Offset + Length - 4);
  const std::int64_t Table = Offset + Context.Get4();
  if (!Walk.Enter(Table)) return;
  Context.SeekTo(Table);
  // Only the records that the file holds are read.
  const std::int64_t Held =
      std::clamp<std::int64_t>((Context.FileSize - Table - 2) / CanonHeapRecordSize, 0, Context.Get2());
  // Stays -1 until record 0x102A sets it, so that record must precede the balance records that use
  // it. It belongs to this heap alone, while make and model persist in the context across heaps.
  int WhiteBalanceIndex = -1;
  for (std::int64_t Index = 0; Index < Held && !Walk.Spent(); ++Index) {
    const std::int64_t Entry = Table + 2 + CanonHeapRecordSize * Index;
    if (!Walk.Take(Entry)) continue;
    Context.SeekTo(Entry);
    const std::uint16_t Type = Context.Get2();
    const std::uint32_t RecordLength = Context.Get4();
    const std::int64_t Record = Offset + Context.Get4();
    // These two high bytes mark a sub-heap, whose own offsets then count from Record.
    if ((Type >> 8) == 0x28 || (Type >> 8) == 0x30) {
      ParseHeap(Context, Record, RecordLength, Depth + 1, Walk);
      continue;
    }
    switch (Type) {
      case 0x080A: {
        Context.SeekTo(Record);
        Context.Make = ReadRawText(Context);
        // ReadRawText may have read beyond the make, so the model is sought right after its NUL: a
        // make of "Canon" puts it at byte 6.
        Context.SeekTo(Record + static_cast<std::int64_t>(Context.Make.size()) + 1);
        Context.Model = ReadRawText(Context);
        break;
      }
      case 0x102A:
        Context.SeekTo(Record + 14);
        WhiteBalanceIndex = Context.Get2();
        // Moving index 6 to 7 keeps record 0x102C from treating these models as index 6, and makes
        // record 0x10A9 read at byte 58.
        if (WhiteBalanceIndex == 6 &&
            (Context.Model == "Canon EOS DIGITAL REBEL" || Context.Model == "Canon EOS 300D DIGITAL")) {
          WhiteBalanceIndex = 7;
        }
        break;
      case 0x102C:
        if (Context.Model == "Canon PowerShot G1" || Context.Model == "Canon PowerShot Pro90 IS") {
          Context.SeekTo(Record + 120);
          static constexpr int Cells[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
          // The words are stored in this cell order, not row by row. The shift lifts 12-bit values
          // to 16 bits: 0x0123 becomes 0x1230.
          for (const auto& Cell : Cells) {
            Context.WhiteSample[Cell[0]][Cell[1]] = static_cast<std::uint16_t>(Context.Get2() << 4);
          }
          break;
        }
        Context.SeekTo(Record + 100);
        // Index 15 sends a later record 0x10A9 to byte 122. The four bytes are consumed only when
        // the index is 6, so the other branch seeks to 100 again.
        if (WhiteBalanceIndex == 6 && Context.Get4() == 0) {
          WhiteBalanceIndex = 15;
        } else {
          Context.SeekTo(Record + 100);
          ReadBalanceWords(Context);
        }
        break;
      case 0x0032:
        if (Context.Model == "Canon EOS D30") {
          Context.SeekTo(Record + 72);
          ReadBalanceWords(Context);
        } else if (Context.CameraRed == 0.0f) {
          const int Step = WhiteBalanceIndex >= 0 && WhiteBalanceIndex <= 5 ? D30WhiteBalance[WhiteBalanceIndex] : 0;
          Context.SeekTo(Record + 80 + Step * 8);
          ReadBalanceWords(Context);
        }
        break;
      case 0x10A9:
        // Indexes beyond the 10D's table leave the balance alone.
        if (Context.Model == "Canon EOS 10D") {
          if (WhiteBalanceIndex < 0 || WhiteBalanceIndex > 9) break;
          // The mapped index replaces the old one, so the check after the loop sees it as well.
          // Index 9 becomes 8, which reads at byte 66.
          WhiteBalanceIndex = EOS10DWhiteBalance[WhiteBalanceIndex];
        }
        if (WhiteBalanceIndex < 0) break;
        Context.SeekTo(Record + WhiteBalanceIndex * 8 + 2);
        ReadBalanceQuad(Context);
        break;
      case 0x1031:
        Context.SeekTo(Record + 2);
        Context.RawWidth = Context.Get2();
        Context.RawHeight = Context.Get2();
        break;
      case 0x1835:
        Context.SeekTo(Record);
        Context.CanonTable = static_cast<std::int32_t>(Context.Get4());
        break;
      default: break;
    }
  }
  // Overrides any balance read so far. Ratios of unsigned values are never negative, so -1 stays
  // distinct from both a real factor and the 0 of none found.
  if (WhiteBalanceIndex == 0 && Context.Model != "Canon EOS D30") Context.CameraRed = -1.0f;
}

}  // namespace

// Leaves the stream behind the bytes read, not behind the text, so callers seek before reading on.
// Near the end of the file the text is just shorter.
std::string ReadRawText(TCameraRawContext& Context) {
  char Text[63];
  const std::size_t Got = Context.Record.ReadAvailable(Text, sizeof(Text));
  return std::string(Text, std::find(Text, Text + Got, '\0'));
}

void parse_tiff_ifds(TCameraRawContext& Context, std::int64_t Base) {
  Context.SeekTo(Base);
  // Must come before the first multi-byte read, because the order set here governs Get2 and Get4
  // for the whole walk.
  Context.Order = ReadOrderMark(Context);
  Context.Get2();
  TIfdWalk Walk;
  std::unordered_set<std::uint32_t> Visited;
  std::uint32_t Offset = Context.Get4();
  // Offset 0 is the regular end of a chain; an offset outside the file or one already visited ends
  // it too.
  while (Offset != 0 && Base + Offset < Context.FileSize && Visited.size() < MaxIfdChain &&
         Visited.insert(Offset).second) {
    Context.SeekTo(Base + Offset);
    const std::uint16_t Entries = Context.Get2();
    TIfdEntry Entry{};
    for (std::uint16_t Index = 0; Index < Entries && ReadIfdEntry(Context, Base + Offset, Index, Entry); ++Index) {
      ParseIfdEntry(Context, Base, Entry, Walk);
    }
    // The next directory's offset follows the last entry: with 10 entries it lies 122 bytes after
    // the directory's start.
    Context.SeekTo(Base + Offset + 2 + 12 * std::int64_t{Entries});
    Offset = Context.Get4();
  }
  if (StartsWith(Context.Make, "OLYMPUS")) {
    // Cuts longer forms of the make down to one spelling, then replaces the sensor size and data
    // offset with those gathered in the walk.
    Context.Make = "OLYMPUS";
    Context.RawWidth = Walk.Width;
    Context.RawHeight = RoundSizeUpToEven(Walk.Height);
    Context.DataOffset = Walk.SecondStrip;
  }
  // Other makes keep the data offset that a sub-directory or tag 324 stored.
  if (Context.Make == "Canon" && Context.Model != "EOS D2000C") Context.DataOffset = Walk.FirstStrip;
  if (Context.Make.empty() && Walk.Width == 680 && Walk.Height == 680) {
    Context.Make = "Imacon";
    Context.Model = "Ixpress";
  }
}

// Writes straight to the context instead of a TIfdWalk, so its values hold unless a later
// directory or a step after the chain replaces them.
void parse_tiff_subifd(TCameraRawContext& Context, std::int64_t Base) {
  const std::int64_t Start = Context.Position();
  const std::uint16_t Entries = Context.Get2();
  TIfdEntry Entry{};
  for (std::uint16_t Index = 0; Index < Entries && ReadIfdEntry(Context, Start, Index, Entry); ++Index) {
    switch (Entry.Tag) {
      case 256: Context.RawWidth = static_cast<std::int32_t>(Entry.Value); break;
      case 257: Context.RawHeight = static_cast<std::int32_t>(Entry.Value); break;
      case 259: Context.TiffCompression = static_cast<std::int32_t>(Entry.Value); break;
      case 262: Context.KodakFormat = static_cast<std::int32_t>(Entry.Value); break;
      case 273:
        // One strip has its offset in the entry itself; with more, the entry points at a list and
        // its first offset is taken.
        if (Entry.Count == 1) {
          Context.DataOffset = Entry.Value;
        } else {
          Context.SeekTo(Base + Entry.Value);
          Context.DataOffset = Context.Get4();
        }
        break;
      case 291:
        Context.CurveOffset = Entry.Value;
        Context.CurveLength = static_cast<std::int32_t>(Entry.Count);
        break;
      default: break;
    }
  }
}

void parse_exif_ifd(TCameraRawContext& Context, std::int64_t Base) {
  const std::int64_t Start = Context.Position();
  const std::uint16_t Entries = Context.Get2();
  TIfdEntry Entry{};
  for (std::uint16_t Index = 0; Index < Entries && ReadIfdEntry(Context, Start, Index, Entry); ++Index) {
    // The maker notes of other makes are not read; the dates are not kept.
    if (Entry.Tag == 37500 && (StartsWith(Context.Make, "NIKON") || StartsWith(Context.Make, "OLYMPUS"))) {
      Context.SeekTo(Base + Entry.Value);
      parse_maker_note(Context);
    }
  }
}

// A "Nikon" note carries its own header with a byte order mark, so the outer order is saved here
// and restored at the end; the EXIF entries still to come need it.
void parse_maker_note(TCameraRawContext& Context) {
  const std::uint16_t OuterOrder = Context.Order;
  const std::int64_t Note = Context.Position();
  char Text[11] = {};
  Context.Record.ReadAvailable(Text, 10);
  std::int64_t Base = 0;
  std::int64_t Directory = Note;
  if (std::strcmp(Text, "Nikon") == 0) {
    // Offsets in such a note count from its header: a note at 1000 has Base 1010, and a directory
    // offset of 8 leads to 1018. For the other notes Base stays 0 and offsets count from the start
    // of the file.
    Base = Note + 10;
    Context.SeekTo(Base);
    Context.Order = ReadOrderMark(Context);
    Context.Get2();
    Directory = Base + Context.Get4();
  } else if (std::strcmp(Text, "OLYMP") == 0) {
    Directory = Note + 8;
  }
  Context.SeekTo(Directory);
  const std::uint16_t Entries = Context.Get2();
  TIfdEntry Entry{};
  for (std::uint16_t Index = 0; Index < Entries && ReadIfdEntry(Context, Directory, Index, Entry); ++Index) {
    const std::int64_t Pointed = Base + Entry.Value;
    switch (Entry.Tag) {
      case 12: {
        Context.SeekTo(Pointed);
        const float RedNumerator = static_cast<float>(Context.Get4());
        const float RedDenominator = static_cast<float>(Context.Get4());
        const float BlueNumerator = static_cast<float>(Context.Get4());
        const float BlueDenominator = static_cast<float>(Context.Get4());
        Context.CameraRed = Ratio(RedNumerator, RedDenominator);
        Context.CameraBlue = Ratio(BlueNumerator, BlueDenominator);
        break;
      }
      // Tags 140 and 150 store the same field, so when a note has both, the later entry wins.
      case 140: Context.CurveOffset = Pointed + 2112; break;
      case 150: Context.CurveOffset = Pointed + 2; break;
      case 151:
        // The model is compared exactly as the file stores it, trailing space included.
        if (Context.Model == "NIKON D100 ") {
          Context.SeekTo(Pointed + 72);
          Context.CameraRed = static_cast<float>(Context.Get2()) / 256.0f;
          Context.CameraBlue = static_cast<float>(Context.Get2()) / 256.0f;
        } else if (Context.Model == "NIKON D2H") {
          Context.SeekTo(Pointed + 10);
          ReadBalanceQuad(Context);
        } else if (Context.Model == "NIKON D70") {
          Context.SeekTo(Pointed + 20);
          const float A = Context.Get2();
          const float B = Context.Get2();
          const float C = Context.Get2();
          const float D = Context.Get2();
          Context.CameraRed = Ratio(A, B);
          // Blue is C / D here, the inverse of what ReadBalanceQuad computes, so that helper does
          // not fit this model.
          Context.CameraBlue = Ratio(C, D);
        }
        break;
      case 4119: Context.CameraRed = static_cast<float>(Entry.Value) / 256.0f; break;
      case 4120: Context.CameraBlue = static_cast<float>(Entry.Value) / 256.0f; break;
      default: break;
    }
  }
  Context.Order = OuterOrder;
}

void parse_ciff_heap(TCameraRawContext& Context, std::int64_t Offset, std::int64_t Length) {
  // One walk object serves the heap and all its sub-heaps, so the bounds hold for them together.
  THeapWalk Walk(Context.FileSize);
  ParseHeap(Context, Offset, Length, 0, Walk);
}

void parse_rollei_text(TCameraRawContext& Context) {
  std::int64_t ThumbWidth = 0;
  std::int64_t ThumbHeight = 0;
  Context.SeekTo(0);
  char Line[129] = {};
  // The header is read in blocks of 128 bytes until one starts with "EOHD" or a read fails; blocks
  // without an equals sign are skipped.
  while (Context.Record.ReadBytes(Line, 128) && std::strncmp(Line, "EOHD", 4) != 0) {
    Line[128] = 0;
    char* Equals = std::strchr(Line, '=');
    if (Equals == nullptr) continue;
    *Equals = 0;
    // Kept within 31 bits, so that the thumbnail size cannot overflow.
    const std::int64_t Value = std::clamp<std::int64_t>(std::strtol(Equals + 1, nullptr, 10), -0x7FFFFFFF, 0x7FFFFFFF);
    if (std::strcmp(Line, "HDR") == 0) Context.DataOffset = Value;
    // Keys are padded to three characters, so the spaces are part of the match.
    if (std::strcmp(Line, "X  ") == 0) Context.RawWidth = static_cast<std::int32_t>(Value);
    if (std::strcmp(Line, "Y  ") == 0) Context.RawHeight = static_cast<std::int32_t>(Value);
    if (std::strcmp(Line, "TX ") == 0) ThumbWidth = Value;
    if (std::strcmp(Line, "TY ") == 0) ThumbHeight = Value;
  }
  // The sensor data follows a thumbnail of two bytes per pixel: 640 x 480 adds 614400. With both
  // sides within 31 bits the doubled product stays below 2^63.
  Context.DataOffset += ThumbWidth * ThumbHeight * 2;
  Context.Make = "Rollei";
  Context.Model = "d530flex";
}

void parse_foveon(TCameraRawContext& Context) {
  constexpr std::uint32_t CamfTag = 0x464D4143;
  // Set before any read, as the directory offset and the tag comparison depend on it.
  Context.Order = RawOrderII;
  // The file's last four bytes hold the directory's offset; the tag is then searched for from
  // there in steps of four bytes.
  Context.SeekTo(Context.FileSize - 4);
  const std::int64_t Directory = Context.Get4();
  Context.SeekTo(Directory);
  bool Found = false;
  while (!Found && Context.Record.CanRead(4)) Found = Context.Get4() == CamfTag;
  if (Found) {
    const std::int64_t CountPosition = std::int64_t{Context.Get4()} + 8;
    Context.SeekTo(CountPosition);
    // The texts come after the count's table of 8-byte items: a count of 10 at 5000 puts them at
    // 5000 + 80 + 24 = 5104. They are read up to the directory at most, and a start at or beyond
    // it leaves no characters.
    const std::int64_t Start = CountPosition + std::int64_t{Context.Get4()} * 8 + 24;
    const std::int64_t Chars = std::min((Directory - Start) / 2, MaxFoveonPropertyChars);
    if (Chars > 0) {
      // Zero-filled, so bytes that the file does not deliver read as terminators.
      std::vector<std::uint8_t> Wide(static_cast<std::size_t>(Chars) * 2, 0);
      Context.SeekTo(Start);
      Context.Record.ReadAvailable(Wide.data(), Wide.size());
      // NUL-terminated name and value texts in turn, from the low bytes.
      std::vector<std::string> Texts(1);
      // Characters are 16-bit little-endian, which puts the low byte at the even indexes.
      for (std::size_t Index = 0; Index < Wide.size(); Index += 2) {
        if (Wide[Index] == 0) {
          Texts.emplace_back();
        } else {
          Texts.back().push_back(static_cast<char>(Wide[Index]));
        }
      }
      // Even indexes are names and odd ones their values. The text after the last NUL, usually
      // empty, has no partner, and the bound leaves it out.
      for (std::size_t Index = 0; Index + 1 < Texts.size(); Index += 2) {
        if (Texts[Index] == "CAMMANUF") Context.Make = Texts[Index + 1].substr(0, 63);
        if (Texts[Index] == "CAMMODEL") Context.Model = Texts[Index + 1].substr(0, 63);
      }
    }
  }
  // The size lies at a fixed place, so it is read even when no properties were found.
  Context.SeekTo(248);
  Context.RawWidth = static_cast<std::int32_t>(Context.Get4());
  Context.RawHeight = static_cast<std::int32_t>(Context.Get4());
}

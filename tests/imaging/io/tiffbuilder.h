// Builds small TIFF files in memory for the tests: directories of SHORT, LONG,
// ASCII and BYTE entries, sub-directories, either byte order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TTiffBuilder {
 public:
  explicit TTiffBuilder(bool LittleEndian = true) : FLittleEndian(LittleEndian) { NewIfd(); }

  // A directory of its own; directory 0 is the first of the chain.
  int NewIfd() {
    FIfds.emplace_back();
    return static_cast<int>(FIfds.size()) - 1;
  }
  void Short(int Ifd, std::uint16_t Tag, std::uint16_t Value) { Add(Ifd, {Tag, 3, 1, Value, {}, -1}); }
  void Long(int Ifd, std::uint16_t Tag, std::uint32_t Value) { Add(Ifd, {Tag, 4, 1, Value, {}, -1}); }
  void Ascii(int Ifd, std::uint16_t Tag, const std::string& Text) {
    Add(Ifd, {Tag, 2, static_cast<std::uint32_t>(Text.size() + 1), 0, Text + '\0', -1});
  }
  // Four or fewer bytes are held in the entry itself.
  void Bytes(int Ifd, std::uint16_t Tag, const std::string& Data) {
    Add(Ifd, {Tag, 1, static_cast<std::uint32_t>(Data.size()), 0, Data, -1});
  }
  // Tag 330 pointing at directory Child.
  void SubIfd(int Ifd, int Child) { Add(Ifd, {330, 4, 1, 0, {}, Child}); }
  // The first directory's next offset points at directory Next (a chain).
  void Chain(int Ifd, int Next) { FIfds[static_cast<std::size_t>(Ifd)].Next = Next; }

  std::vector<std::uint8_t> Build() const {
    // Directories first, then the data they point at.
    std::vector<std::uint32_t> IfdOffsets;
    std::uint32_t Offset = 8;
    for (const TIfd& Ifd : FIfds) {
      IfdOffsets.push_back(Offset);
      Offset += 2 + 12 * static_cast<std::uint32_t>(Ifd.Entries.size()) + 4;
    }
    std::vector<std::uint8_t> Out;
    Out.push_back(FLittleEndian ? 'I' : 'M');
    Out.push_back(FLittleEndian ? 'I' : 'M');
    Put16(Out, 42);
    Put32(Out, IfdOffsets[0]);
    std::vector<std::uint8_t> Data;
    for (std::size_t Index = 0; Index < FIfds.size(); ++Index) {
      const TIfd& Ifd = FIfds[Index];
      Put16(Out, static_cast<std::uint16_t>(Ifd.Entries.size()));
      for (const TEntry& Entry : Ifd.Entries) {
        Put16(Out, Entry.Tag);
        Put16(Out, Entry.Type);
        Put32(Out, Entry.Count);
        if (Entry.Child >= 0) {
          Put32(Out, IfdOffsets[static_cast<std::size_t>(Entry.Child)]);
        } else if (Entry.Blob.size() > 4) {
          Put32(Out, Offset + static_cast<std::uint32_t>(Data.size()));
          Data.insert(Data.end(), Entry.Blob.begin(), Entry.Blob.end());
        } else if (!Entry.Blob.empty()) {
          std::string Field = Entry.Blob;
          Field.resize(4, '\0');
          Out.insert(Out.end(), Field.begin(), Field.end());
        } else if (Entry.Type == 3) {
          Put16(Out, static_cast<std::uint16_t>(Entry.Value));
          Put16(Out, 0);
        } else {
          Put32(Out, Entry.Value);
        }
      }
      Put32(Out, Ifd.Next >= 0 ? IfdOffsets[static_cast<std::size_t>(Ifd.Next)] : 0);
    }
    Out.insert(Out.end(), Data.begin(), Data.end());
    return Out;
  }

 private:
  struct TEntry {
    std::uint16_t Tag;
    std::uint16_t Type;
    std::uint32_t Count;
    std::uint32_t Value;
    std::string Blob;
    int Child;
  };
  struct TIfd {
    std::vector<TEntry> Entries;
    int Next = -1;
  };

  void Add(int Ifd, TEntry Entry) { FIfds[static_cast<std::size_t>(Ifd)].Entries.push_back(std::move(Entry)); }
  void Put16(std::vector<std::uint8_t>& Out, std::uint16_t V) const {
    if (FLittleEndian) {
      Out.insert(Out.end(), {static_cast<std::uint8_t>(V), static_cast<std::uint8_t>(V >> 8)});
    } else {
      Out.insert(Out.end(), {static_cast<std::uint8_t>(V >> 8), static_cast<std::uint8_t>(V)});
    }
  }
  void Put32(std::vector<std::uint8_t>& Out, std::uint32_t V) const {
    if (FLittleEndian) {
      Put16(Out, static_cast<std::uint16_t>(V));
      Put16(Out, static_cast<std::uint16_t>(V >> 16));
    } else {
      Put16(Out, static_cast<std::uint16_t>(V >> 16));
      Put16(Out, static_cast<std::uint16_t>(V));
    }
  }

  bool FLittleEndian;
  std::vector<TIfd> FIfds;
};

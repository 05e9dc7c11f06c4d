// Builds small TIFF files in memory for the tests: directories of SHORT, LONG,
// ASCII, BYTE, RATIONAL and raw entries, strips of pixel data, linked
// directories, either byte order.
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
  // BYTE (1), SHORT (3) or LONG (4) values in the file's byte order; those
  // that fit are held in the entry.
  void Numbers(int Ifd, std::uint16_t Tag, std::uint16_t Type, const std::vector<std::uint32_t>& Values) {
    std::string Data;
    for (std::uint32_t Value : Values) Data += Encode(Value, Type == 1 ? 1 : Type == 3 ? 2 : 4);
    Add(Ifd, {Tag, Type, static_cast<std::uint32_t>(Values.size()), 0, Data, -1});
  }
  // RATIONAL (5) or SRATIONAL (10) pairs of numerator and denominator.
  void Rationals(int Ifd, std::uint16_t Tag, const std::vector<std::pair<std::int32_t, std::int32_t>>& Values,
                 std::uint16_t Type = 5) {
    std::string Data;
    for (const auto& [Numerator, Denominator] : Values) {
      Data += Encode(static_cast<std::uint32_t>(Numerator), 4) + Encode(static_cast<std::uint32_t>(Denominator), 4);
    }
    Add(Ifd, {Tag, Type, static_cast<std::uint32_t>(Values.size()), 0, Data, -1});
  }
  void Rational(int Ifd, std::uint16_t Tag, std::int32_t Numerator, std::int32_t Denominator) {
    Rationals(Ifd, Tag, {{Numerator, Denominator}});
  }
  // Any entry: Count values of Type whose bytes, in file order, are Data.
  void Raw(int Ifd, std::uint16_t Tag, std::uint16_t Type, std::uint32_t Count, const std::string& Data) {
    Add(Ifd, {Tag, Type, Count, 0, Data, -1});
  }
  // One strip of pixel data: StripOffsets and StripByteCounts (LONG).
  void Strip(int Ifd, const std::string& Pixels) {
    Add(Ifd, {273, 4, 1, 0, {}, -1, Pixels});
    Long(Ifd, 279, static_cast<std::uint32_t>(Pixels.size()));
  }
  // A LONG tag pointing at directory Child: SubIFDs (330), EXIF (34665), GPS (34853).
  void IfdPointer(int Ifd, std::uint16_t Tag, int Child) { Add(Ifd, {Tag, 4, 1, 0, {}, Child}); }
  // Tag 330 pointing at directory Child.
  void SubIfd(int Ifd, int Child) { IfdPointer(Ifd, 330, Child); }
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
        } else if (!Entry.Payload.empty()) {
          Put32(Out, Offset + static_cast<std::uint32_t>(Data.size()));
          Data.insert(Data.end(), Entry.Payload.begin(), Entry.Payload.end());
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
    // Data placed after the directories; the entry holds its offset.
    std::string Payload = {};
  };
  struct TIfd {
    std::vector<TEntry> Entries;
    int Next = -1;
  };

  void Add(int Ifd, TEntry Entry) { FIfds[static_cast<std::size_t>(Ifd)].Entries.push_back(std::move(Entry)); }
  // Value as Size bytes in the file's byte order.
  std::string Encode(std::uint32_t Value, int Size) const {
    std::string Bytes;
    for (int I = 0; I < Size; ++I) {
      const int Shift = 8 * (FLittleEndian ? I : Size - 1 - I);
      Bytes += static_cast<char>((Value >> Shift) & 0xFF);
    }
    return Bytes;
  }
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

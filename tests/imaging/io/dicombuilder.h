// DICOM files made by hand for the reader's tests: the preamble, the file
// meta group (always explicit little-endian) and data elements in the
// encoding of the transfer syntax.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TDicomEncoding : std::uint8_t { ExplicitLittle, ImplicitLittle, ExplicitBig };

class TDicomBuilder {
 public:
  static constexpr const char* ExplicitLittleSyntax = "1.2.840.10008.1.2.1";
  static constexpr const char* ImplicitLittleSyntax = "1.2.840.10008.1.2";
  static constexpr const char* ExplicitBigSyntax = "1.2.840.10008.1.2.2";
  static constexpr const char* RleSyntax = "1.2.840.10008.1.2.5";
  static constexpr const char* LosslessSyntax = "1.2.840.10008.1.2.4.70";
  static constexpr const char* Jpeg2000Syntax = "1.2.840.10008.1.2.4.90";

  // With Syntax empty, neither preamble nor meta group: a bare data set.
  TDicomBuilder(TDicomEncoding Encoding, const std::string& Syntax) : FEncoding(Encoding) {
    if (Syntax.empty()) return;
    Bytes.assign(128, 0);
    Bytes.insert(Bytes.end(), {'D', 'I', 'C', 'M'});
    FMeta = true;
    Text(0x0002, 0x0010, "UI", Syntax);
    FMeta = false;
  }

  // One element with its value padded to an even length.
  void Element(std::uint16_t Group, std::uint16_t Element, const char* VR, std::vector<std::uint8_t> Value) {
    if (Value.size() % 2 != 0) Value.push_back(VR[0] == 'U' && VR[1] == 'I' ? 0 : ' ');
    Header(Group, Element, VR, static_cast<std::uint32_t>(Value.size()));
    Bytes.insert(Bytes.end(), Value.begin(), Value.end());
  }
  void Text(std::uint16_t Group, std::uint16_t Element, const char* VR, const std::string& Value) {
    this->Element(Group, Element, VR, std::vector<std::uint8_t>(Value.begin(), Value.end()));
  }
  void US(std::uint16_t Group, std::uint16_t Element, std::uint16_t Value) {
    std::vector<std::uint8_t> Word;
    Put(Word, Value, 2, Big(Group));
    this->Element(Group, Element, "US", Word);
  }
  // An element header with a length of its own choosing (0xFFFFFFFF: undefined).
  void Header(std::uint16_t Group, std::uint16_t Element, const char* VR, std::uint32_t Length) {
    const bool BigOrder = Big(Group);
    Put(Bytes, Group, 2, BigOrder);
    Put(Bytes, Element, 2, BigOrder);
    if (FEncoding == TDicomEncoding::ImplicitLittle && !FMeta && Group != 0x0002) {
      Put(Bytes, Length, 4, false);
      return;
    }
    if (Group == 0xFFFE) {
      Put(Bytes, Length, 4, BigOrder);
      return;
    }
    Bytes.push_back(static_cast<std::uint8_t>(VR[0]));
    Bytes.push_back(static_cast<std::uint8_t>(VR[1]));
    const std::string Long(VR, 2);
    if (Long == "OB" || Long == "OW" || Long == "SQ" || Long == "UN" || Long == "UT") {
      Bytes.insert(Bytes.end(), {0, 0});
      Put(Bytes, Length, 4, BigOrder);
    } else {
      Put(Bytes, Length, 2, BigOrder);
    }
  }

  // The image description of group 0028.
  void Image(std::uint16_t Rows, std::uint16_t Columns, std::uint16_t Samples, std::uint16_t Bits,
             const std::string& Photometric, std::uint16_t Signed = 0) {
    US(0x0028, 0x0002, Samples);
    Text(0x0028, 0x0004, "CS", Photometric);
    US(0x0028, 0x0010, Rows);
    US(0x0028, 0x0011, Columns);
    US(0x0028, 0x0100, Bits);
    US(0x0028, 0x0101, Bits);
    US(0x0028, 0x0103, Signed);
  }
  // Native pixel data of 16-bit samples in the data set's byte order.
  void Pixels16(const std::vector<std::uint16_t>& Samples) {
    std::vector<std::uint8_t> Value;
    for (const std::uint16_t Sample : Samples) Put(Value, Sample, 2, Big(0x7FE0));
    Element(0x7FE0, 0x0010, "OW", Value);
  }
  // Encapsulated pixel data: the offset table (empty unless WithTable) and
  // one item per frame, then the sequence delimiter.
  void Encapsulated(const std::vector<std::vector<std::uint8_t>>& Frames, bool WithTable) {
    Header(0x7FE0, 0x0010, "OB", 0xFFFFFFFF);
    std::vector<std::uint8_t> Table;
    std::uint32_t Offset = 0;
    for (const auto& Frame : Frames) {
      Put(Table, Offset, 4, false);
      Offset += 8 + static_cast<std::uint32_t>(Frame.size());
    }
    Item(WithTable ? Table : std::vector<std::uint8_t>());
    for (const auto& Frame : Frames) Item(Frame);
    Put(Bytes, 0xFFFE, 2, false);
    Put(Bytes, 0xE0DD, 2, false);
    Put(Bytes, 0, 4, false);
  }

  std::vector<std::uint8_t> Bytes;

 private:
  bool Big(std::uint16_t Group) const { return FEncoding == TDicomEncoding::ExplicitBig && Group != 0x0002; }
  void Item(const std::vector<std::uint8_t>& Value) {
    Put(Bytes, 0xFFFE, 2, false);
    Put(Bytes, 0xE000, 2, false);
    Put(Bytes, static_cast<std::uint32_t>(Value.size()), 4, false);
    Bytes.insert(Bytes.end(), Value.begin(), Value.end());
  }
  static void Put(std::vector<std::uint8_t>& Out, std::uint32_t Value, std::int32_t Size, bool BigOrder) {
    for (std::int32_t I = 0; I < Size; ++I) {
      const std::int32_t Shift = 8 * (BigOrder ? Size - 1 - I : I);
      Out.push_back(static_cast<std::uint8_t>(Value >> Shift));
    }
  }

  TDicomEncoding FEncoding;
  bool FMeta = false;
};

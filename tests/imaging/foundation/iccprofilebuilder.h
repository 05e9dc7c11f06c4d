// Small ICC version 2 profiles built byte by byte, for the profile tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace icctest {

using TBytes = std::vector<std::uint8_t>;

constexpr std::uint32_t Signature(const char (&Text)[5]) {
  return (std::uint32_t{static_cast<std::uint8_t>(Text[0])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(Text[1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(Text[2])} << 8) | std::uint32_t{static_cast<std::uint8_t>(Text[3])};
}

inline void Put16(TBytes& Bytes, std::uint32_t Value) {
  Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
  Bytes.push_back(static_cast<std::uint8_t>(Value));
}

inline void Put32(TBytes& Bytes, std::uint32_t Value) {
  Put16(Bytes, Value >> 16);
  Put16(Bytes, Value & 0xFFFF);
}

inline void Set32(TBytes& Bytes, std::size_t At, std::uint32_t Value) {
  for (int I = 0; I < 4; ++I)
    Bytes[At + static_cast<std::size_t>(I)] = static_cast<std::uint8_t>(Value >> (24 - 8 * I));
}

inline void PutFixed(TBytes& Bytes, double Value) {
  Put32(Bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(Value * 65536))));
}

struct TTag {
  std::uint32_t Signature;
  TBytes Data;
};

// textType: the text after the type signature and a reserved word.
inline TBytes TextTag(const std::string& Text) {
  TBytes Bytes;
  Put32(Bytes, Signature("text"));
  Put32(Bytes, 0);
  Bytes.insert(Bytes.end(), Text.begin(), Text.end());
  Bytes.push_back(0);
  return Bytes;
}

// textDescriptionType: the ASCII text after a length word, then empty
// Unicode and ScriptCode parts.
inline TBytes DescTag(const std::string& Text) {
  TBytes Bytes;
  Put32(Bytes, Signature("desc"));
  Put32(Bytes, 0);
  Put32(Bytes, static_cast<std::uint32_t>(Text.size() + 1));
  Bytes.insert(Bytes.end(), Text.begin(), Text.end());
  Bytes.push_back(0);
  Put32(Bytes, 0);
  Put32(Bytes, 0);
  Put16(Bytes, 0);
  Bytes.insert(Bytes.end(), 68, 0);
  return Bytes;
}

inline TBytes XYZTag(double X, double Y, double Z) {
  TBytes Bytes;
  Put32(Bytes, Signature("XYZ "));
  Put32(Bytes, 0);
  PutFixed(Bytes, X);
  PutFixed(Bytes, Y);
  PutFixed(Bytes, Z);
  return Bytes;
}

// lut16Type with 2 grid points per input, identity matrix and straight
// curves; Table holds 2^Inputs entries of Outputs values, first input slowest.
inline TBytes Lut16Tag(int Inputs, int Outputs, const std::vector<std::uint16_t>& Table) {
  TBytes Bytes;
  Put32(Bytes, Signature("mft2"));
  Put32(Bytes, 0);
  Bytes.push_back(static_cast<std::uint8_t>(Inputs));
  Bytes.push_back(static_cast<std::uint8_t>(Outputs));
  Bytes.push_back(2);
  Bytes.push_back(0);
  for (int I = 0; I < 9; ++I) PutFixed(Bytes, I % 4 == 0 ? 1.0 : 0.0);
  Put16(Bytes, 2);
  Put16(Bytes, 2);
  for (int I = 0; I < Inputs; ++I) {
    Put16(Bytes, 0);
    Put16(Bytes, 0xFFFF);
  }
  for (std::uint16_t Value : Table) Put16(Bytes, Value);
  for (int I = 0; I < Outputs; ++I) {
    Put16(Bytes, 0);
    Put16(Bytes, 0xFFFF);
  }
  return Bytes;
}

// A header (declared size, version 2.2, the classes, 'acsp', the D50
// illuminant), the tag table and the tags, each at a 4-byte boundary.
inline TBytes BuildProfile(std::uint32_t DeviceClass, std::uint32_t ColorSpace, std::uint32_t ConnectionSpace,
                           const std::vector<TTag>& Tags) {
  TBytes Bytes(128, 0);
  Set32(Bytes, 8, 0x02200000);
  Set32(Bytes, 12, DeviceClass);
  Set32(Bytes, 16, ColorSpace);
  Set32(Bytes, 20, ConnectionSpace);
  Set32(Bytes, 36, Signature("acsp"));
  TBytes Illuminant;
  PutFixed(Illuminant, 0.9642);
  PutFixed(Illuminant, 1.0);
  PutFixed(Illuminant, 0.8249);
  std::copy(Illuminant.begin(), Illuminant.end(), Bytes.begin() + 68);
  Put32(Bytes, static_cast<std::uint32_t>(Tags.size()));
  const std::size_t TableAt = Bytes.size();
  Bytes.resize(TableAt + 12 * Tags.size());
  for (std::size_t I = 0; I < Tags.size(); ++I) {
    while (Bytes.size() % 4 != 0) Bytes.push_back(0);
    Set32(Bytes, TableAt + 12 * I, Tags[I].Signature);
    Set32(Bytes, TableAt + 12 * I + 4, static_cast<std::uint32_t>(Bytes.size()));
    Set32(Bytes, TableAt + 12 * I + 8, static_cast<std::uint32_t>(Tags[I].Data.size()));
    Bytes.insert(Bytes.end(), Tags[I].Data.begin(), Tags[I].Data.end());
  }
  Set32(Bytes, 0, static_cast<std::uint32_t>(Bytes.size()));
  return Bytes;
}

// Lab of the connection space in lut16 encoding: L 0..100 to 0..0xFF00,
// a and b offset by 128 and scaled by 256.
inline void PutLab(std::vector<std::uint16_t>& Table, double L, double A, double B) {
  Table.push_back(static_cast<std::uint16_t>(std::lround(L * 652.8)));
  Table.push_back(static_cast<std::uint16_t>(std::lround((A + 128) * 256)));
  Table.push_back(static_cast<std::uint16_t>(std::lround((B + 128) * 256)));
}

// A crude CMYK printer profile: the corners of ink space map to the Lab of
// the colours that plain inks on white give (black whenever K is full); back
// from Lab only black ink grows with darkness, up to BlackAtDarkest.
inline TBytes CMYKOutputProfile(const std::string& Description, const std::string& Notice,
                                std::uint16_t BlackAtDarkest = 0xFFFF) {
  std::vector<std::uint16_t> ToLab;
  for (int C = 0; C < 2; ++C) {
    for (int M = 0; M < 2; ++M) {
      for (int Y = 0; Y < 2; ++Y) {
        for (int K = 0; K < 2; ++K) {
          const int Inks = K != 0 ? 7 : C * 4 + M * 2 + Y;
          static constexpr double Lab[8][3] = {{100, 0, 0},    {97, -22, 94}, {60, 98, -61},  {53, 80, 67},
                                               {91, -48, -14}, {88, -86, 83}, {32, 79, -108}, {0, 0, 0}};
          PutLab(ToLab, Lab[Inks][0], Lab[Inks][1], Lab[Inks][2]);
        }
      }
    }
  }
  std::vector<std::uint16_t> FromLab;
  for (int L = 0; L < 2; ++L) {
    for (int AB = 0; AB < 4; ++AB) {
      const std::uint16_t Black = L == 0 ? BlackAtDarkest : 0;
      FromLab.insert(FromLab.end(), {0, 0, 0, Black});
    }
  }
  return BuildProfile(Signature("prtr"), Signature("CMYK"), Signature("Lab "),
                      {{Signature("desc"), DescTag(Description)},
                       {Signature("cprt"), TextTag(Notice)},
                       {Signature("wtpt"), XYZTag(0.9642, 1.0, 0.8249)},
                       {Signature("A2B0"), Lut16Tag(4, 3, ToLab)},
                       {Signature("B2A0"), Lut16Tag(3, 4, FromLab)}});
}

}  // namespace icctest

// Packed DIBs built in code for the decoding tests: a 40-byte info header,
// then the colour table or masks, then the rows.
#pragma once

#include <cstdint>
#include <vector>

struct TDibFixture {
  std::int32_t Width = 1;
  std::int32_t Height = 1;
  std::int32_t BitCount = 24;
  std::uint32_t Compression = 0;
  std::uint32_t ColorsUsed = 0;
  std::vector<std::uint8_t> Table{};  // colour table entries or masks, as stored
  std::vector<std::uint8_t> Rows{};   // as stored, padding included

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> Dib(40);
    const auto Put = [&Dib](std::size_t Offset, std::uint32_t Value, std::size_t Size) {
      for (std::size_t I = 0; I < Size; ++I) Dib[Offset + I] = static_cast<std::uint8_t>(Value >> (8 * I));
    };
    Put(0, 40, 4);
    Put(4, static_cast<std::uint32_t>(Width), 4);
    Put(8, static_cast<std::uint32_t>(Height), 4);
    Put(12, 1, 2);
    Put(14, static_cast<std::uint32_t>(BitCount), 2);
    Put(16, Compression, 4);
    Put(32, ColorsUsed, 4);
    Dib.insert(Dib.end(), Table.begin(), Table.end());
    Dib.insert(Dib.end(), Rows.begin(), Rows.end());
    return Dib;
  }
};

inline void AppendU32(std::vector<std::uint8_t>& Bytes, std::uint32_t Value) {
  for (std::size_t I = 0; I < 4; ++I) Bytes.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
}

// Little-endian fields written one after the other, as the binary records of
// the library's own streams are made of.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "stream.h"

class TIEFieldWriter {
 public:
  explicit TIEFieldWriter(TStream& Stream) : FStream(Stream) {}
  // Raises EWriteError when the stream takes fewer bytes.
  void Bytes(const void* Data, std::size_t Count) {
    if (Count > 0) FStream.WriteBuffer(Data, static_cast<std::int32_t>(Count));
  }
  void Byte(std::uint8_t Value) { Bytes(&Value, 1); }
  void Bool(bool Value) { Byte(Value ? 1 : 0); }
  void UInt32(std::uint32_t Value) {
    const std::uint8_t B[4] = {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
                               static_cast<std::uint8_t>(Value >> 16), static_cast<std::uint8_t>(Value >> 24)};
    Bytes(B, 4);
  }
  void Int32(std::int32_t Value) { UInt32(static_cast<std::uint32_t>(Value)); }
  void UInt64(std::uint64_t Value) {
    UInt32(static_cast<std::uint32_t>(Value));
    UInt32(static_cast<std::uint32_t>(Value >> 32));
  }
  void Double(double Value) { UInt64(std::bit_cast<std::uint64_t>(Value)); }
  void Padding(std::size_t Count) {
    const std::uint8_t Zeros[8] = {};
    Bytes(Zeros, Count);
  }
  // A 32-bit length, then the bytes.
  void Text(const std::string& Value) {
    Int32(static_cast<std::int32_t>(Value.size()));
    Bytes(Value.data(), Value.size());
  }

 private:
  TStream& FStream;
};

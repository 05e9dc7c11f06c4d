/*
 * Recognises an XMP payload by the stem of its identifier, locates the packet behind the next zero
 * byte, and builds such a payload from a packet. ReadXMPBlock leaves the checks to FindXMPPacket
 * and copies the rest of the payload.
 */
#include "iexmp.h"

#include <algorithm>
#include <cstring>

namespace {

// The identifier with its zero byte: 29 bytes.
constexpr char XmpIdentifier[] = "http://ns.adobe.com/xap/1.0/";
// Writers differ in the version tail, so only the stem is compared.
constexpr std::size_t ComparedIdentifierLength = 24;
// An identifier alone carries no packet.
constexpr std::int32_t MinimumPayloadLength = 30;

}  // namespace

const std::uint8_t* FindXMPPacket(const void* Data, std::int32_t Length) {
  if (Data == nullptr || Length < MinimumPayloadLength) return nullptr;
  const auto* Bytes = static_cast<const std::uint8_t*>(Data);
  if (std::memcmp(Bytes, XmpIdentifier, ComparedIdentifierLength) != 0) return nullptr;
  const std::uint8_t* End = Bytes + Length;
  // Searching from the end of the stem accepts a version tail of another length. With the full
  // identifier above, the zero is at index 28 and the packet starts at 29.
  const std::uint8_t* Terminator = std::find(Bytes + ComparedIdentifierLength, End, std::uint8_t{0});
  if (Terminator == End) return nullptr;
  // Equals End when the zero is the last byte: an empty packet, not a failure.
  return Terminator + 1;
}

bool ReadXMPBlock(const void* Data, std::int32_t Length, std::string& XmpPacket) {
  const std::uint8_t* Packet = FindXMPPacket(Data, Length);
  if (Packet == nullptr) return false;
  const std::uint8_t* End = static_cast<const std::uint8_t*>(Data) + Length;
  XmpPacket.assign(reinterpret_cast<const char*>(Packet), static_cast<std::size_t>(End - Packet));
  return true;
}

std::vector<std::uint8_t> BuildXMPBlock(const std::string& XmpPacket) {
  // sizeof counts the literal's zero byte, so the terminator is copied along.
  std::vector<std::uint8_t> Block(sizeof(XmpIdentifier) + XmpPacket.size());
  std::memcpy(Block.data(), XmpIdentifier, sizeof(XmpIdentifier));
  if (!XmpPacket.empty()) std::memcpy(Block.data() + sizeof(XmpIdentifier), XmpPacket.data(), XmpPacket.size());
  return Block;
}

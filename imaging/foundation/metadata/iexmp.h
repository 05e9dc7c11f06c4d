// The XMP payload of a JPEG APP1 marker: the XMP namespace identifier for
// JPEG with its terminating zero byte, then the packet. The packet is kept as
// opaque bytes (it may be UTF-16); nothing here parses it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The address just behind the zero byte that ends the identifier at Data, or
// nil when Length bytes at Data are not an XMP payload: fewer than 30 bytes,
// nil data, a different identifier, or no zero byte within the payload.
const std::uint8_t* FindXMPPacket(const void* Data, std::int32_t Length);

// Stores the packet of an XMP payload in XmpPacket and returns true; returns
// false and leaves XmpPacket alone when the payload is not XMP.
bool ReadXMPBlock(const void* Data, std::int32_t Length, std::string& XmpPacket);

// The APP1 payload that carries XmpPacket: the identifier, its zero byte and
// the packet bytes.
std::vector<std::uint8_t> BuildXMPBlock(const std::string& XmpPacket);

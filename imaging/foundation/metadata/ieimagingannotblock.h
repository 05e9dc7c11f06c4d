// The layout of an annotation block, shared by its reader and its writer.
// All numbers are little-endian 32-bit values.
//
// Header: a value that is written 0 and not read, and a format flag (written
// 1; with 0, every named block has four more bytes after its data size).
// Then records to the end of the block, each a type and a size, then:
// - AnnotRecordDefaults and AnnotRecordMarkBlock: a named block, of the
//   defaults or of the current mark (the record size says 12): an 8-byte
//   name padded with zeros, a data size, then the data;
// - AnnotRecordAttributes: the 164 attribute bytes of the next mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t AnnotHeaderSize = 8;
constexpr std::uint32_t AnnotFormatFlag = 1;

constexpr std::uint32_t AnnotRecordDefaults = 2;
constexpr std::uint32_t AnnotRecordAttributes = 5;
constexpr std::uint32_t AnnotRecordMarkBlock = 6;
// The size that records of named blocks give.
constexpr std::uint32_t AnnotNamedRecordSize = 12;

constexpr std::size_t AnnotNameSize = 8;
// A line mark's point list (a maximum count, a count, then x and y of each
// point), or an image mark's placement.
constexpr std::string_view AnnotMarkData = "OiAnoDat";
// A text mark's orientation, a reserved value, the scale the text was made
// at, the text's length, then the text and a zero.
constexpr std::string_view AnnotTextData = "OiAnText";
constexpr std::size_t AnnotTextHeaderSize = 16;
// An image mark's picture as a packed device-independent bitmap.
constexpr std::string_view AnnotPicture = "OiDIB";
// Zero-terminated texts: the group of the marks and the index of each.
constexpr std::string_view AnnotGroup = "OiGroup";
constexpr std::string_view AnnotIndex = "OiIndex";

// The scale unit of a text's creation scale: 72,000 over the resolution the
// text was made at.
constexpr long double AnnotTextScaleUnit = 72000.0L;

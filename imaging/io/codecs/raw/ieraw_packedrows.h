// What the packed camera raw decoders share: the step before each row, whole
// rows of sensor data, the bits left for the bit reader, and the black level
// of masked columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ieraw.h"

// Packed decoders store 12-bit values 4 times and 10-bit values 16 times
// over, as 14-bit samples.
constexpr std::uint32_t TwelveBitScale = 4;
constexpr std::uint32_t TenBitScale = 16;
constexpr std::uint32_t TenBits = 1023;

// Before row Row of Rows: reports progress; false when the load was aborted.
bool BeginDecodeRow(TCameraRawContext& Context, std::int64_t Row, std::int64_t Rows);

// A zeroed buffer for rows of Bytes bytes, with Slack zero bytes after them
// for groups that the last values of a row only partly fill. Empty when the
// data from the position does not hold one such row: then nothing can be
// decoded, and a size that the file cannot fill allocates nothing.
std::vector<std::uint8_t> AllocateRowBuffer(TCameraRawContext& Context, std::int64_t Bytes, const char* Routine,
                                            std::size_t Slack = 0);

// The next Count bytes of the data; false, with nothing read, when it holds
// fewer: a short row ends decoding and leaves the rest of the image as it was.
bool ReadWholeRow(TCameraRawContext& Context, std::uint8_t* Row, std::size_t Count);

// Whether the data still holds Bits bits for the bit reader, those already
// in its buffer included.
bool BitsRemain(const TCameraRawContext& Context, std::uint64_t Bits);

// Stores Value at a sensor position that the file's margins moved, taken in
// 64 bits so that no margin wraps it into the picture.
void StoreShiftedSample(TCameraRawContext& Context, std::int64_t Row, std::int64_t Column, std::uint16_t Value);

// The black level from masked samples: ScaledSum (scaled like the stored
// samples) over MaskedColumns x Rows samples. Without masked samples the
// black level stays as identification set it.
void SetMaskedBlackLevel(TCameraRawContext& Context, std::uint64_t ScaledSum, std::int64_t MaskedColumns,
                         std::int64_t Rows);

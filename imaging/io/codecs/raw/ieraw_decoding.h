// What every camera raw decoder shares: the bit reader over the sensor data,
// progress through the first half of a load, the abort check, and working
// buffers that fail with the routine's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "exceptions.h"
#include "ieraw.h"

// The next N bits (1..25) of the data at the record's position, most
// significant first; 0 for N = 0. N = -1 empties the buffer and answers 0.
// After either, whole bytes are read while the buffer holds fewer than 25
// bits (with ZeroAfterFF, a 0x00 byte after a 0xFF byte is read and
// dropped). Data that ends early reads as zero bytes.
std::uint32_t take_bits(TCameraRawContext& Context, std::int32_t N);

// Reports a decoder's progress before row Row of Rows: the decoders cover
// the first half of a load (0..50 %).
void ReportDecodeProgress(TCameraRawContext& Context, std::int64_t Row, std::int64_t Rows);

// Whether the load was cancelled or failed: a decoder stops its row loop.
bool DecodeAborted(const TCameraRawContext& Context);

// Count zeroed elements; a request that cannot be met raises
// ": Out of memory in " Routine "()".
template <typename T>
std::vector<T> AllocateWorkingBuffer(std::size_t Count, const char* Routine) {
  try {
    return std::vector<T>(Count);
  } catch (const std::bad_alloc&) {
    throw Exception(std::string(": Out of memory in ") + Routine + "()");
  } catch (const std::length_error&) {
    throw Exception(std::string(": Out of memory in ") + Routine + "()");
  }
}

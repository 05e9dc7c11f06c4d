// Reading a scan's entropy-coded segments with the byte stuffing removed.
#include "jpegscanbytes.h"

#include <algorithm>
#include <cstring>

#include "stream.h"

namespace {

// Bytes asked of the stream at a time.
constexpr std::int32_t StreamChunk = 1 << 16;
// Segment bytes held at once beyond what a decoder asks to have in hand.
constexpr std::size_t HeldBytes = 1 << 18;

}  // namespace

// Pending is kept as a pointer, not copied, so the caller's bytes must stay in place until they
// have been read.
TJpegScanBytes::TJpegScanBytes(const std::uint8_t* Pending, std::size_t PendingLength, TStream* Stream)
    : FRaw(Pending), FRawLength(PendingLength), FStream(Stream) {}

// Data moves only while the segment is open; once it has ended, later calls just lengthen the
// zeros behind it. FData may be reallocated either way, so a pointer from Data() must be fetched
// again after a call.
bool TJpegScanBytes::Ensure(std::uint32_t& BitPosition, std::size_t Count) {
  const std::size_t Start = BitPosition >> 3;
  const std::size_t Wanted = Count + ReadAhead;
  if (FSegmentEnded) {
    PadThrough(std::max(Start, FLength) + Wanted);
    return true;
  }
  if (FLength >= Start && FLength - Start >= Wanted) return true;
  // Keep the bytes from the read position on, at the front.
  const std::size_t Kept = FLength > Start ? FLength - Start : 0;
  if (Kept != 0) std::memmove(FData.data(), FData.data() + Start, Kept);
  FLength = Kept;
  // The whole bytes before the read position are gone, so only the bit within its byte remains:
  // bit 8003, which is bit 3 of byte 1000, becomes 3.
  BitPosition &= 7;
  const std::size_t Target = std::max(HeldBytes, Wanted);
  if (FData.size() < Target) FData.resize(Target);
  while (!FSegmentEnded && FLength < Target) {
    if (FRawLength == 0 && !FillRaw()) return false;
    Destuff(Target);
  }
  if (FSegmentEnded) PadThrough(FLength + Wanted);
  return true;
}

bool TJpegScanBytes::EndsAt(std::uint32_t& BitPosition, int Marker) {
  // Ensure must run first, as it may reach the marker and move BitPosition. With 100 bytes held,
  // bit 795 leaves 5 bits and passes, while bit 792 leaves 8 and does not; a position past the end
  // wraps to a huge unsigned value and fails too.
  return Ensure(BitPosition, ReadAhead) && FSegmentEnded && FEndMarker == Marker && FLength * 8 - BitPosition < 8;
}

void TJpegScanBytes::NextSegment(std::uint32_t& BitPosition) {
  FLength = 0;
  FPadded = 0;
  FSegmentEnded = false;
  FEndMarker = 0;
  BitPosition = 0;
}

bool TJpegScanBytes::PassSegment(std::uint64_t& Passed) {
  if (FData.size() < HeldBytes) FData.resize(HeldBytes);
  while (!FSegmentEnded) {
    Passed += FLength;
    FLength = 0;
    if (FRawLength == 0 && !FillRaw()) return false;
    Destuff(HeldBytes);
  }
  Passed += FLength;
  FLength = 0;
  FPadded = 0;
  return true;
}

bool TJpegScanBytes::ReadAfterMarker(std::uint8_t* Out, std::size_t Count) {
  while (Count != 0) {
    try {
      // FillRaw would not do here: at the end of the data it ends the segment anew and overwrites
      // FEndMarker with 0.
      if (FRawLength == 0 && !ReadChunk()) return false;
    } catch (...) {
      return false;
    }
    const std::size_t Step = std::min(Count, FRawLength);
    std::memcpy(Out, FRaw, Step);
    Out += Step;
    Count -= Step;
    FRaw += Step;
    FRawLength -= Step;
  }
  return true;
}

bool TJpegScanBytes::ReadChunk() {
  if (FStream == nullptr || FStreamEnded) return false;
  if (FChunk.empty()) FChunk.resize(StreamChunk);
  // This overwrites the previous chunk, so callers come here only once FRawLength is 0.
  const std::int32_t Got = FStream->Read(FChunk.data(), StreamChunk);
  if (Got <= 0) {
    FStreamEnded = true;
    return false;
  }
  FRaw = FChunk.data();
  FRawLength = static_cast<std::size_t>(Got);
  return true;
}

bool TJpegScanBytes::FillRaw() {
  try {
    if (ReadChunk()) return true;
  } catch (...) {
    return false;
  }
  // The end of the data ends the segment with marker 0, which leaves false to mean a failed read.
  EndSegment(0);
  return true;
}

void TJpegScanBytes::Destuff(std::size_t Target) {
  std::uint8_t* const Out = FData.data();
  while (FRawLength != 0 && FLength < Target) {
    // The flag outlives the call, so an FF and the byte that settles its meaning may lie in
    // different chunks. 12 FF 00 34 gives 12 FF 34, and FF FF D9 ends the segment with D9.
    if (FPendingFF) {
      const std::uint8_t Next = *FRaw++;
      --FRawLength;
      // A run of 0xFF is fill before whatever follows it.
      if (Next == 0xFF) continue;
      FPendingFF = false;
      if (Next != 0) {
        EndSegment(Next);
        return;
      }
      Out[FLength++] = 0xFF;
      continue;
    }
    const std::size_t Span = std::min(FRawLength, Target - FLength);
    const auto* const Marker = static_cast<const std::uint8_t*>(std::memchr(FRaw, 0xFF, Span));
    const std::size_t Run = Marker != nullptr ? static_cast<std::size_t>(Marker - FRaw) : Span;
    std::memcpy(Out + FLength, FRaw, Run);
    FLength += Run;
    FRaw += Run;
    FRawLength -= Run;
    if (Marker != nullptr) {
      ++FRaw;
      --FRawLength;
      FPendingFF = true;
    }
  }
}

void TJpegScanBytes::EndSegment(int Marker) {
  FSegmentEnded = true;
  FEndMarker = Marker;
}

void TJpegScanBytes::PadThrough(std::size_t End) {
  if (End <= FPadded) return;
  if (FData.size() < End) FData.resize(End);
  // Zeros from an earlier call still stand, since an ended segment's data no longer moves, so only
  // the new stretch is cleared.
  const std::size_t From = std::max(FLength, FPadded);
  std::memset(FData.data() + From, 0, End - From);
  FPadded = End;
}

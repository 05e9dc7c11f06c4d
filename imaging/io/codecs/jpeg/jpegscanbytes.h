// The entropy-coded bytes of a JPEG scan, for a decoder that reads them
// itself: read in chunks, with the stuffed zero after each 0xFF taken out, one
// segment at a time up to the marker that ends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TStream;

class TJpegScanBytes {
 public:
  // The most bytes a decoder may read past the position it asked to have
  // bytes for: the segment's data is followed by at least this many zeros.
  static constexpr std::size_t ReadAhead = 8;

  // The scan's bytes are Pending (bytes the caller read ahead of the stream),
  // then Stream from its position on; Stream may be nullptr.
  TJpegScanBytes(const std::uint8_t* Pending, std::size_t PendingLength, TStream* Stream);

  // Makes at least Count bytes of the segment available from bit BitPosition
  // of Data(), or all that the segment has left; may move the data, and then
  // moves BitPosition with it. Answers false when the stream failed.
  bool Ensure(std::uint32_t& BitPosition, std::size_t Count);
  // The segment's bytes in hand; Length() of them are data, followed by
  // zeros once the segment has ended.
  const std::uint8_t* Data() const { return FData.data(); }
  std::size_t Length() const { return FLength; }
  // Whether the segment has ended: at a marker, or at the end of the data.
  bool SegmentEnded() const { return FSegmentEnded; }
  // The code of the marker that ended the segment; 0 when the data ended.
  int EndMarker() const { return FEndMarker; }
  // Whether the segment ends at Marker within the byte of bit BitPosition:
  // the library warns of whole bytes of data left before a marker.
  bool EndsAt(std::uint32_t& BitPosition, int Marker);
  // Starts the segment after the marker that ended this one.
  void NextSegment(std::uint32_t& BitPosition);
  // Passes the rest of the segment up to the marker that ends it, keeping
  // none of its bytes, and adds their count to Passed; answers false when
  // the stream failed.
  bool PassSegment(std::uint64_t& Passed);
  // Reads the Count bytes that follow the marker that ended the segment, as
  // they are (a marker segment's); answers false when the data ends first or
  // the stream failed. NextSegment then starts after them.
  bool ReadAfterMarker(std::uint8_t* Out, std::size_t Count);
  // The bytes read beyond the marker that ended the segment, which belong to
  // whatever follows it.
  std::size_t BytesPastMarker() const { return FRawLength; }

 private:
  bool FillRaw();
  // Reads the stream's next chunk as the raw bytes; false at its end.
  // Raises what the stream raises.
  bool ReadChunk();
  void Destuff(std::size_t Target);
  void EndSegment(int Marker);
  // Zeros from the segment's last byte up to End at least.
  void PadThrough(std::size_t End);

  std::vector<std::uint8_t> FData;
  std::size_t FLength = 0;
  // Where the zeros after an ended segment end.
  std::size_t FPadded = 0;
  bool FSegmentEnded = false;
  int FEndMarker = 0;
  // Bytes not yet destuffed: the rest of Pending, then chunks of the stream.
  const std::uint8_t* FRaw;
  std::size_t FRawLength;
  std::vector<std::uint8_t> FChunk;
  TStream* FStream;
  bool FStreamEnded = false;
  // A 0xFF was the last raw byte, so its meaning waits for the next byte.
  bool FPendingFF = false;
};

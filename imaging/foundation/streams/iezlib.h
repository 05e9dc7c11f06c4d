// Deflating and inflating streams over other streams, and inflation of a
// whole memory block, on zlib.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "exceptions.h"
#include "stream.h"

FRAMEWORK_EXCEPTION(EZLibError, Exception);
FRAMEWORK_EXCEPTION(EZCompressionError, EZLibError);
FRAMEWORK_EXCEPTION(EZDecompressionError, EZLibError);

// Return results of 0 and above unchanged; raise the side's exception with
// zlib's text for a negative result ("data error", "buffer error", ...).
int ZCompressCheck(int Code);
int ZDecompressCheck(int Code);

// What both directions share: the wrapped stream (not owned), where this
// object last left it, zlib's state and a buffer of compressed bytes.
class TCustomZStream : public TStream {
 public:
  static constexpr std::int32_t BufferSize = 65536;

  // Fired after every full buffer of compressed bytes.
  std::function<void(TObject* Sender)> OnProgress;

 protected:
  explicit TCustomZStream(TStream& Strm);

  virtual void Progress(TObject* Sender);
  // Others may move the wrapped stream between our calls: put it back first.
  void RestoreStreamPosition();
  void RememberStreamPosition() { FStrmPos = FStrm.Position(); }

  TStream& FStrm;
  std::int64_t FStrmPos;
  z_stream FZRec{};
  std::array<Bytef, BufferSize> FBuffer;
};

// A write-only stream that deflates everything written to it into Dest.
class TZCompressionStream : public TCustomZStream {
 public:
  // Level 0 stores, 1 is fastest, 2 is zlib's default, 3 is best; any other
  // raises EZCompressionError "stream error".
  TZCompressionStream(TStream& Dest, int Level);
  // Finishes the compressed data unless Finish was called. A destructor cannot
  // report a failed final write, so callers that must know call Finish first.
  ~TZCompressionStream() override;

  // Writes the rest of the compressed data; raises when the destination does
  // not take it. Afterwards writing raises; a second call after a success
  // does nothing, after a failure it raises.
  void Finish();

  // Raises EZCompressionError "Invalid ZStream operation!".
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  // Returns Count; raises EWriteError when the destination takes less.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  using TStream::Seek;
  // Moves nothing: returns the bytes taken so far, so that Position is the
  // uncompressed size written.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

 private:
  enum class TFinishState : std::uint8_t { Open, Finishing, Finished };

  // Writes the filled part of the buffer to the destination and empties it.
  void WriteOutBuffer();

  TFinishState FFinishState = TFinishState::Open;
};

// A read-only stream that inflates from Source, starting at its position.
class TZDecompressionStream : public TCustomZStream {
 public:
  explicit TZDecompressionStream(TStream& Source);
  ~TZDecompressionStream() override;

  // Returns the bytes produced: fewer than Count at the end of the data, also
  // when the compressed data ends early. Damaged data raises
  // EZDecompressionError "data error". At the end of the data the source is
  // left right behind it.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  // Raises EZDecompressionError "Invalid ZStream operation!".
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  using TStream::Seek;
  // Only forward: 0 from the beginning restarts at the start of the compressed
  // data; a forward move skips (EReadError when the data ends first); 0 from
  // the end reads to the end. Anything else raises "Invalid ZStream
  // operation!". Returns the bytes produced so far.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

 private:
  void Restart();
  void Skip(std::int64_t Count);
  void SkipToEnd();

  std::int64_t FStartPos;
  bool FEnded = false;
};

// The largest output ZDecompressBuffer accepts unless the caller passes its own
// limit: a few hundred bytes of hostile data can claim gigabytes.
constexpr std::int32_t ZDecompressDefaultMaxOutSize = 256 * 1024 * 1024;

// Inflates the zlib data of InSize bytes at InBuf into a new block of exactly
// the bytes produced. The block starts at OutEstimate bytes (0: InSize rounded
// up to a multiple of 256, which is also the growth step). Raises
// EZDecompressionError: "data error" for damaged data, "buffer error" for data
// that ends early, "stream error" for a negative argument, "insufficient
// memory", and "Decompressed data exceeds the size limit" when the output
// would be larger than MaxOutSize.
std::vector<std::uint8_t> ZDecompressBuffer(const void* InBuf, std::int32_t InSize, std::int32_t OutEstimate = 0,
                                            std::int32_t MaxOutSize = ZDecompressDefaultMaxOutSize);

/*
 * Runs zlib in both directions over another stream, and inflates a whole memory block in one call.
 * The two stream classes share a zlib record, a buffer of compressed bytes and the remembered
 * position of the wrapped stream, which is put back before that stream is used and noted again
 * afterwards. Writing passes the buffer on when it is full, and Finish must come last to write the
 * remainder. Reading refills the buffer when zlib has used it up and hands back what lies beyond
 * the data. Negative zlib results become exceptions of the matching direction.
 */
#include "iezlib.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// The interface version we are written against; zlib checks only its major
// number and the size of its stream record.
constexpr const char* ZLibVersion = "1.2.3";
constexpr int ZStreamSize = static_cast<int>(sizeof(z_stream));
constexpr const char* InvalidOperation = "Invalid ZStream operation!";
constexpr std::int32_t SkipBlockSize = 8192;

const char* ZErrorText(int Code) {
  switch (Code) {
    case Z_ERRNO: return "file error";
    case Z_STREAM_ERROR: return "stream error";
    case Z_DATA_ERROR: return "data error";
    case Z_MEM_ERROR: return "insufficient memory";
    case Z_BUF_ERROR: return "buffer error";
    case Z_VERSION_ERROR: return "incompatible version";
    default: return "unknown error";
  }
}

template <class E>
int ZCheck(int Code) {
  // Only negative codes raise: Z_STREAM_END and Z_NEED_DICT are positive and come back, so callers
  // must still tell them apart.
  if (Code < 0) throw E(ZErrorText(Code));
  return Code;
}

// zlib calls these from its own frames: they must not throw.
voidpf ZAlloc(voidpf /*Opaque*/, uInt Items, uInt Size) noexcept {
  // Dividing tests the product without overflowing it, and Size 0 is excluded first because it
  // would divide by zero. zlib takes a null result as out of memory.
  if (Size != 0 && Items > SIZE_MAX / Size) return Z_NULL;
  return std::malloc(static_cast<std::size_t>(Items) * Size);
}

void ZFree(voidpf /*Opaque*/, voidpf Address) noexcept { std::free(Address); }

void UseOurAllocator(z_stream& ZRec) {
  // The fields must be set before deflateInit_ or inflateInit_, which allocate through them.
  ZRec.zalloc = ZAlloc;
  ZRec.zfree = ZFree;
  ZRec.opaque = Z_NULL;
}

// inflate asks for a preset dictionary that none of our data uses; left alone
// it would ask again at every call without consuming anything.
int InflateChecked(z_stream& ZRec) {
  const int Code = ZDecompressCheck(inflate(&ZRec, Z_NO_FLUSH));
  if (Code == Z_NEED_DICT) throw EZDecompressionError(ZErrorText(Z_DATA_ERROR));
  return Code;
}

}  // namespace

int ZCompressCheck(int Code) { return ZCheck<EZCompressionError>(Code); }

int ZDecompressCheck(int Code) { return ZCheck<EZDecompressionError>(Code); }

TCustomZStream::TCustomZStream(TStream& Strm) : FStrm(Strm), FStrmPos(Strm.Position()) { UseOurAllocator(FZRec); }

void TCustomZStream::Progress(TObject* Sender) {
  if (OnProgress) OnProgress(Sender);
}

void TCustomZStream::RestoreStreamPosition() {
  if (FStrm.Position() != FStrmPos) FStrm.SetPosition(FStrmPos);
}

TZCompressionStream::TZCompressionStream(TStream& Dest, int Level) : TCustomZStream(Dest) {
  static constexpr int ZLevels[] = {Z_NO_COMPRESSION, Z_BEST_SPEED, Z_DEFAULT_COMPRESSION, Z_BEST_COMPRESSION};
  // Tested before Level indexes the table. After a throw here the destructor does not run, and
  // zlib has not yet allocated anything that would need deflateEnd.
  if (Level < 0 || Level > 3) throw EZCompressionError(ZErrorText(Z_STREAM_ERROR));
  FZRec.next_out = FBuffer.data();
  FZRec.avail_out = BufferSize;
  ZCompressCheck(deflateInit_(&FZRec, ZLevels[Level], ZLibVersion, ZStreamSize));
}

TZCompressionStream::~TZCompressionStream() {
  if (FFinishState == TFinishState::Open) {
    try {
      Finish();
    } catch (...) {
      // Nobody is left to tell; Finish is the way to learn of it.
    }
  }
  deflateEnd(&FZRec);
}

void TZCompressionStream::Finish() {
  if (FFinishState == TFinishState::Finished) return;
  if (FFinishState == TFinishState::Finishing) throw EZCompressionError(InvalidOperation);
  // Set before the first write: after an exception the state stays Finishing, so a second call
  // raises and the destructor does not write again.
  FFinishState = TFinishState::Finishing;
  FZRec.next_in = Z_NULL;
  FZRec.avail_in = 0;
  RestoreStreamPosition();
  while (ZCompressCheck(deflate(&FZRec, Z_FINISH)) != Z_STREAM_END) WriteOutBuffer();
  // deflate reports Z_STREAM_END with its last bytes still in the buffer, which the loop has not
  // written.
  WriteOutBuffer();
  FFinishState = TFinishState::Finished;
}

std::int32_t TZCompressionStream::Read(void* /*Buffer*/, std::int32_t /*Count*/) {
  throw EZCompressionError(InvalidOperation);
}

std::int32_t TZCompressionStream::Write(const void* Buffer, std::int32_t Count) {
  if (FFinishState != TFinishState::Open) throw EZCompressionError(InvalidOperation);
  if (Count <= 0) return 0;
  // zlib never writes through next_in.
  FZRec.next_in = static_cast<Bytef*>(const_cast<void*>(Buffer));
  FZRec.avail_in = static_cast<uInt>(Count);
  RestoreStreamPosition();
  while (FZRec.avail_in > 0) {
    ZCompressCheck(deflate(&FZRec, Z_NO_FLUSH));
    // Output gathers until all 65536 bytes are used, so a short Write may leave the destination
    // untouched until a later call or Finish.
    if (FZRec.avail_out == 0) {
      WriteOutBuffer();
      Progress(this);
    }
  }
  return Count;
}

std::int64_t TZCompressionStream::Seek(std::int64_t /*Offset*/, TSeekOrigin /*Origin*/) {
  return static_cast<std::int64_t>(FZRec.total_in);
}

void TZCompressionStream::WriteOutBuffer() {
  FStrm.WriteBuffer(FBuffer.data(), BufferSize - static_cast<std::int32_t>(FZRec.avail_out));
  FZRec.next_out = FBuffer.data();
  FZRec.avail_out = BufferSize;
  RememberStreamPosition();
}

// The base has already noted the source's position, to which Restart returns. An avail_in of 0
// makes the first Read fetch from the source.
TZDecompressionStream::TZDecompressionStream(TStream& Source) : TCustomZStream(Source), FStartPos(FStrmPos) {
  FZRec.next_in = FBuffer.data();
  FZRec.avail_in = 0;
  ZDecompressCheck(inflateInit_(&FZRec, ZLibVersion, ZStreamSize));
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&FZRec); }

std::int32_t TZDecompressionStream::Read(void* Buffer, std::int32_t Count) {
  if (Count <= 0) return 0;
  FZRec.next_out = static_cast<Bytef*>(Buffer);
  FZRec.avail_out = static_cast<uInt>(Count);
  RestoreStreamPosition();
  while (FZRec.avail_out > 0 && !FEnded) {
    if (FZRec.avail_in == 0) {
      const std::int32_t Got = FStrm.Read(FBuffer.data(), BufferSize);
      if (Got <= 0) break;
      FZRec.next_in = FBuffer.data();
      FZRec.avail_in = static_cast<uInt>(Got);
      RememberStreamPosition();
      Progress(this);
    }
    // FEnded stays set until Restart, so later reads return 0 without calling inflate.
    FEnded = InflateChecked(FZRec) == Z_STREAM_END;
  }
  if (FEnded && FZRec.avail_in > 0) {
    // Give back what we read beyond the compressed data.
    FStrm.Seek(-static_cast<std::int64_t>(FZRec.avail_in), soCurrent);
    // Cleared so that the next Read does not move the source back a second time.
    FZRec.avail_in = 0;
    RememberStreamPosition();
  }
  return Count - static_cast<std::int32_t>(FZRec.avail_out);
}

std::int32_t TZDecompressionStream::Write(const void* /*Buffer*/, std::int32_t /*Count*/) {
  throw EZDecompressionError(InvalidOperation);
}

// Positions count inflated bytes. With 1000 produced, a seek to 1500 inflates and drops 500, one
// to 400 raises, and a move by 0 from the current position only reports 1000.
std::int64_t TZDecompressionStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const auto Produced = static_cast<std::int64_t>(FZRec.total_out);
  if (Origin == soBeginning && Offset == 0) {
    Restart();
  } else if (Origin == soCurrent && Offset >= 0) {
    Skip(Offset);
  } else if (Origin == soBeginning && Offset >= Produced) {
    Skip(Offset - Produced);
  } else if (Origin == soEnd && Offset == 0) {
    SkipToEnd();
  } else {
    throw EZDecompressionError(InvalidOperation);
  }
  return static_cast<std::int64_t>(FZRec.total_out);
}

void TZDecompressionStream::Restart() {
  // inflateReset keeps zlib's memory but zeroes total_out, from which Seek works out its
  // distances.
  ZDecompressCheck(inflateReset(&FZRec));
  FZRec.next_in = FBuffer.data();
  FZRec.avail_in = 0;
  FEnded = false;
  // The compressed data need not start at the beginning of the source.
  FStrm.SetPosition(FStartPos);
  FStrmPos = FStartPos;
}

void TZDecompressionStream::Skip(std::int64_t Count) {
  std::array<std::uint8_t, SkipBlockSize> Discard;
  while (Count > 0) {
    const auto Block = static_cast<std::int32_t>(std::min<std::int64_t>(Count, SkipBlockSize));
    ReadBuffer(Discard.data(), Block);
    Count -= Block;
  }
}

void TZDecompressionStream::SkipToEnd() {
  std::array<std::uint8_t, SkipBlockSize> Discard;
  while (Read(Discard.data(), SkipBlockSize) > 0) {
  }
}

// Inflates in rounds into a growing block. For InSize 1000 the step is 1024: without an estimate
// the block starts at 1024 bytes and grows by 1024 a round, while the reserve at least doubles up
// to the ceiling, so that few rounds have to copy the bytes.
std::vector<std::uint8_t> ZDecompressBuffer(const void* InBuf, std::int32_t InSize, std::int32_t OutEstimate,
                                            std::int32_t MaxOutSize) {
  if (InSize < 0 || OutEstimate < 0 || MaxOutSize < 0) throw EZDecompressionError(ZErrorText(Z_STREAM_ERROR));
  // At least one step, so that even empty input gets room and fails as data ending early.
  const std::int64_t Step = std::max<std::int64_t>((std::int64_t{InSize} + 255) / 256 * 256, 256);
  // One byte beyond the limit is room enough to see that the output exceeds it.
  const std::int64_t Ceiling = std::int64_t{MaxOutSize} + 1;

  z_stream ZRec{};
  UseOurAllocator(ZRec);
  ZRec.next_in = static_cast<Bytef*>(const_cast<void*>(InBuf));
  ZRec.avail_in = static_cast<uInt>(InSize);
  ZDecompressCheck(inflateInit_(&ZRec, ZLibVersion, ZStreamSize));
  // Declared only once inflateInit_ has succeeded; from here each way out, exceptions included,
  // releases zlib's state.
  struct TInflateEnd {
    z_stream& ZRec;
    ~TInflateEnd() { inflateEnd(&ZRec); }
  } const End{ZRec};

  std::vector<std::uint8_t> Out;
  std::int64_t Capacity = std::min<std::int64_t>(OutEstimate == 0 ? Step : OutEstimate, Ceiling);
  std::int64_t Produced = 0;
  try {
    for (;;) {
      // Grow the reserve geometrically but never past the ceiling.
      const auto Reserved = static_cast<std::int64_t>(Out.capacity());
      if (Capacity > Reserved) {
        Out.reserve(static_cast<std::size_t>(std::min(std::max(Capacity, 2 * Reserved), Ceiling)));
      }
      Out.resize(static_cast<std::size_t>(Capacity));
      // Set anew in each round, since growing may have moved the block.
      ZRec.next_out = Out.data() + Produced;
      ZRec.avail_out = static_cast<uInt>(Capacity - Produced);
      const int Code = InflateChecked(ZRec);
      Produced = Capacity - ZRec.avail_out;
      if (Produced > MaxOutSize) throw EZDecompressionError("Decompressed data exceeds the size limit");
      if (Code == Z_STREAM_END) break;
      // With room left the capacity stays. If the input is used up, the next inflate can make no
      // progress and returns Z_BUF_ERROR, which raises and ends the loop.
      if (ZRec.avail_out == 0) Capacity = std::min(Capacity + Step, Ceiling);
    }
  } catch (const std::bad_alloc&) {
    throw EZDecompressionError(ZErrorText(Z_MEM_ERROR));
  }
  Out.resize(static_cast<std::size_t>(Produced));
  Out.shrink_to_fit();
  return Out;
}

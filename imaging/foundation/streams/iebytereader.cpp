/*
 * Serves bounded reads from memory or from a buffered part of a stream through one set of cursor
 * pointers. A read that the held bytes cover just moves the cursor; otherwise a stream window
 * refills its buffer and a memory window fails. Seeking only moves the position, and the stream
 * itself is touched when bytes are next needed. Failing clears the pointers but keeps the window
 * and buffer, which is what lets a restart work.
 */
#include "iebytereader.h"

#include <algorithm>

#include "stream.h"

namespace {

// The smallest buffer of a stream window: room for any number the getters read.
constexpr std::size_t MinimumBufferSize = 16;
// A stream moves at most 2 GiB - 1 bytes per call.
constexpr std::size_t StreamChunk = 0x40000000;

}  // namespace

TIEByteReader::TIEByteReader(TStream& Stream, std::int64_t Start, std::int64_t Length, bool LittleEndian,
                             std::size_t BufferSize)
    : FLittleEndian(LittleEndian), FStream(&Stream) {
  const std::int64_t StreamSize = Stream.Size();
  // With 100 bytes in the stream, a Start of 90 and a Length of 50 leave a window of 10 bytes.
  FStreamStart = std::clamp<std::int64_t>(Start, 0, StreamSize);
  const std::int64_t Held = StreamSize - FStreamStart;
  // A window that starts before the stream holds nothing of it.
  FSize = Start < 0 ? 0 : Length < 0 ? Held : std::min(Length, Held);
  // The buffer is never larger than the window, so a small window costs little memory.
  FBuffer.resize(static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(std::max(BufferSize, MinimumBufferSize)), FSize)));
  EmptyBufferAt(0);
}

TIEByteReader::TIEByteReader(TStream& Stream, bool LittleEndian)
    : TIEByteReader(Stream, Stream.Position(), -1, LittleEndian) {}

TIEByteReader::TIEByteReader(TIEByteReader&& Other) noexcept { *this = std::move(Other); }

TIEByteReader& TIEByteReader::operator=(TIEByteReader&& Other) noexcept {
  if (&Other == this) return *this;
  FData = Other.FData;
  FBufferPosition = Other.FBufferPosition;
  FSize = Other.FSize;
  FLittleEndian = Other.FLittleEndian;
  FFailed = Other.FFailed;
  FStream = Other.FStream;
  FStreamStart = Other.FStreamStart;
  // Moving a vector keeps its memory, so the cursor stays valid.
  FBegin = Other.FBegin;
  FCursor = Other.FCursor;
  FEnd = Other.FEnd;
  FBuffer = std::move(Other.FBuffer);
  // With its pointers and size cleared, the source can neither reach the buffer it gave away nor
  // pass a bounds check for even one byte.
  Other.FData = Other.FBegin = Other.FCursor = Other.FEnd = nullptr;
  Other.FBufferPosition = Other.FSize = 0;
  Other.FStream = nullptr;
  Other.FBuffer.clear();
  return *this;
}

void TIEByteReader::Fail() { FailAt(Position()); }

// With the three pointers nil, Position() is FBufferPosition alone, so it reports At.
void TIEByteReader::FailAt(std::int64_t At) {
  FFailed = true;
  // Nothing is held any more, so that the inline reads go to the slow path.
  FBegin = FCursor = FEnd = nullptr;
  FBufferPosition = At;
}

void TIEByteReader::EmptyBufferAt(std::int64_t At) {
  FBegin = FCursor = FEnd = FBuffer.data();
  FBufferPosition = At;
}

// Does no stream access. If the buffer holds offsets 1024 to 2047, a seek to 2048 still keeps it,
// while one to 3000 drops it and leaves the loading to the next read.
bool TIEByteReader::Seek(std::int64_t Offset) {
  if (FFailed) return false;
  if (Offset < 0 || Offset > FSize) {
    Fail();
    return false;
  }
  if (FData != nullptr) {
    FCursor = FData + Offset;
  } else if (Offset >= FBufferPosition && Offset <= FBufferPosition + (FEnd - FBegin)) {
    FCursor = FBegin + (Offset - FBufferPosition);
  } else {
    EmptyBufferAt(Offset);
  }
  return true;
}

// A memory window gets its pointers back from FData; a stream window starts with an empty buffer.
// The failure must be cleared first, as Seek() refuses a failed reader, and an Offset outside the
// window fails it again.
bool TIEByteReader::Restart(std::int64_t Offset) {
  if (FFailed) {
    FFailed = false;
    if (FData != nullptr) {
      FBegin = FData;
      FEnd = FData + FSize;
      FBufferPosition = 0;
      FCursor = FData;
    } else {
      EmptyBufferAt(0);
    }
  }
  return Seek(Offset);
}

bool TIEByteReader::Skip(std::uint64_t Count) {
  // Checked before the cast below, so Count is at most the window size and the sum cannot
  // overflow.
  if (!CanRead(Count)) {
    Fail();
    return false;
  }
  return Seek(Position() + static_cast<std::int64_t>(Count));
}

// The slow path of Take() and ReadNumber(), entered when the held bytes do not cover Count. The
// pointer it returns leads into FBuffer and holds only until the next fill, so callers use the
// bytes at once.
const std::uint8_t* TIEByteReader::TakeFromStream(std::size_t Count) {
  if (FFailed) return nullptr;
  const std::int64_t At = Position();
  if (FStream == nullptr || !CanRead(Count) || Count > FBuffer.size() || !FillBuffer(At, Count)) {
    FailAt(At);
    return nullptr;
  }
  const std::uint8_t* P = FCursor;
  FCursor += Count;
  return P;
}

bool TIEByteReader::FillBuffer(std::int64_t At, std::size_t Least) {
  const auto Wanted =
      static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(FBuffer.size()), FSize - At));
  // The bytes from At that the buffer holds already are kept and only the
  // rest is read: a window read forward reads each byte of its stream once,
  // in order, so that streams that only go forward (inflating ones) serve.
  std::size_t Kept = 0;
  const std::int64_t HeldEnd = FBufferPosition + (FEnd - FBegin);
  if (FBegin != nullptr && At >= FBufferPosition && At < HeldEnd) {
    Kept = std::min(static_cast<std::size_t>(HeldEnd - At), Wanted);
    // Source and target can overlap, hence memmove. With 1024 bytes held from offset 0 and a
    // 4-byte read at 1022, the last 2 bytes move to the front and reading goes on at offset 1024.
    std::memmove(FBuffer.data(), FBegin + (At - FBufferPosition), Kept);
  }
  const std::size_t Got =
      Kept + ReadStreamAt(At + static_cast<std::int64_t>(Kept), FBuffer.data() + Kept, Wanted - Kept);
  // Comes after the move above, which still needs the old FBegin and FBufferPosition.
  EmptyBufferAt(At);
  FEnd = FBegin + Got;
  return Got >= Least;
}

std::size_t TIEByteReader::ReadStreamAt(std::int64_t At, std::uint8_t* Out, std::size_t Count) {
  const std::int64_t Where = FStreamStart + At;
  // Seeks on each call, because readers made by Window() share the stream and may have moved its
  // position.
  if (Count == 0 || FStream->Seek(Where, soBeginning) != Where) return 0;
  std::size_t Done = 0;
  while (Done < Count) {
    const auto Chunk = static_cast<std::int32_t>(std::min(Count - Done, StreamChunk));
    const std::int32_t Got = FStream->Read(Out + Done, Chunk);
    if (Got <= 0) break;
    Done += static_cast<std::size_t>(Got);
  }
  return Done;
}

// The two bytes are passed over even when they are no mark.
bool TIEByteReader::ReadByteOrderMark() {
  const std::uint8_t* P = Take(2);
  if (P == nullptr || P[0] != P[1] || (P[0] != 'I' && P[0] != 'M')) return false;
  FLittleEndian = P[0] == 'I';
  return true;
}

bool TIEByteReader::ReadBytes(void* Out, std::size_t Count) {
  auto* Dest = static_cast<std::uint8_t*>(Out);
  const std::int64_t Start = Position();
  // Undoes a partial read: bytes already copied are zeroed and the position returns to Start.
  const auto Refuse = [&] {
    if (Count > 0) std::memset(Dest, 0, Count);
    FailAt(Start);
    return false;
  };
  if (!CanRead(Count)) return Refuse();
  const auto Held = std::min(Count, static_cast<std::size_t>(FEnd - FCursor));
  if (Held > 0) {
    std::memcpy(Dest, FCursor, Held);
    FCursor += Held;
  }
  // A memory window ends here, since CanRead() has shown that it holds all Count bytes.
  if (Held == Count) return true;
  // The rest comes from the stream: through the buffer when it is small,
  // straight into Out when it is not.
  const std::int64_t At = Position();
  const std::size_t Rest = Count - Held;
  // With a 1024-byte buffer and 100 bytes held, a read of 500 refills the buffer for the other
  // 400, while one of 5000 takes 4900 directly.
  if (Rest < FBuffer.size()) {
    if (!FillBuffer(At, Rest)) return Refuse();
    std::memcpy(Dest + Held, FCursor, Rest);
    FCursor += Rest;
    return true;
  }
  const std::size_t Got = ReadStreamAt(At, Dest + Held, Rest);
  // The buffered bytes now lie behind the position, so they are dropped.
  EmptyBufferAt(At + static_cast<std::int64_t>(Got));
  return Got == Rest || Refuse();
}

std::vector<std::uint8_t> TIEByteReader::ReadBytes(std::size_t Count) {
  // Tested before the allocation, so a huge count from a damaged file costs no memory.
  if (!CanRead(Count)) {
    Fail();
    return {};
  }
  std::vector<std::uint8_t> Bytes(Count);
  if (!ReadBytes(Bytes.data(), Count)) return {};
  return Bytes;
}

std::size_t TIEByteReader::ReadAvailable(void* Out, std::size_t MaxCount) {
  const auto Count =
      static_cast<std::size_t>(std::min<std::uint64_t>(MaxCount, static_cast<std::uint64_t>(Remaining())));
  auto* Dest = static_cast<std::uint8_t*>(Out);
  // Cleared in full first: with 10 bytes left and a MaxCount of 16, the last 6 stay zero.
  if (MaxCount > 0) std::memset(Dest, 0, MaxCount);
  return Count > 0 && ReadBytes(Dest, Count) ? Count : 0;
}

// The failure test matters for an empty Text, which equals the empty string a failed reader
// returns.
bool TIEByteReader::ReadMatches(std::string_view Text) { return ReadString(Text.size()) == Text && !FFailed; }

std::string TIEByteReader::ReadString(std::size_t Count) {
  if (!CanRead(Count)) {
    Fail();
    return {};
  }
  std::string Text(Count, '\0');
  if (!ReadBytes(Text.data(), Count)) return {};
  return Text;
}

std::optional<std::string> TIEByteReader::ReadCString(std::size_t Bound) {
  std::string Text;
  for (std::size_t Looked = 0; Looked < Bound; ++Looked) {
    const std::uint8_t C = ReadUInt8();
    // Must come before the zero test, as a failed read also returns 0.
    if (FFailed) return std::nullopt;
    if (C == 0) return Text;
    Text.push_back(static_cast<char>(C));
  }
  return std::nullopt;
}

std::string TIEByteReader::ReadPascalString() {
  const std::uint8_t Length = ReadUInt8();
  // A length of 3 takes 4 bytes in all; a length of 4 takes 5 and one of padding. If the padding
  // is missing, the text is dropped too.
  std::string Text = ReadString(Length);
  // The length byte and the text take an even number of bytes.
  if (Length % 2 == 0) Skip(1);
  return FFailed ? std::string() : Text;
}

TIEByteReader TIEByteReader::FailedReader(bool LittleEndian) {
  TIEByteReader Reader;
  Reader.FLittleEndian = LittleEndian;
  Reader.FFailed = true;
  return Reader;
}

// Looks only at the bounds, so it also works on a reader that has failed, unlike Slice().
TIEByteReader TIEByteReader::Window(std::int64_t Offset, std::int64_t Length) const {
  if (Offset < 0 || Length < 0 || !Fits(static_cast<std::uint64_t>(Offset), static_cast<std::uint64_t>(Length))) {
    return FailedReader(FLittleEndian);
  }
  if (FData != nullptr) {
    return TIEByteReader(FData + Offset, static_cast<std::size_t>(Length), FLittleEndian);
  }
  if (FStream == nullptr) return TIEByteReader(nullptr, 0, FLittleEndian);
  // Offsets add up through nested windows: one at stream position 100 gives Window(20, 30) a start
  // of 120. The new reader has its own buffer but shares the stream.
  return TIEByteReader(*FStream, FStreamStart + Offset, Length, FLittleEndian, FBuffer.size());
}

TIEByteReader TIEByteReader::Slice(std::int64_t Length) {
  if (Length < 0 || !CanRead(static_cast<std::uint64_t>(Length))) {
    Fail();
    return FailedReader(FLittleEndian);
  }
  // Taken before Skip(), which moves the position the part starts from.
  TIEByteReader Part = Window(Position(), Length);
  Skip(static_cast<std::uint64_t>(Length));
  return Part;
}

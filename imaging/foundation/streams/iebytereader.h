// Bounded reading of file content: a window over memory or over part of a
// stream, a position in it, and the numbers and texts that file formats are
// made of, in either byte order.
//
// Every read stays inside the window. A read that would pass its end returns
// 0 (or nothing), and the reader stays failed from then on: every later read
// fails too, and seeks are refused. A parser can read a whole header and test
// Failed() once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TStream;

// Loads from memory whose bounds the caller has checked already (bytes a
// reader handed out, rows of pixels).
template <typename TUnsigned>
inline TUnsigned IELoadUnsigned(const std::uint8_t* P, bool LittleEndian) {
  TUnsigned Value;
  std::memcpy(&Value, P, sizeof Value);
  if constexpr (sizeof(TUnsigned) > 1) {
    if (LittleEndian != (std::endian::native == std::endian::little)) {
      if constexpr (sizeof(TUnsigned) == 2) Value = __builtin_bswap16(Value);
      if constexpr (sizeof(TUnsigned) == 4) Value = __builtin_bswap32(Value);
      if constexpr (sizeof(TUnsigned) == 8) Value = __builtin_bswap64(Value);
    }
  }
  return Value;
}
inline std::uint16_t GetLE16(const std::uint8_t* P) { return IELoadUnsigned<std::uint16_t>(P, true); }
inline std::uint16_t GetBE16(const std::uint8_t* P) { return IELoadUnsigned<std::uint16_t>(P, false); }
inline std::uint32_t GetLE32(const std::uint8_t* P) { return IELoadUnsigned<std::uint32_t>(P, true); }
inline std::uint32_t GetBE32(const std::uint8_t* P) { return IELoadUnsigned<std::uint32_t>(P, false); }
inline std::uint16_t Get16(const std::uint8_t* P, bool LittleEndian) {
  return IELoadUnsigned<std::uint16_t>(P, LittleEndian);
}
inline std::uint32_t Get32(const std::uint8_t* P, bool LittleEndian) {
  return IELoadUnsigned<std::uint32_t>(P, LittleEndian);
}

class TIEByteReader {
 public:
  // Bytes a stream window holds in memory at a time.
  static constexpr std::size_t DefaultBufferSize = 1024;

  // An empty window: every read fails.
  TIEByteReader() = default;
  // Size bytes at Data, which must outlive the reader; nil data is an empty window.
  TIEByteReader(const void* Data, std::size_t Size, bool LittleEndian = true)
      : FData(Data != nullptr ? static_cast<const std::uint8_t*>(Data) : nullptr),
        FBegin(FData),
        FCursor(FData),
        FEnd(FData != nullptr ? FData + Size : nullptr),
        FSize(FData != nullptr ? static_cast<std::int64_t>(Size) : 0),
        FLittleEndian(LittleEndian) {}
  explicit TIEByteReader(std::span<const std::uint8_t> Bytes, bool LittleEndian = true)
      : TIEByteReader(Bytes.data(), Bytes.size(), LittleEndian) {}
  // Length bytes of Stream from Start, cut to what the stream holds (a
  // negative Length: all of them). The stream must outlive the reader, and
  // its position belongs to the reader while it reads: callers that go on
  // with the stream seek first.
  TIEByteReader(TStream& Stream, std::int64_t Start, std::int64_t Length, bool LittleEndian = true,
                std::size_t BufferSize = DefaultBufferSize);
  // From the stream's position to its end.
  explicit TIEByteReader(TStream& Stream, bool LittleEndian = true);

  // A moved-from reader is an empty window. Copies are not made: a stream
  // window owns its buffer.
  TIEByteReader(TIEByteReader&& Other) noexcept;
  TIEByteReader& operator=(TIEByteReader&& Other) noexcept;
  TIEByteReader(const TIEByteReader&) = delete;
  TIEByteReader& operator=(const TIEByteReader&) = delete;
  ~TIEByteReader() = default;

  std::int64_t Size() const { return FSize; }
  // Counted from the start of the window; a failed read leaves it where that read began.
  std::int64_t Position() const { return FBufferPosition + (FCursor - FBegin); }
  // 0 once failed.
  std::int64_t Remaining() const { return FFailed ? 0 : FSize - Position(); }
  bool Failed() const { return FFailed; }
  // Marks the content as unusable, as a read past the end does.
  void Fail();

  // The order of ReadUInt16(), ReadUInt32() and the other unsuffixed getters.
  bool LittleEndian() const { return FLittleEndian; }
  void SetLittleEndian(bool Value) { FLittleEndian = Value; }

  // Whether Count elements of ElementSize bytes from window offset Offset lie
  // inside the window; no arithmetic can overflow.
  bool Fits(std::uint64_t Offset, std::uint64_t Count, std::uint64_t ElementSize = 1) const {
    const auto Size = static_cast<std::uint64_t>(FSize);
    if (Offset > Size) return false;
    if (ElementSize == 0 || Count == 0) return true;
    return Count <= (Size - Offset) / ElementSize;
  }
  // Whether that many elements remain from the position (false once failed).
  bool CanRead(std::uint64_t Count, std::uint64_t ElementSize = 1) const {
    return !FFailed && Fits(static_cast<std::uint64_t>(Position()), Count, ElementSize);
  }

  // Moves to a window offset from 0 to Size(); anything else fails the reader.
  bool Seek(std::int64_t Offset);
  // Seek that first clears a failure: a reader that serves record after
  // record goes on after one that passed the end, with the buffer it has.
  bool Restart(std::int64_t Offset);
  // Passes over Count bytes; past the end fails the reader.
  bool Skip(std::uint64_t Count);

  std::uint8_t ReadUInt8() { return ReadNumber<std::uint8_t>(true); }
  std::uint16_t ReadUInt16LE() { return ReadNumber<std::uint16_t>(true); }
  std::uint16_t ReadUInt16BE() { return ReadNumber<std::uint16_t>(false); }
  std::uint16_t ReadUInt16() { return ReadNumber<std::uint16_t>(FLittleEndian); }
  std::uint32_t ReadUInt32LE() { return ReadNumber<std::uint32_t>(true); }
  std::uint32_t ReadUInt32BE() { return ReadNumber<std::uint32_t>(false); }
  std::uint32_t ReadUInt32() { return ReadNumber<std::uint32_t>(FLittleEndian); }
  std::uint64_t ReadUInt64LE() { return ReadNumber<std::uint64_t>(true); }
  std::uint64_t ReadUInt64BE() { return ReadNumber<std::uint64_t>(false); }
  std::uint64_t ReadUInt64() { return ReadNumber<std::uint64_t>(FLittleEndian); }
  std::int32_t ReadInt32LE() { return static_cast<std::int32_t>(ReadUInt32LE()); }
  std::int32_t ReadInt32BE() { return static_cast<std::int32_t>(ReadUInt32BE()); }
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }

  // A TIFF byte-order mark: "II" sets little-endian and "MM" big-endian
  // order; any other two bytes answer false and leave the order as it was.
  bool ReadByteOrderMark();

  // Count bytes into Out; on failure Out is zeroed.
  bool ReadBytes(void* Out, std::size_t Count);
  // Count bytes; empty on failure (nothing is allocated for a count that
  // does not fit).
  std::vector<std::uint8_t> ReadBytes(std::size_t Count);
  // As many of MaxCount bytes as the window still holds; the rest of Out is
  // zeroed. Never fails the reader; answers the bytes read.
  std::size_t ReadAvailable(void* Out, std::size_t MaxCount);
  // Reads Text.size() bytes and compares them with Text.
  bool ReadMatches(std::string_view Text);

  // Count bytes as they are; empty on failure.
  std::string ReadString(std::size_t Count);
  // A text ended by a zero byte within Bound bytes (the zero counted); the
  // position moves past the zero. Without a zero there: nullopt, and the
  // reader fails when the window ended first.
  std::optional<std::string> ReadCString(std::size_t Bound);
  // A length byte and that many bytes, padded to an even size in all.
  std::string ReadPascalString();

  // Length bytes from window offset Offset as a reader of their own (same
  // byte order); a failed empty reader when they do not fit. This reader is
  // not moved.
  TIEByteReader Window(std::int64_t Offset, std::int64_t Length) const;
  // The next Length bytes as a reader of their own; this reader passes over
  // them (and fails, giving a failed reader, when they do not fit).
  TIEByteReader Slice(std::int64_t Length);

 private:
  // Count bytes at the position, the position moved past them; nil once failed.
  const std::uint8_t* Take(std::size_t Count) {
    if (Count <= static_cast<std::size_t>(FEnd - FCursor)) [[likely]] {
      const std::uint8_t* P = FCursor;
      FCursor += Count;
      return P;
    }
    return TakeFromStream(Count);
  }
  template <typename TUnsigned>
  TUnsigned ReadNumber(bool LittleEndian) {
    if (sizeof(TUnsigned) <= static_cast<std::size_t>(FEnd - FCursor)) [[likely]] {
      const std::uint8_t* P = FCursor;
      FCursor += sizeof(TUnsigned);
      return IELoadUnsigned<TUnsigned>(P, LittleEndian);
    }
    const std::uint8_t* P = TakeFromStream(sizeof(TUnsigned));
    return P != nullptr ? IELoadUnsigned<TUnsigned>(P, LittleEndian) : 0;
  }

  const std::uint8_t* TakeFromStream(std::size_t Count);
  // Fills the buffer from window offset At; false when fewer than Least bytes came.
  bool FillBuffer(std::int64_t At, std::size_t Least);
  // Up to Count bytes of the stream at window offset At into Out; the bytes read.
  std::size_t ReadStreamAt(std::int64_t At, std::uint8_t* Out, std::size_t Count);
  // Holds nothing in memory, with the position at At.
  void EmptyBufferAt(std::int64_t At);
  void FailAt(std::int64_t At);
  static TIEByteReader FailedReader(bool LittleEndian);

  // The window's bytes of a memory window; nil for a stream window.
  const std::uint8_t* FData = nullptr;
  // The bytes held in memory are window offsets FBufferPosition on, from
  // FBegin to FEnd; FCursor is the position.
  const std::uint8_t* FBegin = nullptr;
  const std::uint8_t* FCursor = nullptr;
  const std::uint8_t* FEnd = nullptr;
  std::int64_t FBufferPosition = 0;
  std::int64_t FSize = 0;
  bool FLittleEndian = true;
  bool FFailed = false;
  // A stream window: the stream, where the window starts in it, the buffer.
  TStream* FStream = nullptr;
  std::int64_t FStreamStart = 0;
  std::vector<std::uint8_t> FBuffer;
};

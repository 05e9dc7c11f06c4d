/*
 * Provides a stream that only tracks a position and a size, thin wrappers for opening files, and
 * helpers that put strings and lines on a stream. In the counting stream, reads, writes and seeks
 * from the beginning or the current position share one step that moves the position and raises the
 * size. The string writer and reader mirror each other, so a change to one needs the same change
 * in the other.
 */
#include "iestreams.h"

#include "exceptions.h"
#include "iebytereader.h"

// The size is a high-water mark: after 100 bytes and a seek to 20, writing 10 gives position 30
// and size 100.
void TNulStream::Advance(std::int64_t NewPosition) {
  FPosition = static_cast<std::uint32_t>(NewPosition);
  if (FPosition > FSize) FSize = FPosition;
}

std::int32_t TNulStream::Read(void* /*Buffer*/, std::int32_t Count) {
  Advance(static_cast<std::int64_t>(FPosition) + Count);
  return Count;
}

std::int32_t TNulStream::Write(const void* /*Buffer*/, std::int32_t Count) {
  Advance(static_cast<std::int64_t>(FPosition) + Count);
  return Count;
}

std::int64_t TNulStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: Advance(Offset); break;
    case soCurrent: Advance(static_cast<std::int64_t>(FPosition) + Offset); break;
    case soEnd: FPosition = static_cast<std::uint32_t>(static_cast<std::int64_t>(FSize) - Offset); break;
  }
  return FPosition;
}

platform::THandle IECreateFileForWrite(const std::wstring& FileName) { return platform::FileCreate(FileName); }

platform::THandle IEOpenFileByMode(const std::wstring& FileName, std::uint16_t Mode) {
  return platform::FileOpen(FileName, Mode);
}

wchar_t* IEWStrCopy(wchar_t* Dest, const wchar_t* Source) {
  std::size_t I = 0;
  // The terminator is copied before it is tested, so an empty Source still writes one zero.
  do {
    Dest[I] = Source[I];
  } while (Source[I++] != 0);
  return Dest;
}

void StreamWriteChecked(TStream& Stream, TIEAbortFlag& Aborting, const void* Buffer, std::int32_t Count) {
  if (Stream.Write(Buffer, Count) < Count) Aborting = true;
}

void WriteStringToStream(TStream& Stream, const std::string& S) {
  const std::uint32_t Length = static_cast<std::uint32_t>(S.size());
  // Shifting fixes the byte order whatever the machine: a length of 300 is stored as 44, 1, 0, 0.
  const std::uint8_t Prefix[4] = {static_cast<std::uint8_t>(Length), static_cast<std::uint8_t>(Length >> 8),
                                  static_cast<std::uint8_t>(Length >> 16), static_cast<std::uint8_t>(Length >> 24)};
  Stream.WriteBuffer(Prefix, 4);
  Stream.WriteBuffer(S.data(), static_cast<std::int32_t>(S.size()));
}

void ReadStringFromStream(TStream& Stream, std::string& S) {
  std::uint8_t Prefix[4];
  Stream.ReadBuffer(Prefix, 4);
  const std::int32_t Length = TIEByteReader(Prefix, sizeof Prefix).ReadInt32LE();
  if (Length < 0) throw EReadError("Stream read error");
  // The text grows only as its bytes arrive, so that a damaged or hostile
  // length cannot make us allocate what the stream does not hold (the size of
  // a stream is not always known, as with inflating streams).
  constexpr std::int32_t Chunk = 65536;
  S.clear();
  for (std::int32_t Done = 0; Done < Length;) {
    // A length of 150000 is read as 65536, 65536 and 18928 bytes; when a read raises, S is left
    // partly filled.
    const std::int32_t N = Length - Done < Chunk ? Length - Done : Chunk;
    S.resize(static_cast<std::size_t>(Done) + N);
    Stream.ReadBuffer(S.data() + Done, N);
    Done += N;
  }
}

void WriteLineCRLF(TStream& Stream, const std::string& S) {
  Stream.WriteBuffer(S.data(), static_cast<std::int32_t>(S.size()));
  Stream.WriteBuffer("\r\n", 2);
}

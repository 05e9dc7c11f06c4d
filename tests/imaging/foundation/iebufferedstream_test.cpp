/*
 * Exercises a buffered reader laid over another stream: its positions and size with a relative or
 * absolute origin, the bytes it delivers across refills, its seeks, and its handling of sources
 * that run short. The source is a memory stream with a known byte pattern and a counter of the
 * reads it serves, so a test can check both what arrived and what it cost. The reader fills its
 * buffer when it is constructed, so tests that count reads note the counter after that and compare
 * against it later.
 */
#include "iebufferedstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "exceptions.h"
#include "memorystream.h"

namespace {

// A memory source that counts the reads it serves.
class TCountingStream : public TMemoryStream {
 public:
  explicit TCountingStream(std::int32_t Size) {
    for (std::int32_t I = 0; I < Size; ++I) {
      // Multiplying by 7 alone would repeat after 256 bytes; the shifted term breaks that. Byte 0
      // is 0, while byte 256 is 1792 + 1, which is 1 in eight bits, so data from the wrong
      // 256-byte block shows.
      const std::uint8_t Byte = static_cast<std::uint8_t>(I * 7 + (I >> 8));
      Write(&Byte, 1);
    }
    // The writes leave the position at the end; without the rewind a reader built on this source
    // would start there.
    SetPosition(0);
  }
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    ++Reads;
    return TMemoryStream::Read(Buffer, Count);
  }
  // Looks into the memory directly, so neither the counter nor the source's position changes.
  // There is no range check: Position must lie below the stream's size.
  std::uint8_t ByteAt(std::int64_t Position) const { return static_cast<const std::uint8_t*>(Memory())[Position]; }

  int Reads = 0;
};

std::uint8_t ReadByte(TStream& Stream) {
  std::uint8_t Byte = 0;
  // A non-fatal check, because a fatal one cannot be used in a function that returns a value.
  EXPECT_EQ(Stream.Read(&Byte, 1), 1);
  return Byte;
}

TEST(BufferedReadStream, RelativeOriginMakesTheSourcePositionZero) {
  TCountingStream Source(1000);
  Source.SetPosition(100);
  TIEBufferedReadStream Stream(Source, 64, true);
  EXPECT_EQ(Stream.Position(), 0);
  // 1000 bytes less the 100 before the origin. Position 500 below is therefore byte 600 of the
  // source.
  EXPECT_EQ(Stream.Size(), 900);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(100));
  EXPECT_EQ(Stream.Seek(std::int64_t{500}, soBeginning), 500);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(600));
  EXPECT_EQ(Stream.Seek(std::int64_t{0}, soBeginning), 0);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(100));
  // Before the origin is still inside the source.
  EXPECT_EQ(Stream.Seek(std::int64_t{-100}, soBeginning), -100);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(0));

  // The first reader works on the same source, so the start is set again before the second one
  // takes it over.
  Source.SetPosition(100);
  TIEBufferedReadStream Absolute(Source, 64, false);
  EXPECT_EQ(Absolute.Position(), 100);
  EXPECT_EQ(Absolute.Size(), 1000);
  EXPECT_EQ(ReadByte(Absolute), Source.ByteAt(100));
}

TEST(BufferedReadStream, ReadsDeliverTheSourceBytesAcrossBufferRefills) {
  TCountingStream Source(300);
  // Size 1 refills for each byte, 7 does not divide the other sizes evenly, and 8192 holds the
  // whole source at once.
  for (const std::int32_t BufferSize : {1, 7, 64, 8192}) {
    for (const std::int32_t Start : {0, 5, 63, 64, 299}) {
      for (const std::int32_t Count : {2, 7, 8, 65, 200, 400}) {
        TIEBufferedReadStream Stream(Source, BufferSize, false);
        Stream.Seek(std::int64_t{Start}, soBeginning);
        std::vector<std::uint8_t> Got(static_cast<std::size_t>(Count), 0xCD);
        // From 299 just one byte is left whatever the count; from 5 a request for 400 gives 295.
        const std::int32_t Expected = std::min(Count, 300 - Start);
        ASSERT_EQ(Stream.Read(Got.data(), Count), Expected) << BufferSize << " " << Start << " " << Count;
        for (std::int32_t I = 0; I < Expected; ++I) {
          ASSERT_EQ(Got[static_cast<std::size_t>(I)], Source.ByteAt(Start + I))
              << BufferSize << " " << Start << " " << I;
        }
        EXPECT_EQ(Stream.Position(), Start + Expected);
      }
    }
  }
}

TEST(BufferedReadStream, ReadNearTheEndDeliversWhatIsLeft) {
  TCountingStream Source(20);
  TIEBufferedReadStream Stream(Source, 8, false);
  Stream.Seek(std::int64_t{16}, soBeginning);
  std::uint8_t Buffer[10] = {};
  // 20 bytes less the 16 skipped leaves 4, fewer than both the request and the buffer size.
  EXPECT_EQ(Stream.Read(Buffer, 10), 4);
  EXPECT_EQ(Buffer[3], Source.ByteAt(19));
  EXPECT_EQ(Stream.Read(Buffer, 10), 0);
  EXPECT_EQ(Stream.Read(Buffer, 1), 0);
  // A negative count reads nothing and leaves the position at 20.
  EXPECT_EQ(Stream.Read(Buffer, -5), 0);
  EXPECT_EQ(Stream.Position(), 20);
}

TEST(BufferedReadStream, SingleByteReadsCallTheSourceOncePerBuffer) {
  TCountingStream Source(100);
  TIEBufferedReadStream Stream(Source, 32, false);
  const int AfterFill = Source.Reads;
  for (int I = 0; I < 32; ++I) EXPECT_EQ(ReadByte(Stream), Source.ByteAt(I));
  // The 32 bytes came from the fill made at construction; the 33rd byte is the first to need the
  // source again.
  EXPECT_EQ(Source.Reads, AfterFill);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(32));
  EXPECT_EQ(Source.Reads, AfterFill + 1);
}

// Skipping marker after marker inside one buffer must not read the source
// again each time (a file of many tiny markers would cost a read each).
TEST(BufferedReadStream, SeeksInsideTheBufferReadNothingNew) {
  TCountingStream Source(100);
  TIEBufferedReadStream Stream(Source, 32, false);
  const int AfterFill = Source.Reads;
  for (std::int64_t Position : {5, 2, 31, 32, 0}) {
    EXPECT_EQ(Stream.Seek(Position, soBeginning), Position);
    EXPECT_EQ(ReadByte(Stream), Source.ByteAt(Position));
  }
  EXPECT_EQ(Source.Reads, AfterFill + 2);  // 32 lies past the buffer, and back to 0
  // The last byte read was at 0, so the position is 1, and 1 + 3 is 4.
  EXPECT_EQ(Stream.Seek(3, soCurrent), 4);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(4));
}

TEST(BufferedReadStream, SeeksFromEachOrigin) {
  TCountingStream Source(1000);
  Source.SetPosition(200);
  TIEBufferedReadStream Stream(Source, 16, true);
  EXPECT_EQ(Stream.Seek(std::int64_t{10}, soCurrent), 10);
  // Nothing was read after the seek to 10, so this gives 6, which is byte 206 of the source.
  EXPECT_EQ(Stream.Seek(std::int64_t{-4}, soCurrent), 6);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(206));
  // From the end the offset counts back.
  EXPECT_EQ(Stream.Seek(std::int64_t{10}, soEnd), 790);
  // The size is 1000 - 200 = 800, so 10 from the end is 790, byte 990 of the source.
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(990));
  EXPECT_EQ(Stream.Seek(std::int64_t{0}, soEnd), 800);
  EXPECT_EQ(Stream.Read(nullptr, 0), 0);
  // The 32-bit form goes the same way.
  EXPECT_EQ(Stream.Seek(std::int32_t{5}, soFromBeginning), 5);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(205));
  // Positions before the source's start or beyond 64 bits are not taken.
  EXPECT_EQ(Stream.Seek(std::int64_t{-201}, soBeginning), 6);
  // 6 plus the largest value overflows, and so does 800 minus the smallest. A refused seek returns
  // the position it kept: 6, after the byte read at 5.
  EXPECT_EQ(Stream.Seek(std::numeric_limits<std::int64_t>::max(), soCurrent), 6);
  EXPECT_EQ(Stream.Seek(std::numeric_limits<std::int64_t>::min(), soEnd), 6);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(206));
  // Beyond the end: nothing to read.
  EXPECT_EQ(Stream.Seek(std::int64_t{5000}, soBeginning), 5000);
  std::uint8_t Byte = 0;
  EXPECT_EQ(Stream.Read(&Byte, 1), 0);
}

// A decoder's large blocks cost one source read each, not a read per buffer
// and a copy through it; the reads after one go on where it ended.
TEST(BufferedReadStream, LargeReadsGoStraightToTheSource) {
  TCountingStream Source(1000);
  TIEBufferedReadStream Stream(Source, 64, false);
  std::vector<std::uint8_t> Got(300);
  EXPECT_EQ(Stream.Read(Got.data(), 10), 10);
  const int AfterFill = Source.Reads;
  // 54 bytes from the buffer, the other 246 in one read.
  EXPECT_EQ(Stream.Read(Got.data(), 300), 300);
  EXPECT_EQ(Source.Reads, AfterFill + 1);
  for (std::int32_t I = 0; I < 300; ++I) ASSERT_EQ(Got[static_cast<std::size_t>(I)], Source.ByteAt(10 + I)) << I;
  EXPECT_EQ(Stream.Position(), 310);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(310));
  EXPECT_EQ(Stream.Seek(std::int64_t{305}, soBeginning), 305);
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(305));
  std::vector<std::uint8_t> Rest(700);
  // The byte at 305 has been read, so the position is 306 and 694 bytes remain of the 700 asked
  // for.
  EXPECT_EQ(Stream.Read(Rest.data(), 700), 694);
  EXPECT_EQ(Rest[693], Source.ByteAt(999));
}

// A source may deliver less than asked, a file stream a piece at a time.
TEST(BufferedReadStream, LargeReadsGatherTheSourcesPieces) {
  class TPieceStream : public TCountingStream {
   public:
    using TCountingStream::TCountingStream;
    std::int32_t Read(void* Buffer, std::int32_t Count) override {
      // With at most 50 bytes a call, a request for 400 needs the reader to go on after a short
      // count instead of taking it for the end.
      return TCountingStream::Read(Buffer, std::min(Count, std::int32_t{50}));
    }
  } Source(1000);
  TIEBufferedReadStream Stream(Source, 64, false);
  std::vector<std::uint8_t> Got(400);
  EXPECT_EQ(Stream.Read(Got.data(), 400), 400);
  for (std::int32_t I = 0; I < 400; ++I) ASSERT_EQ(Got[static_cast<std::size_t>(I)], Source.ByteAt(I)) << I;
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(400));
}

TEST(BufferedReadStream, WritingRaises) {
  TCountingStream Source(10);
  TIEBufferedReadStream Stream(Source, 4, false);
  try {
    Stream.Write("x", 1);
    FAIL() << "no exception";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "TIEBufferedReadStream cannot write!");
  }
}

TEST(BufferedReadStream, ASourceThatShrinksEndsTheReadInsteadOfDeliveringStaleBytes) {
  TCountingStream Source(100);
  TIEBufferedReadStream Stream(Source, 16, false);
  // The buffer was filled before the cut, so 16 bytes come from it and the remaining 24 from the
  // source: 40 in all.
  Source.SetSize(40);
  std::vector<std::uint8_t> Got(100);
  EXPECT_EQ(Stream.Read(Got.data(), 100), 40);
  EXPECT_EQ(Got[39], Source.ByteAt(39));
  std::uint8_t Byte = 0;
  EXPECT_EQ(Stream.Read(&Byte, 1), 0);
}

TEST(BufferedReadStream, SetBufferSizeRefillsAtThePosition) {
  TCountingStream Source(100);
  TIEBufferedReadStream Stream(Source, 0, false);  // counts as 1
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(0));
  EXPECT_EQ(ReadByte(Stream), Source.ByteAt(1));
  Stream.SetBufferSize(50);
  // Two bytes have been read, so the refilled buffer holds 2 to 51. The counter is taken after the
  // resize, which has already paid for that fill.
  const int AfterFill = Source.Reads;
  std::uint8_t Bytes[50];
  EXPECT_EQ(Stream.Read(Bytes, 50), 50);
  EXPECT_EQ(Bytes[49], Source.ByteAt(51));
  EXPECT_EQ(Source.Reads, AfterFill);  // all from the new buffer
}

}  // namespace

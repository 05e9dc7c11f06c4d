/*
 * Tests the zlib compression and decompression streams and the one-call buffer decompressor.
 * Sample bytes with fixed seeds go through the classes in pieces of chosen sizes, and the results
 * are compared with the input and with zlib's own compress2 and uncompress, so that an error made
 * alike in both directions cannot cancel out. A compressor has to be finished, by Finish or by its
 * destructor, before its destination holds a complete stream. Both streams remember their own
 * place in the stream below them. The remaining tests cover misuse, damaged and truncated data,
 * size limits and failing destinations.
 */
#include "iezlib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "exceptions.h"
#include "imaging/testbytes.h"
#include "memorystream.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Stretches of text between stretches of noise: compresses, yet its deflated
// form still spans several 64 KiB buffers.
TBytes SampleData(std::size_t Size) {
  static const char Text[] = "The quick brown fox jumps over the lazy dog. ";
  std::mt19937 Random(12345);
  TBytes Data(Size);
  // Runs of 4096 bytes alternate: bytes 0 to 4095 are text, 4096 to 8191 noise, and so on. The "-
  // 1" keeps the terminating zero of the literal out of the text.
  for (std::size_t I = 0; I < Size; ++I) {
    Data[I] = (I / 4096) % 2 == 0 ? static_cast<std::uint8_t>(Text[I % (sizeof Text - 1)])
                                  : static_cast<std::uint8_t>(Random());
  }
  return Data;
}

TBytes NoiseData(std::size_t Size) {
  std::mt19937 Random(54321);
  TBytes Data(Size);
  for (auto& B : Data) B = static_cast<std::uint8_t>(Random());
  return Data;
}

// A short cycle: a few thousand bytes of it deflate into well under 300.
TBytes CyclicData(std::size_t Size) {
  TBytes Data(Size);
  // The largest value is 36 * 7 = 252, so the cast to a byte loses nothing.
  for (std::size_t I = 0; I < Size; ++I) Data[I] = static_cast<std::uint8_t>(I % 37 * 7);
  return Data;
}

TBytes ConcatBytes(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

void WriteAll(TStream& Stream, const TBytes& Data) {
  Stream.WriteBuffer(Data.data(), static_cast<std::int32_t>(Data.size()));
}

TBytes ZlibCompress(const TBytes& Data, int ZLevel = Z_DEFAULT_COMPRESSION) {
  // compressBound gives the worst case, so the output always fits. Length goes in as the capacity
  // and comes back as the size used, to which Out is then cut.
  uLongf Length = compressBound(static_cast<uLong>(Data.size()));
  TBytes Out(Length);
  EXPECT_EQ(compress2(Out.data(), &Length, Data.data(), static_cast<uLong>(Data.size()), ZLevel), Z_OK);
  Out.resize(Length);
  return Out;
}

TBytes ZlibUncompress(const TBytes& Compressed, std::size_t ExpectedSize) {
  uLongf Length = static_cast<uLongf>(ExpectedSize);
  // data() of an empty vector may be null, so one byte is allocated even when nothing is expected;
  // the resize to Length removes it again.
  TBytes Out(std::max<std::size_t>(ExpectedSize, 1));
  EXPECT_EQ(uncompress(Out.data(), &Length, Compressed.data(), static_cast<uLong>(Compressed.size())), Z_OK);
  Out.resize(Length);
  return Out;
}

TBytes CompressInPieces(const TBytes& Data, int Level, std::size_t PieceSize) {
  TMemoryStream Dest;
  TZCompressionStream Compressor(Dest, Level);
  for (std::size_t At = 0; At < Data.size(); At += PieceSize) {
    // The last piece is whatever remains: 250000 bytes in pieces of 65535 make three full ones and
    // one of 53395.
    Compressor.WriteBuffer(Data.data() + At, static_cast<std::int32_t>(std::min(PieceSize, Data.size() - At)));
  }
  // Must come before Dest is read. The destructor would finish the stream too, but only after the
  // return value has been built.
  Compressor.Finish();
  return StreamBytes(Dest);
}

TBytes ReadToEnd(TZDecompressionStream& Decompressor, std::size_t PieceSize) {
  TBytes Out;
  TBytes Piece(PieceSize);
  for (;;) {
    const std::int32_t Got = Decompressor.Read(Piece.data(), static_cast<std::int32_t>(PieceSize));
    // A truncated source ends the loop in the same way as a complete one, so callers have to
    // compare the size or the content themselves.
    if (Got <= 0) return Out;
    Out.insert(Out.end(), Piece.begin(), Piece.begin() + Got);
  }
}

TBytes DecompressInPieces(const TBytes& Compressed, std::size_t PieceSize) {
  TMemoryStream Source;
  WriteAll(Source, Compressed);
  // The decompressor starts at the current position of its source, which is at the end after
  // writing.
  Source.SetPosition(0);
  TZDecompressionStream Decompressor(Source);
  return ReadToEnd(Decompressor, PieceSize);
}

TBytes DecompressBuffer(const TBytes& Compressed, std::int32_t OutEstimate = 0,
                        std::int32_t MaxOutSize = ZDecompressDefaultMaxOutSize) {
  return ZDecompressBuffer(Compressed.data(), static_cast<std::int32_t>(Compressed.size()), OutEstimate, MaxOutSize);
}

template <class E, class F>
void ExpectRaises(F&& Action, const std::string& Message) {
  try {
    Action();
    // Records a failure without throwing, so the handler below does not see it. An exception of a
    // type unrelated to E leaves this helper and fails the test in GoogleTest.
    ADD_FAILURE() << "nothing raised, expected \"" << Message << "\"";
  } catch (const E& Error) {
    EXPECT_EQ(Error.Message(), Message);
  }
}

const std::string InvalidOperation = "Invalid ZStream operation!";

// Accepts the first Room bytes written to it, then nothing.
class TFullStream : public TMemoryStream {
 public:
  explicit TFullStream(std::int64_t Room) : FRoom(Room) {}
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    // A write is taken whole or refused whole. With 65536 of room, a first block of 65536 bytes
    // goes through and the next one gets 0, which the caller sees as a failed write.
    if (Count > FRoom) return 0;
    FRoom -= Count;
    return TMemoryStream::Write(Buffer, Count);
  }

 private:
  std::int64_t FRoom;
};

TEST(ZStreamChecks, NegativeResultsRaiseWithZlibsTexts) {
  const struct {
    int Code;
    const char* Text;
  } Cases[] = {{Z_ERRNO, "file error"},       {Z_STREAM_ERROR, "stream error"},
               {Z_DATA_ERROR, "data error"},  {Z_MEM_ERROR, "insufficient memory"},
               {Z_BUF_ERROR, "buffer error"}, {Z_VERSION_ERROR, "incompatible version"}};
  for (const auto& Case : Cases) {
    ExpectRaises<EZCompressionError>([&] { ZCompressCheck(Case.Code); }, Case.Text);
    ExpectRaises<EZDecompressionError>([&] { ZDecompressCheck(Case.Code); }, Case.Text);
  }
  // Z_NEED_DICT is positive in zlib, so the checks hand it back like a success, although a stream
  // that asks for a dictionary must still fail, as the damaged data test expects.
  for (const int Code : {Z_OK, Z_STREAM_END, Z_NEED_DICT}) {
    EXPECT_EQ(ZCompressCheck(Code), Code);
    EXPECT_EQ(ZDecompressCheck(Code), Code);
  }
  // Both error classes can also be caught through their bases.
  EXPECT_THROW(ZDecompressCheck(Z_DATA_ERROR), EZLibError);
  EXPECT_THROW(ZCompressCheck(Z_DATA_ERROR), Exception);
}

TEST(ZStreamCompression, EmptyStreamAtDefaultLevelIsTheEightByteZlibStream) {
  TMemoryStream Dest;
  { TZCompressionStream Compressor(Dest, 2); }
  // The block above ends without a call of Finish, so these bytes come from the destructor.
  EXPECT_EQ(StreamBytes(Dest), (TBytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

TEST(ZStreamCompression, LevelIndexesChooseZlibLevels) {
  const TBytes Data = SampleData(150000);
  const struct {
    int Level;
    int ZLevel;
    // The second byte of the zlib header. Indexes 0 and 1 share the value 0x01, so the size and
    // content checks below are what tells them apart.
    std::uint8_t HeaderFlags;
  } Cases[] = {{0, Z_NO_COMPRESSION, 0x01},
               {1, Z_BEST_SPEED, 0x01},
               {2, Z_DEFAULT_COMPRESSION, 0x9C},
               {3, Z_BEST_COMPRESSION, 0xDA}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Level);
    const TBytes Compressed = CompressInPieces(Data, Case.Level, 1000);
    ASSERT_GT(Compressed.size(), 2U);
    EXPECT_EQ(Compressed[1], Case.HeaderFlags);
    EXPECT_EQ(ZlibUncompress(Compressed, Data.size()), Data);
    // Stored blocks depend on how the output is buffered; the coded levels do not.
    if (Case.ZLevel == Z_NO_COMPRESSION) {
      EXPECT_GT(Compressed.size(), Data.size());
    } else {
      EXPECT_EQ(Compressed, ZlibCompress(Data, Case.ZLevel));
    }
  }
  TMemoryStream Dest;
  // The nearest values outside the valid indexes 0 to 3. The constructor itself raises, which is
  // why the object is created inside the action.
  for (const int Level : {-1, 4}) {
    ExpectRaises<EZCompressionError>([&] { TZCompressionStream Compressor(Dest, Level); }, "stream error");
  }
}

TEST(ZStreamRoundTrip, PiecesOfAnySizeGiveTheSameBytes) {
  const TBytes Data = SampleData(250000);
  // One byte at a time, one byte less than a 64 KiB buffer, and more than a whole buffer in a
  // single call.
  for (const std::size_t WritePiece : {1U, 65535U, 100000U}) {
    SCOPED_TRACE(WritePiece);
    const TBytes Compressed = CompressInPieces(Data, 2, WritePiece);
    EXPECT_EQ(ZlibUncompress(Compressed, Data.size()), Data);
    // The last size asks for one byte more than there is, so a single call has to deliver
    // everything it can and report the smaller count.
    for (const std::size_t ReadPiece : {1U, 4097U, 65536U, 100000U, 250001U}) {
      SCOPED_TRACE(ReadPiece);
      EXPECT_EQ(DecompressInPieces(Compressed, ReadPiece), Data);
    }
  }
}

TEST(ZStreamRoundTrip, ZlibsOwnCompressedDataReadsBack) {
  for (const std::size_t Size : {0U, 1U, 65536U, 300000U}) {
    SCOPED_TRACE(Size);
    const TBytes Data = SampleData(Size);
    const TBytes Compressed = ZlibCompress(Data);
    EXPECT_EQ(DecompressInPieces(Compressed, 3000), Data);
    EXPECT_EQ(DecompressBuffer(Compressed), Data);
  }
}

TEST(ZStreamRoundTrip, CompressedDataInsideALargerStream) {
  const TBytes Data = SampleData(200000);
  const TBytes Head = TextBytes("HEAD");
  // Longer than a buffer, so that the reader takes some of it in.
  const TBytes Tail = ConcatBytes(TextBytes("TAIL"), NoiseData(70000));

  TMemoryStream Stream;
  WriteAll(Stream, Head);
  {
    TZCompressionStream Compressor(Stream, 2);
    WriteAll(Compressor, TBytes(Data.begin(), Data.begin() + 120000));
    // Someone else moves the stream between our writes.
    Stream.SetPosition(0);
    WriteAll(Compressor, TBytes(Data.begin() + 120000, Data.end()));
    Stream.SetPosition(1);
    // The compressor has to return to its own write position here; continuing at 1 would overwrite
    // the head.
    Compressor.Finish();
  }
  // After Finish the stream stands right behind the compressed data, so the tail can follow
  // without a seek.
  const std::int64_t CompressedEnd = Stream.Position();
  WriteAll(Stream, Tail);
  const TBytes All = StreamBytes(Stream);
  ASSERT_EQ(TBytes(All.begin(), All.begin() + 4), Head);
  EXPECT_EQ(ZlibUncompress(TBytes(All.begin() + 4, All.begin() + CompressedEnd), Data.size()), Data);

  // Skips the four bytes of "HEAD". The reader takes this place as the start of its data and comes
  // back to it on a restart.
  Stream.SetPosition(4);
  TZDecompressionStream Decompressor(Stream);
  TBytes Got(150000);
  Decompressor.ReadBuffer(Got.data(), 100000);
  Stream.SetPosition(0);
  // The source was moved to 0 in between, so this read gives the right bytes only if the reader
  // goes back to its own place first.
  Decompressor.ReadBuffer(Got.data() + 100000, 50000);
  Got = ConcatBytes(Got, ReadToEnd(Decompressor, 10000));
  EXPECT_EQ(Got, Data);
  // The reader has already taken part of the tail into its buffer, yet at the end of the zlib data
  // it sets the source back to the first byte behind it. Whoever reads the source next depends on
  // that.
  EXPECT_EQ(Stream.Position(), CompressedEnd);
  EXPECT_EQ(Decompressor.Read(Got.data(), 1), 0);
  EXPECT_EQ(Stream.Position(), CompressedEnd);

  // A restart begins again where the compressed data begins, not at the start of the stream.
  EXPECT_EQ(Decompressor.Seek(std::int64_t{0}, soBeginning), 0);
  EXPECT_EQ(ReadToEnd(Decompressor, 70000), Data);
  TBytes TailStart(4);
  // Reads on without a seek, which works because the second pass also left the source at the start
  // of the tail.
  Stream.ReadBuffer(TailStart.data(), 4);
  EXPECT_EQ(TailStart, TextBytes("TAIL"));
}

TEST(ZStreamCompression, PositionIsTheUncompressedSizeWritten) {
  TMemoryStream Dest;
  TZCompressionStream Compressor(Dest, 2);
  WriteAll(Compressor, SampleData(1000));
  EXPECT_EQ(Compressor.Position(), 1000);
  // Seeking does not move a compressor: whatever the offset and origin, the answer is the number
  // of bytes written so far.
  EXPECT_EQ(Compressor.Seek(std::int64_t{0}, soBeginning), 1000);
  EXPECT_EQ(Compressor.Seek(std::int32_t{5}, soFromEnd), 1000);
  // The compressed form of 1000 bytes does not fill the 64 KiB buffer, so nothing has reached the
  // destination yet.
  EXPECT_EQ(Dest.Position(), 0);
}

TEST(ZStreamCompression, ProgressFiresAfterEveryFullBuffer) {
  TMemoryStream Dest;
  TZCompressionStream Compressor(Dest, 0);
  int Calls = 0;
  Compressor.OnProgress = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Compressor);
    ++Calls;
  };
  WriteAll(Compressor, NoiseData(200000));
  // At level 0 the output is slightly longer than the 200000 bytes of input. That fills three
  // buffers of 65536, together 196608 bytes, and the rest waits for Finish, which writes it
  // without another progress call.
  EXPECT_EQ(Calls, 3);
  EXPECT_EQ(Dest.Size(), 3 * 65536);
  Compressor.Finish();
  EXPECT_EQ(Calls, 3);
}

TEST(ZStreamDecompression, ProgressFiresAfterEverySourceRead) {
  const TBytes Compressed = ZlibCompress(NoiseData(200000), Z_NO_COMPRESSION);
  TMemoryStream Source;
  WriteAll(Source, Compressed);
  Source.SetPosition(0);
  TZDecompressionStream Decompressor(Source);
  int Calls = 0;
  Decompressor.OnProgress = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Decompressor);
    ++Calls;
  };
  EXPECT_EQ(ReadToEnd(Decompressor, 50000).size(), 200000U);
  // Division rounded up: a little over 200000 bytes take three full reads of 65536 and one shorter
  // read, so 4 calls. Finding the end of the data must not cost a further call.
  EXPECT_EQ(Calls, static_cast<int>((Compressed.size() + 65535) / 65536));
}

TEST(ZStreamMisuse, WrongDirectionAndWritingAfterFinishRaise) {
  TMemoryStream Dest;
  TZCompressionStream Compressor(Dest, 2);
  std::uint8_t Byte = 1;
  ExpectRaises<EZCompressionError>([&] { Compressor.Read(&Byte, 1); }, InvalidOperation);
  Compressor.Finish();
  // Finishing again after a success does nothing; only a later write raises.
  Compressor.Finish();
  ExpectRaises<EZCompressionError>([&] { Compressor.Write(&Byte, 1); }, InvalidOperation);

  // Dest now holds a complete, empty zlib stream, so the reader has valid data to start from.
  Dest.SetPosition(0);
  TZDecompressionStream Decompressor(Dest);
  ExpectRaises<EZDecompressionError>([&] { Decompressor.Write(&Byte, 1); }, InvalidOperation);
}

TEST(ZStreamDecompression, SeeksOnlyForward) {
  const TBytes Data = SampleData(100000);
  TMemoryStream Source;
  WriteAll(Source, ZlibCompress(Data));
  Source.SetPosition(0);
  TZDecompressionStream Decompressor(Source);
  auto NextByte = [&] {
    std::uint8_t Byte = 0;
    Decompressor.ReadBuffer(&Byte, 1);
    return Byte;
  };
  TBytes First(20);
  Decompressor.ReadBuffer(First.data(), 20);

  // All refused from position 20: byte 10 and one step back lie behind the reader, and from the
  // end only the offset 0 is accepted.
  const struct {
    std::int64_t Offset;
    TSeekOrigin Origin;
  } Refused[] = {{10, soBeginning}, {-1, soCurrent}, {1, soEnd}, {-1, soEnd}};
  for (const auto& Seek : Refused) {
    ExpectRaises<EZDecompressionError>([&] { Decompressor.Seek(Seek.Offset, Seek.Origin); }, InvalidOperation);
  }
  // Position 20 is where the reader already stands, so this also shows that the refused seeks
  // moved nothing.
  EXPECT_EQ(Decompressor.Seek(std::int64_t{20}, soBeginning), 20);
  EXPECT_EQ(Decompressor.Seek(std::int64_t{30}, soBeginning), 30);
  EXPECT_EQ(NextByte(), Data[30]);
  // Reading byte 30 left the position at 31, and 31 + 5 = 36.
  EXPECT_EQ(Decompressor.Seek(std::int64_t{5}, soCurrent), 36);
  EXPECT_EQ(NextByte(), Data[36]);
  // Zlib data does not state its unpacked size, so the end is found by unpacking everything up to
  // it.
  EXPECT_EQ(Decompressor.Seek(std::int64_t{0}, soEnd), 100000);
  EXPECT_EQ(Decompressor.Read(First.data(), 1), 0);
  EXPECT_EQ(Decompressor.Position(), 100000);

  // Offset 0 from the beginning is the one backward move allowed, because it starts the
  // decompression over.
  EXPECT_EQ(Decompressor.Seek(std::int32_t{0}, soFromBeginning), 0);
  EXPECT_EQ(NextByte(), Data[0]);
  // One byte past the end. The direction is allowed, so the error is that of a read that ran out
  // of data and not the one for an invalid operation.
  EXPECT_THROW(Decompressor.Seek(std::int64_t{100001}, soBeginning), EReadError);
}

TEST(ZStreamDamagedData, RaisesDataError) {
  const TBytes Compressed = ZlibCompress(SampleData(100000));
  auto Altered = [&](std::size_t At, std::uint8_t Value) {
    TBytes Data = Compressed;
    Data.at(At) = Value;
    return Data;
  };
  // The cases fail at different moments: a bad header before any output, a bad checksum only once
  // all the data has been unpacked. Stream and buffer must report the same text for each.
  const struct {
    const char* Name;
    TBytes Data;
  } Cases[] = {
      {"bad checksum", Altered(Compressed.size() - 1, static_cast<std::uint8_t>(~Compressed.back()))},
      {"bad header", Altered(1, 0x00)},
      {"bad block type", {0x78, 0x9C, 0x07, 0x00, 0x00, 0x00, 0x00}},
      // A valid header that asks for a preset dictionary.
      {"preset dictionary",
       ConcatBytes({0x78, 0x20, 0x00, 0x00, 0x00, 0x01}, TBytes(Compressed.begin() + 2, Compressed.end()))},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ExpectRaises<EZDecompressionError>([&] { DecompressInPieces(Case.Data, 4096); }, "data error");
    ExpectRaises<EZDecompressionError>([&] { DecompressBuffer(Case.Data); }, "data error");
  }
}

TEST(ZStreamTruncatedData, StreamGivesFewerBytesAndBufferRaises) {
  const TBytes Data = SampleData(200000);
  const TBytes Compressed = ZlibCompress(Data);
  // Nothing at all, the two header bytes alone, half of the data, and everything but the last byte
  // of the checksum.
  for (const std::size_t Kept : {std::size_t{0}, std::size_t{2}, Compressed.size() / 2, Compressed.size() - 1}) {
    SCOPED_TRACE(Kept);
    const TBytes Truncated(Compressed.begin(), Compressed.begin() + static_cast<std::ptrdiff_t>(Kept));
    const TBytes Got = DecompressInPieces(Truncated, 5000);
    ASSERT_LE(Got.size(), Data.size());
    EXPECT_TRUE(std::equal(Got.begin(), Got.end(), Data.begin()));
    // Only this case must lose data. With just the last checksum byte missing, all 200000 bytes
    // can still come out.
    if (Kept == Compressed.size() / 2) {
      EXPECT_LT(Got.size(), Data.size());
    }
    ExpectRaises<EZDecompressionError>([&] { DecompressBuffer(Truncated); }, "buffer error");
  }
}

TEST(ZStreamBuffer, OutputOfAnySizeAroundTheGrowthSteps) {
  // 300 bytes of input make steps of 512: outputs end before, on and after them.
  for (const std::size_t Size : {0U, 1U, 511U, 512U, 513U, 1024U, 1025U, 5000U}) {
    SCOPED_TRACE(Size);
    const TBytes Data = CyclicData(Size);
    TBytes Compressed = ZlibCompress(Data);
    ASSERT_LE(Compressed.size(), 300U);
    // Bytes behind the end of the zlib data are ignored.
    Compressed.resize(300, 0xEE);
    EXPECT_EQ(DecompressBuffer(Compressed), Data);
    // An estimate that is too small for most sizes, one that is exact, and one that is far too
    // large; none of them may change the result.
    for (const std::int32_t OutEstimate : {1, static_cast<std::int32_t>(Size), 1000000}) {
      const TBytes Got = DecompressBuffer(Compressed, OutEstimate);
      EXPECT_EQ(Got, Data);
      // The result keeps no spare memory, even after an estimate of 1000000.
      EXPECT_EQ(Got.capacity(), Size);
    }
  }
}

TEST(ZStreamBuffer, OutputBeyondTheLimitRaises) {
  const TBytes Zeros(10 * 1024 * 1024, 0);
  const TBytes Bomb = ZlibCompress(Zeros, Z_BEST_COMPRESSION);
  ASSERT_LT(Bomb.size(), 20000U);
  const auto Size = static_cast<std::int32_t>(Zeros.size());
  // A limit equal to the output size is still enough; Size - 1 below is the first that fails.
  EXPECT_EQ(DecompressBuffer(Bomb, 0, Size), Zeros);
  for (const std::int32_t Limit : {0, 1024 * 1024, Size - 1}) {
    ExpectRaises<EZDecompressionError>([&] { DecompressBuffer(Bomb, 0, Limit); },
                                       "Decompressed data exceeds the size limit");
    // An estimate above the limit must not raise the limit.
    ExpectRaises<EZDecompressionError>([&] { DecompressBuffer(Bomb, Size, Limit); },
                                       "Decompressed data exceeds the size limit");
  }
  // A limit of 0 is valid as long as there is no output.
  EXPECT_EQ(DecompressBuffer(ZlibCompress({}), 0, 0), TBytes());
}

TEST(ZStreamBuffer, NegativeArgumentsRaise) {
  const TBytes Compressed = ZlibCompress(SampleData(100));
  const auto InSize = static_cast<std::int32_t>(Compressed.size());
  // Each call makes one argument negative, in the order input size, estimate and limit, and keeps
  // those before it valid.
  ExpectRaises<EZDecompressionError>([&] { ZDecompressBuffer(Compressed.data(), -1); }, "stream error");
  ExpectRaises<EZDecompressionError>([&] { ZDecompressBuffer(Compressed.data(), InSize, -1); }, "stream error");
  ExpectRaises<EZDecompressionError>([&] { ZDecompressBuffer(Compressed.data(), InSize, 0, -1); }, "stream error");
}

TEST(ZStreamCompression, FailedDestinationWritesRaiseAndFreeEverything) {
  const TBytes Small = SampleData(1000);
  {
    // Everything goes out at the finish, which the destination refuses.
    TFullStream Dest(0);
    TZCompressionStream Compressor(Dest, 2);
    // Succeeds even with no room in Dest, as 1000 bytes stay in the compressor's buffer.
    WriteAll(Compressor, Small);
    ExpectRaises<EWriteError>([&] { Compressor.Finish(); }, "Stream write error");
    // Unlike a second Finish after a success, one after a failure raises, and so does every
    // further write.
    ExpectRaises<EZCompressionError>([&] { Compressor.Finish(); }, InvalidOperation);
    ExpectRaises<EZCompressionError>([&] { WriteAll(Compressor, Small); }, InvalidOperation);
  }
  // Here the destructor does the finishing. The destination refuses the data, and no exception may
  // leave the destructor.
  EXPECT_NO_THROW({
    TFullStream Dest(0);
    TZCompressionStream Compressor(Dest, 2);
    WriteAll(Compressor, Small);
  });
  // The room is exactly one buffer, so the first block arrives and the second raises. Dest is
  // declared before Compressor in these blocks so that it outlives it, since the destructor may
  // still write to it.
  EXPECT_NO_THROW({
    TFullStream Dest(65536);
    TZCompressionStream Compressor(Dest, 0);
    EXPECT_THROW(WriteAll(Compressor, NoiseData(200000)), EWriteError);
    EXPECT_EQ(Dest.Size(), 65536);
  });
}

}  // namespace

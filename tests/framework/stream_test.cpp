/*
 * Tests the stream classes over memory and over a file. The plain Read and Write may handle fewer
 * bytes than asked and return the count, while ReadBuffer and WriteBuffer raise unless all bytes
 * went through. The tests follow position, size and capacity separately, since each can change
 * without the others.
 */
#include "stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "exceptions.h"
#include "memorystream.h"

namespace {

TEST(MemoryStream, GrowsReadsSeeksAndShrinks) {
  TMemoryStream Stream;
  Stream.WriteBuffer("hello world", 11);
  EXPECT_EQ(Stream.Size(), 11);
  // Eleven bytes already take a whole block of 0x2000, that is 8192.
  EXPECT_EQ(Stream.Capacity(), 0x2000);
  Stream.Seek(-5, soFromEnd);
  char Word[5];
  Stream.ReadBuffer(Word, 5);
  EXPECT_EQ(std::string(Word, 5), "world");
  EXPECT_THROW(Stream.ReadBuffer(Word, 1), EReadError);
  Stream.SetSize(5);
  // The position was 11, after the read; shrinking the stream pulls it back to the new end.
  EXPECT_EQ(Stream.Position(), 5);
  Stream.Seek(std::int64_t{10}, soBeginning);
  Stream.WriteBuffer("!", 1);  // writing past the end fills the gap
  EXPECT_EQ(Stream.Size(), 11);
  Stream.Clear();
  EXPECT_EQ(Stream.Size(), 0);
  EXPECT_EQ(Stream.Memory(), nullptr);
}

TEST(MemoryStream, ManySmallWritesGrowTheCapacityByAFactor) {
  TMemoryStream Stream;
  std::int32_t Growths = 0;
  std::int64_t Capacity = Stream.Capacity();
  for (std::int32_t Written = 0; Written < 4000000; ++Written) {
    // Neighbouring bytes differ, so data lost or shifted while growing would show in the
    // comparison below.
    const auto Byte = static_cast<std::uint8_t>(Written * 7);
    Stream.WriteBuffer(&Byte, 1);
    if (Stream.Capacity() != Capacity) ++Growths;
    Capacity = Stream.Capacity();
  }
  // A step of a fixed size would grow it hundreds of times.
  EXPECT_LT(Growths, 40);
  EXPECT_EQ(Stream.Size(), 4000000);
  EXPECT_EQ(Stream.Position(), 4000000);
  EXPECT_LT(Stream.Capacity(), 2 * Stream.Size());
  const auto* Bytes = static_cast<const std::uint8_t*>(Stream.Memory());
  bool Kept = true;
  for (std::int32_t At = 0; At < 4000000; ++At) Kept = Kept && Bytes[At] == static_cast<std::uint8_t>(At * 7);
  EXPECT_TRUE(Kept);
  // A size set is taken as it is asked.
  Stream.SetSize(100);
  EXPECT_EQ(Stream.Capacity(), 0x2000);
}

TEST(MemoryStream, CopyFromAndLoadFromStream) {
  TMemoryStream Source;
  std::string Data(100000, 'q');
  Data[99999] = 'z';
  Source.WriteBuffer(Data.data(), static_cast<std::int32_t>(Data.size()));
  TMemoryStream Whole;
  // A count of 0 copies the whole source from its start, although its position is at the end after
  // the write.
  EXPECT_EQ(Whole.CopyFrom(Source, 0), 100000);
  TMemoryStream Loaded;
  Loaded.LoadFromStream(Whole);
  ASSERT_EQ(Loaded.Size(), 100000);
  EXPECT_EQ(static_cast<const char*>(Loaded.Memory())[99999], 'z');
  Source.SetPosition(99990);
  TMemoryStream Tail;
  // Only 10 bytes remain after 99990, one too few.
  EXPECT_THROW(Tail.CopyFrom(Source, 11), EReadError);
}

// A stream that refuses to take more than a few bytes.
class TinySink : public TMemoryStream {
 public:
  // A short count is returned without an error, so it is up to WriteBuffer to notice it.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    return TMemoryStream::Write(Buffer, Count > 3 ? 3 : Count);
  }
};

TEST(Stream, WriteBufferRaisesOnAShortWrite) {
  TinySink Sink;
  EXPECT_NO_THROW(Sink.WriteBuffer("abc", 3));
  try {
    Sink.WriteBuffer("abcd", 4);
    FAIL();
  } catch (const EWriteError& E) {
    EXPECT_EQ(E.Message(), "Stream write error");
  }
}

TEST(FileStream, CreateWriteReopenAndResize) {
  const std::wstring Name = L"framework-file-stream.bin";
  {
    TFileStream Out(Name, fmCreate);
    Out.WriteBuffer("0123456789", 10);
    // Moving by 0 from the current place just reports the position.
    EXPECT_EQ(Out.Seek(std::int64_t{0}, soCurrent), 10);
    Out.SetSize(4);
    EXPECT_EQ(Out.Size(), 4);
  }
  {
    TFileStream In(Name, fmOpenRead | fmShareDenyWrite);
    // Zero-filled, so the four bytes read end as a string.
    char Text[8] = {};
    // The truncated file holds 4 bytes, and asking for 8 is no error here.
    EXPECT_EQ(In.Read(Text, 8), 4);
    EXPECT_STREQ(Text, "0123");
    EXPECT_EQ(In.Write("x", 1), 0);  // opened for reading only
  }
  EXPECT_TRUE(platform::RemoveFile(Name));
}

TEST(FileStream, CreatingInAMissingDirectoryNamesTheFile) {
  try {
    TFileStream Out(L"no-such-dir/sub/file.bin", fmCreate);
    FAIL();
  } catch (const EFCreateError& E) {
    // Finding the text at index 0 means that the message starts with it.
    EXPECT_EQ(E.Message().rfind("Cannot create file \"", 0), 0u) << E.Message();
    EXPECT_NE(E.Message().find("file.bin\". "), std::string::npos) << E.Message();
  }
}

}  // namespace

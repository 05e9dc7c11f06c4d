/*
 * Exercises the stream classes and helpers by what a caller can observe: positions, sizes,
 * returned counts, file contents and exceptions. Strings are written with a four-byte length in
 * front and read back from memory and from a file with a non-ASCII name. Failures are covered too:
 * files that cannot be opened, lengths that do not match the data, and writes that come up short.
 */
#include "iestreams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "exceptions.h"
#include "platform.h"

namespace {

TEST(IEStreams, NulStreamCountsTheHighWaterMark) {
  TNulStream Nul;
  char Dummy[20] = {};
  Nul.Write(Dummy, 10);
  Nul.Write(Dummy, 20);
  EXPECT_EQ(Nul.Size(), 30);
  EXPECT_EQ(Nul.Position(), 30);
  // Writing 3 bytes at position 5 ends at 8, inside the 30 already counted, so the size stays.
  Nul.Seek(5, soFromBeginning);
  Nul.Write(Dummy, 3);
  EXPECT_EQ(Nul.Size(), 30);
  EXPECT_EQ(Nul.Position(), 8);
  // An offset from the end counts backwards: 30 - 4 = 26. The read of 10 then moves to 36 and
  // raises the size as a write would.
  EXPECT_EQ(Nul.Seek(4, soFromEnd), 26);
  EXPECT_EQ(Nul.Read(Dummy, 10), 10);
  EXPECT_EQ(Nul.Size(), 36);
}

TEST(IEStreams, MemStreamReadsForeignMemoryAndNeverWritesIt) {
  char Data[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  TIEMemStream Stream(Data, sizeof Data);
  char Out[4] = {};
  EXPECT_EQ(Stream.Read(Out, 4), 4);
  EXPECT_EQ(std::memcmp(Out, "abcd", 4), 0);
  // Two of the six bytes are left, so a read of four returns 2 instead of raising.
  EXPECT_EQ(Stream.Read(Out, 4), 2);
  Stream.SetPosition(0);
  // A write reports 0 bytes taken and a new size is ignored, both without an exception.
  EXPECT_EQ(Stream.Write("zz", 2), 0);
  Stream.SetSize(1);
  EXPECT_EQ(Stream.Size(), 6);
  EXPECT_EQ(Data[0], 'a');
}

TEST(IEStreams, OpeningAMissingFileNamesItsFullPath) {
  const std::wstring Name = L"no-such-file-here.bin";
  try {
    TIEWideFileStream Stream(Name, fmOpenRead | fmShareDenyWrite);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& E) {
    const std::string Full = platform::WideToAnsi(platform::ExpandFileName(Name));
    // Finding the text at position 0 means that the message starts with it. What follows the full
    // stop is left open.
    EXPECT_EQ(E.Message().rfind("Cannot open file \"" + Full + "\". ", 0), 0u) << E.Message();
  }
}

TEST(IEStreams, OpenModesOutsideTheTableAreRefused) {
  // The modes 3 and 0x43 have the same low digit, without and with 0x40 added, and both are
  // refused.
  for (std::uint16_t Mode : {std::uint16_t{0x50}, std::uint16_t{3}, std::uint16_t{0x43}}) {
    EXPECT_EQ(IEOpenFileByMode(L"whatever", Mode), platform::InvalidHandle) << Mode;
    EXPECT_THROW(TIEWideFileStream(L"whatever", Mode), EFOpenError);
  }
}

TEST(IEStreams, FileRoundTripThroughWideNames) {
  const std::wstring Name = L"ie-stream-\x00e9t\x00e9-test.bin";
  {
    TIEWideFileStream Out(Name, fmCreate);
    WriteStringToStream(Out, "hello");
    WriteLineCRLF(Out, "line");
  }
  {
    TIEWideFileStream In(Name, fmOpenRead | fmShareDenyNone);
    // Four bytes of length, five of "hello" and six of "line" with its CR and LF.
    EXPECT_EQ(In.Size(), 4 + 5 + 6);
    std::string S;
    ReadStringFromStream(In, S);
    EXPECT_EQ(S, "hello");
    char Line[6];
    In.ReadBuffer(Line, 6);
    EXPECT_EQ(std::string(Line, 6), "line\r\n");
  }
  EXPECT_TRUE(platform::RemoveFile(Name));
}

TEST(IEStreams, LengthPrefixedStrings) {
  TMemoryStream Stream;
  WriteStringToStream(Stream, "");
  ASSERT_EQ(Stream.Size(), 4);
  EXPECT_EQ(std::memcmp(Stream.Memory(), "\0\0\0\0", 4), 0);
  Stream.SetPosition(0);
  // The old content shows that reading an empty string replaces the target rather than leaving it
  // alone.
  std::string S = "old";
  ReadStringFromStream(Stream, S);
  EXPECT_EQ(S, "");
}

TEST(IEStreams, HostileStringLengthsFailCleanly) {
  // The lengths are little-endian: -1, 2147483647, and 3 with two bytes left. Size is what the
  // stream gets of the eight bytes, so the zeros behind it are filler, and the last case ends
  // inside the length itself.
  const struct {
    const char* Name;
    std::uint8_t Bytes[8];
    int Size;
  } Cases[] = {
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 0, 0}, 6},
      {"huge", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 0, 0}, 6},
      {"one past the end", {3, 0, 0, 0, 'a', 'b', 0, 0}, 6},
      {"truncated prefix", {3, 0, 0, 0, 0, 0, 0, 0}, 2},
  };
  for (const auto& C : Cases) {
    TIEMemStream Stream(C.Bytes, C.Size);
    std::string S;
    EXPECT_THROW(ReadStringFromStream(Stream, S), EReadError) << C.Name;
  }
}

// A stream that accepts at most Limit bytes per write.
class ShortWriteStream : public TNulStream {
 public:
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    // The lower count returned is what tells the caller that the write was short.
    return TNulStream::Write(Buffer, Count < Limit ? Count : Limit);
  }
  std::int32_t Limit = 4;
};

TEST(IEStreams, StreamWriteCheckedOnlyEverSetsAborting) {
  ShortWriteStream Stream;
  TIEAbortFlag Aborting = false;
  StreamWriteChecked(Stream, Aborting, "abc", 3);
  EXPECT_FALSE(Aborting);
  // Eight bytes against a limit of four come up short and set the flag. The complete write after
  // it must not clear it again.
  StreamWriteChecked(Stream, Aborting, "abcdefgh", 8);
  EXPECT_TRUE(Aborting);
  StreamWriteChecked(Stream, Aborting, "ab", 2);
  EXPECT_TRUE(Aborting);
}

}  // namespace

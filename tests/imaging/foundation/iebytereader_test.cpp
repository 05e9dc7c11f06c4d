#include "iebytereader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "exceptions.h"
#include "memorystream.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// A memory stream that remembers the lowest and highest byte it served, and
// that can be told to end early (a file cut while it is read).
class TWatchedStream : public TMemoryStream {
 public:
  explicit TWatchedStream(const TBytes& Bytes) {
    Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
    SetPosition(0);
  }
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    const std::int64_t From = Position();
    const std::int32_t Allowed = static_cast<std::int32_t>(std::clamp<std::int64_t>(DeliverUpTo - From, 0, Count));
    const std::int32_t Got = TMemoryStream::Read(Buffer, Allowed);
    if (Got > 0) {
      Lowest = std::min(Lowest, From);
      Highest = std::max(Highest, From + Got - 1);
    }
    return Got;
  }

  std::int64_t Lowest = std::numeric_limits<std::int64_t>::max();
  std::int64_t Highest = -1;
  std::int64_t DeliverUpTo = std::numeric_limits<std::int64_t>::max();
};

// 0x01 0x02 ... 0x10 0xFE 0xFF 0xFF 0xFF
TBytes Counting() {
  TBytes Bytes;
  for (std::uint8_t I = 1; I <= 16; ++I) Bytes.push_back(I);
  Bytes.insert(Bytes.end(), {0xFE, 0xFF, 0xFF, 0xFF});
  return Bytes;
}

struct TGetterCase {
  const char* Name;
  std::function<std::uint64_t(TIEByteReader&)> Read;
  std::uint64_t Expected;
  std::int64_t Size;
};

// Each getter read from the start of Counting() (a skip of 16 for the signed ones).
const std::vector<TGetterCase>& GetterCases() {
  static const std::vector<TGetterCase> Cases = {
      {"UInt8", [](TIEByteReader& R) { return R.ReadUInt8(); }, 0x01, 1},
      {"UInt16LE", [](TIEByteReader& R) { return R.ReadUInt16LE(); }, 0x0201, 2},
      {"UInt16BE", [](TIEByteReader& R) { return R.ReadUInt16BE(); }, 0x0102, 2},
      {"UInt32LE", [](TIEByteReader& R) { return R.ReadUInt32LE(); }, 0x04030201, 4},
      {"UInt32BE", [](TIEByteReader& R) { return R.ReadUInt32BE(); }, 0x01020304, 4},
      {"UInt64LE", [](TIEByteReader& R) { return R.ReadUInt64LE(); }, 0x0807060504030201, 8},
      {"UInt64BE", [](TIEByteReader& R) { return R.ReadUInt64BE(); }, 0x0102030405060708, 8},
      {"UInt16 in II order",
       [](TIEByteReader& R) {
         R.SetLittleEndian(true);
         return R.ReadUInt16();
       },
       0x0201, 2},
      {"UInt16 in MM order",
       [](TIEByteReader& R) {
         R.SetLittleEndian(false);
         return R.ReadUInt16();
       },
       0x0102, 2},
      {"UInt32 in II order",
       [](TIEByteReader& R) {
         R.SetLittleEndian(true);
         return R.ReadUInt32();
       },
       0x04030201, 4},
      {"UInt32 in MM order",
       [](TIEByteReader& R) {
         R.SetLittleEndian(false);
         return R.ReadUInt32();
       },
       0x01020304, 4},
      {"UInt64 in II order",
       [](TIEByteReader& R) {
         R.SetLittleEndian(true);
         return R.ReadUInt64();
       },
       0x0807060504030201, 8},
      {"UInt64 in MM order",
       [](TIEByteReader& R) {
         R.SetLittleEndian(false);
         return R.ReadUInt64();
       },
       0x0102030405060708, 8},
      {"Int32LE",
       [](TIEByteReader& R) {
         R.Skip(16);
         return static_cast<std::uint64_t>(std::int64_t{R.ReadInt32LE()});
       },
       static_cast<std::uint64_t>(std::int64_t{-2}), 20},
      {"Int32BE",
       [](TIEByteReader& R) {
         R.Skip(16);
         return static_cast<std::uint64_t>(std::int64_t{R.ReadInt32BE()});
       },
       static_cast<std::uint64_t>(std::int64_t{-16777217}), 20},
      {"Int32 in MM order",
       [](TIEByteReader& R) {
         R.SetLittleEndian(false);
         R.Skip(16);
         return static_cast<std::uint64_t>(std::int64_t{R.ReadInt32()});
       },
       static_cast<std::uint64_t>(std::int64_t{-16777217}), 20},
  };
  return Cases;
}

TEST(ByteReader, EveryGetterInBothOrdersFromMemoryAndFromAStreamWindow) {
  const TBytes Bytes = Counting();
  // The same bytes behind a prefix, so that the stream window starts at 7.
  TBytes Prefixed(7 + Bytes.size(), 0xAA);
  std::copy(Bytes.begin(), Bytes.end(), Prefixed.begin() + 7);
  for (const TGetterCase& Case : GetterCases()) {
    TIEByteReader Memory(Bytes.data(), Bytes.size());
    EXPECT_EQ(Case.Read(Memory), Case.Expected) << Case.Name;
    EXPECT_EQ(Memory.Position(), Case.Size) << Case.Name;
    EXPECT_FALSE(Memory.Failed()) << Case.Name;

    TWatchedStream Stream(Prefixed);
    TIEByteReader Window(Stream, 7, static_cast<std::int64_t>(Bytes.size()));
    EXPECT_EQ(Case.Read(Window), Case.Expected) << Case.Name;
    EXPECT_EQ(Window.Position(), Case.Size) << Case.Name;
    EXPECT_GE(Stream.Lowest, 7) << Case.Name;
  }
}

TEST(ByteReader, AReadPastTheEndFailsAndTheFailureLatches) {
  const TBytes Bytes = Counting();
  for (const TGetterCase& Case : GetterCases()) {
    // One byte short of what the getter needs.
    TIEByteReader Short(Bytes.data(), static_cast<std::size_t>(Case.Size - 1));
    EXPECT_EQ(Case.Read(Short), 0u) << Case.Name;
    EXPECT_TRUE(Short.Failed()) << Case.Name;
  }
  TIEByteReader Reader(Bytes.data(), 6);
  EXPECT_EQ(Reader.ReadUInt32BE(), 0x01020304u);
  EXPECT_EQ(Reader.ReadUInt32BE(), 0u);
  EXPECT_TRUE(Reader.Failed());
  // The failed read did not move the position; nothing can be read after it.
  EXPECT_EQ(Reader.Position(), 4);
  EXPECT_EQ(Reader.Remaining(), 0);
  EXPECT_EQ(Reader.ReadUInt8(), 0);
  EXPECT_FALSE(Reader.Seek(0));
  EXPECT_EQ(Reader.ReadUInt8(), 0);
  std::uint8_t Out[3] = {9, 9, 9};
  EXPECT_FALSE(Reader.ReadBytes(Out, 1));
  EXPECT_EQ(Out[0], 0);
  EXPECT_TRUE(Reader.ReadBytes(0).empty());
  EXPECT_EQ(Reader.ReadAvailable(Out, 3), 0u);
  EXPECT_EQ(Out[2], 0);
  EXPECT_TRUE(Reader.Failed());

  // Seeking or skipping out of the window fails too; Size() is a valid place.
  TIEByteReader Seeker(Bytes.data(), Bytes.size());
  EXPECT_TRUE(Seeker.Seek(static_cast<std::int64_t>(Bytes.size())));
  EXPECT_EQ(Seeker.Remaining(), 0);
  EXPECT_TRUE(Seeker.Seek(3));
  EXPECT_FALSE(Seeker.Skip(Bytes.size()));
  EXPECT_TRUE(Seeker.Failed());
  TIEByteReader Negative(Bytes.data(), Bytes.size());
  EXPECT_FALSE(Negative.Seek(-1));
  EXPECT_TRUE(Negative.Failed());
  // An empty window and one over nil data hold nothing.
  TIEByteReader Empty;
  EXPECT_EQ(Empty.ReadUInt8(), 0);
  EXPECT_TRUE(Empty.Failed());
  TIEByteReader Nil(nullptr, 10);
  EXPECT_EQ(Nil.Size(), 0);
}

TEST(ByteReader, ARestartClearsAFailureAndReadsOnWithoutAFreshReader) {
  const TBytes Bytes = Counting();
  TWatchedStream Stream(Bytes);
  TIEByteReader Memory(Bytes.data(), Bytes.size());
  TIEByteReader Window(Stream, 0, -1);
  for (TIEByteReader* Reader : {&Memory, &Window}) {
    EXPECT_TRUE(Reader->Restart(2));
    EXPECT_EQ(Reader->ReadUInt16BE(), 0x0304u);
    Reader->Seek(18);
    EXPECT_EQ(Reader->ReadUInt32BE(), 0u);
    ASSERT_TRUE(Reader->Failed());
    EXPECT_TRUE(Reader->Restart(4));
    EXPECT_FALSE(Reader->Failed());
    EXPECT_EQ(Reader->ReadUInt32BE(), 0x05060708u);
    EXPECT_EQ(Reader->Remaining(), 12);
    // A place outside the window fails the reader again.
    EXPECT_FALSE(Reader->Restart(21));
    EXPECT_TRUE(Reader->Failed());
    EXPECT_TRUE(Reader->Restart(16));
    EXPECT_EQ(Reader->ReadUInt32LE(), 0xFFFFFFFEu);
  }
}

TEST(ByteReader, FitsAndCanReadDoNotOverflow) {
  const TBytes Bytes(100, 0);
  TIEByteReader Reader(Bytes.data(), Bytes.size());
  constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
  EXPECT_TRUE(Reader.Fits(0, 100));
  EXPECT_TRUE(Reader.Fits(100, 0));
  EXPECT_TRUE(Reader.Fits(96, 1, 4));
  EXPECT_FALSE(Reader.Fits(97, 1, 4));
  EXPECT_FALSE(Reader.Fits(101, 0));
  EXPECT_FALSE(Reader.Fits(Max, 2));
  EXPECT_FALSE(Reader.Fits(2, Max));
  // Count x size wraps to 8 in 64 bits.
  EXPECT_FALSE(Reader.Fits(0, (Max / 8) + 2, 8));
  EXPECT_FALSE(Reader.Fits(4, Max / 2 + 1, 2));
  Reader.Skip(90);
  EXPECT_TRUE(Reader.CanRead(5, 2));
  EXPECT_FALSE(Reader.CanRead(11));
  EXPECT_FALSE(Reader.CanRead(Max, Max));
  EXPECT_FALSE(Reader.Failed());
  // A window whose end would wrap is refused.
  EXPECT_TRUE(Reader.Window(std::numeric_limits<std::int64_t>::max(), 2).Failed());
  EXPECT_TRUE(Reader.Window(50, std::numeric_limits<std::int64_t>::max()).Failed());
}

TEST(ByteReader, WindowsAndSlicesAreBoundedReadersOfTheirOwn) {
  const TBytes Bytes = Counting();
  TWatchedStream Stream(Bytes);
  std::unique_ptr<TIEByteReader> Readers[] = {std::make_unique<TIEByteReader>(Bytes.data(), Bytes.size()),
                                              std::make_unique<TIEByteReader>(Stream, 0, -1)};
  for (auto& Reader : Readers) {
    Reader->SetLittleEndian(false);
    TIEByteReader Window = Reader->Window(4, 4);
    EXPECT_EQ(Window.Size(), 4);
    // The window keeps the byte order and ends where it was cut.
    EXPECT_EQ(Window.ReadUInt16(), 0x0506);
    EXPECT_EQ(Window.ReadUInt32(), 0u);
    EXPECT_TRUE(Window.Failed());
    EXPECT_EQ(Reader->Position(), 0);
    EXPECT_FALSE(Reader->Failed());
    // Windows that do not fit are failed and leave their parent alone.
    EXPECT_TRUE(Reader->Window(18, 3).Failed());
    EXPECT_TRUE(Reader->Window(-1, 2).Failed());
    EXPECT_FALSE(Reader->Failed());
    // A slice takes the next bytes and the parent passes over them.
    Reader->Skip(2);
    TIEByteReader Slice = Reader->Slice(3);
    EXPECT_EQ(Reader->Position(), 5);
    EXPECT_EQ(Slice.ReadUInt8(), 3);
    EXPECT_EQ(Slice.ReadUInt16(), 0x0405);
    EXPECT_EQ(Slice.ReadUInt8(), 0);
    EXPECT_EQ(Reader->ReadUInt8(), 6);
    // A slice longer than what remains fails the parent.
    EXPECT_TRUE(Reader->Slice(100).Failed());
    EXPECT_TRUE(Reader->Failed());
  }
}

TEST(ByteReader, AStreamWindowReadsOnlyInsideItself) {
  TBytes Bytes(5000);
  for (std::size_t I = 0; I < Bytes.size(); ++I) Bytes[I] = static_cast<std::uint8_t>(I * 7 + (I >> 8));
  for (const std::size_t BufferSize : {std::size_t{1}, std::size_t{16}, std::size_t{100}, std::size_t{8192}}) {
    TWatchedStream Stream(Bytes);
    // The window is bytes 1000 to 2999 of the stream.
    TIEByteReader Reader(Stream, 1000, 2000, true, BufferSize);
    EXPECT_EQ(Reader.Size(), 2000);
    // Small reads across buffer refills, a seek back, a large read past the buffer.
    std::uint32_t Sum = 0;
    for (int I = 0; I < 300; ++I) Sum += Reader.ReadUInt16LE();
    EXPECT_NE(Sum, 0u);
    EXPECT_TRUE(Reader.Seek(10));
    EXPECT_EQ(Reader.ReadUInt8(), Bytes[1010]);
    std::vector<std::uint8_t> Large = Reader.ReadBytes(1500);
    ASSERT_EQ(Large.size(), 1500u) << BufferSize;
    EXPECT_TRUE(std::equal(Large.begin(), Large.end(), Bytes.begin() + 1011)) << BufferSize;
    EXPECT_EQ(Reader.ReadBytes(500).size(), 0u);
    EXPECT_TRUE(Reader.Failed());
    EXPECT_GE(Stream.Lowest, 1000) << BufferSize;
    EXPECT_LE(Stream.Highest, 2999) << BufferSize;
  }
  // A window asked for beyond the stream holds what the stream holds.
  TWatchedStream Stream(Bytes);
  EXPECT_EQ(TIEByteReader(Stream, 4990, 100).Size(), 10);
  EXPECT_EQ(TIEByteReader(Stream, 6000, 100).Size(), 0);
  EXPECT_EQ(TIEByteReader(Stream, -5, 100).Size(), 0);
  // From the stream's position to its end.
  Stream.SetPosition(4000);
  TIEByteReader Tail(Stream);
  EXPECT_EQ(Tail.Size(), 1000);
  EXPECT_EQ(Tail.ReadUInt8(), Bytes[4000]);
}

// A stream that only goes forward, as an inflating one does: a move back raises.
class TForwardOnlyStream : public TWatchedStream {
 public:
  using TWatchedStream::Seek;
  using TWatchedStream::TWatchedStream;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override {
    const std::int64_t Here = TWatchedStream::Seek(std::int64_t{0}, soCurrent);
    const std::int64_t There = TWatchedStream::Seek(Offset, Origin);
    if (There < Here) throw Exception("backward");
    return There;
  }
};

TEST(ByteReader, AStreamWindowReadForwardReadsItsStreamForwardOnly) {
  TBytes Bytes(3000);
  for (std::size_t I = 0; I < Bytes.size(); ++I) Bytes[I] = static_cast<std::uint8_t>(I * 13 + (I >> 8));
  for (const std::size_t BufferSize : {std::size_t{16}, std::size_t{100}, std::size_t{1000}}) {
    TForwardOnlyStream Stream(Bytes);
    TIEByteReader Reader(Stream, 0, -1, true, BufferSize);
    // Numbers that straddle the buffer's refills, short and long runs of bytes.
    std::size_t At = 1;
    EXPECT_EQ(Reader.ReadUInt8(), Bytes[0]);
    for (std::size_t Run = 1; At + Run + 4 <= Bytes.size(); Run = Run * 3 % 250 + 1) {
      EXPECT_EQ(Reader.ReadUInt32LE(), GetLE32(&Bytes[At])) << BufferSize;
      const TBytes Read = Reader.ReadBytes(Run);
      ASSERT_EQ(Read.size(), Run) << BufferSize;
      EXPECT_TRUE(std::equal(Read.begin(), Read.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(At + 4)));
      At += 4 + Run;
    }
    EXPECT_FALSE(Reader.Failed()) << BufferSize;
  }
}

TEST(ByteReader, AStreamThatEndsBeforeItsSizeGivesACleanFailure) {
  TBytes Bytes(300, 0x11);
  for (const std::int64_t Cut : {0, 5, 120}) {
    TWatchedStream Stream(Bytes);
    Stream.DeliverUpTo = Cut;
    TIEByteReader Reader(Stream, 0, -1, true, 64);
    std::vector<std::uint8_t> All = Reader.ReadBytes(200);
    EXPECT_TRUE(All.empty()) << Cut;
    EXPECT_TRUE(Reader.Failed()) << Cut;
    EXPECT_EQ(Reader.Position(), 0) << Cut;
  }
  TWatchedStream Stream(Bytes);
  Stream.DeliverUpTo = 4;
  TIEByteReader Reader(Stream, 0, -1, true, 64);
  EXPECT_EQ(Reader.ReadUInt64LE(), 0u);
  EXPECT_TRUE(Reader.Failed());
}

TEST(ByteReader, TextsAndMarks) {
  using namespace std::string_literals;
  const std::string Data = "IIMMXI"s + "abc\0de\0"s + "\x03xyz"s + "\x02pq\0"s + "\0\0!"s;
  const auto* Bytes = reinterpret_cast<const std::uint8_t*>(Data.data());
  TIEByteReader Reader(Bytes, Data.size(), false);
  EXPECT_TRUE(Reader.ReadByteOrderMark());
  EXPECT_TRUE(Reader.LittleEndian());
  EXPECT_TRUE(Reader.ReadByteOrderMark());
  EXPECT_FALSE(Reader.LittleEndian());
  EXPECT_FALSE(Reader.ReadByteOrderMark());
  EXPECT_FALSE(Reader.LittleEndian());
  // A zero-terminated text; one whose zero lies beyond the bound is not taken.
  EXPECT_EQ(Reader.ReadCString(10), "abc");
  const std::int64_t Here = Reader.Position();
  EXPECT_EQ(Reader.ReadCString(2), std::nullopt);
  EXPECT_FALSE(Reader.Failed());
  EXPECT_TRUE(Reader.Seek(Here));
  EXPECT_EQ(Reader.ReadCString(3), "de");
  // Pascal texts: odd lengths fill an even size, even ones take a pad byte.
  EXPECT_EQ(Reader.ReadPascalString(), "xyz");
  EXPECT_EQ(Reader.ReadPascalString(), "pq");
  EXPECT_EQ(Reader.ReadPascalString(), "");
  EXPECT_TRUE(Reader.ReadMatches("!"));
  EXPECT_FALSE(Reader.Failed());
  EXPECT_EQ(Reader.Remaining(), 0);

  // A text that runs to the end of the window fails the reader.
  TIEByteReader Unended(Bytes + 4, 3);
  EXPECT_EQ(Unended.ReadCString(100), std::nullopt);
  EXPECT_TRUE(Unended.Failed());
  // A Pascal text longer than what is left gives nothing.
  TIEByteReader Cut(Bytes + 13, 3);
  EXPECT_EQ(Cut.ReadPascalString(), "");
  EXPECT_TRUE(Cut.Failed());
  // Strings and matches of what the window holds.
  TIEByteReader Magic(Bytes, 6);
  EXPECT_FALSE(Magic.ReadMatches("IX"));
  EXPECT_EQ(Magic.Position(), 2);
  EXPECT_EQ(Magic.ReadString(4), "MMXI");
  EXPECT_FALSE(Magic.ReadMatches("a"));
  EXPECT_TRUE(Magic.Failed());
  // What remains, zero-filled behind, without a failure.
  TIEByteReader Available(Bytes, 3);
  std::uint8_t Out[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(Available.ReadAvailable(Out, 5), 3u);
  EXPECT_EQ(Out[2], 'M');
  EXPECT_EQ(Out[3], 0);
  EXPECT_FALSE(Available.Failed());
}

TEST(ByteReader, AMovedReaderKeepsItsPlaceAndItsBuffer) {
  TBytes Bytes(100);
  for (std::size_t I = 0; I < Bytes.size(); ++I) Bytes[I] = static_cast<std::uint8_t>(I);
  TWatchedStream Stream(Bytes);
  TIEByteReader First(Stream, 10, 50, true, 16);
  EXPECT_EQ(First.ReadUInt8(), 10);
  TIEByteReader Second(std::move(First));
  EXPECT_EQ(Second.ReadUInt8(), 11);
  EXPECT_EQ(Second.Position(), 2);
  First = std::move(Second);
  EXPECT_EQ(First.ReadUInt16BE(), 0x0C0D);
}

}  // namespace

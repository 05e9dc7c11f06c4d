#include "bufferedwritestream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "exceptions.h"
#include "memorystream.h"

namespace {

std::string Content(TMemoryStream& Stream) {
  return std::string(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size()));
}

// A memory stream that takes only Room bytes in all, as a full disk does.
class TFullingStream : public TMemoryStream {
 public:
  explicit TFullingStream(std::int64_t Room) : FRoom(Room) {}
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    const auto Taken = static_cast<std::int32_t>(std::min<std::int64_t>(Count, FRoom));
    FRoom -= Taken;
    return TMemoryStream::Write(Buffer, Taken);
  }

 private:
  std::int64_t FRoom;
};

// A writer's way of working: small pieces, offsets noted and patched later,
// an occasional read back and large blocks; through the buffer the file must
// come out as it does written straight.
TEST(BufferedWriteStream, GivesTheBytesOfWritingStraight) {
  TMemoryStream Straight;
  TMemoryStream Target;
  TBufferedWriteStream Buffered(Target, 64);
  std::mt19937 Random(7);
  for (int Step = 0; Step < 2000; ++Step) {
    TStream* Streams[2] = {&Straight, &Buffered};
    const unsigned Choice = Random() % 10;
    if (Choice < 6) {
      std::string Piece(Random() % (Choice == 0 ? 200 : 20) + 1, static_cast<char>('a' + Random() % 26));
      for (TStream* Stream : Streams) Stream->WriteBuffer(Piece.data(), static_cast<std::int32_t>(Piece.size()));
    } else if (Choice < 8) {
      const std::int64_t Where = Straight.Size() == 0 ? 0 : static_cast<std::int64_t>(Random() % Straight.Size());
      for (TStream* Stream : Streams) Stream->SetPosition(Where);
    } else if (Choice < 9) {
      for (TStream* Stream : Streams) Stream->Seek(std::int64_t{0}, soEnd);
    } else {
      char Read[2][8] = {};
      std::int32_t Counts[2];
      for (int Index = 0; Index < 2; ++Index) Counts[Index] = Streams[Index]->Read(Read[Index], 8);
      ASSERT_EQ(Counts[0], Counts[1]);
      ASSERT_EQ(std::memcmp(Read[0], Read[1], 8), 0) << "step " << Step;
    }
    ASSERT_EQ(Straight.Position(), Buffered.Position()) << "step " << Step;
  }
  Buffered.Flush();
  EXPECT_EQ(Content(Target), Content(Straight));
}

TEST(BufferedWriteStream, HoldsSmallWritesUntilFlushed) {
  TMemoryStream Target;
  TBufferedWriteStream Buffered(Target, 16);
  Buffered.WriteBuffer("0123456789", 10);
  EXPECT_EQ(Buffered.Position(), 10);
  EXPECT_EQ(Target.Size(), 0);
  Buffered.WriteBuffer("abcdefghij", 10);  // no room: the first ten go down
  EXPECT_EQ(Content(Target), "0123456789");
  Buffered.WriteBuffer(std::string(16, 'z').data(), 16);  // a piece the size of the buffer goes straight through
  EXPECT_EQ(Target.Size(), 36);
  Buffered.Flush();
  EXPECT_EQ(Content(Target), "0123456789abcdefghij" + std::string(16, 'z'));
}

// A refusal from the target surfaces at the flush that meets it, and every
// write after it is refused too, so nothing later can look saved.
TEST(BufferedWriteStream, ARefusedWriteIsReportedAndSticks) {
  TFullingStream Target(5);
  TBufferedWriteStream Buffered(Target, 16);
  Buffered.WriteBuffer("0123456789", 10);
  EXPECT_THROW(Buffered.Flush(), EWriteError);
  EXPECT_EQ(Buffered.Write("x", 1), 0);
  EXPECT_THROW(Buffered.Flush(), EWriteError);

  TFullingStream Straight(5);
  TBufferedWriteStream Large(Straight, 4);
  EXPECT_THROW(Large.WriteBuffer("0123456789", 10), EWriteError);
  EXPECT_THROW(Large.Flush(), EWriteError);
}

}  // namespace

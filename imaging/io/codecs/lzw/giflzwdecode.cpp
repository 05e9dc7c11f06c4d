// GIF image data to palette indexes.
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "lzwcoders.h"
#include "lzwcodes.h"
#include "stream.h"

namespace {

// Every data sub-block of the image in one array, read until a zero length
// or the end of the stream.
std::vector<std::uint8_t> ReadSubBlocks(TStream& Stream) {
  std::vector<std::uint8_t> Data;
  std::uint8_t Block[255];
  for (;;) {
    std::uint8_t Length = 0;
    if (Stream.Read(&Length, 1) != 1 || Length == 0) break;
    const std::int32_t Got = Stream.Read(Block, Length);
    if (Got > 0) Data.insert(Data.end(), Block, Block + Got);
    if (Got != Length) break;
  }
  return Data;
}

// Codes taken least significant bit first.
class TGifCodeReader {
 public:
  explicit TGifCodeReader(const std::vector<std::uint8_t>& Data) : FData(Data) {}

  // False once the data hold no whole code of Width bits.
  bool Next(std::int32_t Width, std::int32_t& Code) {
    while (FBitCount < Width) {
      if (FNext >= FData.size()) return false;
      FBits |= std::uint32_t{FData[FNext++]} << FBitCount;
      FBitCount += 8;
    }
    Code = static_cast<std::int32_t>(FBits & ((1u << Width) - 1));
    FBits >>= Width;
    FBitCount -= Width;
    return true;
  }
  // Whether whole bytes are left after the codes read.
  bool BytesLeft() const { return FNext < FData.size(); }

 private:
  const std::vector<std::uint8_t>& FData;
  std::size_t FNext = 0;
  std::uint32_t FBits = 0;
  std::int32_t FBitCount = 0;
};

// Where decoded indexes go: row by row, or in the four interlace passes.
class TGifPixelSink {
 public:
  TGifPixelSink(std::uint8_t* Destination, std::int32_t Width, std::int32_t Height, bool Interlaced)
      : FDestination(Destination), FWidth(Width), FHeight(Height), FInterlaced(Interlaced) {}

  void Put(std::uint8_t Index) {
    if (FRow < FHeight) {
      FDestination[static_cast<std::size_t>(FRow) * static_cast<std::size_t>(FWidth) +
                   static_cast<std::size_t>(FColumn)] = Index;
    }
    if (++FColumn < FWidth) return;
    FColumn = 0;
    if (!FInterlaced) {
      ++FRow;
      return;
    }
    static constexpr std::int32_t PassStart[4] = {0, 4, 2, 1};
    static constexpr std::int32_t PassStep[4] = {8, 8, 4, 2};
    FRow += PassStep[FPass];
    while (FRow >= FHeight && FPass < 3) {
      ++FPass;
      FRow = PassStart[FPass];
    }
  }

 private:
  std::uint8_t* FDestination;
  std::int32_t FWidth;
  std::int32_t FHeight;
  bool FInterlaced;
  std::int32_t FColumn = 0;
  std::int32_t FRow = 0;
  std::int32_t FPass = 0;
};

class TGifLzwTable {
 public:
  TGifLzwTable(std::int32_t MinCodeSize, TGifPixelSink& Sink)
      : FClear(1 << MinCodeSize), FEnd(FClear + 1), FInitialWidth(MinCodeSize + 1), FSink(Sink) {
    for (std::int32_t Code = 0; Code < FClear; ++Code) {
      FSuffix[static_cast<std::size_t>(Code)] = static_cast<std::uint8_t>(Code);
      FFirst[static_cast<std::size_t>(Code)] = static_cast<std::uint8_t>(Code);
    }
    Reset();
  }

  // False for codes that the table cannot hold.
  bool Run(TGifCodeReader& Codes) {
    std::int32_t Code = 0;
    bool AfterClear = true;
    std::int32_t Previous = -1;
    while (Codes.Next(FWidth, Code)) {
      if (Code == FClear) {
        Reset();
        AfterClear = true;
        continue;
      }
      if (Code == FEnd) {
        // Clear codes followed at once by the end, with more data behind
        // them, are not an image.
        return !(AfterClear && Codes.BytesLeft());
      }
      if (AfterClear) {
        // The first code after a clear must be a single pixel.
        if (Code >= FNextFree) Code = 0;
        Output(Code);
        Previous = Code;
        AfterClear = false;
        continue;
      }
      if (FTableFull || Code > FNextFree) return false;
      std::uint8_t First;
      if (Code < FNextFree) {
        First = FFirst[static_cast<std::size_t>(Code)];
        Output(Code);
        Add(Previous, First);
      } else {
        // The string that this very code adds: the previous one and its own first byte.
        First = FFirst[static_cast<std::size_t>(Previous)];
        Add(Previous, First);
        Output(Code);
      }
      Previous = Code;
    }
    return true;
  }

 private:
  void Reset() {
    FWidth = FInitialWidth;
    FNextFree = FEnd + 1;
    FLimit = 1 << FWidth;
    FTableFull = false;
  }

  void Add(std::int32_t Prefix, std::uint8_t Byte) {
    const auto Entry = static_cast<std::size_t>(FNextFree);
    FPrefix[Entry] = static_cast<std::uint16_t>(Prefix);
    FSuffix[Entry] = Byte;
    FFirst[Entry] = FFirst[static_cast<std::size_t>(Prefix)];
    ++FNextFree;
    if (FNextFree == LzwCodeCount) {
      FTableFull = true;
    } else if (FNextFree == FLimit && FWidth < LzwMaxCodeWidth) {
      ++FWidth;
      FLimit <<= 1;
    }
  }

  // Every prefix lies below its entry, so a chain never holds more than the
  // table's codes.
  void Output(std::int32_t Code) {
    std::size_t Depth = 0;
    while (Code >= FClear) {
      FStack[Depth++] = FSuffix[static_cast<std::size_t>(Code)];
      Code = FPrefix[static_cast<std::size_t>(Code)];
    }
    FSink.Put(FSuffix[static_cast<std::size_t>(Code)]);
    while (Depth > 0) FSink.Put(FStack[--Depth]);
  }

  const std::int32_t FClear;
  const std::int32_t FEnd;
  const std::int32_t FInitialWidth;
  TGifPixelSink& FSink;
  std::int32_t FWidth = 0;
  std::int32_t FNextFree = 0;
  std::int32_t FLimit = 0;
  bool FTableFull = false;
  std::array<std::uint16_t, LzwCodeCount> FPrefix{};
  std::array<std::uint8_t, LzwCodeCount> FSuffix{};
  std::array<std::uint8_t, LzwCodeCount> FFirst{};
  std::array<std::uint8_t, LzwCodeCount> FStack{};
};

}  // namespace

void DecodeGifLzw(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                  std::uint8_t* Destination) {
  const std::int64_t Start = Stream.Position();
  std::uint8_t MinCodeSize = 0;
  if (Stream.Read(&MinCodeSize, 1) != 1 || MinCodeSize < 2 || MinCodeSize > 9) {
    Stream.SetPosition(Start);
    return;
  }
  const std::vector<std::uint8_t> Data = ReadSubBlocks(Stream);
  if (Data.empty() || Width <= 0 || Height <= 0) return;
  TGifPixelSink Sink(Destination, Width, Height, Interlaced);
  TGifCodeReader Codes(Data);
  // The table is large; keep it off the stack of worker threads.
  auto Decoder = std::make_unique<TGifLzwTable>(MinCodeSize, Sink);
  if (!Decoder->Run(Codes)) Stream.SetPosition(Start);
}

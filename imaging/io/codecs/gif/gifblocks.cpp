/*
 * Steps through GIF blocks from the stream's current position, each call leaving it where the next
 * read begins, so calls must follow file order.
 */
#include "gifblocks.h"

#include "stream.h"

std::uint8_t ReadGifBlockByte(TStream& Stream) {
  std::uint8_t Byte = 0;
  return Stream.Read(&Byte, 1) == 1 ? Byte : GifTrailer;
}

void SkipGifSubBlocks(TStream& Stream) {
  for (;;) {
    std::uint8_t Length = 0;
    if (Stream.Read(&Length, 1) != 1 || Length == 0) return;
    const std::int64_t Size = Stream.Size();
    const std::int64_t Next = Stream.Position() + Length;
    // With no byte left for a terminator, the walk parks at the end, where ReadGifBlockByte
    // answers the trailer.
    if (Next >= Size) {
      Stream.SetPosition(Size);
      return;
    }
    Stream.SetPosition(Next);
  }
}

// For example, 0x82 gives 2 << 2 = 8 entries, 0x02 none.
std::int32_t GifColorTableEntries(std::uint8_t Packed) { return (Packed & 0x80) != 0 ? 2 << (Packed & 7) : 0; }

std::vector<TIEColorBGR> ReadGifColorTable(TStream& Stream, std::int32_t Entries) {
  std::vector<std::uint8_t> Rgb(static_cast<std::size_t>(Entries) * 3);
  // Zero entries consume nothing; a short read still moves the stream.
  if (Entries == 0 ||
      Stream.Read(Rgb.data(), static_cast<std::int32_t>(Rgb.size())) != static_cast<std::int32_t>(Rgb.size())) {
    return {};
  }
  std::vector<TIEColorBGR> Table(static_cast<std::size_t>(Entries));
  for (std::size_t Index = 0; Index < Table.size(); ++Index) {
    Table[Index] = TIEColorBGR{Rgb[Index * 3 + 2], Rgb[Index * 3 + 1], Rgb[Index * 3]};
  }
  return Table;
}

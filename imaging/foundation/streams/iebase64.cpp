/*
 * Turns a stream into base64 text, three bytes at a time, with line ends counted in whole groups.
 */
#include "iebase64.h"

#include "stream.h"

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char LineEnd[2] = {'\r', '\n'};

// Reads up to Count bytes, fewer only at the end of the stream.
std::int32_t ReadGroup(TStream& Stream, std::uint8_t* Buffer, std::int32_t Count) {
  std::int32_t Done = 0;
  // A read may bring fewer bytes than asked for; without the repeat, a short read would put "=" in
  // the middle of the text.
  while (Done < Count) {
    const std::int32_t Got = Stream.Read(Buffer + Done, Count - Done);
    if (Got <= 0) break;
    Done += Got;
  }
  return Done;
}

}  // namespace

void Base64EncodeGroup(const std::uint8_t* Src, char* Dst, std::int32_t Count) {
  // A missing byte counts as 0: the single byte 0xFF gives indexes 63 and 48, so "/w==".
  const std::uint32_t Bits = (std::uint32_t{Src[0]} << 16) | (Count > 1 ? std::uint32_t{Src[1]} << 8 : 0u) |
                             (Count > 2 ? std::uint32_t{Src[2]} : 0u);
  Dst[0] = Alphabet[(Bits >> 18) & 63];
  Dst[1] = Alphabet[(Bits >> 12) & 63];
  Dst[2] = Count > 1 ? Alphabet[(Bits >> 6) & 63] : '=';
  Dst[3] = Count > 2 ? Alphabet[Bits & 63] : '=';
}

void WriteBase64Text(TStream& Stream, TStream& Text, std::int32_t LineLength) {
  const long double GroupsPerLine = static_cast<long double>(LineLength) / 4;
  std::int32_t GroupsOnLine = 0;
  std::uint8_t Group[3];
  std::int32_t Got;
  while ((Got = ReadGroup(Stream, Group, 3)) > 0) {
    char Characters[4];
    Base64EncodeGroup(Group, Characters, Got);
    Text.WriteBuffer(Characters, 4);
    // The quotient keeps its fraction: a LineLength of 10 gives 2.5, so the line ends after the
    // third group, at 12 characters.
    if (++GroupsOnLine >= GroupsPerLine) {
      Text.WriteBuffer(LineEnd, 2);
      GroupsOnLine = 0;
    }
  }
  if (GroupsOnLine > 0) Text.WriteBuffer(LineEnd, 2);
}

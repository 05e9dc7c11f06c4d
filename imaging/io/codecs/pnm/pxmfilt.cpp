/*
 * Splits a PNM header into tokens and uses them to tell whether a stream holds such an image. The
 * probe asks the tokenizer for one piece after another, passing over comments, until it has the
 * magic, the width and the height. The reader's position is the only state between calls, so each
 * call resumes where the last one stopped.
 */
#include "pxmfilt.h"

#include "iebytereader.h"
#include "iesystem.h"
#include "numtext.h"
#include "streamprobe.h"

namespace {

// A hostile header cannot make a token hold more than this.
constexpr std::size_t MaxTokenLength = 4096;

bool IsTokenByte(std::uint8_t B) { return (B >= '0' && B <= '9') || (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z'); }

bool ReadHeaderByte(TIEByteReader& Header, std::uint8_t& B) {
  B = Header.ReadUInt8();
  return !Header.Failed();
}

void AppendToToken(std::string& Text, std::uint8_t B) {
  // Bytes beyond the limit are dropped but still consumed by the callers, so an overlong token
  // ends at its real end.
  if (Text.size() < MaxTokenLength) Text.push_back(static_cast<char>(B));
}

}  // namespace

std::string ReadPxmToken(TIEByteReader& Header) {
  std::uint8_t B = 0;
  do {
    if (!ReadHeaderByte(Header, B)) return {};
  } while (!IsTokenByte(B) && B != '#');
  std::string Token;
  if (B == '#') {
    std::string Comment;
    while (ReadHeaderByte(Header, B) && B != '\r' && B != '\n') AppendToToken(Comment, B);
    return "#" + IETrim(Comment);
  }
  AppendToToken(Token, B);
  while (ReadHeaderByte(Header, B)) {
    if (IsTokenByte(B)) {
      AppendToToken(Token, B);
      continue;
    }
    // A comment right after a token is the next token, not a separator.
    if (B == '#') Header.Seek(Header.Position() - 1);
    break;
  }
  return Token;
}

bool IsPxmStream(TStream& Stream) {
  constexpr int MaxTokens = 501;
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Header(Stream);
  // The magic, then the width and the height.
  std::string Tokens[3];
  int Found = 0;
  // Comments count towards the limit too, so a long run of them ends the loop with Found below 3.
  for (int Read = 0; Read < MaxTokens && Found < 3; ++Read) {
    std::string Token = ReadPxmToken(Header);
    if (Token.empty()) return false;
    if (Token.front() == '#') continue;
    if (Found == 0 && (Token.size() != 2 || Token[0] != 'P' || Token[1] < '1' || Token[1] > '6')) return false;
    Tokens[Found++] = std::move(Token);
  }
  return Found == 3 && StrToIntDef(Tokens[1], -1) > 0 && StrToIntDef(Tokens[2], -1) > 0;
}

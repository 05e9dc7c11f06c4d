// The text control's clipboard: the selection as plain text and in the
// control's own form, which keeps every character's format.
#include <cstring>

#include "ietextc.h"
#include "ietextclipboard.h"
#include "ietextcontrolunit.h"
#include "iewinhelpers.h"

namespace {

// The block must be movable memory, as SetClipboardData requires. Once that call succeeds the
// system owns the block, so it is freed here only on the paths where the hand-over fails.
void PutBlock(UINT Format, const std::vector<std::uint8_t>& Bytes) {
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, Bytes.size());
  if (Block == nullptr) return;
  void* Memory = GlobalLock(Block);
  if (Memory == nullptr) {
    GlobalFree(Block);
    return;
  }
  std::memcpy(Memory, Bytes.data(), Bytes.size());
  GlobalUnlock(Block);
  if (SetClipboardData(Format, Block) == nullptr) GlobalFree(Block);
}

// The bytes of the clipboard's block of Format; empty when there is none.
std::vector<std::uint8_t> GetBlock(UINT Format) {
  HANDLE Block = GetClipboardData(Format);
  if (Block == nullptr) return {};
  const auto* Memory = static_cast<const std::uint8_t*>(GlobalLock(Block));
  if (Memory == nullptr) return {};
  // The handle stays the clipboard's, so the bytes are copied and the block is not freed.
  // GlobalSize may exceed the size asked for at allocation, so the decoders must not take the
  // text's length from it.
  std::vector<std::uint8_t> Bytes(Memory, Memory + GlobalSize(Block));
  GlobalUnlock(Block);
  return Bytes;
}

// Closes the clipboard however the reading ends.
struct TClipboardOpened {
  TClipboardOpened() = default;
  // A copy would close the clipboard a second time.
  TClipboardOpened(const TClipboardOpened&) = delete;
  TClipboardOpened& operator=(const TClipboardOpened&) = delete;
  ~TClipboardOpened() { CloseClipboard(); }
};

}  // namespace

void TIETextControl::CopyToClipboard() {
  if (!FDocument.HasSelection()) return;
  TIETextRun Run;
  // One format is pushed for each character, which EncodeTextMemo relies on when it indexes both
  // by the same number.
  for (std::int32_t Index = FDocument.SelStart(); Index < FDocument.SelEnd(); ++Index) {
    Run.Chars += FDocument.Char(Index);
    Run.Formats.push_back(FDocument.CharFormat(Index));
  }
  if (!OpenClipboardRetry(Handle())) return;
  const TClipboardOpened Opened;
  EmptyClipboard();
  PutBlock(CF_TEXT, EncodePlainClipboardText(Run.Chars));
  PutBlock(TextMemoClipboardFormat(), EncodeTextMemo(Run));
}

void TIETextControl::PasteFromClipboard() {
  if (!OpenClipboardRetry(Handle())) return;
  std::optional<TIETextRun> Formatted;
  std::string Plain;
  {
    // This scope closes the clipboard before the document is changed.
    const TClipboardOpened Opened;
    if (IsClipboardFormatAvailable(TextMemoClipboardFormat())) {
      Formatted = DecodeTextMemo(GetBlock(TextMemoClipboardFormat()));
    }
    // Plain text is the fallback, both when the control's own form is absent and when it fails to
    // decode.
    if (!Formatted && IsClipboardFormatAvailable(CF_TEXT)) Plain = DecodePlainClipboardText(GetBlock(CF_TEXT));
  }
  if (Formatted) {
    for (std::size_t Index = 0; Index < Formatted->Chars.size(); ++Index) {
      // InsertChar gives a character the typing format, so setting it first carries the format
      // over. Afterwards typing goes on in the last pasted format.
      FDocument.TypingFormat() = Formatted->Formats[Index];
      FDocument.InsertChar(Formatted->Chars[Index]);
    }
    return;
  }
  for (const char C : Plain) FDocument.InsertChar(C);
}

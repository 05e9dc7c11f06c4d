/*
 * Loads a metafile by reading the whole file into memory, telling its kind from the leading bytes
 * and having GDI build an enhanced metafile from them. TMetafile owns the resulting handle until
 * Clear, which the destructor and each new load call. The size in pixels comes from the placeable
 * box or else from the metafile's frame, scaled by the screen's resolution, and Draw stretches the
 * picture to the current size.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics.h"
#include "graphicserrors.h"
#include "metafile.h"
#include "stream.h"

namespace {

// Sizes inside a metafile's frame are in hundredths of a millimetre.
constexpr std::int32_t HundredthsOfMmPerInch = 2540;
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
// A placeable header that gives no units per inch is taken to count 96.
constexpr std::int32_t DefaultUnitsPerInch = 96;
constexpr std::size_t PlaceableHeaderSize = 22;
// The smallest Windows metafile header: type, header size in words, version.
constexpr std::size_t MetaHeaderSize = 18;
constexpr std::uint16_t MetaHeaderWords = 9;

// Reads little-endian at any alignment and checks no bounds: the caller must know that At + 1 is
// inside Bytes.
std::uint16_t Word(const std::vector<std::uint8_t>& Bytes, std::size_t At) {
  return static_cast<std::uint16_t>(Bytes[At] | (Bytes[At + 1] << 8));
}

std::uint32_t DWord(const std::vector<std::uint8_t>& Bytes, std::size_t At) {
  return Word(Bytes, At) | (static_cast<std::uint32_t>(Word(Bytes, At + 2)) << 16);
}

[[noreturn]] void RaiseInvalid() { throw EInvalidGraphic("Invalid metafile"); }

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& FileName) {
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  // The lower bound lets LoadFromFile read the first four bytes unchecked; the upper one keeps
  // Size within ReadBuffer's 32-bit count.
  const std::int64_t Size = File.Size();
  // Metafile records count their sizes in 32 bits.
  if (Size < static_cast<std::int64_t>(MetaHeaderSize) || Size > INT32_MAX) RaiseInvalid();
  std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Size));
  File.ReadBuffer(Bytes.data(), static_cast<std::int32_t>(Size));
  return Bytes;
}

// The size test comes first because the signature lies deeper in the header than the minimum
// ReadWholeFile ensures. A Windows metafile of type 1 is not mistaken for this kind: its first
// four bytes read 0x00090001, while EMR_HEADER is 1.
bool IsEnhancedMetafile(const std::vector<std::uint8_t>& Bytes) {
  return Bytes.size() >= sizeof(ENHMETAHEADER) && DWord(Bytes, 0) == EMR_HEADER &&
         DWord(Bytes, offsetof(ENHMETAHEADER, dSignature)) == ENHMETA_SIGNATURE;
}

bool IsWindowsMetafile(const std::vector<std::uint8_t>& Bytes, std::size_t At) {
  if (Bytes.size() < At + MetaHeaderSize) return false;
  const std::uint16_t Type = Word(Bytes, At);
  return (Type == 1 || Type == 2) && Word(Bytes, At + 2) == MetaHeaderWords;
}

std::int32_t ScreenPixelsPerInch(int Axis) {
  HDC Screen = GetDC(nullptr);
  const int Dpi = GetDeviceCaps(Screen, Axis);
  ReleaseDC(nullptr, Screen);
  return Dpi > 0 ? Dpi : 96;
}

}  // namespace

TMetafile::~TMetafile() { Clear(); }

// Resets the handle too, so a second call does nothing more.
void TMetafile::Clear() {
  if (FHandle != nullptr) DeleteEnhMetaFile(FHandle);
  FHandle = nullptr;
  FWidth = FHeight = 0;
  FEnhanced = false;
}

void TMetafile::LoadFromFile(const std::wstring& FileName) {
  Clear();
  const std::vector<std::uint8_t> Bytes = ReadWholeFile(FileName);
  const auto Size = static_cast<UINT>(Bytes.size());
  const std::int32_t DpiX = ScreenPixelsPerInch(LOGPIXELSX), DpiY = ScreenPixelsPerInch(LOGPIXELSY);
  if (IsEnhancedMetafile(Bytes)) {
    FHandle = SetEnhMetaFileBits(Size, Bytes.data());
    FEnhanced = true;
  } else if (DWord(Bytes, 0) == PlaceableKey) {
    // The placeable header gives the picture's size: its box in its own
    // units per inch (none given: screen pixels). The picture drawn is what
    // the records paint, fitted into that box.
    if (!IsWindowsMetafile(Bytes, PlaceableHeaderSize)) RaiseInvalid();
    // The box's corners are signed 16-bit values: 0xFF9C is -100. The subtractions below are done
    // in int and cannot overflow.
    const auto Left = static_cast<std::int16_t>(Word(Bytes, 6)), Top = static_cast<std::int16_t>(Word(Bytes, 8));
    const auto Right = static_cast<std::int16_t>(Word(Bytes, 10));
    const auto Bottom = static_cast<std::int16_t>(Word(Bytes, 12));
    const std::int32_t UnitsPerInch = Word(Bytes, 14) != 0 ? Word(Bytes, 14) : DefaultUnitsPerInch;
    // The extents stay zero; the size is set from the box below, not from the converted frame.
    METAFILEPICT Picture{};
    Picture.mm = MM_ANISOTROPIC;
    FHandle = SetWinMetaFileBits(Size - PlaceableHeaderSize, Bytes.data() + PlaceableHeaderSize, nullptr, &Picture);
    if (FHandle == nullptr) RaiseInvalid();
    SetSize(MulDiv(Right - Left, DpiX, UnitsPerInch), MulDiv(Bottom - Top, DpiY, UnitsPerInch));
    return;
  } else if (IsWindowsMetafile(Bytes, 0)) {
    FHandle = SetWinMetaFileBits(Size, Bytes.data(), nullptr, nullptr);
  }
  // Catches a failed conversion as well as a file of no known kind, for which the handle is still
  // null from Clear.
  if (FHandle == nullptr) RaiseInvalid();
  ENHMETAHEADER Header{};
  if (GetEnhMetaFileHeader(FHandle, sizeof(Header), &Header) == 0) {
    // The handle is already held here, so it is released before raising to leave no picture
    // behind.
    Clear();
    RaiseInvalid();
  }
  // A frame 5080 wide is two inches, so 192 pixels at 96 per inch.
  SetSize(MulDiv(Header.rclFrame.right - Header.rclFrame.left, DpiX, HundredthsOfMmPerInch),
          MulDiv(Header.rclFrame.bottom - Header.rclFrame.top, DpiY, HundredthsOfMmPerInch));
}

// MulDiv answers -1 on overflow, which the clamp turns into 0 like any negative side.
void TMetafile::SetSize(std::int32_t Width, std::int32_t Height) {
  // An inverted or overflowing box leaves an empty picture.
  FWidth = std::max(0, Width);
  FHeight = std::max(0, Height);
}

void TMetafile::Draw(TCanvas& Canvas, std::int32_t X, std::int32_t Y) const {
  if (FHandle == nullptr) return;
  const RECT Bounds{X, Y, X + FWidth, Y + FHeight};
  PlayEnhMetaFile(Canvas.Handle(), FHandle, &Bounds);
  // GDI may batch drawing calls; the flush has them carried out before Draw returns.
  GdiFlush();
}

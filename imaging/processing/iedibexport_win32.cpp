/*
 * Carries pictures between bitmaps and packed DIBs, the header, palette and rows in one run of
 * memory. One direction builds the DIB in a vector and copies it into a movable global block,
 * whose handle it returns. The other takes such a handle or a plain pointer, reads the size and
 * depth from the header, creates a section of that size in the target and lets the DrawDib
 * functions of Video for Windows paint into it. Header fields are read by their byte offsets in
 * BITMAPINFOHEADER.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <vfw.h>

#include <cstring>
#include <string>

#include "iebitmap.h"
#include "iedibbitmap.h"
#include "iedibexport.h"
#include "ielimits.h"

namespace {

// The block is a little larger than the DIB, as readers of the system's own DIBs expect.
constexpr std::size_t BlockSlack = 4;

void WriteLogLine(std::string_view Text) {
  if (IEDibExportLogWriter != nullptr) IEDibExportLogWriter(Text);
}

const char* FormatLogLine(std::uint8_t BitCount) {
  switch (BitCount) {
    case 1: return "_CopyBitmaptoDIBEx: ie1g";
    case 8: return "_CopyBitmaptoDIBEx: ie8g or ie8p";
    default: return "_CopyBitmaptoDIBEx: ie24RGB";
  }
}

// Copied with memcpy because a byte pointer into a block promises no alignment for a 32-bit read.
std::uint32_t HeaderU32(const std::uint8_t* Header, std::size_t Offset) {
  std::uint32_t Value;
  std::memcpy(&Value, Header + Offset, 4);
  return Value;
}

// Where the rows of a packed DIB start behind its header, or nullptr for a
// layout that is not drawn. Size bounds the block when known (0: unknown), and
// then the rows of Width × Rows pixels must lie within it.
const std::uint8_t* DibRows(const std::uint8_t* Dib, std::size_t Size, std::int32_t Width, std::int32_t Rows) {
  const std::uint32_t HeaderSize = HeaderU32(Dib, 0);
  const std::uint16_t BitCount = static_cast<std::uint16_t>(Dib[14] | Dib[15] << 8);
  const std::uint32_t Compression = HeaderU32(Dib, 16);
  const std::uint32_t ColorsUsed = HeaderU32(Dib, 32);
  std::uint64_t Offset = HeaderSize;
  switch (BitCount) {
    case 1:
    case 4:
    // A colour count of 0 means a full palette: at 8 bits that is 256 entries of 4 bytes, so
    // behind a 40-byte header the rows start at 40 + 1024 = 1064. The 64-bit product keeps a huge
    // count from wrapping round.
    case 8: Offset += static_cast<std::uint64_t>(ColorsUsed != 0 ? ColorsUsed : 1u << BitCount) * 4; break;
    case 16:
    case 24: break;
    case 32:
      // Only the plain 40-byte header has its three 4-byte channel masks behind it; longer headers
      // hold the masks within their own size.
      if (Compression == BI_BITFIELDS && HeaderSize == sizeof(BITMAPINFOHEADER))
        Offset += 12;
      else if (Compression != BI_RGB && Compression != BI_BITFIELDS)
        return nullptr;
      break;
    default: return nullptr;
  }
  const std::uint64_t RowBytes = static_cast<std::uint64_t>(IERowLengthOrZero(Width, BitCount, 32)) * Rows;
  if (Size != 0 && (HeaderSize < sizeof(BITMAPINFOHEADER) || Offset + RowBytes > Size)) return nullptr;
  return Dib + Offset;
}

}  // namespace

void* _CopyBitmaptoDIBEx(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                         std::int32_t DpiX, std::int32_t DpiY) {
  WriteLogLine("_CopyBitmaptoDIBEx: begin");
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if (Format != ie1g && Format != ie8p && Format != ie8g && Format != ie24RGB)
    WriteLogLine("_CopyBitmaptoDIBEx: not supported pixel format, converting to 24bit and recurse");
  const std::vector<std::uint8_t> Dib = BuildPackedDIB(Bitmap, X1, Y1, X2, Y2, DpiX, DpiY);
  if (Dib.empty()) return nullptr;
  const std::size_t Size = Dib.size() + BlockSlack;
  WriteLogLine("_CopyBitmaptoDIBEx: allocate " + std::to_string(Size) + " bytes");
  // The zero fill also clears the slack bytes, which the copy below does not reach. A movable
  // block has a handle that is not its address, so it must be locked before writing.
  const HGLOBAL Handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, Size);
  if (Handle == nullptr) return nullptr;
  void* const Block = GlobalLock(Handle);
  if (Block == nullptr) {
    GlobalFree(Handle);
    return nullptr;
  }
  WriteLogLine(FormatLogLine(Dib[14]));
  std::memcpy(Block, Dib.data(), Dib.size());
  GlobalUnlock(Handle);
  // The block is returned unlocked and no handle is kept here, so releasing it falls to the
  // receiver.
  return Handle;
}

// Returns the bit count found in the header, or 0 when the block cannot be locked or is shorter
// than a header. A non-zero result does not prove that anything was drawn: the count is read
// before the size and layout are checked.
std::int32_t DrawDIBToDibBitmap(void* Dib, TIEDibbitmap& Target, const void* Bits, bool IsPointer) {
  const auto Handle = static_cast<HGLOBAL>(Dib);
  const auto* const Header = static_cast<const std::uint8_t*>(IsPointer ? Dib : GlobalLock(Handle));
  if (Header == nullptr) return 0;
  const std::size_t Size = IsPointer ? 0 : GlobalSize(Handle);
  std::int32_t BitCount = 0;
  // The system's own callers pass pointers to whole DIBs; a block is measured.
  if (IsPointer || Size >= sizeof(BITMAPINFOHEADER)) {
    const auto Width = static_cast<std::int32_t>(HeaderU32(Header, 4));
    const auto Height = static_cast<std::int32_t>(HeaderU32(Header, 8));
    BitCount = Header[14] | Header[15] << 8;
    // A negative height marks a DIB stored top row first. INT32_MIN has no positive counterpart,
    // so it stays negative and fails the Rows > 0 test.
    const std::int32_t Rows = Height < 0 && Height != INT32_MIN ? -Height : Height;
    if (Width > 0 && Rows > 0 && IEImageSizeAllowed(Width, Rows, 24, 32) &&
        Target.CreateSection(Width, Rows, BitCount == 1 ? 1 : 24)) {
      const void* const Pixels = Bits != nullptr ? Bits : DibRows(Header, Size, Width, Rows);
      if (Pixels != nullptr) {
        const HDRAWDIB Drawer = DrawDibOpen();
        DrawDibDraw(Drawer, static_cast<HDC>(Target.DeviceContext()), 0, 0, Width, Rows,
                    reinterpret_cast<BITMAPINFOHEADER*>(const_cast<std::uint8_t*>(Header)), const_cast<void*>(Pixels),
                    0, 0, Width, Rows, 0);
        DrawDibClose(Drawer);
      }
    }
  }
  // Only a handle was locked above; a caller's pointer is left alone.
  if (!IsPointer) GlobalUnlock(Handle);
  return BitCount;
}

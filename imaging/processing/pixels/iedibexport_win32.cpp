#include <windows.h>
// After windows.h, which it needs.
#include <vfw.h>

#include <cstring>
#include <string>

#include "iebitmap.h"
#include "iedibbitmap.h"
#include "iedibdecode.h"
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

// Where the rows of a packed DIB start behind its header, or nullptr for a
// layout that is not drawn. Size bounds the block when known (0: unknown), and
// then the rows of Header.Width × Rows pixels must lie within it.
const std::uint8_t* DibRows(const std::uint8_t* Dib, std::size_t Size, const TDibHeader& Header, std::int32_t Rows) {
  std::uint64_t Offset = Header.HeaderSize;
  switch (Header.BitCount) {
    case 1:
    case 4:
    case 8:
      Offset += static_cast<std::uint64_t>(Header.ColorsUsed != 0 ? Header.ColorsUsed : 1u << Header.BitCount) * 4;
      break;
    case 24: break;
    case 16:
    case 32:
      // The three masks of a bit-field layout follow the short header.
      if (Header.Compression == BI_BITFIELDS && Header.HeaderSize == sizeof(BITMAPINFOHEADER))
        Offset += 12;
      else if (Header.Compression != BI_RGB && Header.Compression != BI_BITFIELDS)
        return nullptr;
      break;
    default: return nullptr;
  }
  const std::uint64_t RowBytes =
      static_cast<std::uint64_t>(IERowLengthOrZero(Header.Width, Header.BitCount, 32)) * Rows;
  if (Size != 0 && (Header.HeaderSize < sizeof(BITMAPINFOHEADER) || Offset + RowBytes > Size)) return nullptr;
  return Dib + Offset;
}

// A channel of 5 or 6 bits widened to 8 as the system's drawing widens it:
// its high bits repeated below it.
constexpr std::uint8_t Widen5(std::uint32_t Five) { return static_cast<std::uint8_t>((Five << 3) | (Five >> 2)); }
constexpr std::uint8_t Widen6(std::uint32_t Six) { return static_cast<std::uint8_t>((Six << 2) | (Six >> 4)); }

// The 16-bit layouts copied here rather than drawn by the system: 5 bits a
// channel (without masks, or with theirs) and 5-6-5.
enum class TRgb16Layout : std::uint8_t { Other, Rgb555, Rgb565 };

// The layout of a 16-bit DIB; its masks follow the short header, or lie in a
// longer one, at the same place. Size bounds the block when known (0: unknown).
TRgb16Layout Rgb16Layout(const std::uint8_t* Dib, std::size_t Size, const TDibHeader& Header) {
  if (Header.BitCount != 16) return TRgb16Layout::Other;
  if (Header.Compression == BI_RGB) return TRgb16Layout::Rgb555;
  constexpr std::size_t MasksEnd = sizeof(BITMAPINFOHEADER) + 12;
  if (Header.Compression != BI_BITFIELDS || (Size != 0 && Size < MasksEnd)) return TRgb16Layout::Other;
  std::uint32_t Masks[3];
  std::memcpy(Masks, Dib + sizeof(BITMAPINFOHEADER), sizeof Masks);
  if (Masks[0] == 0x7C00 && Masks[1] == 0x03E0 && Masks[2] == 0x001F) return TRgb16Layout::Rgb555;
  if (Masks[0] == 0xF800 && Masks[1] == 0x07E0 && Masks[2] == 0x001F) return TRgb16Layout::Rgb565;
  return TRgb16Layout::Other;
}

// The rows of a 16-bit DIB of Layout into the 24-bit Target, the same pixels
// that the system's drawing gives, many times faster (what each frame of
// such a video costs).
void CopyRgb16Rows(const std::uint8_t* Pixels, const TDibHeader& Fields, TRgb16Layout Layout, std::int32_t Rows,
                   TIEDibbitmap& Target) {
  const auto Stride = static_cast<std::size_t>(IERowLengthOrZero(Fields.Width, 16, 32));
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    // A positive height lists the bottom row first.
    const std::int32_t Stored = Fields.Height > 0 ? Rows - 1 - Y : Y;
    const std::uint8_t* Source = Pixels + Stride * static_cast<std::size_t>(Stored);
    std::uint8_t* Row = Target.GetRow(Y);
    for (std::int32_t X = 0; X < Fields.Width; ++X, Source += 2, Row += 3) {
      const std::uint32_t Pixel = static_cast<std::uint32_t>(Source[0]) | static_cast<std::uint32_t>(Source[1]) << 8;
      Row[0] = Widen5(Pixel & 31);
      if (Layout == TRgb16Layout::Rgb565) {
        Row[1] = Widen6((Pixel >> 5) & 63);
        Row[2] = Widen5(Pixel >> 11);
      } else {
        Row[1] = Widen5((Pixel >> 5) & 31);
        Row[2] = Widen5((Pixel >> 10) & 31);
      }
    }
  }
}

// Target with a blank section of Width x Rows pixels of BitCount bits: the
// one it has, cleared, when it is of that kind. A new section costs a fault
// on each of its pages at the first write under Wine, several times what
// drawing a video frame into it costs.
bool BlankSection(TIEDibbitmap& Target, std::int32_t Width, std::int32_t Rows, std::int32_t BitCount) {
  if (Target.Bits() == nullptr || Target.GetWidth() != Width || Target.GetHeight() != Rows ||
      Target.GetBitCount() != BitCount) {
    return Target.CreateSection(Width, Rows, BitCount);
  }
  std::memset(Target.Bits(), 0, static_cast<std::size_t>(Target.GetRowLength()) * static_cast<std::size_t>(Rows));
  return true;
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
  return Handle;
}

std::int32_t DrawDIBToDibBitmap(void* Dib, TIEDibbitmap& Target, const void* Bits, bool IsPointer) {
  const auto Handle = static_cast<HGLOBAL>(Dib);
  const auto* const Header = static_cast<const std::uint8_t*>(IsPointer ? Dib : GlobalLock(Handle));
  if (Header == nullptr) {
    Target.DeleteSection();
    return 0;
  }
  const std::size_t Size = IsPointer ? 0 : GlobalSize(Handle);
  std::int32_t BitCount = 0;
  // A section of another picture must not pass for this one.
  bool HasSection = false;
  // The system's own callers pass pointers to whole DIBs; a block is measured.
  if (IsPointer || Size >= sizeof(BITMAPINFOHEADER)) {
    const TDibHeader Fields = ReadDibHeader({Header, sizeof(BITMAPINFOHEADER)});
    const std::int32_t Width = Fields.Width;
    const std::int32_t Rows = Fields.Height < 0 && Fields.Height != INT32_MIN ? -Fields.Height : Fields.Height;
    BitCount = Fields.BitCount;
    if (Width > 0 && Rows > 0 && IEImageSizeAllowed(Width, Rows, 24, 32) &&
        BlankSection(Target, Width, Rows, BitCount == 1 ? 1 : 24)) {
      HasSection = true;
      const void* const Pixels = Bits != nullptr ? Bits : DibRows(Header, Size, Fields, Rows);
      const TRgb16Layout Layout = Rgb16Layout(Header, Size, Fields);
      if (Pixels != nullptr && Layout != TRgb16Layout::Other) {
        CopyRgb16Rows(static_cast<const std::uint8_t*>(Pixels), Fields, Layout, Rows, Target);
      } else if (Pixels != nullptr) {
        const HDRAWDIB Drawer = DrawDibOpen();
        DrawDibDraw(Drawer, static_cast<HDC>(Target.DeviceContext()), 0, 0, Width, Rows,
                    reinterpret_cast<BITMAPINFOHEADER*>(const_cast<std::uint8_t*>(Header)), const_cast<void*>(Pixels),
                    0, 0, Width, Rows, 0);
        DrawDibClose(Drawer);
      }
    }
  }
  if (!HasSection) Target.DeleteSection();
  if (!IsPointer) GlobalUnlock(Handle);
  return BitCount;
}

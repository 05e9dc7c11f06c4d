// Icon handles that the platform made, written as icon files and read back
// with the icon reader: the same pixels and the same transparency.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "exceptions.h"
#include "graphics.h"
#include "iconfixtures.h"
#include "iconhandlefile.h"
#include "iepixelhelpers.h"
#include "memorystream.h"

namespace {

using iconfixtures::TBytes;
using iconfixtures::TIconRead;

constexpr std::int32_t Width = 5;
constexpr std::int32_t Height = 3;

TIEColorBGR PixelColor(std::int32_t X, std::int32_t Y) {
  return TIEColorBGR{static_cast<std::uint8_t>(40 * X), static_cast<std::uint8_t>(70 * Y), 200};
}

// The AND mask marks these pixels (transparent).
bool Marked(std::int32_t X, std::int32_t Y) { return (X == 1 && Y == 1) || (X == 4 && Y == 0); }

// A mask bitmap of Rows rows whose pixel (x, y) is set where Set says, each
// row padded to 16 bits as CreateBitmap wants.
HBITMAP MaskBitmap(std::int32_t Rows, bool (*Set)(std::int32_t, std::int32_t)) {
  std::vector<std::uint8_t> Bits(static_cast<std::size_t>(2 * Rows), 0);
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      if (Set(X, Y)) Bits[static_cast<std::size_t>(2 * Y + X / 8)] |= static_cast<std::uint8_t>(0x80 >> (X % 8));
    }
  }
  return CreateBitmap(Width, Rows, 1, 1, Bits.data());
}

// A colour icon from a 32-bit bitmap whose alpha bytes are those of Alpha
// (all 0: none of its own) and the mask of Marked.
HICON ColorIcon(std::uint8_t (*Alpha)(std::int32_t, std::int32_t)) {
  TBitmap Color;
  Color.SetPixelFormat(pf32bit);
  Color.SetSize(Width, Height);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    auto* Quad = static_cast<std::uint8_t*>(Color.ScanLine(Y));
    for (std::int32_t X = 0; X < Width; ++X, Quad += 4) {
      const TIEColorBGR C = PixelColor(X, Y);
      Quad[0] = C.b;
      Quad[1] = C.g;
      Quad[2] = C.r;
      Quad[3] = Alpha(X, Y);
    }
  }
  ICONINFO Icon{TRUE, 0, 0, MaskBitmap(Height, Marked), Color.Handle()};
  const HICON Handle = CreateIconIndirect(&Icon);
  DeleteObject(Icon.hbmMask);
  return Handle;
}

TBytes SavedIcon(HICON Icon) {
  TMemoryStream Stream;
  SaveIconToStream(Stream, Icon);
  const auto* Bytes = static_cast<const std::uint8_t*>(Stream.Memory());
  return TBytes(Bytes, Bytes + Stream.Size());
}

TEST(IconHandleFile, AColourIconReadsBackWithItsPixelsAndItsAlphaOrItsMask) {
  struct TCase {
    const char* Name;
    std::uint8_t (*Alpha)(std::int32_t, std::int32_t);
    std::uint8_t (*Expected)(std::int32_t, std::int32_t);
  } const Cases[] = {
      {"its own alpha", [](std::int32_t X, std::int32_t Y) { return static_cast<std::uint8_t>(50 * X + Y + 1); },
       [](std::int32_t X, std::int32_t Y) { return static_cast<std::uint8_t>(50 * X + Y + 1); }},
      {"no alpha of its own", [](std::int32_t, std::int32_t) { return std::uint8_t{0}; },
       [](std::int32_t X, std::int32_t Y) { return Marked(X, Y) ? std::uint8_t{0} : std::uint8_t{255}; }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const HICON Icon = ColorIcon(Case.Alpha);
    ASSERT_NE(Icon, nullptr);
    const TBytes File = SavedIcon(Icon);
    DestroyIcon(Icon);
    TIconRead Read;
    Read.Read(File);
    ASSERT_FALSE(Read.Aborting);
    ASSERT_EQ(Read.Bitmap.GetWidth(), Width);
    ASSERT_EQ(Read.Bitmap.GetHeight(), Height);
    ASSERT_NE(Read.Mask, nullptr);
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      for (std::int32_t X = 0; X < Width; ++X) {
        EXPECT_EQ(Read.Bitmap.GetPixelBGR(X, Y), PixelColor(X, Y)) << X << "," << Y;
        EXPECT_EQ(Read.Mask->ReadValue(X, Y), Case.Expected(X, Y)) << X << "," << Y;
      }
    }
    // One 32-bit image behind a well-formed directory entry.
    EXPECT_EQ(File[4], 1);
    EXPECT_EQ(File[6], Width);
    EXPECT_EQ(File[7], Height);
    EXPECT_EQ(File[12] | File[13] << 8, 32);
    EXPECT_EQ(File[14] | File[15] << 8, File.size() - 22);
  }
}

// A monochrome icon keeps its image and its mask in one bitmap of twice its
// height: written as a 1-bit image with its mask.
TEST(IconHandleFile, AMonochromeIconReadsBackAsOneBitWithItsMask) {
  const auto Ink = [](std::int32_t X, std::int32_t Y) { return (X + Y) % 2 == 0; };
  std::vector<std::uint8_t> AndBits(static_cast<std::size_t>(2 * Height), 0);
  std::vector<std::uint8_t> XorBits(static_cast<std::size_t>(2 * Height), 0);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      const auto Bit = static_cast<std::uint8_t>(0x80 >> (X % 8));
      if (Marked(X, Y)) AndBits[static_cast<std::size_t>(2 * Y + X / 8)] |= Bit;
      if (Ink(X, Y)) XorBits[static_cast<std::size_t>(2 * Y + X / 8)] |= Bit;
    }
  }
  const HICON Icon = CreateIcon(nullptr, Width, Height, 1, 1, AndBits.data(), XorBits.data());
  ASSERT_NE(Icon, nullptr);
  const TBytes File = SavedIcon(Icon);
  DestroyIcon(Icon);
  TIconRead Read;
  // On any background but white the bits stay as the file holds them.
  Read.Params.IcoBackground = TIEColorBGR{0, 0, 0};
  Read.Read(File);
  ASSERT_FALSE(Read.Aborting);
  ASSERT_EQ(Read.Bitmap.GetPixelFormat(), ie1g);
  ASSERT_NE(Read.Mask, nullptr);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      EXPECT_EQ(GetRowBit(Read.Bitmap.GetRow(Y), X) != 0, Ink(X, Y)) << X << "," << Y;
      EXPECT_EQ(Read.Mask->ReadValue(X, Y), Marked(X, Y) ? 0 : 255) << X << "," << Y;
    }
  }
}

// A stream that takes nothing, as a full disk does.
class TFullStream : public TMemoryStream {
 public:
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
};

TEST(IconHandleFile, AHandleThatIsNoIconOrAStreamThatFailsRaisesOrAnswersFalse) {
  TMemoryStream Stream;
  EXPECT_THROW(SaveIconToStream(Stream, nullptr), Exception);
  const auto NoIcon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0xDEAD0));
  EXPECT_FALSE(TrySaveIconToStream(Stream, NoIcon));
  EXPECT_EQ(Stream.Size(), 0);

  const HICON Icon = ColorIcon([](std::int32_t, std::int32_t) { return std::uint8_t{255}; });
  TFullStream Full;
  EXPECT_THROW(SaveIconToStream(Full, Icon), EWriteError);
  EXPECT_FALSE(TrySaveIconToStream(Full, Icon));
  EXPECT_TRUE(TrySaveIconToStream(Stream, Icon));
  EXPECT_GT(Stream.Size(), 22);
  DestroyIcon(Icon);
}

}  // namespace

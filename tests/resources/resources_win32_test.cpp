// The program's resources as the views and dialogs load them: by name, from
// the module that links them.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

HMODULE ThisModule() { return GetModuleHandleW(nullptr); }

struct TCursorCase {
  int Number;  // in the views' screen cursor table
  const wchar_t* Name;
  int HotX, HotY;
};

// Every number of the views' cursor table with its resource and hot spot (two
// resources serve two numbers each).
const TCursorCase CursorTable[] = {
    {1778, L"ZOOMMENO", 12, 12}, {1779, L"ZOOMPIU", 12, 12}, {1780, L"CROCE", 15, 15},   {1781, L"GOMMA", 7, 24},
    {1782, L"MANO", 16, 18},     {1783, L"PENNA", 2, 29},    {1784, L"CROCE1", 15, 15},  {1785, L"CROCE3", 15, 15},
    {1786, L"MOVE2", 15, 15},    {1787, L"MOVEY", 15, 15},   {1788, L"MOVE1", 15, 15},   {1789, L"MOVEX", 15, 15},
    {1790, L"MOVE", 15, 15},     {1791, L"CROCE3+", 15, 15}, {1792, L"CROCE3-", 15, 15}, {1793, L"CROCE2", 15, 15},
    {1794, L"CROCE2+", 15, 15},  {1795, L"CROCE2-", 15, 15}, {1796, L"CROCE2-", 15, 15}, {1797, L"1795", 0, 0},
    {1798, L"1796", 0, 0},       {1799, L"1797", 0, 0},      {1800, L"1798", 0, 0},      {1801, L"1799", 15, 15},
    {1802, L"1800", 22, 9},      {1803, L"1801", 0, 0},      {1804, L"1802", 2, 29},     {1805, L"1803", 26, 25},
    {1806, L"1803", 26, 25},     {1807, L"1805", 0, 0},      {1808, L"1806", 0, 0},      {1809, L"1807", 8, 8},
    {1810, L"1808", 15, 15},     {1811, L"ROT1", 16, 15},    {1812, L"ROT2", 15, 16},    {1813, L"ROT3", 15, 15},
    {1814, L"ROT4", 16, 16},
};

// The AND plane (opaque pixels are 0) then the XOR plane of a monochrome
// cursor, 32 rows of 32 bits each, top row first.
std::vector<std::uint32_t> MaskRows(HBITMAP Mask) {
  std::vector<std::uint32_t> Rows(64);
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colours[2];
  } Info{};
  Info.Header.biSize = sizeof(BITMAPINFOHEADER);
  Info.Header.biWidth = 32;
  Info.Header.biHeight = -64;
  Info.Header.biPlanes = 1;
  Info.Header.biBitCount = 1;
  HDC Screen = GetDC(nullptr);
  const int Lines = GetDIBits(Screen, Mask, 0, 64, Rows.data(), reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS);
  ReleaseDC(nullptr, Screen);
  EXPECT_EQ(Lines, 64);
  return Rows;
}

bool Opaque(const std::vector<std::uint32_t>& Rows, int X, int Y) {
  const auto* Bytes = reinterpret_cast<const std::uint8_t*>(&Rows[Y]);
  return (Bytes[X / 8] & (0x80 >> (X % 8))) == 0;
}

TEST(Resources, EveryViewCursorLoadsByNameAsA32PixelMonochromeCursorWithItsHotSpotOnTheFigure) {
  std::set<std::vector<std::uint32_t>> Pictures;
  std::set<std::wstring> Names;
  for (const TCursorCase& Case : CursorTable) {
    SCOPED_TRACE(Case.Number);
    HCURSOR Cursor = LoadCursorW(ThisModule(), Case.Name);
    ASSERT_NE(Cursor, nullptr);
    ICONINFO Info{};
    ASSERT_TRUE(GetIconInfo(Cursor, &Info));
    EXPECT_FALSE(Info.fIcon);
    EXPECT_EQ(Info.xHotspot, static_cast<DWORD>(Case.HotX));
    EXPECT_EQ(Info.yHotspot, static_cast<DWORD>(Case.HotY));
    EXPECT_EQ(Info.hbmColor, nullptr);
    BITMAP Mask{};
    ASSERT_EQ(GetObjectW(Info.hbmMask, sizeof(Mask), &Mask), static_cast<int>(sizeof(Mask)));
    EXPECT_EQ(Mask.bmWidth, 32);
    EXPECT_EQ(Mask.bmHeight, 64);
    const std::vector<std::uint32_t> Rows = MaskRows(Info.hbmMask);
    DeleteObject(Info.hbmMask);
    EXPECT_TRUE(Opaque(Rows, Case.HotX, Case.HotY));
    int Drawn = 0;
    for (int Y = 0; Y < 32; ++Y) {
      for (int X = 0; X < 32; ++X) Drawn += Opaque(Rows, X, Y);
    }
    EXPECT_GT(Drawn, 40);
    // A name that serves two numbers shows the same picture for both; two
    // names never do.
    if (Names.insert(Case.Name).second) EXPECT_TRUE(Pictures.insert(Rows).second);
  }
  EXPECT_EQ(Names.size(), 35u);
}

// A bitmap resource selected into a memory context, to read its pixels.
class TLoadedBitmap {
 public:
  explicit TLoadedBitmap(const wchar_t* Name)
      : Bitmap_(LoadBitmapW(ThisModule(), Name)), Memory_(CreateCompatibleDC(nullptr)) {
    if (Bitmap_ != nullptr) {
      Previous_ = SelectObject(Memory_, Bitmap_);
      GetObjectW(Bitmap_, sizeof(Size_), &Size_);
    }
  }
  ~TLoadedBitmap() {
    if (Bitmap_ != nullptr) SelectObject(Memory_, Previous_);
    DeleteDC(Memory_);
    if (Bitmap_ != nullptr) DeleteObject(Bitmap_);
  }
  TLoadedBitmap(const TLoadedBitmap&) = delete;
  TLoadedBitmap& operator=(const TLoadedBitmap&) = delete;

  HBITMAP Handle() const { return Bitmap_; }
  int Width() const { return Size_.bmWidth; }
  int Height() const { return Size_.bmHeight; }
  COLORREF Pixel(int X, int Y) const { return GetPixel(Memory_, X, Y); }
  // The pixels of a rectangle that differ from a colour.
  int CountOtherThan(COLORREF Colour, int Left, int Top, int Width, int Height) const {
    int Count = 0;
    for (int Y = Top; Y < Top + Height; ++Y) {
      for (int X = Left; X < Left + Width; ++X) Count += Pixel(X, Y) != Colour;
    }
    return Count;
  }

 private:
  HBITMAP Bitmap_;
  HDC Memory_;
  HGDIOBJ Previous_ = nullptr;
  BITMAP Size_{};
};

const COLORREF GlyphGround = RGB(255, 0, 255);

TEST(Resources, TheButtonGlyphsAre16PixelsOnAGroundThatTheFiguresDoNotUse) {
  for (const wchar_t* Name : {L"IDB_PREVIEW", L"IDB_PLAY", L"WHATSTHIS", L"OKCHECK"}) {
    SCOPED_TRACE(testing::Message() << Name);
    TLoadedBitmap Glyph(Name);
    ASSERT_NE(Glyph.Handle(), nullptr);
    EXPECT_EQ(Glyph.Width(), 16);
    EXPECT_EQ(Glyph.Height(), 16);
    // A button takes the bottom-left pixel's colour as transparent.
    EXPECT_EQ(Glyph.Pixel(0, 15), GlyphGround);
    EXPECT_GT(Glyph.CountOtherThan(GlyphGround, 0, 0, 16, 16), 40);
  }
}

TEST(Resources, TheToolBarStripCutsIntoEightDistinctMaskedGlyphs) {
  TLoadedBitmap Strip(L"TOOLBAR");
  ASSERT_NE(Strip.Handle(), nullptr);
  EXPECT_EQ(Strip.Width(), 8 * 16);
  EXPECT_EQ(Strip.Height(), 16);
  EXPECT_EQ(Strip.Pixel(0, 15), GlyphGround);
  std::set<std::vector<COLORREF>> Glyphs;
  for (int Index = 0; Index < 8; ++Index) {
    SCOPED_TRACE(Index);
    // Each glyph shows a figure and leaves ground around it for the mask.
    const int Figure = Strip.CountOtherThan(GlyphGround, Index * 16, 0, 16, 16);
    EXPECT_GT(Figure, 60);
    EXPECT_LT(Figure, 16 * 16);
    std::vector<COLORREF> Pixels;
    for (int Y = 0; Y < 16; ++Y) {
      for (int X = 0; X < 16; ++X) Pixels.push_back(Strip.Pixel(Index * 16 + X, Y));
    }
    Glyphs.insert(Pixels);
  }
  EXPECT_EQ(Glyphs.size(), 8u);

  // The platform's image list, as the tool bar uses it, cuts the strip into eight.
  HIMAGELIST List = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 8, 0);
  ASSERT_NE(List, nullptr);
  HBITMAP Loose = LoadBitmapW(ThisModule(), L"TOOLBAR");
  EXPECT_EQ(ImageList_AddMasked(List, Loose, GlyphGround), 0);
  EXPECT_EQ(ImageList_GetImageCount(List), 8);
  DeleteObject(Loose);
  ImageList_Destroy(List);
}

struct TPictureCase {
  const wchar_t* Name;
  int Width, Height;
  // Where the picture draws the top line of the safety area (lime green), as
  // the preview places it: 83 % of the short side and 95 % of the long side,
  // centred; -1 for a picture without one at its full size.
  int SafeLeft, SafeTop, SafeWidth;
};

TEST(Resources, TheSafetyAreaPicturesHaveTheirPageSizesAndMarkTheSafetyAreaAsThePreviewDoes) {
  const TPictureCase Pictures[] = {
      {L"SAFETY_PORTRAIT", 201, 329, 17, 8, 166},
      {L"SAFETY_LANDSCAPE", 305, 201, 8, 17, 289},
      {L"SAFETY_KIOSK", 193, 57, -1, -1, 0},
      {L"SAFETY_CHECKBOX", 89, 33, -1, -1, 0},
  };
  for (const TPictureCase& Case : Pictures) {
    SCOPED_TRACE(testing::Message() << Case.Name);
    TLoadedBitmap Picture(Case.Name);
    ASSERT_NE(Picture.Handle(), nullptr);
    EXPECT_EQ(Picture.Width(), Case.Width);
    EXPECT_EQ(Picture.Height(), Case.Height);
    // A drawing, not a flat colour.
    EXPECT_GT(Picture.CountOtherThan(Picture.Pixel(0, 0), 0, 0, Case.Width, Case.Height),
              Case.Width * Case.Height / 10);
    if (Case.SafeTop < 0) continue;
    const COLORREF Lime = RGB(0, 255, 0);
    EXPECT_EQ(Picture.CountOtherThan(Lime, Case.SafeLeft, Case.SafeTop, Case.SafeWidth, 2), 0);
    // Nothing lime-green above the line: it is drawn where the safe area starts.
    EXPECT_NE(Picture.Pixel(Case.SafeLeft + Case.SafeWidth / 2, Case.SafeTop - 1), Lime);
    EXPECT_NE(Picture.Pixel(Case.SafeLeft + Case.SafeWidth / 2, Case.SafeTop + 2), Lime);
  }
}

// Reads a resource's words in order, failing the test rather than reading past its end.
class TResourceReader {
 public:
  TResourceReader(const void* Data, std::size_t Size) : Data_(static_cast<const std::uint8_t*>(Data)), Size_(Size) {}

  std::uint16_t Word() {
    std::uint16_t Value = 0;
    Read(&Value, sizeof(Value));
    return Value;
  }
  std::uint32_t Dword() {
    std::uint32_t Value = 0;
    Read(&Value, sizeof(Value));
    return Value;
  }
  std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
  std::wstring String() {
    std::wstring Text;
    for (std::uint16_t Char = Word(); Char != 0 && !Failed_; Char = Word()) Text += static_cast<wchar_t>(Char);
    return Text;
  }
  // A name-or-ordinal field: the ordinal that follows 0xFFFF, 0 for an empty
  // field, or -1 for a name (read past).
  int NameOrOrdinal() {
    const std::uint16_t First = Word();
    if (First == 0xFFFF) return Word();
    if (First == 0) return 0;
    String();
    return -1;
  }
  void AlignToDword() { Position_ = (Position_ + 3) & ~std::size_t{3}; }
  bool Failed() const { return Failed_; }

 private:
  void Read(void* Value, std::size_t Count) {
    if (Position_ + Count > Size_) {
      Failed_ = true;
      return;
    }
    std::memcpy(Value, Data_ + Position_, Count);
    Position_ += Count;
  }

  const std::uint8_t* Data_;
  std::size_t Size_;
  std::size_t Position_ = 0;
  bool Failed_ = false;
};

TResourceReader OpenResource(const wchar_t* Name, const wchar_t* Type) {
  HRSRC Found = FindResourceW(ThisModule(), Name, Type);
  EXPECT_NE(Found, nullptr);
  if (Found == nullptr) return TResourceReader(nullptr, 0);
  return TResourceReader(LockResource(LoadResource(ThisModule(), Found)), SizeofResource(ThisModule(), Found));
}

TEST(Resources, TheOpenDialogTemplateIsAChildOf443By181UnitsWithOnePlaceholderForTheStandardControls) {
  TResourceReader Template = OpenResource(L"IDD_IETEMPLATE", RT_DIALOG);
  const DWORD Style = Template.Dword();
  const DWORD Required = WS_CHILD | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL | DS_SETFONT;
  EXPECT_EQ(Style & Required, Required);
  EXPECT_EQ(Style & (WS_POPUP | WS_CAPTION), 0u);
  EXPECT_EQ(Template.Dword(), 0u);  // extended style
  const std::uint16_t Controls = Template.Word();
  EXPECT_EQ(Template.Short(), 0);
  EXPECT_EQ(Template.Short(), 0);
  EXPECT_EQ(Template.Short(), 443);
  EXPECT_EQ(Template.Short(), 181);
  EXPECT_EQ(Template.NameOrOrdinal(), 0);  // no menu
  EXPECT_EQ(Template.NameOrOrdinal(), 0);  // the standard dialog class
  EXPECT_EQ(Template.String(), L"");       // no caption
  EXPECT_EQ(Template.Word(), 8);           // points
  EXPECT_EQ(Template.String(), L"Helv");
  ASSERT_EQ(Controls, 1);
  Template.AlignToDword();
  EXPECT_NE(Template.Dword() & WS_CHILD, 0u);
  Template.Dword();  // extended style
  EXPECT_EQ(Template.Short(), 2);
  EXPECT_EQ(Template.Short(), 4);
  EXPECT_EQ(Template.Short(), 278);
  EXPECT_EQ(Template.Short(), 145);
  EXPECT_EQ(Template.Word(), 1119);
  EXPECT_EQ(Template.NameOrOrdinal(), 0x0082);  // a static control
  EXPECT_EQ(Template.String(), L"");
  EXPECT_EQ(Template.Word(), 0);  // no creation data
  EXPECT_FALSE(Template.Failed());
}

TEST(Resources, TheProgramIconHoldsImagesOf16To48PixelsWithAlpha) {
  TResourceReader Group = OpenResource(L"MAINICON", RT_GROUP_ICON);
  EXPECT_EQ(Group.Word(), 0);
  EXPECT_EQ(Group.Word(), 1);  // icons, not cursors
  const std::uint16_t Count = Group.Word();
  std::set<int> Sizes;
  for (std::uint16_t Index = 0; Index < Count && !Group.Failed(); ++Index) {
    const std::uint16_t WidthAndHeight = Group.Word();
    EXPECT_EQ(WidthAndHeight & 0xFF, WidthAndHeight >> 8);
    Sizes.insert(WidthAndHeight & 0xFF);
    Group.Word();                 // colours, reserved
    EXPECT_EQ(Group.Word(), 1);   // planes
    EXPECT_EQ(Group.Word(), 32);  // bits per pixel
    Group.Dword();                // bytes
    Group.Word();                 // the image's resource number
  }
  EXPECT_FALSE(Group.Failed());
  EXPECT_EQ(Sizes, (std::set<int>{16, 32, 48}));
  for (int Size : Sizes) {
    SCOPED_TRACE(Size);
    auto* Icon = static_cast<HICON>(LoadImageW(ThisModule(), L"MAINICON", IMAGE_ICON, Size, Size, 0));
    ASSERT_NE(Icon, nullptr);
    ICONINFO Info{};
    ASSERT_TRUE(GetIconInfo(Icon, &Info));
    BITMAP Colour{};
    ASSERT_NE(GetObjectW(Info.hbmColor, sizeof(Colour), &Colour), 0);
    EXPECT_EQ(Colour.bmWidth, Size);
    EXPECT_EQ(Colour.bmHeight, Size);
    DeleteObject(Info.hbmColor);
    DeleteObject(Info.hbmMask);
    DestroyIcon(Icon);
  }
}

std::wstring VersionText(const std::vector<std::uint8_t>& Block, const wchar_t* Key) {
  void* Value = nullptr;
  UINT Length = 0;
  const std::wstring Path = std::wstring(L"\\StringFileInfo\\040904B0\\") + Key;
  if (!VerQueryValueW(Block.data(), Path.c_str(), &Value, &Length) || Length == 0) return L"(missing)";
  return static_cast<const wchar_t*>(Value);
}

TEST(Resources, TheVersionResourceNamesStamporaVersion1) {
  wchar_t Path[MAX_PATH];
  ASSERT_NE(GetModuleFileNameW(nullptr, Path, MAX_PATH), 0u);
  DWORD Ignored = 0;
  const DWORD Size = GetFileVersionInfoSizeW(Path, &Ignored);
  ASSERT_NE(Size, 0u);
  std::vector<std::uint8_t> Block(Size);
  ASSERT_TRUE(GetFileVersionInfoW(Path, 0, Size, Block.data()));

  void* Value = nullptr;
  UINT Length = 0;
  ASSERT_TRUE(VerQueryValueW(Block.data(), L"\\", &Value, &Length));
  ASSERT_EQ(Length, sizeof(VS_FIXEDFILEINFO));
  const auto* Fixed = static_cast<const VS_FIXEDFILEINFO*>(Value);
  EXPECT_EQ(Fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(Fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(Fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(Fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(Fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(Fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  EXPECT_EQ(VersionText(Block, L"ProductName"), L"Stampora");
  EXPECT_EQ(VersionText(Block, L"FileDescription"), L"Stampora, date stamps on photographs");
  EXPECT_EQ(VersionText(Block, L"FileVersion"), L"1.0.0.0");
  EXPECT_EQ(VersionText(Block, L"ProductVersion"), L"1.0.0.0");
  EXPECT_EQ(VersionText(Block, L"OriginalFilename"), L"stampora.exe");
}

}  // namespace

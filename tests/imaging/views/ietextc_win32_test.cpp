// The rich text control on a shown form, driven through its window's message
// queue as the keyboard and the mouse drive it, with the platform's own
// clipboard; and the same control without a window drawing into a bitmap.
// The text is in a fixed-pitch font, so that every character is as wide as
// the next.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "forms.h"
#include "framework/guitesting.h"
#include "ieedit.h"
#include "ietextc.h"
#include "ietextclipboard.h"
#include "ietextcontrolunit.h"
#include "stdctrls.h"

namespace {

void SetModifiers(TShiftState Shift) {
  BYTE Keys[256]{};
  GetKeyboardState(Keys);
  Keys[VK_SHIFT] = (Shift & ShiftBit(ssShift)) != 0 ? 0x80 : 0;
  Keys[VK_CONTROL] = (Shift & ShiftBit(ssCtrl)) != 0 ? 0x80 : 0;
  SetKeyboardState(Keys);
}

constexpr TShiftState Shift = ShiftBit(ssShift);
constexpr TShiftState Ctrl = ShiftBit(ssCtrl);

class TextControlTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 400, 300);
    Text = new TIETextControl(Form);
    Text->SetParent(Form);
    Text->SetBounds(10, 10, 300, 200);
    Text->DefaultFont().SetName(L"Courier New");
    Text->DefaultFont().SetHeight(-20);
    Text->DefaultFont().SetColor(clBlack);
    Form->Show();
    Text->BeginEdit();
    Text->SetFocus();
    Application->ProcessMessages();
  }

  void TearDown() override {
    SetModifiers(0);
    delete Form;
    GuiTest::TearDown();
  }

  // Queued as the keyboard queues them; handled when the queue is pumped.
  void QueueChars(std::string_view Chars) {
    for (const char C : Chars) PostMessageW(Text->Handle(), WM_CHAR, static_cast<unsigned char>(C), 1);
  }
  void QueueKey(WORD Key) {
    PostMessageW(Text->Handle(), WM_KEYDOWN, Key, 1);
    PostMessageW(Text->Handle(), WM_KEYUP, Key, 0xC0000001);
  }
  void Type(std::string_view Chars) {
    QueueChars(Chars);
    Application->ProcessMessages();
  }
  void Press(WORD Key, TShiftState Modifiers = 0) {
    SetModifiers(Modifiers);
    QueueKey(Key);
    Application->ProcessMessages();
    SetModifiers(0);
  }
  // The left button at character Index's left edge (of the end of the text
  // at Count), as a client point.
  LPARAM At(std::int32_t Index) {
    const TIECharPlace& Place = Text->Document().Place(Index);
    return MAKELPARAM(Place.X + 1, Place.Y + 2);
  }
  void Mouse(UINT Message, WPARAM Keys, LPARAM Point) {
    PostMessageW(Text->Handle(), Message, Keys, Point);
    Application->ProcessMessages();
  }

  TIETextDocument& Document() { return Text->Document(); }
  void ExpectSelection(std::int32_t Start, std::int32_t End) {
    EXPECT_EQ(Document().SelStart(), Start);
    EXPECT_EQ(Document().SelEnd(), End);
  }

  TForm* Form = nullptr;
  TIETextControl* Text = nullptr;
};

TEST_F(TextControlTest, TypingShiftSelectionAndStyleTogglesOnMixedSelections) {
  Type("ab");
  EXPECT_EQ(Document().Text(), "ab");
  Press(VK_HOME, Shift);
  ExpectSelection(0, 2);
  Press('B', Ctrl);
  EXPECT_EQ(Document().CharFormat(0).FontStyle, FontStyleBit(fsBold));
  EXPECT_EQ(Document().CharFormat(1).FontStyle, FontStyleBit(fsBold));
  Press('B', Ctrl);
  EXPECT_EQ(Document().CharFormat(0).FontStyle, 0);
  EXPECT_EQ(Document().CharFormat(1).FontStyle, 0);
  // A bold character and an italic one: Ctrl+U gives both bold and underline.
  Press(VK_RIGHT);
  ExpectSelection(0, 0);
  Press(VK_HOME, Ctrl);
  Press(VK_RIGHT, Shift);
  Press('B', Ctrl);
  Press(VK_RIGHT);
  Press(VK_LEFT, Shift);
  ExpectSelection(1, 2);
  Press('I', Ctrl);
  Press(VK_HOME, Ctrl | Shift);
  ExpectSelection(0, 2);
  EXPECT_EQ(Document().CharFormat(0).FontStyle, FontStyleBit(fsBold));
  EXPECT_EQ(Document().CharFormat(1).FontStyle, FontStyleBit(fsItalic));
  Press('U', Ctrl);
  EXPECT_EQ(Document().CharFormat(0).FontStyle, FontStyleBit(fsBold) | FontStyleBit(fsUnderline));
  EXPECT_EQ(Document().CharFormat(1).FontStyle, FontStyleBit(fsBold) | FontStyleBit(fsUnderline));
  // Typing replaces the selection.
  Type("x");
  EXPECT_EQ(Document().Text(), "x");
}

TEST_F(TextControlTest, CaretMovesByCharacterWordLineAndText) {
  Type("one two");
  Press(VK_RETURN);
  Type("three");
  ASSERT_EQ(Document().Text(), "one two\nthree");
  struct TMove {
    WORD Key;
    TShiftState Modifiers;
    std::int32_t Caret;
  } const Moves[] = {
      {VK_HOME, 0, 8},    {VK_END, 0, 13},     {VK_UP, 0, 5},    {VK_HOME, 0, 0},    {VK_END, 0, 7},
      {VK_LEFT, Ctrl, 4}, {VK_RIGHT, Ctrl, 7}, {VK_DOWN, 0, 13}, {VK_LEFT, 0, 12},   {VK_HOME, Ctrl, 0},
      {VK_LEFT, 0, 0},    {VK_RIGHT, Ctrl, 3}, {VK_DOWN, 0, 11}, {VK_END, Ctrl, 13}, {VK_RIGHT, 0, 13},
  };
  for (const TMove& Move : Moves) {
    Press(Move.Key, Move.Modifiers);
    EXPECT_EQ(Document().Caret(), Move.Caret) << "key " << Move.Key;
  }
}

TEST_F(TextControlTest, KeysQueuedFasterThanThePaintMoveOnTheTextAsTyped) {
  Type("ab");
  Press(VK_RETURN);
  Type("cd");
  // The keyboard's messages all come before the next paint: the move up
  // finds the lines of the text as the move left left it.
  QueueKey(VK_LEFT);
  QueueKey(VK_UP);
  Application->ProcessMessages();
  EXPECT_EQ(Document().Caret(), 1);
}

TEST_F(TextControlTest, DeletingOverwritingAndTheHeightKeys) {
  Type("ab");
  Press(VK_DELETE);
  EXPECT_EQ(Document().Text(), "ab");
  Press(VK_HOME, Ctrl);
  Press(VK_BACK);
  EXPECT_EQ(Document().Text(), "ab");
  Press(VK_INSERT);
  EXPECT_FALSE(Text->InsertMode());
  Type("x");
  EXPECT_EQ(Document().Text(), "xb");
  Press(VK_INSERT);
  Press(VK_BACK);
  EXPECT_EQ(Document().Text(), "b");
  Press(VK_DELETE);
  EXPECT_EQ(Document().Count(), 0);

  Document().TypingFormat().FontHeight = -12;
  Press(VK_F2, Shift);
  EXPECT_EQ(Document().TypingFormat().FontHeight, -13);
  Document().TypingFormat().FontHeight = 1;
  Press(VK_F1, Shift);
  EXPECT_EQ(Document().TypingFormat().FontHeight, 1);
  // Without Shift the function keys are the owner's.
  Press(VK_F2);
  EXPECT_EQ(Document().TypingFormat().FontHeight, 1);
}

TEST_F(TextControlTest, AlignmentShortcutsSetTheCaretsParagraph) {
  Type("ab");
  Press(VK_RETURN);
  Type("cd");
  const struct {
    WORD Key;
    std::uint8_t Alignment;
  } Shortcuts[] = {{'R', ietaRight}, {'E', ietaCenter}, {'J', ietaJustify}, {'L', ietaLeft}};
  for (const auto& Shortcut : Shortcuts) {
    Press(Shortcut.Key, Ctrl);
    EXPECT_EQ(Document().CharFormat(3).Alignment, Shortcut.Alignment);
    EXPECT_EQ(Document().CharFormat(0).Alignment, ietaLeft);
  }
}

TEST_F(TextControlTest, TheMouseSetsTheCaretDragsSelectionsExtendsWithShiftAndSelectsAWord) {
  Type("hello world");
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, At(6));
  EXPECT_EQ(Document().Caret(), 6);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, At(9));
  Mouse(WM_LBUTTONUP, 0, At(9));
  ExpectSelection(6, 9);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(2));
  Mouse(WM_LBUTTONUP, MK_SHIFT, At(2));
  ExpectSelection(2, 9);
  // Right of the last character: the end of the text.
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(290, 5));
  Mouse(WM_LBUTTONUP, 0, MAKELPARAM(290, 5));
  EXPECT_EQ(Document().Caret(), 11);
  ExpectSelection(0, 0);
  // A double click on the last word selects all of it.
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, At(8));
  Mouse(WM_LBUTTONUP, 0, At(8));
  Mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, At(8));
  Mouse(WM_LBUTTONUP, 0, At(8));
  ExpectSelection(6, 11);
  EXPECT_EQ(Document().Caret(), 11);
}

// The clipboard's block of Format, empty when it has none.
std::vector<std::uint8_t> ClipboardBlock(UINT Format) {
  std::vector<std::uint8_t> Bytes;
  if (!OpenClipboard(nullptr)) return Bytes;
  if (HANDLE Block = GetClipboardData(Format)) {
    const auto* Memory = static_cast<const std::uint8_t*>(GlobalLock(Block));
    Bytes.assign(Memory, Memory + GlobalSize(Block));
    GlobalUnlock(Block);
  }
  CloseClipboard();
  return Bytes;
}

// Puts blocks on the clipboard as another program would.
void PutOnClipboard(HWND Owner, std::initializer_list<std::pair<UINT, std::vector<std::uint8_t>>> Blocks) {
  ASSERT_TRUE(OpenClipboard(Owner));
  EmptyClipboard();
  for (const auto& [Format, Bytes] : Blocks) {
    HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, Bytes.size());
    std::memcpy(GlobalLock(Block), Bytes.data(), Bytes.size());
    GlobalUnlock(Block);
    SetClipboardData(Format, Block);
  }
  CloseClipboard();
}

TEST_F(TextControlTest, CopyPutsPlainTextWithCrLfAndEveryCharactersRecord) {
  Type("xa");
  Press(VK_RETURN);
  Document().TypingFormat().FontHeight = -30;
  Type("b");
  Press(VK_HOME, Ctrl);
  Press(VK_RIGHT);
  Press(VK_END, Ctrl | Shift);
  Press('C', Ctrl);
  const std::vector<std::uint8_t> Plain = ClipboardBlock(CF_TEXT);
  ASSERT_GE(Plain.size(), 5u);
  EXPECT_EQ(std::vector<std::uint8_t>(Plain.begin(), Plain.begin() + 5),
            (std::vector<std::uint8_t>{'a', 13, 10, 'b', 0}));
  const std::optional<TIETextRun> Formatted = DecodeTextMemo(ClipboardBlock(TextMemoClipboardFormat()));
  ASSERT_TRUE(Formatted.has_value());
  EXPECT_EQ(Formatted->Chars, "a\nb");
  ASSERT_EQ(Formatted->Formats.size(), 3u);
  EXPECT_EQ(Formatted->Formats[0].FontName, "Courier New");
  EXPECT_EQ(Formatted->Formats[2].FontHeight, -30);
  // Cut takes the selection away; paste brings it back with its formats.
  SendMessageW(Text->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(Document().Text(), "x");
  SendMessageW(Text->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(Document().Text(), "xa\nb");
  EXPECT_EQ(Document().CharFormat(3).FontHeight, -30);
  EXPECT_EQ(Document().TypingFormat().FontHeight, -30);
}

TEST_F(TextControlTest, PastesAnotherProgramsTextAndRefusesAShortFormattedBlock) {
  HWND Other = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  PutOnClipboard(Other, {{CF_TEXT, {'x', '\r', '\n', 'y', 0}}});
  Press('V', Ctrl);
  EXPECT_EQ(Document().Text(), "x\ny");
  // Text in UTF-16 only: the platform gives it as 8-bit text too.
  const std::wstring Wide = L"\u00e9t\u00e9";
  std::vector<std::uint8_t> WideBytes(reinterpret_cast<const std::uint8_t*>(Wide.c_str()),
                                      reinterpret_cast<const std::uint8_t*>(Wide.c_str() + Wide.size() + 1));
  PutOnClipboard(Other, {{CF_UNICODETEXT, WideBytes}});
  Press('V', Ctrl);
  char Ansi[4] = {};
  WideCharToMultiByte(CP_ACP, 0, Wide.c_str(), 3, Ansi, 3, nullptr, nullptr);
  EXPECT_EQ(Document().Text(), std::string("x\ny") + Ansi);
  // Three characters and a 0 but only two records: the plain text is taken.
  TIETextRun Run{"abc", std::vector<TIETextFormat>(3)};
  std::vector<std::uint8_t> Short = EncodeTextMemo(Run);
  Short.resize(4 + 2 * TIETextFormat::RecordSize);
  PutOnClipboard(Other, {{TextMemoClipboardFormat(), Short}, {CF_TEXT, {'p', 0}}});
  Press('V', Ctrl);
  EXPECT_EQ(Document().Text(), std::string("x\ny") + Ansi + "p");
  DestroyWindow(Other);
}

TEST_F(TextControlTest, APaintWithoutTheFocusLeavesTheCaretWhereTheUserTypes) {
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Form);
  Edit->SetBounds(10, 220, 100, 20);
  const auto CaretWindow = [] {
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &Info) ? Info.hwndCaret : nullptr;
  };
  // The focus is the whole desktop's, and the caret goes with it: an attempt
  // in which another program took the focus is void.
  for (int Attempt = 0; Attempt < 5; ++Attempt) {
    Edit->SetFocus();
    Application->ProcessMessages();
    if (CaretWindow() != Edit->Handle()) continue;
    Text->Repaint();
    const HWND Caret = CaretWindow();
    if (GetFocus() != Edit->Handle()) continue;
    EXPECT_EQ(Caret, Edit->Handle());
    return;
  }
  FAIL() << "the edit never kept the focus";
}

TEST_F(TextControlTest, TheEditorsKeepTabAndTheCaretKeysAndTheSingleLineOneTypesNoTab) {
  auto* Edit = new TIEEdit(Form);
  Edit->SetParent(Form);
  for (const WPARAM Key : {VK_TAB, VK_PRIOR, VK_LEFT, VK_DOWN}) {
    EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, Key), 1);
    EXPECT_EQ(Text->Perform(CM_WANTSPECIALKEY, Key), 1);
  }
  for (const WPARAM Key : {VK_RETURN, VK_ESCAPE, VK_INSERT}) {
    EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, Key), 0);
    EXPECT_EQ(Text->Perform(CM_WANTSPECIALKEY, Key), 0);
  }
  Edit->SetFocus();
  PostMessageW(Edit->Handle(), WM_CHAR, 'a', 1);
  PostMessageW(Edit->Handle(), WM_CHAR, '\t', 1);
  PostMessageW(Edit->Handle(), WM_CHAR, 'b', 1);
  Application->ProcessMessages();
  EXPECT_EQ(Edit->Text(), L"ab");
  // The format is the library's, registered at its start-up.
  char Name[64] = {};
  ASSERT_GT(GetClipboardFormatNameA(TextMemoClipboardFormat(), Name, sizeof Name), 0);
  EXPECT_STREQ(Name, "IMAGING TEXTMEMO");
}

// The windowless control draws for its owner.
class TextDrawingTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(800, 800);
    Picture.Canvas().Brush().SetColor(clWhite);
    Picture.Canvas().FillRect(TRect{0, 0, 800, 800});
    Drawer.DefaultFont().SetName(L"Arial");
    Drawer.DefaultFont().SetColor(clRed);
    Drawer.TextBrush().SetStyle(bsClear);
    Drawer.BorderPen().SetStyle(psClear);
  }

  void Draw(const std::string& Text, std::int32_t Width, std::int32_t Height) {
    Drawer.TextBuffer() = Text;
    Drawer.BeginEdit();
    TIECanvas Canvas(Picture.Canvas(), false);
    Drawer.LayoutAndDraw(Canvas, 0, 0, Width, Height);
  }

  // Pixels of Color in the rectangle.
  std::int32_t Count(TColor Color, const TRect& Area) {
    std::int32_t Result = 0;
    for (std::int32_t Y = Area.Top; Y < Area.Bottom; ++Y) {
      for (std::int32_t X = Area.Left; X < Area.Right; ++X) Result += Picture.Canvas().Pixels(X, Y) == Color;
    }
    return Result;
  }

  TBitmap Picture;
  TIETextControl Drawer{nullptr};
};

TEST_F(TextDrawingTest, AFontTallerThan255PixelsLaysOutLinesAsHighAsItIs) {
  Drawer.DefaultFont().SetHeight(-300);
  Draw("W\nW", 800, 800);
  const TIETextDocument& Document = Drawer.Document();
  const std::int32_t LineHeight = Document.Place(0).Metrics.Height;
  EXPECT_GT(LineHeight, 300);
  EXPECT_EQ(Document.Place(2).Y, 1 + LineHeight);
  EXPECT_GT(Document.Place(0).Metrics.Width, 255);
  // The second W is drawn at its place, under the first.
  EXPECT_GT(Count(clRed, TRect{0, LineHeight + 1, 400, 2 * LineHeight}), 1000);
}

TEST_F(TextDrawingTest, DrawsInTheFormatsColourAndInvertsTheSelection) {
  Drawer.DefaultFont().SetHeight(-40);
  Drawer.TextBuffer() = "MM";
  Drawer.BeginEdit();
  Drawer.Document().SetSelection(1, 2);
  TIECanvas Canvas(Picture.Canvas(), false);
  Drawer.LayoutAndDraw(Canvas, 0, 0, 400, 100);
  const TIETextDocument& Document = Drawer.Document();
  const std::int32_t Split = Document.Place(1).X;
  const std::int32_t Bottom = Document.Place(0).Metrics.Height;
  EXPECT_GT(Count(clRed, TRect{0, 0, Split, Bottom}), 50);
  // Inverted: cyan letters on black.
  EXPECT_GT(Count(clAqua, TRect{Split, 0, 2 * Split, Bottom}), 50);
  EXPECT_GT(Count(clBlack, TRect{Split, 0, 2 * Split, Bottom}), 300);
}

TEST_F(TextDrawingTest, AtZoomTwoCharactersStandAtTwiceTheirPlaceWithTwiceTheFontHeight) {
  Drawer.DefaultFont().SetHeight(-20);
  Drawer.SetZoom(1);
  Draw("MM", 200, 50);
  const std::int32_t Place = Drawer.Document().Place(1).X;
  const std::int32_t Height = Drawer.Document().CaretHeight;
  Picture.Canvas().FillRect(TRect{0, 0, 800, 800});
  Drawer.SetZoom(2);
  Draw("MM", 200, 50);
  EXPECT_EQ(Drawer.Document().Place(1).X, 2 * Place);
  EXPECT_EQ(Drawer.Document().CaretHeight, 2 * Height);
  // The letters are twice as high: red reaches below the unzoomed line.
  EXPECT_GT(Count(clRed, TRect{0, Height, 4 * Place, 2 * Height}), 100);
  EXPECT_GT(Count(clRed, TRect{2 * Place, 0, 4 * Place, 2 * Height}), 100);
}

}  // namespace

/*
 * Checks how the engine paints menus by drawing items into an off-screen bitmap and reading pixels
 * back. The fixture loads the light skin; a test then sets up Popup and an item, draws the item
 * and compares colours at fixed offsets from its rectangle. Surface is not cleared between draws,
 * so later checks also depend on the engine painting over what an earlier item left there. The
 * last test draws nothing: it follows which image list a menu holds while skinned and afterwards.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "forms.h"
#include "framework/guitesting.h"
#include "graphics.h"
#include "imglist.h"
#include "memorystream.h"
#include "menus.h"
#include "skin/generatedskins_win32.h"
#include "zizizarengine.h"
#include "zizizarmenuimages.h"

namespace {

class SkinnedMenuItems : public GuiTest {
 protected:
  // Form is declared before Engine, so it is already built when its address goes to the engine.
  SkinnedMenuItems() : Engine(new TzizIzarEngine(&Form)) {
    const skinfiles::TBytes Container = skinfiles::LightSkin().Container();
    TMemoryStream Kept;
    Kept.WriteBuffer(Container.data(), static_cast<std::int32_t>(Container.size()));
    // Writing leaves the position at the end of the stream; without the rewind the engine would
    // start reading behind the skin.
    Kept.SetPosition(0);
    Engine->ReadSkinData(Kept);
    Pictures.SetSize(16, 16);
    TBitmap Picture;
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(16, 16);
    Picture.Canvas().Brush().SetColor(PictureColor);
    Picture.Canvas().FillRect({0, 0, 16, 16});
    // The picture is one solid colour without fuchsia, so the mask hides none of its pixels. The
    // list then holds index 0 only, which the out-of-range cases below rely on.
    Pictures.AddMasked(Picture, clFuchsia);
    Surface.SetPixelFormat(pf24bit);
    Surface.SetSize(200, 30);
  }

  // An item of Popup, drawn into Surface at ItemRect.
  TMenuItem& Add(const std::wstring& Caption) {
    auto* Item = new TMenuItem(nullptr);
    Item->SetCaption(Caption);
    // The item joins Popup because the tests set images and reading direction on the menu, not on
    // the item.
    Popup.Items().Add(Item);
    return *Item;
  }
  void Draw(TMenuItem& Item, bool Selected = false) {
    Engine->DrawMenuItem(Item, Surface.Canvas(), ItemRect, Selected);
  }
  TColor At(std::int32_t X, std::int32_t Y) { return Surface.Canvas().Pixels(X, Y); }
  // Pixels other than the colour Ground in columns Left..Right of the item.
  int Marked(std::int32_t Left, std::int32_t Right, TColor Ground) {
    // Right and Bottom are exclusive: columns 30 to 180 cover 150 columns by 21 rows. Half-tone
    // pixels at the edges of letters count too, since only an exact match with Ground is left out.
    int Count = 0;
    for (std::int32_t Y = ItemRect.Top; Y < ItemRect.Bottom; ++Y) {
      for (std::int32_t X = Left; X < Right; ++X) Count += At(X, Y) != Ground ? 1 : 0;
    }
    return Count;
  }

  static constexpr TColor PictureColor = 0x00A000;
  // The low byte of a TColor is red and the high one blue, so 0xD8D0C8 is red C8, green D0, blue
  // D8.
  static constexpr TColor Gutter = 0xD8D0C8;
  static constexpr TColor Background = 0xFAF8F6;
  // The item starts at row 2, not 0, so painting that ignored the rectangle's top would miss the
  // expected pixels.
  static constexpr TRect ItemRect{0, 2, 180, 23};
  TForm Form{nullptr};
  TzizIzarEngine* Engine;
  TImageList Pictures{nullptr};
  TPopupMenu Popup{nullptr};
  TBitmap Surface;
};

// The item's picture, or its check mark's glyph, stands in the 16 pixels
// from (4, 3) of the item: its middle at (16, 14); the mark's stroke crosses
// (10, 11) and the glyph's ground at (5, 4) is transparent.
TEST_F(SkinnedMenuItems, APictureOrACheckMarkStandsInTheGutterAndACheckedPictureIsFramed) {
  Popup.SetImages(&Pictures);
  struct TCase {
    const char* Name;
    bool Checked;
    int ImageIndex;
    bool MenuHasPictures;
    TColor Picture, Frame, InsideFrame, Mark, MarkGround;
  };
  const TColor Black = clBlack;
  // The list has one picture, so -2, -1 and 1 all count as no picture and a checked item falls
  // back to the check mark. With a picture, the last two points lie inside it and show its colour.
  // "plain" comes last, after checked items, so a mark left over from them would show.
  const TCase Cases[] = {
      {"picture", false, 0, true, PictureColor, Gutter, Gutter, PictureColor, PictureColor},
      {"checked picture", true, 0, true, PictureColor, Black, Background, PictureColor, PictureColor},
      {"checked, no picture", true, -1, true, Gutter, Gutter, Gutter, Black, Gutter},
      {"checked, index past the list", true, 1, true, Gutter, Gutter, Gutter, Black, Gutter},
      {"checked, negative index", true, -2, true, Gutter, Gutter, Gutter, Black, Gutter},
      {"checked, menu without pictures", true, 0, false, Gutter, Gutter, Gutter, Black, Gutter},
      {"plain", false, -1, true, Gutter, Gutter, Gutter, Gutter, Gutter},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Popup.SetImages(Case.MenuHasPictures ? &Pictures : nullptr);
    TMenuItem& Item = Add(L"&Stamp");
    Item.SetChecked(Case.Checked);
    Item.SetImageIndex(Case.ImageIndex);
    Draw(Item);
    EXPECT_EQ(At(16, ItemRect.Top + 14), Case.Picture);
    EXPECT_EQ(At(2, ItemRect.Top + 1), Case.Frame);
    // The frame's corners are (2, 1) and (20, 19), around a picture in columns 4 to 19 and rows 3
    // to 18.
    EXPECT_EQ(At(20, ItemRect.Top + 19), Case.Frame);
    EXPECT_EQ(At(3, ItemRect.Top + 2), Case.InsideFrame);
    EXPECT_EQ(At(10, ItemRect.Top + 11), Case.Mark);
    EXPECT_EQ(At(5, ItemRect.Top + 4), Case.MarkGround);
    EXPECT_EQ(At(1, ItemRect.Top + 10), Gutter);
    EXPECT_EQ(At(100, ItemRect.Top + 1), Background);
  }
}

// Faded as the platform's image lists fade (blended or dithered with the
// highlight colour): fewer of the picture's own pixels remain.
TEST_F(SkinnedMenuItems, ADisabledItemsPictureAndCheckMarkAreDrawnFaded) {
  Popup.SetImages(&Pictures);
  const auto Count = [&](TColor Color) {
    int Found = 0;
    // Scans just the picture's square, so a solid picture gives 256 and the faded one must stay
    // below 192.
    for (std::int32_t Y = ItemRect.Top + 3; Y < ItemRect.Top + 19; ++Y) {
      for (std::int32_t X = 4; X < 20; ++X) Found += At(X, Y) == Color ? 1 : 0;
    }
    return Found;
  };
  TMenuItem& Pictured = Add(L"&Print");
  Pictured.SetImageIndex(0);
  Draw(Pictured);
  EXPECT_EQ(Count(PictureColor), 16 * 16);
  Pictured.SetEnabled(false);
  Draw(Pictured);
  EXPECT_LT(Count(PictureColor), 16 * 16 * 3 / 4);

  TMenuItem& Checked = Add(L"&Grid");
  Checked.SetChecked(true);
  Draw(Checked);
  const int Mark = Count(clBlack);
  // Makes sure there is a real mark to compare with; a Mark of 16 would put the faded limit at 12.
  EXPECT_GT(Mark, 15);
  Checked.SetEnabled(false);
  Draw(Checked);
  EXPECT_LT(Count(clBlack), Mark * 3 / 4);
  // Selected, a disabled item keeps the plain colours.
  Draw(Checked, true);
  EXPECT_EQ(At(1, ItemRect.Top + 10), Gutter);
}

TEST_F(SkinnedMenuItems, TheDefaultItemsCaptionIsBold) {
  TMenuItem& Item = Add(L"&Open photo");
  Draw(Item);
  // Column 30 lies beyond the 26-pixel gutter, so the gutter's own colour is not counted as
  // caption.
  const int Plain = Marked(30, 180, Background);
  ASSERT_GT(Plain, 0);
  Item.SetDefault(true);
  Draw(Item);
  EXPECT_GT(Marked(30, 180, Background), Plain * 5 / 4);
  // The shortcut and the next item are not bold.
  TMenuItem& Next = Add(L"&Open photo");
  Draw(Next);
  // The same caption must give the same count again, so the bold font may not stay behind on the
  // shared canvas.
  EXPECT_EQ(Marked(30, 180, Background), Plain);
}

TEST_F(SkinnedMenuItems, ARightToLeftMenuMirrorsEveryPartInsideTheItem) {
  Popup.SetImages(&Pictures);
  Popup.SetBiDiMode(bdRightToLeft);
  TMenuItem& Item = Add(L"&Stamp");
  Item.SetImageIndex(0);
  Item.SetChecked(true);
  Item.SetShortCut(ShortCut('S', ShiftBit(ssCtrl)));
  Draw(Item);
  const std::int32_t R = ItemRect.Right, T = ItemRect.Top;
  // The gutter, its framed picture, at the right.
  EXPECT_EQ(At(R - 1, T + 10), Gutter);
  // The gutter is 26 pixels wide, here columns 154 to 179; column 153 is the first of the
  // background.
  EXPECT_EQ(At(R - 26, T + 10), Gutter);
  EXPECT_EQ(At(R - 27, T + 10), Background);
  // Mirroring takes column x to R - 1 - x: the frame's columns 2 and 20 become R - 3 and R - 21.
  EXPECT_EQ(At(R - 3, T + 1), clBlack);
  EXPECT_EQ(At(R - 21, T + 19), clBlack);
  EXPECT_EQ(At(R - 4, T + 2), Background);
  EXPECT_EQ(At(R - 12, T + 11), PictureColor);
  EXPECT_EQ(At(R - 21, T + 11), clBlack);
  // The caption ends 30 pixels from the right; the shortcut starts 16 from the left.
  TCanvas& Canvas = Surface.Canvas();
  // Measured without the "&", which marks the access key and is not drawn as a character.
  const std::int32_t CaptionWidth = Canvas.TextWidth(L"Stamp"), KeyWidth = Canvas.TextWidth(L"Ctrl+S");
  EXPECT_GT(Marked(R - 30 - CaptionWidth, R - 30, Background), 0);
  EXPECT_EQ(Marked(R - 29, R - 27, Background), 0);
  EXPECT_GT(Marked(16, 16 + KeyWidth, Background), 0);
  EXPECT_EQ(Marked(0, 15, Background), 0);
  // Between shortcut and caption nothing may be drawn; two pixels of slack at each end allow for
  // letters that overhang their measured width.
  EXPECT_EQ(Marked(16 + KeyWidth + 2, R - 32 - CaptionWidth, Background), 0);

  // A line runs from the left to the gutter.
  TMenuItem& Line = Add(L"-");
  Draw(Line);
  EXPECT_EQ(At(2, T + 2), static_cast<TColor>(0x848284));
  EXPECT_EQ(At(R - 31, T + 2), static_cast<TColor>(0x848284));
  EXPECT_EQ(At(R - 29, T + 2), Background);
  EXPECT_EQ(At(R - 10, T + 2), Gutter);
}

TEST_F(SkinnedMenuItems, AMainMenuWithoutPicturesSharesTheEmptyImagesWhileSkinned) {
  TMainMenu Bar(nullptr), Pictured(nullptr);
  Pictured.SetImages(&Pictures);
  // The casts give the list one element type, which three different pointer types would not.
  for (TMenu* Menu : {static_cast<TMenu*>(&Bar), static_cast<TMenu*>(&Pictured), static_cast<TMenu*>(&Popup)}) {
    Engine->SkinMenu(*Menu);
  }
  EXPECT_EQ(Bar.Images(), &EmptyMenuImages());
  EXPECT_EQ(EmptyMenuImages().Count(), 0);
  EXPECT_EQ(Pictured.Images(), &Pictures);
  // Only the main menu gets the shared empty list; a popup menu without pictures keeps none.
  EXPECT_EQ(Popup.Images(), nullptr);
  for (TMenu* Menu : {static_cast<TMenu*>(&Bar), static_cast<TMenu*>(&Pictured), static_cast<TMenu*>(&Popup)}) {
    Engine->UnskinMenu(*Menu);
  }
  EXPECT_EQ(Bar.Images(), nullptr);
  EXPECT_EQ(Pictured.Images(), &Pictures);
  EXPECT_EQ(Popup.Images(), nullptr);
  // The check mark is the program's 16-pixel picture.
  EXPECT_EQ(CheckMarkImages().Count(), 1);
  EXPECT_EQ(CheckMarkImages().Width(), 16);
}

}  // namespace

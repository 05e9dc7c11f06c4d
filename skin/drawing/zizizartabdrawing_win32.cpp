/*
 * Builds one tab upright in a temporary bitmap: background, tab image, picture and text. The
 * bitmap is then turned to suit the strip's side and copied to the item's place. Whether the
 * picture and text go on before or after the turn decides if they turn with the tab.
 */
#include <algorithm>

#include "graphics.h"
#include "imglist.h"
#include "zizizarbitmaps.h"
#include "zizizarengine.h"
#include "zizizarslicing.h"
#include "zizizartabdrawing.h"

namespace {

// Between a picture and the text beside it.
constexpr std::int32_t ImageGap = 4;

}  // namespace

void DrawTab(const TzizIzarEngine& Engine, TCanvas& Picture, const TRect& Item, bool Selected, const std::wstring& Text,
             int ImageIndex, const TTabStripLook& Look) {
  TBitmap& Tab = Engine.SkinBitmap("TabControlTabImage", Selected ? 1 : 2, 2);
  // The size is tested first because a missing skin image comes back empty, without a pixel to
  // read.
  const bool Keyed = Tab.Width() > 0 && Tab.Height() > 0 && Tab.Canvas().Pixels(0, 0) == SkinTransparentColor;
  const bool Sideways = Look.Side == tpLeft || Look.Side == tpRight;
  const std::int32_t ItemWidth = Item.Right - Item.Left, ItemHeight = Item.Bottom - Item.Top;
  // An item 20 x 80 at a side is drawn as 80 x 20; the quarter turn makes it 20 x 80 again.
  const std::int32_t W = Sideways ? ItemHeight : ItemWidth, H = Sideways ? ItemWidth : ItemHeight;
  if (W <= 0 || H <= 0) return;

  TBitmap Drawn;
  Drawn.SetPixelFormat(pf24bit);
  Drawn.SetSize(W, H);
  TCanvas& Canvas = Drawn.Canvas();
  // What the tab image leaves uncovered stays out of the strip.
  Canvas.Brush().SetColor(Keyed ? SkinTransparentColor : Engine.GetFormBackgroundColor());
  Canvas.FillRect({0, 0, W, H});
  // An image 20 high in a tab 30 high goes to row 9 first, then to row 0 over it, so the upper
  // copy stays whole.
  if (Tab.Height() + 1 < H) DrawThreeSliceH(Tab, Canvas, {0, H - Tab.Height() - 1, W, H}, Keyed);
  DrawThreeSliceH(Tab, Canvas, {0, 0, W, H}, Keyed);

  // Set before measuring, as the text's size depends on it.
  if (Look.Font != nullptr) Canvas.Font().Assign(Look.Font);
  Canvas.Brush().SetStyle(bsClear);
  const std::int32_t TextWidth = Canvas.TextWidth(Text), TextHeight = Canvas.TextHeight(Text);
  TRect TextPlace{(W - TextWidth) / 2, 2, W, H};
  // Only a picture the list holds; a tab without one (-1) shows its text alone.
  const bool HasImage = Look.Images != nullptr && ImageIndex >= 0 && ImageIndex < Look.Images->Count();
  std::int32_t ImageX = 0, ImageY = 0;
  if (HasImage) {
    const std::int32_t ImageWidth = Look.Images->Width();
    // W 100, text 40 and picture 16 give ImageX 20 and text from 40.
    ImageX = (W - TextWidth - ImageWidth - ImageGap) / 2;
    ImageY = std::max((H - std::max(TextHeight, Look.Images->Height())) / 2, 0);
    TextPlace.Left = ImageX + ImageWidth + ImageGap;
    // On the bottom the picture goes onto the turned tab, so that it stays upright.
    if (Look.Side != tpBottom) Look.Images->Draw(Canvas, ImageX, ImageY + 1, ImageIndex);
  }
  const UINT OneLine = DT_SINGLELINE | DT_VCENTER;
  switch (Look.Side) {
    case tpTop: Canvas.TextRect(TextPlace, Text, OneLine); break;
    case tpBottom:
      Rotate180(Drawn);
      if (HasImage) Look.Images->Draw(Canvas, ImageX, std::max(ImageY, 1), ImageIndex);
      Canvas.TextRect(TextPlace, Text, OneLine);
      break;
    case tpLeft:
      Canvas.TextRect(TextPlace, Text, OneLine);
      RotateCounterClockwise(Drawn);
      break;
    case tpRight:
      Canvas.TextRect(TextPlace, Text, OneLine);
      RotateClockwise(Drawn);
      break;
  }
  // Measured after the turn, which swaps the sides. Equal sizes spare DrawPart the stretching.
  const TRect Whole{0, 0, Drawn.Width(), Drawn.Height()};
  DrawPart(Picture, {Item.Left, Item.Top, Item.Left + Whole.Right, Item.Top + Whole.Bottom}, Drawn, Whole,
           Keyed ? TSkinKey(SkinTransparentColor) : std::nullopt);
}

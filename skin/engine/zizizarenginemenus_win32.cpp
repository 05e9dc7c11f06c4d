// The engine's owner-drawn menus: items drawn in the skin's menu colours with
// a gutter at their left (at their right in a right-to-left menu) that holds
// the item's picture or its check mark.
#include <algorithm>
#include <vector>

#include "graphics.h"
#include "imglist.h"
#include "menus.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarmenuimages.h"

namespace {

constexpr std::int32_t Gutter = 26;
constexpr TColor SeparatorColor = 0x848284;
constexpr TColor DisabledTextColor = 0x808080;

// Sets or clears the drawing events of the item and every item under it.
void SetMenuItemDrawHandlers(TMenuItem& Item, const TMenuMeasureItemEvent& Measure, const TMenuDrawItemEvent& Draw) {
  Item.OnMeasureItem = Measure;
  Item.OnDrawItem = Draw;
  for (int I = 0; I < Item.Count(); ++I) SetMenuItemDrawHandlers(*Item.Items(I), Measure, Draw);
}

// Places the parts of an item inside its rectangle: as given from its left
// edge, or mirrored inside it for a right-to-left menu.
class TItemLayout {
 public:
  TItemLayout(const TRect& Rect, bool RightToLeft) : FRect(Rect), FRightToLeft(RightToLeft) {}

  // The rectangle of Left..Right (at the item's left, left to right).
  TRect Span(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) const {
    if (!FRightToLeft) return {Left, Top, Right, Bottom};
    return {FRect.Left + FRect.Right - Right, Top, FRect.Left + FRect.Right - Left, Bottom};
  }
  // Where something Width wide starts whose left edge, left to right, is Left.
  std::int32_t X(std::int32_t Left, std::int32_t Width) const { return Span(Left, 0, Left + Width, 0).Left; }

 private:
  TRect FRect;
  bool FRightToLeft;
};

// The image list that holds the item's picture: its menu's, when the item's
// index lies in it; nullptr otherwise.
TImageList* ItemImages(const TMenuItem& Item) {
  const TMenu* Menu = Item.GetParentMenu();
  TImageList* Images = Menu != nullptr ? Menu->Images() : nullptr;
  if (Images == nullptr || Item.ImageIndex() < 0 || Item.ImageIndex() >= Images->Count()) return nullptr;
  return Images;
}

}  // namespace

void TzizIzarEngine::SkinMenu(TMenu& Menu) {
  // A main menu without pictures of its own shares the empty list while it is
  // skinned; unskinning takes back that list only.
  if (dynamic_cast<TMainMenu*>(&Menu) != nullptr && Menu.Images() == nullptr) Menu.SetImages(&EmptyMenuImages());
  for (int I = 0; I < Menu.Items().Count(); ++I) SetItemDrawing(*Menu.Items().Items(I), true);
  Menu.SetOwnerDraw(true);
  Track(Menu);
}

void TzizIzarEngine::UnskinMenu(TMenu& Menu) {
  Menu.SetOwnerDraw(false);
  if (dynamic_cast<TMainMenu*>(&Menu) != nullptr && Menu.Images() == &EmptyMenuImages()) Menu.SetImages(nullptr);
  for (int I = 0; I < Menu.Items().Count(); ++I) SetItemDrawing(*Menu.Items().Items(I), false);
  Untrack(Menu);
}

void TzizIzarEngine::SkinMenuItem(TMenuItem& Item) {
  SetItemDrawing(Item, true);
  Track(Item);
}

void TzizIzarEngine::UnskinMenuItem(TMenuItem& Item) {
  SetItemDrawing(Item, false);
  Untrack(Item);
}

void TzizIzarEngine::SetItemDrawing(TMenuItem& Item, bool Drawn) {
  if (!Drawn) {
    SetMenuItemDrawHandlers(Item, nullptr, nullptr);
    return;
  }
  SetMenuItemDrawHandlers(
      Item,
      [this](TObject* Sender, TCanvas& Canvas, std::int32_t& Width, std::int32_t& Height) {
        MeasureMenuItem(*static_cast<TMenuItem*>(Sender), Canvas, Width, Height);
      },
      [this](TObject* Sender, TCanvas& Canvas, const TRect& Rect, bool Selected) {
        DrawMenuItem(*static_cast<TMenuItem*>(Sender), Canvas, Rect, Selected);
      });
}

void TzizIzarEngine::Track(TComponent& Drawn) {
  if (std::find(FDrawnMenus.begin(), FDrawnMenus.end(), &Drawn) != FDrawnMenus.end()) return;
  FDrawnMenus.push_back(&Drawn);
  // Told when it goes, whoever owns it.
  FreeNotification(&Drawn);
}

void TzizIzarEngine::Untrack(TComponent& Drawn) {
  std::erase(FDrawnMenus, &Drawn);
  RemoveFreeNotification(&Drawn);
}

void TzizIzarEngine::UnskinDrawnMenus() {
  for (TComponent* Drawn : std::vector<TComponent*>(FDrawnMenus)) Unskin(*Drawn);
}

void TzizIzarEngine::Unskin(TComponent& Drawn) {
  if (auto* Menu = dynamic_cast<TMenu*>(&Drawn)) {
    UnskinMenu(*Menu);
  } else if (auto* Item = dynamic_cast<TMenuItem*>(&Drawn)) {
    UnskinMenuItem(*Item);
  }
}

void TzizIzarEngine::MeasureMenuItem(TMenuItem& Item, TCanvas& Canvas, std::int32_t& Width,
                                     std::int32_t& Height) const {
  if (Item.IsLine()) {
    Height = 5;
  } else {
    Height = 21;
  }
  AssignMenuFont(Canvas.Font());
  Width = Canvas.TextWidth(Item.Caption()) + Canvas.TextWidth(ShortCutToText(Item.ShortCut())) + 66;
}

void TzizIzarEngine::DrawMenuItem(TMenuItem& Item, TCanvas& Canvas, const TRect& Rect, bool Selected) const {
  const TMenu* Menu = Item.GetParentMenu();
  const bool RightToLeft = Menu != nullptr && Menu->BiDiMode() != bdLeftToRight;
  const TItemLayout Layout(Rect, RightToLeft);
  const std::int32_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
  Canvas.Brush().SetStyle(bsSolid);
  const auto PaintPlain = [&] {
    FillRectColor(Canvas, Layout.Span(L, T, L + Gutter, B), GetSkinInteger("MenuBarColor"));
    FillRectColor(Canvas, Layout.Span(L + Gutter, T, R, B), GetSkinInteger("MenuBackgroundColor"));
  };
  if (Item.IsLine()) {
    PaintPlain();
    DrawMenuSeparatorLine(Canvas, Rect, SeparatorColor, !RightToLeft, Gutter);
    return;
  }
  if (Selected && Item.Enabled()) {
    FillRectColor(Canvas, Rect, GetSkinInteger("MenuSelectedBackgroundColor"));
    FrameRectColor(Canvas, Rect, GetSkinInteger("MenuSelectedBorderColor"));
  } else {
    PaintPlain();
  }
  AssignMenuFont(Canvas.Font());
  TColor TextColor = GetSkinInteger("MenuFontColor");
  if (!Item.Enabled()) {
    TextColor = DisabledTextColor;
  } else if (Selected) {
    TextColor = GetSkinInteger("MenuSelectedFontColor");
  }
  Canvas.Font().SetColor(TextColor);
  if (Item.Default()) Canvas.Font().SetStyle(Canvas.Font().Style() | FontStyleBit(fsBold));
  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextRect(Layout.Span(L + 30, T + 4, R, B), Item.Caption(),
                  DT_SINGLELINE | (RightToLeft ? DT_RIGHT | DT_RTLREADING : 0));
  if (const std::wstring Key = ShortCutToText(Item.ShortCut()); !Key.empty()) {
    const std::int32_t Width = Canvas.TextWidth(Key);
    Canvas.TextOut(Layout.X(R - Width - 16, Width), T + 4, Key);
  }
  TImageList* Images = ItemImages(Item);
  if (Item.Checked()) {
    if (Images == nullptr) {
      TImageList& Mark = CheckMarkImages();
      Mark.Draw(Canvas, Layout.X(L + 4, Mark.Width()), T + 3, 0, Item.Enabled());
    } else {
      // The picture stands in a frame, as a pressed button.
      Canvas.Brush().SetStyle(bsSolid);
      FrameRectColor(Canvas, Layout.Span(L + 2, T + 1, L + 21, T + 20), clBlack);
      FillRectColor(Canvas, Layout.Span(L + 3, T + 2, L + 20, T + 19), GetSkinInteger("MenuBackgroundColor"));
    }
  }
  if (Images != nullptr)
    Images->Draw(Canvas, Layout.X(L + 4, Images->Width()), T + 3, Item.ImageIndex(), Item.Enabled());
}

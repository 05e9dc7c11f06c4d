// The engine's owner-drawn menus: items drawn in the skin's menu colours with
// a gutter at their left.
#include <algorithm>
#include <vector>

#include "graphics.h"
#include "menus.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarforms.h"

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

// A check mark in the gutter, in the colour of the item's text.
void DrawCheckMark(TCanvas& Canvas, std::int32_t Left, std::int32_t Top, TColor Color) {
  Canvas.Pen().SetColor(Color);
  Canvas.Pen().SetWidth(2);
  const TPoint Mark[] = {{Left + 3, Top + 7}, {Left + 6, Top + 10}, {Left + 12, Top + 4}};
  Canvas.Polyline(Mark);
}

}  // namespace

void TzizIzarEngine::SkinMenu(TMenu& Menu) {
  for (int I = 0; I < Menu.Items().Count(); ++I) SetItemDrawing(*Menu.Items().Items(I), true);
  Menu.SetOwnerDraw(true);
  Track(Menu);
}

void TzizIzarEngine::UnskinMenu(TMenu& Menu) {
  Menu.SetOwnerDraw(false);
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
  Canvas.Brush().SetStyle(bsSolid);
  const TRect GutterRect{Rect.Left, Rect.Top, Rect.Left + Gutter, Rect.Bottom};
  const TRect TextRect{Rect.Left + Gutter, Rect.Top, Rect.Right, Rect.Bottom};
  const auto PaintPlain = [&] {
    FillRectColor(Canvas, GutterRect, GetSkinInteger("MenuBarColor"));
    FillRectColor(Canvas, TextRect, GetSkinInteger("MenuBackgroundColor"));
  };
  if (Item.IsLine()) {
    PaintPlain();
    DrawMenuSeparatorLine(Canvas, Rect, SeparatorColor, true, Gutter);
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
  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextRect({Rect.Left + 30, Rect.Top + 4, Rect.Right, Rect.Bottom}, Item.Caption(), DT_SINGLELINE);
  if (const std::wstring Key = ShortCutToText(Item.ShortCut()); !Key.empty()) {
    Canvas.TextOut(Rect.Right - Canvas.TextWidth(Key) - 16, Rect.Top + 4, Key);
  }
  if (Item.Checked()) DrawCheckMark(Canvas, Rect.Left + 4, Rect.Top + 3, TextColor);
}

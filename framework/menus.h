// Menus: items in a tree under a main menu (a form's menu bar) or a pop-up
// menu. The platform's menus are rebuilt from the tree whenever it changes;
// each item has a command number by which the platform reports its choice.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "component.h"
#include "controls.h"

class TImageList;
class TMenu;

// A key with the modifiers held with it, as a menu item's shortcut: the
// virtual key in the low byte, the modifiers' bits above it; 0 is none.
using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(WORD Key, TShiftState Shift);
// How a shortcut is shown beside its item: "Ctrl+O", "Shift+F5", "Del";
// empty for none.
std::wstring ShortCutToText(TShortCut Key);

// Sizes an owner-drawn item: Width and Height come in as the platform's
// and go out as the item's.
using TMenuMeasureItemEvent =
    std::function<void(TObject* Sender, TCanvas& ACanvas, std::int32_t& Width, std::int32_t& Height)>;
// Paints an owner-drawn item in ARect of ACanvas; Selected while highlighted.
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas& ACanvas, const TRect& ARect, bool Selected)>;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  // Leaves its parent item; the items under it go with it.
  ~TMenuItem() override;

  // "-" makes the item a separator line.
  const std::wstring& Caption() const { return FCaption; }
  void SetCaption(const std::wstring& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool IsLine() const { return FCaption == L"-"; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value) { FShortCut = Value; }
  // The item's picture in its menu's Images; -1 for none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // Whether the item is its menu's default choice, which is shown in bold.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  // The menu whose tree holds the item; nullptr while it is in none.
  TMenu* GetParentMenu() const { return RootMenu(); }

  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int Index) const { return FItems.at(Index); }
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const;
  void Add(TMenuItem* Item) { Insert(Count(), Item); }
  void Insert(int Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  // The number the platform reports when the item is chosen.
  UINT Command() const { return FCommand; }
  // The item of a command number, nullptr when none has it.
  static TMenuItem* FindCommand(UINT Command);

  // Runs OnClick, as choosing the item does.
  virtual void Click();
  // Shows the items under this one as a pop-up menu at a point of the
  // screen, reporting to Window (which draws owner-drawn items), and clicks
  // what the user chooses before it returns.
  void PopupItems(HWND Window, std::int32_t X, std::int32_t Y) const;
  TNotifyEvent OnClick;
  // Used while the item's menu is OwnerDraw, for items with an OnDrawItem,
  // from the next time the menu is built; the platform draws the others, and
  // the bar of a main menu.
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;

  // The owner-drawing requests (WM_MEASUREITEM, WM_DRAWITEM) that a window
  // gets for menu items: the item's event answers and the result is true;
  // false when the request is for no owner-drawn item.
  static bool MeasureOwnerDrawn(MEASUREITEMSTRUCT& Request);
  static bool DrawOwnerDrawn(const DRAWITEMSTRUCT& Request);

 private:
  friend class TMenu;
  void Changed();
  TMenu* RootMenu() const;
  // Appends the visible items under this one to Menu.
  void Populate(HMENU Menu) const;
  bool IsOwnerDrawn() const;

  std::wstring FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  bool FDefault = false;
  UINT FCommand;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;
  std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  // The root item, whose items are the menu's.
  TMenuItem& Items() { return *FItems; }
  // The platform's menu, built from the items when first asked for.
  HMENU Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Clicks the item of a command; false when none of this menu has it.
  bool DispatchCommand(UINT Command);
  // Whether the key is the shortcut of one of the menu's enabled, visible
  // items; that item is clicked.
  bool IsShortCut(WORD Key, TShiftState Shift);
  // Items with an OnDrawItem are measured and drawn by their events.
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  // The pictures that the items' ImageIndex chooses from, for the items'
  // drawing events; nullptr for none. Not owned: the menu forgets a list
  // that is freed.
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  // The reading order of the items, for the items' drawing events.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual HMENU CreateMenuHandle() const = 0;
  // The items changed: a built menu is built again.
  virtual void MenuChanged();
  void DestroyHandle();

 private:
  friend class TMenuItem;
  TMenuItem* FItems;
  HMENU FHandle = nullptr;
  bool FOwnerDraw = false;
  TImageList* FImages = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;
};

// The menu bar of the form that owns it.
class TMainMenu : public TMenu {
 public:
  using TMenu::TMenu;

 protected:
  HMENU CreateMenuHandle() const override { return CreateMenu(); }
  void MenuChanged() override;
};

// A menu shown at a point of the screen; what the user chooses is clicked
// before Popup returns.
class TPopupMenu : public TMenu {
 public:
  using TMenu::TMenu;

  void Popup(std::int32_t X, std::int32_t Y);
  // The control the menu was shown for.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  TNotifyEvent OnPopup;

 protected:
  HMENU CreateMenuHandle() const override { return CreatePopupMenu(); }

 private:
  TComponent* FPopupComponent = nullptr;
};

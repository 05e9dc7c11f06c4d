/*
 * Keeps menus as trees of items and builds the platform's menus from them on demand. An item is
 * registered under its own command number, by which a user's choice or an owner-drawing request
 * finds it again. Changed() climbs to the root item, which alone points to its menu, and has the
 * menu drop its built handle; the next call of Handle() builds a new one. Choices and shortcuts
 * both end in Click().
 */
#include <algorithm>
#include <map>
#include <string>

#include "application.h"
#include "exceptions.h"
#include "forms.h"
#include "imglist.h"
#include "menus.h"

namespace {

// The items by command number; numbers are never reused while the program runs.
std::map<UINT, TMenuItem*>& Commands() {
  // Made at the first call, so even an item constructed before main starts finds the map ready.
  static std::map<UINT, TMenuItem*> Items;
  return Items;
}

UINT NextCommand() {
  static UINT Last = 0;
  // Above the dialog command numbers (IDOK ...) and below the system's.
  if (Last < 0x100) Last = 0x100;
  // The first number is 0x101, which leaves 0 free to mean that nothing was chosen.
  return ++Last;
}

// Shows Menu at (X, Y) reporting to Window; the command chosen, 0 for none.
UINT TrackMenu(HMENU Menu, HWND Window, std::int32_t X, std::int32_t Y) {
  // TPM_RETURNCMD makes the call wait and answer the number; TPM_NONOTIFY keeps the window from
  // being told as well, so that a choice is acted on once, by the caller.
  return static_cast<UINT>(
      TrackPopupMenu(Menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, X, Y, 0, Window, nullptr));
}

// The item under Item, at any depth, whose shortcut is Key; it and every
// item above it enabled and visible.
TMenuItem* FindShortCut(const TMenuItem& Item, TShortCut Key) {
  for (int I = 0; I < Item.Count(); ++I) {
    TMenuItem* Child = Item.Items(I);
    // Skipping an item skips the branch under it too, so a shortcut inside a disabled submenu does
    // not work.
    if (!Child->Enabled() || !Child->Visible()) continue;
    // Of two items with the same shortcut, the first in depth-first order wins.
    if (Child->ShortCut() == Key) return Child;
    if (TMenuItem* Found = FindShortCut(*Child, Key)) return Found;
  }
  return nullptr;
}

// The name of a key that is not a letter, a digit or a function key.
std::wstring KeyName(WORD Key) {
  static const std::map<WORD, const wchar_t*> Names = {
      {VK_BACK, L"BkSp"},  {VK_TAB, L"Tab"},     {VK_RETURN, L"Enter"}, {VK_ESCAPE, L"Esc"}, {VK_SPACE, L"Space"},
      {VK_PRIOR, L"PgUp"}, {VK_NEXT, L"PgDn"},   {VK_END, L"End"},      {VK_HOME, L"Home"},  {VK_LEFT, L"Left"},
      {VK_UP, L"Up"},      {VK_RIGHT, L"Right"}, {VK_DOWN, L"Down"},    {VK_INSERT, L"Ins"}, {VK_DELETE, L"Del"}};
  if (const auto Found = Names.find(Key); Found != Names.end()) return Found->second;
  // Others by the keyboard's own name of the key.
  wchar_t Name[32] = {};
  const auto Scan = static_cast<LONG>(MapVirtualKeyW(Key, MAPVK_VK_TO_VSC));
  // The call expects the scan code where a key message carries it, from bit 16 up. A key without a
  // name gives an empty string.
  return GetKeyNameTextW(Scan << 16, Name, 32) > 0 ? Name : L"";
}

}  // namespace

std::wstring ShortCutToText(TShortCut Key) {
  // The low byte is the key: 0x404F is scCtrl with 0x4F, the letter O, and reads "Ctrl+O".
  // Modifiers without a key give an empty text.
  const auto Code = static_cast<WORD>(Key & 0xFF);
  if (Code == 0) return {};
  std::wstring Text;
  if ((Key & scShift) != 0) Text += L"Shift+";
  if ((Key & scCtrl) != 0) Text += L"Ctrl+";
  if ((Key & scAlt) != 0) Text += L"Alt+";
  if ((Code >= '0' && Code <= '9') || (Code >= 'A' && Code <= 'Z')) {
    Text += static_cast<wchar_t>(Code);
  } else if (Code >= VK_F1 && Code <= VK_F24) {
    // VK_F5 is 0x74 and VK_F1 is 0x70, so the number is 4 + 1 = 5.
    Text += L"F" + std::to_wstring(Code - VK_F1 + 1);
  } else {
    Text += KeyName(Code);
  }
  return Text;
}

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  // Builds the same layout that items store, so FindShortCut can compare whole values; a high byte
  // in Key would otherwise be taken for modifiers.
  auto Result = static_cast<TShortCut>(Key & 0xFF);
  if (HasShift(Shift, ssShift)) Result |= scShift;
  if (HasShift(Shift, ssCtrl)) Result |= scCtrl;
  if (HasShift(Shift, ssAlt)) Result |= scAlt;
  return Result;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand()) { Commands()[FCommand] = this; }

TMenuItem::~TMenuItem() {
  MarkDestroying();
  Commands().erase(FCommand);
  // The parent's Changed() drops a built menu that still shows this item.
  if (FParent != nullptr) FParent->Remove(this);
  // The items under this one belong to it as the menu's tree, whoever owns them.
  while (!FItems.empty()) {
    TMenuItem* Child = FItems.back();
    FItems.pop_back();
    // Cut loose before the delete, or the child's destructor would call Remove here and raise,
    // being already out of the list.
    Child->FParent = nullptr;
    // A child with an owner is left for that owner to free.
    if (Child->Owner() == nullptr) delete Child;
  }
}

void TMenuItem::SetCaption(const std::wstring& Value) {
  FCaption = Value;
  Changed();
}

void TMenuItem::SetChecked(bool Value) {
  FChecked = Value;
  Changed();
}

void TMenuItem::SetEnabled(bool Value) {
  FEnabled = Value;
  Changed();
}

void TMenuItem::SetImageIndex(int Value) {
  FImageIndex = Value;
  Changed();
}

void TMenuItem::SetDefault(bool Value) {
  FDefault = Value;
  Changed();
}

void TMenuItem::SetVisible(bool Value) {
  FVisible = Value;
  Changed();
}

int TMenuItem::MenuIndex() const {
  if (FParent == nullptr) return -1;
  const auto& Siblings = FParent->FItems;
  return static_cast<int>(std::find(Siblings.begin(), Siblings.end(), this) - Siblings.begin());
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  // An item has one parent at a time: it must be removed from the old one before it is inserted
  // elsewhere. Both tests come before the tree is touched.
  if (Item->FParent != nullptr) throw Exception("Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
  const auto Found = std::find(FItems.begin(), FItems.end(), Item);
  if (Found == FItems.end()) throw Exception("Sub-menu is not in menu");
  FItems.erase(Found);
  Item->FParent = nullptr;
  // Called on the parent, as the removed item no longer has a way up to the menu.
  Changed();
}

TMenuItem* TMenuItem::FindCommand(UINT Command) {
  const auto Found = Commands().find(Command);
  return Found != Commands().end() ? Found->second : nullptr;
}

void TMenuItem::Click() {
  // A disabled item ignores the call, also when it comes from code and not from the user.
  if (FEnabled && OnClick) OnClick(this);
}

void TMenuItem::PopupItems(HWND Window, std::int32_t X, std::int32_t Y) const {
  // A menu made for this one showing, apart from the handle that TMenu keeps.
  const HMENU Menu = CreatePopupMenu();
  if (Menu == nullptr) throw Exception("Out of system resources");
  UINT Command = 0;
  try {
    Populate(Menu);
    Command = TrackMenu(Menu, Window, X, Y);
  } catch (...) {
    DestroyMenu(Menu);
    throw;
  }
  // Destroyed before the click, so an exception from OnClick cannot leave it behind.
  DestroyMenu(Menu);
  // Looked up after the menu closes: an item freed in the meantime is no longer registered, and 0
  // has no item, so neither is clicked.
  if (TMenuItem* Chosen = FindCommand(Command)) Chosen->Click();
}

TMenu* TMenuItem::RootMenu() const {
  const TMenuItem* Item = this;
  while (Item->FParent != nullptr) Item = Item->FParent;
  // The TMenu constructor sets FMenu on its root item; a tree not under such a root gives nullptr.
  return Item->FMenu;
}

void TMenuItem::Changed() {
  if ((ComponentState() & csDestroying) != 0) return;
  // A menu being destroyed is not told, since its handle is going away anyway.
  if (TMenu* Menu = RootMenu(); Menu != nullptr && (Menu->ComponentState() & csDestroying) == 0) Menu->MenuChanged();
}

bool TMenuItem::IsOwnerDrawn() const {
  const TMenu* Menu = RootMenu();
  if (Menu == nullptr || !Menu->FOwnerDraw || !OnDrawItem) return false;
  // True for items directly under the root of a main menu, which are the entries of the bar; the
  // platform draws those.
  const bool OnBar = FParent != nullptr && FParent->FParent == nullptr && dynamic_cast<const TMainMenu*>(Menu);
  return !OnBar;
}

void TMenuItem::Populate(HMENU Menu) const {
  for (const TMenuItem* Item : FItems) {
    if (!Item->FVisible) continue;
    // An owner-drawn item carries its command number as its data, by which
    // the drawing requests find it, separators included.
    const bool OwnerDrawn = Item->IsOwnerDrawn();
    // The number travels in the parameter meant for text and comes back as itemData; it is not an
    // address to read from.
    const auto Data = reinterpret_cast<const wchar_t*>(static_cast<UINT_PTR>(Item->FCommand));
    if (Item->IsLine()) {
      AppendMenuW(Menu, MF_SEPARATOR | (OwnerDrawn ? MF_OWNERDRAW : 0), 0, OwnerDrawn ? Data : nullptr);
      continue;
    }
    UINT Flags =
        (OwnerDrawn ? MF_OWNERDRAW : MF_STRING) | (Item->FChecked ? MF_CHECKED : 0) | (Item->FEnabled ? 0 : MF_GRAYED);
    UINT_PTR Id = Item->FCommand;
    if (!Item->FItems.empty()) {
      const HMENU Sub = CreatePopupMenu();
      Item->Populate(Sub);
      Flags |= MF_POPUP;
      // A submenu is identified by its handle in place of a command number. Once attached it is
      // destroyed along with the menu that holds it.
      Id = reinterpret_cast<UINT_PTR>(Sub);
    }
    // The platform shows the text after a tab at the right of the item.
    const std::wstring Text =
        Item->FShortCut != 0 ? Item->FCaption + L"\t" + ShortCutToText(Item->FShortCut) : Item->FCaption;
    AppendMenuW(Menu, Flags, Id, OwnerDrawn ? Data : Text.c_str());
  }
}

bool TMenuItem::MeasureOwnerDrawn(MEASUREITEMSTRUCT& Request) {
  if (Request.CtlType != ODT_MENU) return false;
  // Found by number and not by pointer, so a request for an item already freed finds nothing and
  // is declined.
  TMenuItem* Item = FindCommand(static_cast<UINT>(Request.itemData));
  if (Item == nullptr || !Item->IsOwnerDrawn()) return false;
  auto Width = static_cast<std::int32_t>(Request.itemWidth);
  auto Height = static_cast<std::int32_t>(Request.itemHeight);
  if (Item->OnMeasureItem) {
    // A measuring request brings no device context, so the event measures text on the screen's.
    const HDC Screen = GetDC(nullptr);
    try {
      // Declared inside the try block so that the canvas is gone before its context is released.
      TCanvas Canvas(Screen);
      Item->OnMeasureItem(Item, Canvas, Width, Height);
    } catch (...) {
      ReleaseDC(nullptr, Screen);
      throw;
    }
    ReleaseDC(nullptr, Screen);
  }
  // A negative size would turn into a huge one as UINT: -1 would be 4294967295.
  Request.itemWidth = static_cast<UINT>(std::max(Width, 0));
  Request.itemHeight = static_cast<UINT>(std::max(Height, 0));
  return true;
}

bool TMenuItem::DrawOwnerDrawn(const DRAWITEMSTRUCT& Request) {
  if (Request.CtlType != ODT_MENU) return false;
  TMenuItem* Item = FindCommand(static_cast<UINT>(Request.itemData));
  // IsOwnerDrawn() also requires OnDrawItem to be set, so the event can be called below without
  // another test.
  if (Item == nullptr || !Item->IsOwnerDrawn()) return false;
  // The platform's context goes back as it came, whatever the event selected.
  const int Saved = SaveDC(Request.hDC);
  try {
    TCanvas Canvas(Request.hDC);
    const TRect Rect{Request.rcItem.left, Request.rcItem.top, Request.rcItem.right, Request.rcItem.bottom};
    Item->OnDrawItem(Item, Canvas, Rect, (Request.itemState & ODS_SELECTED) != 0);
  } catch (...) {
    RestoreDC(Request.hDC, Saved);
    throw;
  }
  RestoreDC(Request.hDC, Saved);
  return true;
}

// The root item has no owner, so the destructor deletes it. FMenu is what ties the tree to this
// menu.
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

TMenu::~TMenu() {
  MarkDestroying();
  DestroyHandle();
  delete FItems;
}

HMENU TMenu::Handle() {
  if (FHandle == nullptr) {
    FHandle = CreateMenuHandle();
    if (FHandle == nullptr) throw Exception("Out of system resources");
    // Only the visible items go in, as they are now; later changes reach the platform by a
    // rebuild.
    FItems->Populate(FHandle);
  }
  return FHandle;
}

void TMenu::DestroyHandle() {
  if (FHandle != nullptr) DestroyMenu(FHandle);
  FHandle = nullptr;
}

void TMenu::MenuChanged() { DestroyHandle(); }

void TMenu::SetOwnerDraw(bool Value) {
  if (Value == FOwnerDraw) return;
  FOwnerDraw = Value;
  MenuChanged();
}

void TMenu::SetImages(TImageList* Value) {
  // The old list is released first, so setting the same list again ends with the notification in
  // place.
  if (FImages != nullptr) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

bool TMenu::DispatchCommand(UINT Command) {
  TMenuItem* Item = TMenuItem::FindCommand(Command);
  // Command numbers are shared by the menus of the program; false for another menu's item lets the
  // caller try elsewhere.
  if (Item == nullptr || Item->RootMenu() != this) return false;
  Item->Click();
  return true;
}

bool TMenu::IsShortCut(WORD Key, TShiftState Shift) {
  const TShortCut Wanted = ShortCut(Key, Shift);
  // Without a key, Wanted could be 0 and would match the items that have no shortcut.
  TMenuItem* Item = (Wanted & 0xFF) != 0 ? FindShortCut(*FItems, Wanted) : nullptr;
  if (Item == nullptr) return false;
  Item->Click();
  return true;
}

void TMainMenu::MenuChanged() {
  // The owning form lets go of the old bar and shows the rebuilt one.
  auto* Form = dynamic_cast<TCustomForm*>(Owner());
  const bool Shown = Form != nullptr && Form->HandleAllocated() && Form->Menu() == this;
  // Taken off the window before the handle is destroyed, so that the form does not keep a dead
  // menu.
  if (Shown) ::SetMenu(Form->Handle(), nullptr);
  TMenu::MenuChanged();
  if (Shown) Form->UpdateMenu();
}

void TPopupMenu::Popup(std::int32_t X, std::int32_t Y) {
  // Runs before Handle() is asked for, so changes the handler makes to the items appear in this
  // showing.
  if (OnPopup) OnPopup(this);
  // The menu needs a window of this thread to report to.
  HWND Window = nullptr;
  if (auto* Control = dynamic_cast<TWinControl*>(FPopupComponent)) {
    Window = Control->Handle();
  } else if (auto* Painted = dynamic_cast<TControl*>(FPopupComponent); Painted != nullptr && Painted->Parent()) {
    // A control without a window of its own reports through its parent's; failing both, the main
    // form serves.
    Window = Painted->Parent()->Handle();
  } else if (Application != nullptr && Application->MainForm() != nullptr) {
    Window = Application->MainForm()->Handle();
  }
  if (Window == nullptr) throw Exception("A pop-up menu needs a window to report to");
  const UINT Command = TrackMenu(Handle(), Window, X, Y);
  // The menu has closed by now, so the handler may change the items and so destroy the handle.
  if (Command != 0) DispatchCommand(Command);
}

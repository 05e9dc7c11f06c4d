/*
 * Implements a tab control whose pages are child windows, with one sheet shown at a time. FPages
 * holds the sheets in order and FActivePage the one shown; the window's tabs are a copy of this,
 * rebuilt by UpdateTabs on changes. Sheets join and leave through TTabSheet::SetPageControl. A
 * user's click arrives in Dispatch, which takes the new active page from the window. Tabs exist
 * only for pages with TabVisible, so tab numbers and page indexes can differ.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>

#include "comctrls.h"

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  SetParentColor(true);
  // Hidden until ShowActivePage picks the sheet; alClient then fits it to the page control's
  // ClientRect, clear of the tabs.
  SetVisible(false);
  SetAlign(alClient);
}

TTabSheet::~TTabSheet() {
  MarkDestroying();
  // Takes the sheet out of FPages, so the page control keeps no pointer to a destroyed page.
  SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (Value == FPageControl) return;
  if (FPageControl != nullptr) FPageControl->RemovePage(this);
  // Must be set before InsertPage, which may activate the page: SetActivePage ignores a page that
  // names another page control.
  FPageControl = Value;
  SetParent(Value);
  if (Value != nullptr) Value->InsertPage(this);
}

// Counts pages with hidden tabs too, and is -1 without a page control.
int TTabSheet::PageIndex() const {
  if (FPageControl == nullptr) return -1;
  const auto& Pages = FPageControl->FPages;
  return static_cast<int>(std::find(Pages.begin(), Pages.end(), this) - Pages.begin());
}

// Only the tab goes or returns. Hiding the active page's tab leaves the sheet active, with no tab
// selected.
void TTabSheet::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  if (FPageControl != nullptr) FPageControl->UpdateTabs();
}

void TTabSheet::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (FPageControl != nullptr) FPageControl->UpdateTabs();
}

void TTabSheet::SetTextValue(const std::wstring& Value) {
  TWinControl::SetTextValue(Value);
  if (FPageControl != nullptr) FPageControl->UpdateTabs();
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csDoubleClicks;
  SetParentColor(true);
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
}

void TPageControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TPageControl";
  Params.SubClassOf = WC_TABCONTROLW;
  Params.Style |= WS_CLIPCHILDREN | (FHotTrack ? TCS_HOTTRACK : 0);
  switch (FTabPosition) {
    case tpTop: break;
    case tpBottom: Params.Style |= TCS_BOTTOM; break;
    // Tabs at a side come in rows of their own.
    case tpLeft: Params.Style |= TCS_VERTICAL | TCS_MULTILINE; break;
    case tpRight: Params.Style |= TCS_VERTICAL | TCS_MULTILINE | TCS_RIGHT; break;
  }
}

void TPageControl::StyleChanged() {
  // A style of the window, which only a new window takes.
  if (HandleAllocated()) RecreateWnd();
}

void TPageControl::SetHotTrack(bool Value) {
  if (Value == FHotTrack) return;
  FHotTrack = Value;
  StyleChanged();
}

void TPageControl::SetTabPosition(TTabPosition Value) {
  if (Value == FTabPosition) return;
  FTabPosition = Value;
  StyleChanged();
}

void TPageControl::SetTabHeight(std::int32_t Value) {
  if (Value == FTabHeight) return;
  FTabHeight = Value;
  // The window keeps a height once given; only a new window has the platform's own again.
  if (Value == 0) {
    StyleChanged();
  } else if (HandleAllocated()) {
    SendMessageW(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(0, Value));
    // The height of the tabs changes ClientRect, so the sheets need new bounds.
    Realign();
  }
}

void TPageControl::SetImages(TImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  // Asks to be told when the list is destroyed; Notification then drops the pointer.
  if (Value != nullptr) Value->FreeNotification(this);
  if (!HandleAllocated()) return;
  SendMessageW(Handle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Value != nullptr ? Value->Handle() : nullptr));
  Realign();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

// A new window knows nothing of the fields, so height, images and tabs are sent to it here,
// including after StyleChanged has replaced the window.
void TPageControl::InitializeWindow() {
  TWinControl::InitializeWindow();
  if (FTabHeight > 0) SendMessageW(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(0, FTabHeight));
  if (FImages != nullptr) SendMessageW(Handle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(FImages->Handle()));
  UpdateTabs();
}

// The area left for the sheets. With a window the control computes it; without one, a client area
// of 289 by 193 is estimated as 4, 24, 285, 189. The right and bottom are kept from falling below
// the left and top in a small control.
TRect TPageControl::ClientRect() const {
  const TRect Client = TWinControl::ClientRect();
  RECT Display{Client.Left, Client.Top, Client.Right, Client.Bottom};
  if (HandleAllocated()) {
    SendMessageW(const_cast<TPageControl*>(this)->Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&Display));
  } else {
    // The tabs' row and the frame, as the control will have them.
    Display = RECT{Display.left + 4, Display.top + 24, Display.right - 4, Display.bottom - 4};
  }
  return TRect{Display.left, Display.top, std::max(Display.left, Display.right), std::max(Display.top, Display.bottom)};
}

// The first page added becomes active; later ones leave the choice alone.
void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  UpdateTabs();
  if (FActivePage == nullptr) SetActivePage(Page);
}

void TPageControl::RemovePage(TTabSheet* Page) {
  std::erase(FPages, Page);
  if (FActivePage == Page) {
    // Cleared before a successor is sought, so the removed page is not kept as active when there
    // is none. The successor is the first page with a visible tab, not the nearest neighbour.
    FActivePage = nullptr;
    const auto Next = std::find_if(FPages.begin(), FPages.end(), [](TTabSheet* P) { return P->TabVisible(); });
    if (Next != FPages.end() && (ComponentState() & csDestroying) == 0) SetActivePage(*Next);
  }
  UpdateTabs();
}

// Counts down over visible tabs only: with the second of three pages hidden, tab 1 is the third
// page. An index of -1, meaning no selection, yields null.
TTabSheet* TPageControl::SheetOfTab(int TabIndex) const {
  for (TTabSheet* Page : FPages) {
    if (!Page->TabVisible()) continue;
    if (TabIndex-- == 0) return Page;
  }
  return nullptr;
}

void TPageControl::UpdateTabs() {
  if (!HandleAllocated() || (ComponentState() & csDestroying) != 0) return;
  const HWND Window = Handle();
  SendMessageW(Window, TCM_DELETEALLITEMS, 0, 0);
  int Tab = 0;
  int ActiveTab = -1;
  for (TTabSheet* Page : FPages) {
    if (!Page->TabVisible()) continue;
    std::wstring Text = Page->Caption();
    TCITEMW Item{};
    Item.mask = TCIF_TEXT | TCIF_IMAGE;
    Item.pszText = Text.data();
    Item.iImage = Page->ImageIndex();
    SendMessageW(Window, TCM_INSERTITEMW, static_cast<WPARAM>(Tab), reinterpret_cast<LPARAM>(&Item));
    if (Page == FActivePage) ActiveTab = Tab;
    ++Tab;
  }
  // An index of -1 clears the selection. Selecting by message sends no TCN_SELCHANGE, so a rebuild
  // does not raise OnChange.
  SendMessageW(Window, TCM_SETCURSEL, static_cast<WPARAM>(ActiveTab), 0);
  Realign();
}

// Null is allowed and hides all the sheets; a page of another control is ignored.
void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page != nullptr && Page->PageControl() != this) return;
  FActivePage = Page;
  ShowActivePage();
  UpdateTabs();
}

void TPageControl::ShowActivePage() {
  for (TTabSheet* Sheet : FPages) Sheet->SetVisible(Sheet == FActivePage);
}

int TPageControl::ActivePageIndex() const { return FActivePage != nullptr ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  // An index out of range deactivates the current page.
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[static_cast<std::size_t>(Value)] : nullptr);
}

void TPageControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    const auto* Notify = reinterpret_cast<const NMHDR*>(Message.LParam);
    if (Notify->code == TCN_SELCHANGING) {
      bool Allow = true;
      if (OnChanging) OnChanging(this, Allow);
      // For this notification a result of TRUE stops the change.
      Message.Result = Allow ? FALSE : TRUE;
    } else if (Notify->code == TCN_SELCHANGE) {
      // The window has already moved its selection, so the field follows it and the tabs need no
      // rebuild.
      FActivePage = SheetOfTab(static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)));
      ShowActivePage();
      if (OnChange) OnChange(this);
    }
    // Other notifications end here as well and do not reach the base class.
    return;
  }
  TWinControl::Dispatch(Message);
}

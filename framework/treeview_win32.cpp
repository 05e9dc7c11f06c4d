/*
 * Wraps the common-controls tree view. FItems holds each item's text, its parent's index and the
 * handle the window gave it, so the tree can be filled without a window and rebuilt in a new one.
 * With a window, a selection change is made there first and its notice sets FSelected and raises
 * OnChange; without one, SetSelected raises the event itself.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "comctrls.h"

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
}

void TTreeView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TTreeView";
  Params.SubClassOf = WC_TREEVIEWW;
  Params.Style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TTreeView::InitializeWindow() {
  TWinControl::InitializeWindow();
  // List order is enough: Add accepts only a parent already in the list, so the parent's Handle is
  // set before a child needs it.
  for (TItem& Item : FItems) InsertIntoWindow(Item);
  SelectInWindow();
}

void TTreeView::DestroyWnd() {
  // The handles belong to the old window; InitializeWindow gets new ones for the same items.
  for (TItem& Item : FItems) Item.Handle = nullptr;
  TWinControl::DestroyWnd();
}

void TTreeView::InsertIntoWindow(TItem& Item) {
  TVINSERTSTRUCTW Insert{};
  Insert.hParent = Item.Parent >= 0 ? FItems[static_cast<std::size_t>(Item.Parent)].Handle : TVI_ROOT;
  Insert.hInsertAfter = TVI_LAST;
  Insert.item.mask = TVIF_TEXT;
  Insert.item.pszText = Item.Text.data();
  Item.Handle =
      reinterpret_cast<HTREEITEM>(SendMessageW(Handle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Insert)));
}

int TTreeView::Add(int Parent, const std::wstring& Text) {
  // -1 means the root. With 2 items, parents 0 and 1 are accepted and 2 throws before the list
  // changes.
  if (Parent < -1 || Parent >= Count()) throw std::out_of_range("TTreeView::Add: no such parent item");
  FItems.push_back({Text, Parent});
  if (HandleAllocated()) InsertIntoWindow(FItems.back());
  return Count() - 1;
}

void TTreeView::Clear() {
  // Emptied before the window is, so a selection notice sent during the deletion finds no item and
  // leaves FSelected at -1.
  FItems.clear();
  FSelected = -1;
  if (HandleAllocated()) SendMessageW(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void TTreeView::SetSelected(int Index) {
  // An index outside the list means no selection: with 3 items, both 3 and -5 give -1.
  const int Chosen = Index >= 0 && Index < Count() ? Index : -1;
  if (Chosen == FSelected) return;
  FSelected = Chosen;
  // The window's selection notice reports the change.
  if (HandleAllocated()) {
    SelectInWindow();
  } else if (OnChange) {
    OnChange(this);
  }
}

void TTreeView::SelectInWindow() {
  const HTREEITEM Item = FSelected >= 0 ? FItems[static_cast<std::size_t>(FSelected)].Handle : nullptr;
  SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Item));
}

void TTreeView::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    const auto* Notify = reinterpret_cast<const NMTREEVIEWW*>(Message.LParam);
    if (Notify->hdr.code == TVN_SELCHANGEDW) {
      const HTREEITEM Now = Notify->itemNew.hItem;
      const auto Found =
          std::find_if(FItems.begin(), FItems.end(), [Now](const TItem& Item) { return Item.Handle == Now; });
      // The null test matters because an item without a window handle would otherwise match an
      // empty selection.
      FSelected = Now != nullptr && Found != FItems.end() ? static_cast<int>(Found - FItems.begin()) : -1;
      if (OnChange) OnChange(this);
    }
    return;
  }
  TWinControl::Dispatch(Message);
}

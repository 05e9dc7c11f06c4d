/*
 * Puts the platform's combo box and list box over strings kept in the program. TListItems holds
 * the strings and repeats each change to the box's window if there is one, with message numbers
 * supplied by the box, so one class serves both kinds. When a window is made, InitializeWindow
 * fills it from the strings and sets the selection again; DestroyWnd saves the selection
 * beforehand, so both outlast the window.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "exceptions.h"
#include "stdctrls.h"

namespace {

// The pointer is good while S lives unchanged, which is enough for SendMessageW, as it returns
// after the message is handled.
LPARAM TextParam(const std::wstring& S) { return reinterpret_cast<LPARAM>(S.c_str()); }

}  // namespace

int TListItems::Add(const std::wstring& S) {
  FItems.push_back(S);
  // The boxes below ask for no sorting, so the window appends too and its positions stay those of
  // FItems.
  if (FBox.HandleAllocated()) SendMessageW(FBox.Handle(), FAdd, 0, TextParam(S));
  return Count() - 1;
}

void TListItems::Insert(int Index, const std::wstring& S) {
  // An index equal to Count() is allowed and appends.
  if (Index < 0 || Index > Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  FItems.insert(FItems.begin() + Index, S);
  if (FBox.HandleAllocated()) SendMessageW(FBox.Handle(), FInsert, static_cast<WPARAM>(Index), TextParam(S));
}

void TListItems::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  FItems.erase(FItems.begin() + Index);
  if (FBox.HandleAllocated()) SendMessageW(FBox.Handle(), FDelete, static_cast<WPARAM>(Index), 0);
}

void TListItems::Clear() {
  FItems.clear();
  if (FBox.HandleAllocated()) SendMessageW(FBox.Handle(), FReset, 0, 0);
}

int TListItems::IndexOf(const std::wstring& S) const {
  const auto Found = std::find(FItems.begin(), FItems.end(), S);
  return Found == FItems.end() ? -1 : static_cast<int>(Found - FItems.begin());
}

void TListItems::Fill() const {
  // Adds to whatever the window holds, so it belongs right after creation; a second call would
  // show the strings twice.
  for (const std::wstring& S : FItems) SendMessageW(const_cast<TWinControl&>(FBox).Handle(), FAdd, 0, TextParam(S));
}

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(*this, CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT) {
  // Assigned rather than added: flags set by the base constructor are replaced.
  FControlStyle = csSetCaption | csDoubleClicks;
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 145, 21);
}

void TComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TComboBox";
  Params.SubClassOf = L"COMBOBOX";
  Params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL;
  Params.Style |= FStyle == csDropDownList ? CBS_DROPDOWNLIST : FStyle == csSimple ? CBS_SIMPLE : CBS_DROPDOWN;
  // The window's height includes the open list.
  if (FStyle != csSimple) Params.Height = Height() + 2 + FDropDownCount * (std::abs(Font().Height()) + 5);
}

void TComboBox::InitializeWindow() {
  TWinControl::InitializeWindow();
  FItems.Fill();
  // Comes after the filling, because a position can be selected once its item exists; -1 selects
  // nothing.
  SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
}

void TComboBox::DestroyWnd() {
  // Read while the window still exists; afterwards ItemIndex() answers from this field.
  if (HandleAllocated()) FItemIndex = ItemIndex();
  TWinControl::DestroyWnd();
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // The kind of combo box is fixed when its window is created, so a new window is needed.
  RecreateWnd();
}

int TComboBox::ItemIndex() const {
  if (!HandleAllocated()) return FItemIndex;
  return static_cast<int>(SendMessageW(const_cast<TComboBox*>(this)->Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int Value) {
  // A position out of range clears the selection instead of raising: with 3 items, 3 becomes -1.
  FItemIndex = Value >= 0 && Value < FItems.Count() ? Value : -1;
  if (HandleAllocated()) SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
}

void TComboBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    const WORD Code = HIWORD(Message.WParam);
    if (Code == CBN_SELCHANGE) {
      // The edit shows the chosen text only after this notification.
      const int Chosen = ItemIndex();
      // Set ahead of OnChange, so that a handler reading the edit finds the new choice.
      if (Chosen >= 0) SetWindowTextW(Handle(), FItems.Strings(Chosen).c_str());
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so SetItemIndex does not run OnChange.
    if ((Code == CBN_SELCHANGE || Code == CBN_EDITCHANGE) && OnChange) OnChange(this);
    return;
  }
  TWinControl::Dispatch(Message);
}

TListBox::TListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(*this, LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT) {
  FControlStyle = csSetCaption | csDoubleClicks;
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
}

void TListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TListBox";
  Params.SubClassOf = L"LISTBOX";
  // LBS_NOTIFY makes the box send the selection and double-click codes that Dispatch handles;
  // LBS_NOINTEGRALHEIGHT keeps the height from being trimmed to whole lines.
  Params.Style |= WS_HSCROLL | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::InitializeWindow() {
  TWinControl::InitializeWindow();
  FItems.Fill();
  SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
  // The box does not work out this width from its strings, and a new window starts without it.
  SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth), 0);
}

void TListBox::DestroyWnd() {
  if (HandleAllocated()) FItemIndex = ItemIndex();
  TWinControl::DestroyWnd();
}

int TListBox::ItemIndex() const {
  if (!HandleAllocated()) return FItemIndex;
  return static_cast<int>(SendMessageW(const_cast<TListBox*>(this)->Handle(), LB_GETCURSEL, 0, 0));
}

void TListBox::SetItemIndex(int Value) {
  FItemIndex = Value >= 0 && Value < FItems.Count() ? Value : -1;
  if (HandleAllocated()) SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
}

void TListBox::SetScrollWidth(int Value) {
  FScrollWidth = std::max(Value, 0);
  if (HandleAllocated()) SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth), 0);
}

void TListBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == LBN_SELCHANGE) Click();
    if (HIWORD(Message.WParam) == LBN_DBLCLK) DblClick();
    return;
  }
  TWinControl::Dispatch(Message);
}

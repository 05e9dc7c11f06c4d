// The platform's standard controls as framework controls: labels, static
// texts, edits, buttons, check boxes, radio buttons, group boxes, combo and
// list boxes, scroll bars.
#pragma once

#include <string>
#include <vector>

#include "controls.h"

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// Text painted on the parent, without a window of its own. With AutoSize it
// takes the size of its text; Transparent leaves the parent's background.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The control whose mnemonic ('&' letter) the label shows.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);

 protected:
  void Paint() override;
  void SetTextValue(const std::wstring& Value) override;
  void FontChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 private:
  void AdjustBounds();
  // Draws the text with the flags of the label; CalcOnly measures into Rect.
  void DrawLabelText(HDC DC, RECT& Rect, bool CalcOnly);

  bool FAutoSize = true;
  bool FTransparent = false;
  bool FWordWrap = false;
  TAlignment FAlignment = taLeftJustify;
  TWinControl* FFocusControl = nullptr;
};

enum TStaticBorderStyle : std::uint8_t { sbsNone, sbsSingle, sbsSunken };

// Text in a window of its own, the platform's static control. With AutoSize
// (on by default) it takes the size of its text in its font, border
// included.
class TStaticText : public TWinControl {
 public:
  explicit TStaticText(TComponent* AOwner);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void SetTextValue(const std::wstring& Value) override;
  void FontChanged() override;
  void Loaded() override;

 private:
  void AdjustBounds();

  bool FAutoSize = true;
  TStaticBorderStyle FBorderStyle = sbsNone;
};

// A single-line edit; OnChange follows every change of its text.
class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // 0: no limit.
  std::int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(std::int32_t Value);
  void SelectAll();

  TNotifyEvent OnChange;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;
  // Text set by the program fires OnChange once, with or without a window.
  void SetTextValue(const std::wstring& Value) override;
  virtual void Change();

 private:
  bool FSettingText = false;
  bool FReadOnly = false;
  std::int32_t FMaxLength = 0;
};

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit; its lines are the text split at line ends.
class TMemo : public TEdit {
 public:
  explicit TMemo(TComponent* AOwner);

  std::vector<std::wstring> Lines() const;
  void SetLines(const std::vector<std::wstring>& Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
};

// A push button. Its ModalResult ends its form's modal showing; as the
// default button Enter clicks it, as the cancel button Escape does.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);

  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  // Clicks the button as the user would.
  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  // Whether Enter presses this button: as in the platform's dialogs, the
  // focused push button takes it, and the default button does while the
  // focus is on a control that is no push button.
  bool TakesEnter() const;

  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

// A button window that shows a check mark: what a check box and a radio
// button share. Setting Checked, or the user's click, fires OnClick.
class TButtonControl : public TWinControl {
 public:
  bool Checked() const { return FChecked; }
  virtual void SetChecked(bool Value) = 0;
  void Dispatch(TMessage& Message) override;

 protected:
  TButtonControl(TComponent* AOwner, std::int32_t Width);
  // The platform's button window of ButtonStyle, registered as ClassName.
  void CreateButtonParams(TCreateParams& Params, const wchar_t* ClassName, DWORD ButtonStyle);
  void InitializeWindow() override;
  // Stores and shows Value; false when the state was Value already.
  bool StoreChecked(bool Value);
  // Fires OnClick unless the form is still being built.
  void ClickUnlessLoading();
  // What the user's click asks for: toggle or check.
  virtual void UserClicked() = 0;

 private:
  bool FChecked = false;
};

// A box the user checks; clicking it toggles Checked. Its text stands at
// the box's right (taRightJustify, the default) or, with taLeftJustify, at
// its left with the box at the control's right edge.
class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  void SetChecked(bool Value) override;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void UserClicked() override { SetChecked(!Checked()); }

 private:
  TAlignment FAlignment = taRightJustify;
};

// One of the radio buttons of a parent: checking it unchecks the others.
class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* AOwner);
  void SetChecked(bool Value) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void UserClicked() override { SetChecked(true); }
};

// A framed caption around other controls.
class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* AOwner);
  TRect ClientRect() const override;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
};

// The texts of a list or combo box. While the box has a window they are
// the window's: every change goes to it at once.
class TListItems {
 public:
  explicit TListItems(TWinControl& Box, UINT AddMessage, UINT InsertMessage, UINT DeleteMessage, UINT ResetMessage)
      : FBox(Box), FAdd(AddMessage), FInsert(InsertMessage), FDelete(DeleteMessage), FReset(ResetMessage) {}
  TListItems(const TListItems&) = delete;
  TListItems& operator=(const TListItems&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::wstring& Strings(int Index) const { return FItems.at(Index); }
  int Add(const std::wstring& S);
  void Insert(int Index, const std::wstring& S);
  void Delete(int Index);
  void Clear();
  int IndexOf(const std::wstring& S) const;
  // Fills a new window with the texts.
  void Fill() const;

 private:
  TWinControl& FBox;
  UINT FAdd, FInsert, FDelete, FReset;
  std::vector<std::wstring> FItems;
};

enum TComboBoxStyle : std::uint8_t { csDropDown, csSimple, csDropDownList };

// An edit or a fixed choice with a drop-down list. OnChange follows the
// user's choice or typing.
class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* AOwner);

  TListItems& Items() { return FItems; }
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  // -1 when nothing is chosen.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  // Items shown by the open list before it scrolls.
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = Value; }

  TNotifyEvent OnChange;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;
  void DestroyWnd() override;

 private:
  TListItems FItems;
  TComboBoxStyle FStyle = csDropDown;
  int FItemIndex = -1;
  int FDropDownCount = 8;
};

// A list to choose from; OnClick follows the user's choice.
class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* AOwner);

  TListItems& Items() { return FItems; }
  int ItemIndex() const;
  void SetItemIndex(int Value);
  // How far the list scrolls across, in pixels: lines wider than the list
  // can be read through its horizontal scroll bar, which shows only while
  // this is wider than the list. 0: no scrolling across.
  int ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(int Value);
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;
  void DestroyWnd() override;

 private:
  TListItems FItems;
  int FItemIndex = -1;
  int FScrollWidth = 0;
};

enum TScrollBarKind : std::uint8_t { sbHorizontal, sbVertical };
// What moved a scroll bar's thumb: the arrows, the track beside the thumb,
// the thumb dragged or let go, the ends, or the end of a move.
enum TScrollCode : std::uint8_t {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, std::int32_t& ScrollPos)>;

// A bar with a thumb the user moves between Min and Max - PageSize + 1
// (Max without a page), by SmallChange at the arrows and LargeChange beside
// the thumb. OnScroll hears each move and may change where it ends; OnChange
// follows every change of Position.
class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(TComponent* AOwner);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  std::int32_t Min() const { return FMin; }
  std::int32_t Max() const { return FMax; }
  std::int32_t Position() const { return FPosition; }
  std::int32_t PageSize() const { return FPageSize; }
  // Raises when Max is below Min or the position outside the range; the
  // values stay as they were.
  void SetParams(std::int32_t APosition, std::int32_t AMin, std::int32_t AMax);
  void SetMin(std::int32_t Value) { SetParams(FPosition, Value, FMax); }
  void SetMax(std::int32_t Value) { SetParams(FPosition, FMin, Value); }
  void SetPosition(std::int32_t Value) { SetParams(Value, FMin, FMax); }
  void SetPageSize(std::int32_t Value);
  std::int32_t SmallChange() const { return FSmallChange; }
  void SetSmallChange(std::int32_t Value) { FSmallChange = Value; }
  std::int32_t LargeChange() const { return FLargeChange; }
  void SetLargeChange(std::int32_t Value) { FLargeChange = Value; }

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;

 private:
  // Gives the window the range, page and position.
  void UpdateScrollInfo();
  // The highest position the thumb reaches.
  std::int32_t TopPosition() const;
  void Scrolled(WORD Code, std::int32_t TrackPosition);

  TScrollBarKind FKind = sbHorizontal;
  std::int32_t FMin = 0;
  std::int32_t FMax = 100;
  std::int32_t FPosition = 0;
  std::int32_t FPageSize = 0;
  std::int32_t FSmallChange = 1;
  std::int32_t FLargeChange = 1;
};

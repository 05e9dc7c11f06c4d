// The platform's common controls as framework controls: progress bar,
// track bar, up-down, the page control with its tab sheets, the tool bar
// with its buttons, the status bar, the tree view, the hot-key box and the
// date picker.
#pragma once

#include <vector>

#include "controls.h"
#include "imglist.h"

enum TProgressBarOrientation : std::uint8_t { pbHorizontal, pbVertical };

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* AOwner);

  std::int32_t Min() const { return FMin; }
  std::int32_t Max() const { return FMax; }
  std::int32_t Position() const { return FPosition; }
  void SetMin(std::int32_t Value) { SetRange(Value, FMax); }
  void SetMax(std::int32_t Value) { SetRange(FMin, Value); }
  // Kept within Min .. Max.
  void SetPosition(std::int32_t Value);
  // A vertical bar fills from its bottom up.
  TProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;

 private:
  void SetRange(std::int32_t NewMin, std::int32_t NewMax);

  std::int32_t FMin = 0;
  std::int32_t FMax = 100;
  std::int32_t FPosition = 0;
  TProgressBarOrientation FOrientation = pbHorizontal;
};

enum TTrackBarOrientation : std::uint8_t { trHorizontal, trVertical };
// Ticks every Frequency positions (automatic), only where the program sets
// them, or none.
enum TTickStyle : std::uint8_t { tsNone, tsAuto, tsManual };
// The sides the ticks are on: below or right of the channel, above or left
// of it, or both.
enum TTickMark : std::uint8_t { tmBottomRight, tmTopLeft, tmBoth };

// A slider; OnChange follows every move of its thumb.
class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* AOwner);

  std::int32_t Min() const { return FMin; }
  std::int32_t Max() const { return FMax; }
  void SetMin(std::int32_t Value) { SetRange(Value, FMax); }
  void SetMax(std::int32_t Value) { SetRange(FMin, Value); }
  std::int32_t Position() const { return FPosition; }
  // Kept within Min .. Max; fires OnChange when it moves.
  void SetPosition(std::int32_t Value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value);
  std::int32_t Frequency() const { return FFrequency; }
  void SetFrequency(std::int32_t Value);
  // The thumb's length across the bar, in pixels; 0 leaves it to the platform.
  std::int32_t ThumbLength() const { return FThumbLength; }
  void SetThumbLength(std::int32_t Value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle Value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark Value);

  TNotifyEvent OnChange;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;

 private:
  void SetRange(std::int32_t NewMin, std::int32_t NewMax);

  std::int32_t FMin = 0;
  std::int32_t FMax = 10;
  std::int32_t FPosition = 0;
  std::int32_t FFrequency = 1;
  std::int32_t FThumbLength = 0;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickStyle FTickStyle = tsAuto;
  TTickMark FTickMarks = tmBottomRight;
};

enum TUDBtnType : std::uint8_t { btNext, btPrev };
enum TUDOrientation : std::uint8_t { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Two arrow buttons that step Position between Min and Max; with an
// associated control they sit at its right and show the position in it.
class TUpDown : public TWinControl {
 public:
  explicit TUpDown(TComponent* AOwner);

  std::int32_t Min() const { return FMin; }
  std::int32_t Max() const { return FMax; }
  void SetMin(std::int32_t Value);
  void SetMax(std::int32_t Value);
  std::int32_t Position() const;
  void SetPosition(std::int32_t Value);
  std::int32_t Increment() const { return FIncrement; }
  void SetIncrement(std::int32_t Value);
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);
  // Up and down arrows, or left and right ones side by side.
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);

  TUDChangingEvent OnChanging;
  TUDClickEvent OnClick;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::int32_t FMin = 0;
  std::int32_t FMax = 100;
  std::int32_t FPosition = 0;
  std::int32_t FIncrement = 1;
  TWinControl* FAssociate = nullptr;
  TUDOrientation FOrientation = udVertical;
};

class TPageControl;

// One page of a page control: a container shown while its tab is chosen.
class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return FPageControl; }
  // Moves the sheet into a page control (nullptr: out of it).
  void SetPageControl(TPageControl* Value);
  int PageIndex() const;
  // Whether its tab is shown; a sheet without a tab cannot be chosen.
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  // The picture of the page control's Images shown on the tab; -1: none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

 protected:
  void SetTextValue(const std::wstring& Value) override;

 private:
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = -1;
};

enum TTabPosition : std::uint8_t { tpTop, tpBottom, tpLeft, tpRight };

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Tabs over pages; the chosen tab's sheet is the one shown. OnChanging may
// refuse a change the user asks for; OnChange follows one that happened.
class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* AOwner);

  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int Index) const { return FPages.at(Index); }
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* Page);
  // -1 without an active page.
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // The tab under the mouse is highlighted.
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  // The side of the pages the tabs are on.
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  // The tabs' height in pixels; 0 leaves it to the platform.
  std::int32_t TabHeight() const { return FTabHeight; }
  void SetTabHeight(std::int32_t Value);
  // The pictures the tabs show by their sheets' ImageIndex.
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  // The sheet of the tab at TabIndex (tabs of hidden sheets not counted);
  // nullptr when there is none.
  TTabSheet* SheetOfTab(int TabIndex) const;
  TRect ClientRect() const override;

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  // Rebuilds the tabs from the sheets whose tabs are visible.
  void UpdateTabs();
  void ShowActivePage();
  // A style of the window changed, which only a new window takes.
  void StyleChanged();

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  bool FHotTrack = false;
  TTabPosition FTabPosition = tpTop;
  std::int32_t FTabHeight = 0;
  TImageList* FImages = nullptr;
};

enum TToolButtonStyle : std::uint8_t { tbsButton, tbsCheck, tbsSeparator, tbsDropDown };

// The states a custom-drawn item is drawn in.
enum TCustomDrawStateFlag : std::uint8_t {
  cdsSelected,
  cdsGrayed,
  cdsDisabled,
  cdsChecked,
  cdsFocused,
  cdsDefault,
  cdsHot,
  cdsMarked,
  cdsIndeterminate
};
using TCustomDrawState = std::uint16_t;
constexpr TCustomDrawState CustomDrawBit(TCustomDrawStateFlag Flag) {
  return static_cast<TCustomDrawState>(1u << Flag);
}

class TMenuItem;
class TToolBar;
class TToolButton;

// Draws a button on the bar's Canvas; clearing DefaultDraw keeps the
// platform from drawing it.
using TTBCustomDrawBtnEvent =
    std::function<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw)>;

// A button of a tool bar, showing a picture of the bar's image list and,
// while the bar shows captions, its caption.
class TToolButton : public TComponent {
 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;

  TToolBar* ToolBar() const { return FToolBar; }
  // Appends the button to a bar (nullptr: takes it off).
  void SetToolBar(TToolBar* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // For a check button: pressed.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  const std::wstring& Hint() const { return FHint; }
  void SetHint(const std::wstring& Value) { FHint = Value; }
  const std::wstring& Caption() const { return FCaption; }
  void SetCaption(const std::wstring& Value);
  // Among the buttons of a group, of which one at most is down.
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value);
  // As wide as its picture and caption need rather than the bar's button width.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // The item the button stands for: its caption and enabled state become
  // the button's, and a click drops the item's submenu down below the
  // button, or clicks an item without one.
  TMenuItem* MenuItem() const { return FMenuItem; }
  void SetMenuItem(TMenuItem* Value);
  // Where the bar shows the button, in the bar's client coordinates; empty
  // while the bar has no window.
  TRect BoundsRect() const;
  // The number the bar reports the button's clicks with.
  int Command() const { return FCommand; }

  virtual void Click();
  TNotifyEvent OnClick;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TToolBar;
  void Changed();

  TToolBar* FToolBar = nullptr;
  int FImageIndex = -1;
  TToolButtonStyle FStyle = tbsButton;
  bool FEnabled = true;
  bool FDown = false;
  bool FGrouped = false;
  bool FAutoSize = false;
  std::wstring FHint;
  std::wstring FCaption;
  TMenuItem* FMenuItem = nullptr;
  int FCommand;
};

// A row of buttons along the top of its parent, with the pictures of Images
// and their hints as tips. Window controls placed on the bar (without an
// alignment of their own) follow its buttons from left to right in the
// order they were put on it, each centred on the bar's height.
class TToolBar : public TWinControl {
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  TToolButton* Buttons(int Index) const { return FButtons.at(Index); }
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  // The pictures of the button under the mouse; Images' when none.
  TImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TImageList* Value);
  std::int32_t ButtonWidth() const { return FButtonWidth; }
  std::int32_t ButtonHeight() const { return FButtonHeight; }
  void SetButtonSize(std::int32_t AWidth, std::int32_t AHeight);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // Whether the buttons show their captions; without images they then show
  // the caption alone.
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  // Captions beside the pictures rather than below them.
  bool List() const { return FList; }
  void SetList(bool Value);
  // The parent shows through the bar around its buttons.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Buttons that do not fit the bar's width go on to the next row.
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value);
  // The bar's height follows the rows of its buttons.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // The context of the button being drawn, during OnCustomDrawButton.
  TCanvas& Canvas() { return FCanvas; }

  TTBCustomDrawBtnEvent OnCustomDrawButton;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AlignControls(TRect Rect) override;

 private:
  friend class TToolButton;
  // Gives the window the buttons as they are now.
  void UpdateButtons();
  void SetImageLists();
  // A style bit of the window changed: the window is made anew.
  void SetWindowStyleFlag(bool& Flag, bool Value);
  // Where the buttons end: the right edge of the last one, 0 without any.
  std::int32_t ButtonsRight();
  // The bottom of the lowest button, 0 without any.
  std::int32_t ButtonsBottom();
  void AdjustHeight();
  TToolButton* FindButton(int Command) const;
  // Drops the menu item's submenu down below the button and clicks what the
  // user chooses.
  void DropDownMenuItem(TToolButton& Button);
  void CustomDraw(TMessage& Message);

  std::vector<TToolButton*> FButtons;
  TImageList* FImages = nullptr;
  TImageList* FHotImages = nullptr;
  std::int32_t FButtonWidth = 23;
  std::int32_t FButtonHeight = 22;
  bool FFlat = false;
  bool FShowCaptions = false;
  bool FList = false;
  bool FTransparent = false;
  bool FWrapable = false;
  bool FAutoSize = false;
  // Set while AlignControls moves the controls, whose moves ask for it again.
  bool FPlacingControls = false;
  TCanvas FCanvas{nullptr};
};

// One part of a status bar: its text and width in pixels.
struct TStatusPanel {
  std::wstring Text;
  std::int32_t Width = 50;
};

// A strip along the bottom of its parent showing texts in panels, with a
// grip at its right end that sizes the window.
class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* AOwner);

  int PanelCount() const { return static_cast<int>(FPanels.size()); }
  const TStatusPanel& Panels(int Index) const { return FPanels.at(Index); }
  // Appends a panel; the last one reaches the bar's right end.
  void AddPanel(const TStatusPanel& Panel);
  void SetPanelText(int Index, const std::wstring& Text);
  void ClearPanels();
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;

 private:
  // Gives the window the panels as they are now.
  void UpdatePanels();

  std::vector<TStatusPanel> FPanels;
  bool FSizeGrip = true;
};

// A tree of texts, each item under a parent item or at the top.
class TTreeView : public TWinControl {
 public:
  explicit TTreeView(TComponent* AOwner);

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::wstring& ItemText(int Index) const { return FItems.at(Index).Text; }
  // -1 for an item at the top.
  int ParentOf(int Index) const { return FItems.at(Index).Parent; }
  // Appends an item under Parent (-1: at the top); answers its index.
  int Add(int Parent, const std::wstring& Text);
  void Clear();
  // -1 when no item is selected.
  int Selected() const { return FSelected; }
  void SetSelected(int Index);

  // Follows every change of the selection, by the user or the program.
  TNotifyEvent OnChange;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;
  void DestroyWnd() override;

 private:
  struct TItem {
    std::wstring Text;
    int Parent;
    // The window's item; nullptr while there is no window.
    HTREEITEM Handle = nullptr;
  };
  void InsertIntoWindow(TItem& Item);
  void SelectInWindow();

  std::vector<TItem> FItems;
  int FSelected = -1;
};

// A box that shows and takes a key combination.
class THotKey : public TWinControl {
 public:
  explicit THotKey(TComponent* AOwner);

  // The key's virtual-key code and its modifiers (the platform's HOTKEYF_
  // flags); 0 and 0 for none.
  WORD Key() const;
  BYTE Modifiers() const;
  void SetHotKey(WORD Key, BYTE Modifiers);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;

 private:
  WORD FKey = 0;
  BYTE FModifiers = 0;
};

struct TCalendarDate {
  std::int32_t Year;
  std::int32_t Month;
  std::int32_t Day;
  bool operator==(const TCalendarDate&) const = default;
};

// A date field with a drop-down calendar.
class TDateTimePicker : public TWinControl {
 public:
  explicit TDateTimePicker(TComponent* AOwner);

  // The date shown, chosen by the user or set by the program.
  TCalendarDate Date() const;
  void SetDate(const TCalendarDate& Value);

  TNotifyEvent OnChange;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;

 private:
  TCalendarDate FDate{2000, 1, 1};
};

// The platform's common controls as framework controls: progress bar,
// track bar, up-down, the page control with its tab sheets, and the tool
// bar with its buttons.
#pragma once

#include <vector>

#include "controls.h"
#include "imglist.h"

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

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;

 private:
  void SetRange(std::int32_t NewMin, std::int32_t NewMax);

  std::int32_t FMin = 0;
  std::int32_t FMax = 100;
  std::int32_t FPosition = 0;
};

enum TTrackBarOrientation : std::uint8_t { trHorizontal, trVertical };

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
};

enum TUDBtnType : std::uint8_t { btNext, btPrev };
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

 protected:
  void SetTextValue(const std::wstring& Value) override;

 private:
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
};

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
  TRect ClientRect() const override;

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void InitializeWindow() override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  // Rebuilds the tabs from the sheets whose tabs are visible.
  void UpdateTabs();
  // The sheet of the tab at TabIndex.
  TTabSheet* SheetOfTab(int TabIndex) const;
  void ShowActivePage();

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  bool FHotTrack = false;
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

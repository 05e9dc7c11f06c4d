// The skin engine: the component a form carries to skin itself, the other
// forms of the program and the platform's dialogs. Skinning shows only while
// the engine is active and a skin is loaded; the program's dialogs carry the
// engine inactive, and then it changes nothing: every window is created,
// activated and sent its messages as it would be without the engine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "component.h"
#include "controls.h"
#include "graphics.h"
#include "menus.h"
#include "zizizarbitmapcache.h"
#include "zizizarcollection.h"
#include "zizizarframeres.h"
#include "zizizarreader.h"
#include "zizizarscrollbtnres.h"

class TStream;
class TzizIzarWindow;

// The widest border a skin's "FormBorderWidthInt" gives: windows stay within
// the platform's 16-bit coordinates, and a wider border would only overflow
// the sums that frame a window.
constexpr std::int32_t MaxFormBorderWidth = 0x7FFF;

class TzizIzarEngine : public TComponent {
 public:
  // Raises when AOwner is not a form or already carries an engine. The first
  // engine of the thread installs the thread's window-creation hook and
  // serves it until it is destroyed.
  explicit TzizIzarEngine(TComponent* AOwner);
  ~TzizIzarEngine() override;

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // Whether a skin is loaded.
  bool Ready() const;
  const std::wstring& SkinFile() const { return FSkinFile; }
  // Looks for the file as given, then for its name in the program's folder,
  // the Windows folder and the system folder; keeps the first path that
  // exists and loads the skin from it, and changes nothing when none does.
  // A skin that cannot be read is dropped: the one loaded before stays.
  void SetSkinFile(const std::wstring& Value);
  // The skin kept with a form: ReadSkinData loads it from the stream's
  // position to its end, straight from memory, as SetSkinFile loads a file
  // (SkinFile keeps its value); WriteSkinData copies the file SkinFile names
  // to the stream.
  void ReadSkinData(TStream& Stream);
  void WriteSkinData(TStream& Stream) const;
  // The skin: every painter reads its values from here.
  const TzizIzarReader& Reader() const { return *FReader; }

  // The captions of the system menu's minimize, maximize and close items.
  std::wstring ResSysMenuMin() const { return SystemMenuCaption(MinimizeItem); }
  void SetResSysMenuMin(const std::wstring& Value) { SetSystemMenuCaption(MinimizeItem, Value); }
  std::wstring ResSysMenuMax() const { return SystemMenuCaption(MaximizeItem); }
  void SetResSysMenuMax(const std::wstring& Value) { SetSystemMenuCaption(MaximizeItem, Value); }
  std::wstring ResSysMenuClose() const { return SystemMenuCaption(CloseItem); }
  void SetResSysMenuClose(const std::wstring& Value) { SetSystemMenuCaption(CloseItem, Value); }

  // Forms, controls and menus whose tag equals it are left unskinned.
  int DisabledTag() const { return FDisabledTag; }
  void SetDisabledTag(int Value) { FDisabledTag = Value; }
  bool DrawScrollBar() const { return FDrawScrollBar; }
  void SetDrawScrollBar(bool Value) { FDrawScrollBar = Value; }
  std::wstring Version() const { return L"3.1"; }
  // Whether the skin's content is kept with the form. Settable only while
  // the owner form's layout is being built.
  bool BuiltIn() const { return FBuiltIn; }
  void SetBuiltIn(bool Value);
  // Whether the platform's dialogs and message boxes are skinned too.
  bool SkinDialogs() const { return FSkinDialogs; }
  void SetSkinDialogs(bool Value) { FSkinDialogs = Value; }
  // Whether every form of the program is skinned, not only the owner.
  bool SkinAllForms() const { return FSkinAllForms; }
  void SetSkinAllForms(bool Value);
  // Further skins kept with the form, each with a reader of its own;
  // assigning copies the items.
  TzizIzarCollection& AdditionalBuiltInSkins() { return FAdditionalBuiltInSkins; }
  void SetAdditionalBuiltInSkins(const TzizIzarCollection& Value) { FAdditionalBuiltInSkins.Assign(&Value); }
  // Fired after every load of a skin, with the engine as the sender.
  TNotifyEvent OnSkinChanged;

  // Whether skinning shows: the engine is active and a skin is loaded.
  bool IsSkinning() const { return FActive && Ready(); }
  // The menu a skinned window's title bar opens: minimize, maximize or
  // restore, a line, close.
  TPopupMenu* GetSystemMenu() const { return FSystemMenu; }
  // The skinned window that last opened the system menu, whose buttons its
  // items act on.
  TzizIzarWindow* SystemMenuWindow() const { return FSystemMenuWindow; }
  void SetSystemMenuWindow(TzizIzarWindow* Value) { FSystemMenuWindow = Value; }
  // The engine that installed the thread's hook; nullptr when none is installed.
  static TzizIzarEngine* HookEngine();

  // Skins the window, a framework form or a plain window, unless this engine
  // skins it already.
  void SkinWindow(HWND Window, bool IsDialog);
  // Lets go of the window: its skin is removed and its procedure put back.
  void UnskinWindow(HWND Window);
  // Skins every form of the screen that no engine skins, except those whose
  // tag is DisabledTag.
  void SkinAllOpenForms();
  // Unskins every window but the owner form's.
  void UnskinOtherForms();
  int SkinnedWindowCount() const { return static_cast<int>(FSkinnedWindows.size()); }
  TzizIzarWindow* SkinnedWindows(int Index) const { return FSkinnedWindows.at(Index).get(); }
  TzizIzarWindow* FindSkinnedWindow(HWND Window) const;
  // True while UnskinWindow frees a skinned window.
  bool Removing() const { return FRemoving; }

  // The values the frames are drawn with, derived from the skin at each load.
  // The title bar is as high as "TitleBarLeftImage"; the borders are as wide
  // as "FormLeftBorderImage", else "FormBorderWidthInt" (at most
  // MaxFormBorderWidth), which is -1 when the skin has neither; the right
  // border is the left one turned round (none without it); the bottom one as
  // high as "FormBottomBorderImage", else 0.
  std::int32_t TitleBarHeight() const { return FTitleBarHeight; }
  std::int32_t BorderWidth() const { return FBorderWidth; }
  // The width the frames give their borders: BorderWidth, and none for a
  // negative one, which would shrink every skinned window.
  std::int32_t FrameBorderWidth() const { return std::max(FBorderWidth, 0); }
  TBitmap* RightBorderImage() const { return FFrameImages.Image(fpRightBorder); }
  std::int32_t BottomBorderHeight() const { return FBottomBorderHeight; }
  TColor TitleFontColor() const { return FTitleFontColor; }
  // A brush of the skin's form background colour, owned by the engine.
  HBRUSH BackgroundBrush() const { return FBackgroundBrush; }
  const TzizIzarScrollBtnRes& ScrollButtons() const { return FScrollButtons; }
  const TzizIzarFrameRes& FrameImages() const { return FFrameImages; }

  // Frame Index of Count of the named bitmap when both are not 0, else the
  // whole bitmap; false, Bitmap untouched, when it is missing.
  bool GetSkinBitmap(const std::string& Name, TBitmap& Bitmap, std::int32_t Index = 0, std::int32_t Count = 0) const;
  // The same, kept by the engine rather than copied, for painting from on
  // every paint; empty when it is missing. It lasts until another skin loads.
  TBitmap& SkinBitmap(const std::string& Name, std::int32_t Index = 0, std::int32_t Count = 0) const;
  // -1 when missing.
  std::int32_t GetSkinInteger(const std::string& Name) const { return FReader->GetInteger(Name); }
  bool GetSkinBoolean(const std::string& Name) const { return FReader->GetBoolean(Name); }
  TColor GetFormBackgroundColor() const;
  // "MenuMenuBarColor", else a colour of the skin's style number.
  TColor GetMenuBarColor() const;
  // "TitleBarFontColor", else black or white by the skin's style number.
  TColor GetTitleBarFontColor() const;

  // Owner-draws the menu's items in the skin's colours, or stops doing so;
  // what the engine still draws when it goes gets the platform's drawing back.
  void SkinMenu(TMenu& Menu);
  void UnskinMenu(TMenu& Menu);
  void SkinMenuItem(TMenuItem& Item);
  void UnskinMenuItem(TMenuItem& Item);
  // Items are 21 pixels high (a line 5) and as wide as their caption and
  // shortcut plus 66, the shortcut drawn at the right; the platform sizes
  // and draws the bar of a main menu itself.
  void MeasureMenuItem(TMenuItem& Item, TCanvas& Canvas, std::int32_t& Width, std::int32_t& Height) const;
  void DrawMenuItem(TMenuItem& Item, TCanvas& Canvas, const TRect& Rect, bool Selected) const;

 protected:
  // A second engine on the same form raises; a menu placed on the form is
  // skinned while the engine skins.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The owner form is skinned once its layout is complete.
  void Loaded() override;

 private:
  enum TSystemMenuItem : std::uint8_t { MinimizeItem = 0, MaximizeItem = 1, CloseItem = 3 };
  std::wstring SystemMenuCaption(TSystemMenuItem Item) const;
  void SetSystemMenuCaption(TSystemMenuItem Item, const std::wstring& Value);
  void BuildSystemMenu();
  void UpdateSystemMenuItems();
  // The menus and items this engine draws, which get the platform's drawing
  // back when the engine goes.
  void SetItemDrawing(TMenuItem& Item, bool Drawn);
  void Track(TComponent& Drawn);
  void Untrack(TComponent& Drawn);
  void Unskin(TComponent& Drawn);
  void UnskinDrawnMenus();
  // Rebuilds the derived values after a load and applies the new skin to
  // every skinned window.
  void ReloadSkin();
  bool Loading() const;
  // A copy of the list, which the calls on its windows may change.
  std::vector<TzizIzarWindow*> SkinnedWindowPointers() const;

  bool FActive = false;
  std::unique_ptr<TzizIzarReader> FReader;
  std::wstring FSkinFile;
  int FDisabledTag = 9999;
  bool FDrawScrollBar = true;
  bool FBuiltIn = false;
  bool FSkinDialogs = true;
  bool FSkinAllForms = true;
  TPopupMenu* FSystemMenu = nullptr;
  TzizIzarWindow* FSystemMenuWindow = nullptr;
  std::vector<TComponent*> FDrawnMenus;
  std::vector<std::unique_ptr<TzizIzarWindow>> FSkinnedWindows;
  bool FRemoving = false;
  std::int32_t FTitleBarHeight = 0;
  std::int32_t FBorderWidth = 0;
  std::int32_t FBottomBorderHeight = 0;
  TColor FTitleFontColor = clWhite;
  HBRUSH FBackgroundBrush = nullptr;
  TzizIzarScrollBtnRes FScrollButtons;
  TzizIzarFrameRes FFrameImages;
  mutable TzizIzarBitmapCache FBitmaps;
  TzizIzarCollection FAdditionalBuiltInSkins{this};
};

// The skin engine: the component a form carries to skin itself, the other
// forms of the program and the platform's dialogs. Skinning shows only while
// the engine is active and a skin is loaded; the program's dialogs carry the
// engine inactive, and then it changes nothing: every window is created,
// activated and sent its messages as it would be without the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "component.h"
#include "controls.h"
#include "menus.h"
#include "zizizarreader.h"

class TStream;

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
  // Fired after every load of a skin, with the engine as the sender.
  TNotifyEvent OnSkinChanged;

  // Whether skinning shows: the engine is active and a skin is loaded.
  bool IsSkinning() const { return FActive && Ready(); }
  // The menu a skinned window's title bar opens: minimize, maximize or
  // restore, a line, close.
  TPopupMenu* GetSystemMenu() const { return FSystemMenu; }
  // The engine that installed the thread's hook; nullptr when none is installed.
  static TzizIzarEngine* HookEngine();

 protected:
  // A second engine on the same form raises.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  enum TSystemMenuItem : std::uint8_t { MinimizeItem = 0, MaximizeItem = 1, CloseItem = 3 };
  std::wstring SystemMenuCaption(TSystemMenuItem Item) const;
  void SetSystemMenuCaption(TSystemMenuItem Item, const std::wstring& Value);
  void BuildSystemMenu();

  bool FActive = false;
  std::unique_ptr<TzizIzarReader> FReader;
  std::wstring FSkinFile;
  int FDisabledTag = 9999;
  bool FDrawScrollBar = true;
  bool FBuiltIn = false;
  bool FSkinDialogs = true;
  bool FSkinAllForms = true;
  TPopupMenu* FSystemMenu = nullptr;
};

// The platform's common dialogs: open and save file names, font, colour and
// folder, and the plain message box. Each runs modally over the active window and answers whether the
// user confirmed; the values given before the call are what the dialog shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "color.h"
#include "component.h"

class TFont;

// Options of the file dialogs, as a set (bit mask).
enum TOpenOption : std::uint32_t {
  ofOverwritePrompt = 1u << 0,
  ofHideReadOnly = 1u << 1,
  ofAllowMultiSelect = 1u << 2,
  ofPathMustExist = 1u << 3,
  ofFileMustExist = 1u << 4,
  ofCreatePrompt = 1u << 5,
  ofNoValidate = 1u << 6,
  ofEnableSizing = 1u << 7,
  // The read-only box: checked when the dialog opens, and its state when the
  // user confirmed.
  ofReadOnly = 1u << 8,
  // Set on return when the chosen name's extension differs from the default
  // extension.
  ofExtensionDifferent = 1u << 9,
  // The platform's older dialog with its own lists of folders and files in
  // place of the explorer-style one.
  ofOldStyleDialog = 1u << 10,
  // A Help button, which sends the dialog's owner the platform's help message.
  ofShowHelp = 1u << 11,
};
using TOpenOptions = std::uint32_t;

// The platform's open-file flags of Options; the dialog never changes the
// process's current directory.
std::uint32_t PlatformFileOptions(TOpenOptions Options);
// Options after the dialog returned Flags for the chosen FileName: the
// read-only box's state in ofReadOnly, and ofExtensionDifferent set exactly
// when FileName's extension is not DefaultExt (with or without its dot).
TOpenOptions ReturnedFileOptions(TOpenOptions Options, std::uint32_t Flags, const std::wstring& FileName,
                                 const std::wstring& DefaultExt);
// The full paths in the first Length characters of a buffer that the
// open-file dialog run with Options filled: one path, or with
// ofAllowMultiSelect a folder followed by names (relative to it unless
// absolute), separated by zero characters, or by blanks in the old-style
// dialog.
std::vector<std::wstring> ReturnedFileNames(const wchar_t* Buffer, std::size_t Length, TOpenOptions Options);

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

  // Pairs of description and patterns separated by '|': "Images|*.jpg;*.png|All|*.*".
  const std::wstring& Filter() const { return FFilter; }
  void SetFilter(const std::wstring& Value) { FFilter = Value; }
  // 1 for the first pair; set to the user's choice.
  std::int32_t FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(std::int32_t Value) { FFilterIndex = Value; }
  // The first chosen file (full path) after Execute.
  const std::wstring& FileName() const { return FFileName; }
  void SetFileName(const std::wstring& Value) { FFileName = Value; }
  // Every chosen file, full paths in the dialog's order.
  const std::vector<std::wstring>& Files() const { return FFiles; }
  const std::wstring& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::wstring& Value) { FInitialDir = Value; }
  const std::wstring& Title() const { return FTitle; }
  void SetTitle(const std::wstring& Value) { FTitle = Value; }
  // Added to a name typed without one.
  const std::wstring& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::wstring& Value) { FDefaultExt = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

  // The process's current directory is the same afterwards. A choice of more
  // files than the dialog could return is reported with an exception rather
  // than cut short.
  virtual bool Execute();

 protected:
  bool Run(bool ForSaving);

 private:
  std::wstring FFilter;
  std::int32_t FFilterIndex = 1;
  std::wstring FFileName;
  std::vector<std::wstring> FFiles;
  std::wstring FInitialDir;
  std::wstring FTitle;
  std::wstring FDefaultExt;
  TOpenOptions FOptions = ofHideReadOnly | ofEnableSizing;
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
  bool Execute() override;
};

class TFontDialog : public TComponent {
 public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;

  // Face name, size, style, character set and colour, given and taken. A
  // size box left empty or unreadable keeps the size given.
  TFont& Font() { return *FFont; }
  // The face shows but cannot be changed.
  bool FixedFace() const { return FFixedFace; }
  void SetFixedFace(bool Value) { FFixedFace = Value; }
  bool Execute();

 private:
  std::unique_ptr<TFont> FFont;
  bool FFixedFace = false;
};

class TColorDialog : public TComponent {
 public:
  explicit TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool Execute();

 private:
  TColor FColor = clBlack;
  // The sixteen custom colours the user may define, kept between runs.
  std::uint32_t FCustomColors[16] = {};
};

// The platform's folder browser with Caption above the tree, starting at
// Directory when it names a folder; on confirmation Directory becomes the
// chosen folder's path and the answer is true.
bool SelectDirectory(const std::wstring& Caption, std::wstring& Directory);

// The platform's message box with Text and an OK button, titled with the
// application's title (the program file's name without its extension when
// the title is empty), over the active window; returns once it is closed.
void ShowMessage(const std::wstring& Text);

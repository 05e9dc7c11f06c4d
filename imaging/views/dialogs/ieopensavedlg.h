// The image open dialog: the platform's explorer-style open-file dialog,
// widened by a template of its own, whose filter lists every readable format
// and whose added area previews the selected file (one image in an image
// view, or every frame of a multi-image file as thumbnails) and describes it.
// Running and the filter: ieopensavedlg_run_win32.cpp; which file the
// preview follows, and when: ieopensavedlg_selection_win32.cpp; preview and
// file information: ieopensavedlg_preview_win32.cpp.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "component.h"
#include "controls.h"
#include "dialogs.h"
#include "iedefs.h"
#include "ieresamplefilter.h"
#include "ieviewbackground.h"

class TPanel;
class TLabel;
class TButton;
class TCheckBox;
class TComboBox;
class TSpeedButton;
class TProgressBar;
class TIEView;
class TWinControl;
class TImagingVect;
class TImagingMView;
class TIOParamsVals;
class TTimer;

// How the single-image preview frames the picture.
enum TIEDBorderStyle : std::uint8_t { iepsDefault, iepsCropped, iepsCropShadow, iepsSoftShadow };

// The background of the library's dialog previews, set by the application.
inline TColor IEDialogPreviewBackground = clBtnFace;
inline TIEBackgroundStyle IEDialogPreviewBackgroundStyle = iebsChessboard;

// Mode 0 asks for a full load into View, 1 for the parameters only; a
// handler that is set replaces the dialog's own loading.
using TIEFileDlgPreviewEvent =
    std::function<void(TObject* Sender, TIEView* View, std::int32_t Mode, const std::wstring& FileName)>;
using TIECanCloseEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A common dialog run modally with a hook: the messages of its window become
// calls on the object.
class TIECommonDialog : public TComponent {
 public:
  explicit TIECommonDialog(TComponent* AOwner);

  virtual bool Execute() = 0;

  // The window of the dialog's template while it runs; nullptr otherwise.
  HWND Handle() const { return FHandle; }

  TMsgLanguage MsgLanguage = msSystem;
  bool Ctl3D = true;
  std::int32_t HelpContext = 0;
  bool ShowPlacesBar = true;
  bool ExtendedDialog = true;
  TNotifyEvent OnClose;
  TNotifyEvent OnShow;

 protected:
  using TOpenFileFunction = BOOL(WINAPI*)(LPOPENFILENAMEW);
  // Runs Function over the active window, which is active again afterwards
  // (also when Function raises), with the floating-point precision of the
  // library restored. Meanwhile the program's other windows are disabled and
  // HandleHelpMessage hooks the application's window, which owns the dialog.
  BOOL RunModalDialog(TOpenFileFunction Function, OPENFILENAMEW& Data);
  // The hook of the application's window while the dialog runs: the help
  // message that the platform's dialog sends its owner when its Help button
  // is pressed shows HelpContext through the application (nothing, and not
  // handled, when HelpContext is 0). True when it handled the message.
  virtual bool HandleHelpMessage(TMessage& Message);
  // A message of the template window; Message.Result is its answer.
  virtual void DialogWindowProc(TMessage& Message);
  virtual void DoShow();
  virtual void DoClose();
  // The hook of explorer-style dialogs; lCustData of the structure is the object.
  static UINT_PTR CALLBACK ExplorerHook(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

  std::wstring FTemplateName;

 private:
  HWND FHandle = nullptr;
};

class TOpenImagingDialog : public TIECommonDialog {
 public:
  explicit TOpenImagingDialog(TComponent* AOwner);
  ~TOpenImagingDialog() override;

  // True when the user chose a file: FileName, ChosenFiles and FilterIndex
  // then hold the choice. The process's current directory is never changed.
  // A choice too long for the file-name buffer is reported with an exception,
  // never cut short.
  bool Execute() override;
  // The filter of every readable format of the registry, then video types.
  std::wstring BuildFilter();

  // While the dialog runs, its current file path.
  std::wstring FileName() const;
  void SetFileName(const std::wstring& Value) { FFileName = Value; }
  const std::vector<std::wstring>& ChosenFiles() const { return FChosenFiles; }
  // 1 for the first filter entry; the live index while the dialog runs.
  std::int32_t FilterIndex() const;
  void SetFilterIndex(std::int32_t Value) { FFilterIndex = Value; }
  const std::wstring& Filter() const { return FFilter; }
  void SetFilter(const std::wstring& Value) { FFilter = Value; }
  const std::wstring& InitialDir() const { return FInitialDir; }
  // A final path delimiter is dropped unless it follows ":".
  void SetInitialDir(const std::wstring& Value);
  std::wstring Title;
  std::wstring DefaultExt;
  TOpenOptions Options = ofHideReadOnly;

  bool AutoSetFilter = true;
  bool AlwaysAnimate() const { return FAlwaysAnimate; }
  // True also shows every frame.
  void SetAlwaysAnimate(bool Value);
  bool ShowAllFrames = true;
  bool AutoAdjustDPI = false;
  bool FilteredAdjustDPI = false;
  TIEDBorderStyle PreviewBorderStyle() const { return FPreviewBorderStyle; }
  void SetPreviewBorderStyle(TIEDBorderStyle Value);
  TResampleFilter ZoomFilter() const;
  void SetZoomFilter(TResampleFilter Value);

  TIECanCloseEvent OnCanClose;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnFolderChange;
  TNotifyEvent OnTypeChange;
  TNotifyEvent OnCreateCustomControls;
  TNotifyEvent OnDestroyCustomControls;
  TIEFileDlgPreviewEvent OnPreviewFile;

  // The rectangle of the platform's controls in the template window: empty
  // while no dialog runs.
  RECT GetStaticRect() const;
  // Previews the dialog's selected file and describes it. A preview that a
  // newer selection made stale while it loaded is abandoned.
  void PreviewSelectedFile();
  // Fills the labels from P (nil: empties them), with the file size and the
  // frame count of the previewed file.
  void ShowFileInfo(const TIOParamsVals* P);
  void ApplyZoomCombo();

  // The controls of the preview and information panels.
  TPanel* PicturePanel = nullptr;
  TPanel* InfoPanel = nullptr;
  TLabel* PicLabel1 = nullptr;
  TLabel* PicLabel2 = nullptr;
  TLabel* PicLabel3 = nullptr;
  TLabel* InfoLabel1 = nullptr;
  TLabel* InfoLabel2 = nullptr;
  TSpeedButton* PreviewButton = nullptr;
  TSpeedButton* PlayButton = nullptr;
  TComboBox* ZoomCombo = nullptr;
  TProgressBar* ProgressBar = nullptr;
  TButton* AdvancedButton = nullptr;
  TCheckBox* PreviewCheck = nullptr;
  TImagingVect* ImagingView = nullptr;
  TImagingMView* ImagingMView = nullptr;

 protected:
  void DialogWindowProc(TMessage& Message) override;
  void DoShow() override;
  void DoClose() override;

 private:
  // Running (ieopensavedlg_run_win32.cpp).
  bool DoExecute();
  void ReadChosenFiles(const OPENFILENAMEW& Data);
  // The first pattern of filter entry Index (1-based) without its "*", cut
  // at ";": ".tif".
  std::wstring FilterEntryExtension(std::int32_t Index) const;
  std::int32_t FilterIndexOfExtension(const std::wstring& Extension) const;
  // Grows the file-name buffer when the selection needs more room.
  void FitFileBufferToSelection();
  bool OldStyle() const;
  // The platform's explorer dialog around the template window; nullptr
  // while none runs and for the old-style dialog.
  HWND ExplorerWindow() const;

  // The panels and their standard controls (ieopensavedlg_panels_win32.cpp).
  void CreatePanelControls();
  void SetPanelCaptions();
  // Puts the panels into the template window beside and below Static.
  void PlacePanels(const RECT& Client, const RECT& Static);
  TWinControl* PictureHost() const;
  // The zoom choice's item (0 fits), -1 when none.
  int ZoomChoice() const;
  void SetZoomChoiceEnabled(bool Value);
  bool PreviewChecked() const;

  // Which file the preview follows, and when (ieopensavedlg_selection_win32.cpp).
  // A selection change restarts the wait for the selection to settle; a
  // range selected at once changes it once per file.
  void SelectionChanged();
  // Another folder: the file previewed is not in it.
  void FolderChanged();
  void PreviewSettledSelection(TObject* Sender);
  // The file the preview shows: the shell view's focused file while it is
  // selected, else the first name of the file-name box, else the current
  // path.
  std::wstring SelectedFileName() const;
  std::wstring FocusedFileName() const;

  // Preview (ieopensavedlg_preview_win32.cpp).
  void CreatePreviewControls();
  void LayoutPanels();
  void ClearPreview();
  void PreviewFrames(const std::wstring& FileName);
  void PreviewSingleImage(const std::wstring& FileName, std::int32_t FileType);
  void ReadParamsOnly(const std::wstring& FileName);
  // Nothing previewed, nothing described.
  void ShowNoPreview();
  bool UsesFrameView(const std::wstring& FileName, std::int32_t FileType) const;
  void ShowFrameInfo(std::int32_t Index);
  void PreviewCheckClick(TObject* Sender);
  void TogglePlayback(TObject* Sender);
  void ShowLargePreview(TObject* Sender);
  void ApplyPreviewBackground();

  bool FPreviewBusy = false;
  // Waits for the selection to settle before the preview loads.
  TTimer* FSettleTimer = nullptr;
  // Counts selection and folder changes: a preview that sees it change
  // while it loads is stale.
  std::uint32_t FSelectionGeneration = 0;
  std::uint64_t FFileSize = 0;
  std::int32_t FFrameCount = 0;
  std::wstring FFilterPattern;
  TIEDBorderStyle FPreviewBorderStyle = iepsDefault;
  bool FAlwaysAnimate = false;
  std::wstring FFilter;
  std::int32_t FFilterIndex = 1;
  std::int32_t FLiveFilterIndex = 1;
  std::wstring FInitialDir;
  std::wstring FFileName;
  std::vector<std::wstring> FChosenFiles;
  std::int32_t FCurrentFrame = 0;
  // While the dialog runs: its structure, the file-name buffer it points to,
  // and the default extension it points to.
  OPENFILENAMEW* FRunning = nullptr;
  std::vector<wchar_t> FFileBuffer;
  std::wstring FRunningDefaultExt;
};

// The picture panel's border, and the height of each of the three labels
// under the picture.
inline constexpr std::int32_t IEOpenDialogPanelMargin = 6;
inline constexpr std::int32_t IEOpenDialogLabelHeight = 23;

// The zoom choices after "Fit", in percent.
inline constexpr std::int32_t IEOpenDialogZoomChoices[] = {25, 50, 75, 100, 125, 150, 175, 200, 300, 400};

// The file information texts, in the dialog's message language.
// "640 x 480 pixel   3 frames"; empty size parts are left out.
std::wstring IEPixelSizeText(std::int32_t Width, std::int32_t Height, std::int32_t FrameCount, TMsgLanguage Language);
// "16777216 Colors (24 bit)".
std::wstring IEColorCountText(std::int32_t SamplesPerPixel, std::int32_t BitsPerSample, TMsgLanguage Language);
// "48 KB" from 1024 bytes on, else "512 byte".
std::wstring IEByteSizeText(std::uint64_t Bytes, TMsgLanguage Language);
// Bytes of the decoded image: rows of 1 bit for 1 x 1-bit images, else 24
// bits, padded to 4 bytes.
std::uint64_t IEDecodedMemorySize(std::int32_t Width, std::int32_t Height, std::int32_t SamplesPerPixel,
                                  std::int32_t BitsPerSample);

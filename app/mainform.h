// The program's main window: the photo list on the left, the preview with
// the stamp frame on the right, and under it the settings and the run
// button. It holds, in its controls and the module values below, every
// setting of a run; nothing is kept between runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "forms.h"
#include "stampsettings.h"

class TToolBar;
class TToolButton;
class TButton;
class TBitBtn;
class TPanel;
class TSplitter;
class TLabel;
class TCheckBox;
class TRadioButton;
class TGroupBox;
class TEdit;
class TListBox;
class TImageList;
class TPopupMenu;
class TFontDialog;
class TImagingMView;
class TImagingView;
class TImagingIO;
class TOpenImagingDialog;
class TAframek;
class TAutoSizeLabel;
class TXPLabel;
class THelpRouter;

// The photo last shown in the preview (-1: none) and its size in pixels (0
// before any); the batch maps the frame with that size.
extern std::int32_t CurrentPhotoIndex;
extern std::int32_t PictureWidth;
extern std::int32_t PictureHeight;
extern bool SafetyAreaOn;

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* AOwner);

  // Runs the open dialog and lists the pictures chosen, whatever their
  // extensions; the files left out are named in one message. Then shows the
  // selected photo.
  void AddPhotos();
  // Shows the photo of a thumbnail index in the preview with its stamp text.
  void ShowPhoto(std::int32_t Index);
  // Removes the selected photos, from the highest index down.
  void RemoveSelectedPhotos();
  // Where the picture lies on the preview, the safety lines, and the frame's
  // size and place.
  void LayoutPreview();
  // Moves the frame to a standard position (0 to 4) and marks its panel.
  void PlaceFrameAtStandardPosition(std::int32_t Position);
  // The values the batch reads, as they stand now.
  TStampSettings StampSettings() const;
  void Dispatch(TMessage& Message) override;
  // The least client area that keeps every control whole: the window is
  // shrunk no further.
  TSize MinimumClientSize() const;

  TToolBar* ToolBar1;
  TToolButton* ToolButton1;
  TToolButton* ToolButton2;
  TToolButton* ToolButton3;
  TToolButton* ToolButton4;
  TToolButton* ToolButton5;
  TToolButton* ToolButton8;
  TButton* Button9;
  TButton* Button4;
  TPanel* Panel1;
  TImagingMView* ImagingMView1;
  TSplitter* Splitter1;
  TPanel* Panel2;
  TImagingView* ImagingView1;
  // The stamp text in the stamp font, hidden; its size is the text's extent.
  TLabel* Label2;
  // The safety-area lines: top, left, bottom, right.
  TPanel* Panel11;
  TPanel* Panel12;
  TPanel* Panel13;
  TPanel* Panel14;
  TAframek* Aframe1;
  TAutoSizeLabel* AutoSizeLabel2;
  TXPLabel* XPLabel1;
  TPanel* Panel3;
  TGroupBox* GroupBox3;
  TLabel* Label4;
  TCheckBox* CheckBox3;
  TCheckBox* CheckBox4;
  TBitBtn* BitBtn1;
  TGroupBox* GroupBox1;
  TLabel* Label3;
  // The standard positions: top left, top right, centre, bottom left, bottom right.
  TPanel* Panel4;
  TPanel* Panel6;
  TPanel* Panel5;
  TPanel* Panel7;
  TPanel* Panel8;
  // The positioning mode: standard or dragged by the user.
  TRadioButton* RadioButton3;
  TRadioButton* RadioButton4;
  TGroupBox* GroupBox2;
  TRadioButton* RadioButton5;
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton6;
  TEdit* Edit1;
  TButton* Button2;
  TButton* Button1;
  TCheckBox* CheckBox2;
  TEdit* Edit2;
  TButton* Button8;
  TButton* Button3;
  TListBox* temlist;
  TImageList* ImageList1;
  TOpenImagingDialog* OpenImagingDialog1;
  TImagingIO* ImagingIO1;
  TFontDialog* FontDialog1;
  TPopupMenu* PopupMenu2;
  THelpRouter* HelpRouter1;

 private:
  // The form's layout, one group of controls each.
  void CreateToolBar();
  void CreatePhotoList();
  void CreatePreview();
  void CreateSettings();
  void CreatePositionPanels();
  void CreateComponents();

  void FormCreate();
  void FormShow();
  void FormResize();

  // The stamp text of both labels.
  void SetStampText(const std::wstring& Text);
  // The checked date-source button.
  TStampDateSource DateSource() const;
  // The stamp text of the photo whose parameters ImagingIO1 holds.
  std::wstring PhotoStampText(const std::wstring& FileName) const;
  // The current photo's stamp text, or nothing without a current photo.
  std::optional<std::wstring> CurrentStampText();
  // Reads a photo's parameters into ImagingIO1 and its size into
  // PictureWidth and PictureHeight, and loads it into the preview.
  void LoadPhotoIntoPreview(const std::wstring& FileName);
  // A photo of one pixel filling the preview.
  void FitSinglePixelPhoto();
  // The current photo read and shown again for the date-source buttons;
  // answers its stamp text, or nothing without a current photo.
  std::optional<std::wstring> ReloadCurrentPhoto();
  void ClearAll();
  void ClearList();
  void SelectAll();
  void Deselect();
  void FromFileClick();
  void FromFileWithTimeClick();
  void OwnTextClick();
  void SafetyAreaClick();
  void ShowSafetyLines(bool Visible);
  void NewDirectoryClick();
  void BrowseOutputDirectory();
  void Run();
  void ChooseTypes();
  void ShowAbout();
  void ShowSafetyAreaExplanation();
  void ShowHelp();
  // The frame and the label report every mouse move: the frame turns custom.
  void FrameMouseMove();
  // The frame's position becomes the user's own, clamped into the safe
  // rectangle: after a pass of the pointer over it, and where a drag drops it.
  void MakeFrameCustom();
  // Clamps a custom frame into the safe rectangle.
  void ClampFrame();
  // Moves the frame where the program places it, which is no drop of the user's.
  void MoveFrame(TPoint TopLeft);
  // The font dialog over the stamp font; the double-click leaves the face.
  void ChooseStampFont(bool WithFaceName);
  // The square of a standard position (0 to 4).
  TPanel* PositionPanel(std::int32_t Position) const;
  // Marks a position's square (none for another value); the Tab key
  // reaches the group there.
  void MarkPositionPanel(std::int32_t Position);
  // Space on a square chooses its position; the arrow keys choose the
  // previous or next one and move there.
  void PositionKey(std::int32_t Position, WORD& Key);
  // "Time Here" in the frame, in the placeholder's own font and at its own
  // height, however the last photo's stamp looked; the frame holds it.
  void ShowStampPlaceholder(std::int32_t LabelWidth);

  // The program is moving the frame (MoveFrame).
  bool FMovingFrame = false;
};

// The main form; the batch and the dialogs read it.
extern TForm1* Form1;

// The save-options dialog: a page of options for each of eight formats,
// the source image beside the image as those options write it, and the size
// of the written data. Its form, captions and language are built in
// iopreviews_form_win32.cpp; its pages, working values and write-back in
// iopreviews_pages_win32.cpp; the preview in iopreviews_preview_win32.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comctrls.h"
#include "dialogs.h"
#include "extctrls.h"
#include "forms.h"
#include "iedefs.h"
#include "iopreviewsvalues.h"
#include "stdctrls.h"

class TImagingIO;
class TImagingView;
class TIOParamsVals;

class TfIOPreviews : public TForm {
 public:
  explicit TfIOPreviews(TComponent* AOwner);

  // What the caller sets before showing the form: the parameters it edits
  // (the caller's, kept alive while the form lives), the short pages in
  // place of the full JPEG, TIFF and GIF ones, whether the preview follows
  // every change from the start, and the dither method of the previews.
  void SetParams(TIOParamsVals* Value) { FParams = Value; }
  void SetSimplified(bool Value) { FSimplified = Value; }
  void SetDefaultLockPreview(bool Value) { FDefaultLockPreview = Value; }
  void SetDitherMethod(std::uint8_t Value) { FDitherMethod = Value; }
  // Stores the pages to offer (ppAUTO: also the page of the parameters'
  // file type); false when that leaves no page to show.
  bool SetPages(TIOParamsPages Pages);
  // The captions in Language's words of the library's message table.
  void ApplyLanguage(TMsgLanguage Language);
  const std::wstring& PaletteCancelCaption() const { return FPaletteCancelCaption; }

  // The working values, and the format of the page shown.
  const TIOPreviewsValues& Values() const { return FValues; }
  TIOPreviewsFormat ActiveFormat() const;
  // Makes the preview of the shown page with the working values. A call
  // made while one is being made (from a change the user made meanwhile)
  // asks for one more, made with the values as they are then, once the
  // running one ends.
  void UpdatePreview();
  // The encoded size of the last preview; -1 when none was made or the
  // options could not be written.
  std::int64_t PreviewSize() const { return FPreviewSize; }
  // Set up, after the first activation; making a preview now.
  bool Activated() const { return FActivated; }
  bool Previewing() const { return FPreviewing; }
  // Follows a change of the form's size with its background.
  void Dispatch(TMessage& Message) override;

  TImage* Image1;
  TLabel* Label1;
  TLabel* Label2;
  TButton* Button1;
  TButton* Button2;
  TPageControl* PageControl1;
  TButton* Button3;
  TButton* Button4;
  TCheckBox* chkLockPreview;
  TImagingView* Imaging1;
  TImagingView* Imaging2;
  TProgressBar* ProgressBar1;
  TColorDialog* ColorDialog1;

  // The full JPEG page.
  TTabSheet* TabSheetJPEG1;
  TLabel* Label23;
  TEdit* Edit22;
  TTrackBar* TrackBar13;
  TGroupBox* GroupBox5;
  TLabel* Label26;
  TComboBox* ComboBox1;
  TLabel* Label27;
  TEdit* Edit23;
  TUpDown* UpDown11;
  TLabel* Label57;
  TComboBox* ComboBox13;
  TCheckBox* CheckBox2;
  TCheckBox* CheckBox3;
  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label24;
  TLabel* Label25;
  // The short JPEG page.
  TTabSheet* TabSheetJPEG2;
  TLabel* Label72;
  TEdit* Edit16;
  TTrackBar* TrackBar2;
  TLabel* Label73;
  TLabel* Label74;
  TLabel* Label75;
  TLabel* Label76;
  // The full TIFF page.
  TTabSheet* TabSheetTIFF1;
  TLabel* Label5;
  TComboBox* ComboBox2;
  TLabel* Label6;
  TEdit* Edit1;
  TUpDown* UpDown1;
  TLabel* Label7;
  TComboBox* ComboBox3;
  TLabel* Label19;
  TComboBox* ComboBox4;
  TGroupBox* GroupBox1;
  TLabel* Label12;
  TEdit* Edit4;
  TLabel* Label13;
  TEdit* Edit5;
  TLabel* Label14;
  TEdit* Edit6;
  TLabel* Label15;
  TEdit* Edit7;
  TLabel* Label16;
  TEdit* Edit8;
  TLabel* Label8;
  TEdit* Edit2;
  TLabel* Label10;
  TEdit* Edit3;
  TLabel* Label9;
  TLabel* Label11;
  TLabel* Label17;
  TLabel* Label18;
  // The short TIFF page.
  TTabSheet* TabSheetTIFF2;
  TLabel* Label81;
  TComboBox* ComboBox16;
  TLabel* Label82;
  TComboBox* ComboBox17;
  TLabel* Label77;
  TLabel* Label78;
  TLabel* Label79;
  TLabel* Label80;
  // The full GIF page.
  TTabSheet* TabSheetGIF1;
  TLabel* Label21;
  TComboBox* ComboBox5;
  TLabel* Label20;
  TEdit* Edit9;
  TUpDown* UpDown2;
  TCheckBox* CheckBox4;
  TLabel* Label34;
  TPanel* Panel3;
  TCheckBox* CheckBox5;
  TLabel* Label35;
  TPanel* Panel4;
  TGroupBox* GroupBox2;
  TLabel* Label31;
  TEdit* Edit10;
  TLabel* Label32;
  TEdit* Edit11;
  TLabel* Label33;
  TEdit* Edit12;
  TLabel* Label36;
  TLabel* Label22;
  TLabel* Label28;
  TLabel* Label29;
  TLabel* Label30;
  // The short GIF page.
  TTabSheet* TabSheetGIF2;
  TLabel* Label87;
  TComboBox* ComboBox18;
  TLabel* Label83;
  TLabel* Label84;
  TLabel* Label85;
  TLabel* Label86;
  // BMP.
  TTabSheet* TabSheetBMP1;
  TLabel* Label37;
  TComboBox* ComboBox6;
  TLabel* Label38;
  TComboBox* ComboBox7;
  TLabel* Label39;
  TLabel* Label40;
  TLabel* Label41;
  TLabel* Label42;
  // PCX.
  TTabSheet* TabSheetPCX1;
  TLabel* Label43;
  TComboBox* ComboBox8;
  TLabel* Label44;
  TComboBox* ComboBox9;
  TLabel* Label45;
  TLabel* Label46;
  TLabel* Label47;
  TLabel* Label48;
  // PNG.
  TTabSheet* TabSheetPNG1;
  TLabel* Label49;
  TComboBox* ComboBox10;
  TLabel* Label54;
  TPanel* Panel1;
  TGroupBox* GroupBox3;
  TLabel* Label55;
  TComboBox* ComboBox11;
  TLabel* Label56;
  TComboBox* ComboBox12;
  TCheckBox* CheckBox6;
  TLabel* Label50;
  TLabel* Label51;
  TLabel* Label52;
  TLabel* Label53;
  // TGA.
  TTabSheet* TabSheetTGA1;
  TLabel* Label62;
  TComboBox* ComboBox14;
  TLabel* Label63;
  TPanel* Panel5;
  TCheckBox* CheckBox1;
  TLabel* Label64;
  TEdit* Edit13;
  TLabel* Label65;
  TEdit* Edit14;
  TLabel* Label58;
  TLabel* Label59;
  TLabel* Label60;
  TLabel* Label61;
  // JPEG 2000.
  TTabSheet* TabSheetJ20001;
  TLabel* Label66;
  TEdit* Edit15;
  TTrackBar* TrackBar1;
  TLabel* Label71;
  TComboBox* ComboBox15;
  TLabel* Label67;
  TLabel* Label68;
  TLabel* Label69;
  TLabel* Label70;

 private:
  // The form (iopreviews_form_win32.cpp).
  void BuildJpegPages();
  void BuildTiffPages();
  void BuildGifPages();
  void BuildOtherPages();
  void FormCreate();
  void FormResize();

  // Pages and working values (iopreviews_pages_win32.cpp).
  void FormActivate();
  // The sheet that edits Format: the short or the full one.
  TTabSheet* SheetOf(TIOPreviewsFormat Format) const;
  void ApplySimplifiedLayout();
  void ParamsToDialog();
  void ShowPageValues();
  void ShowTiffValues();
  void ShowGifValues();
  void ShowOtherValues();
  // The value labels of a format's pages: its "Original size" and
  // "Compressed size" values, on the short and the full page.
  struct TSizeLabels {
    std::vector<TLabel*> Original;
    std::vector<TLabel*> Compressed;
  };
  TSizeLabels SizeLabelsOf(TIOPreviewsFormat Format) const;
  void SetOriginalSizeText(TIOPreviewsFormat Format, const std::wstring& Text);
  void SetCompressedSizeText(TIOPreviewsFormat Format, const std::wstring& Text);
  // What every handler that ran ends with: Apply on.
  void EnableApply();
  // What a handler does while handlers are live: Take takes the values from
  // the controls; when that changed any, a new preview follows (with Lock
  // Preview on); Apply on. Every value a page edits goes into the file, so
  // every change counts.
  void ChangeValues(const std::function<void(TIOPreviewsValues&)>& Take);
  void TrackBar13Change();
  void Edit22Change();
  void TrackBar2Change();
  void Edit16Change();
  void TrackBar1Change();
  void Edit15Change();
  void ComboBox2Click(TObject* Sender);
  void ComboBox16Change(TObject* Sender);
  void ComboBox5Click();
  void ComboBox18Change();
  void ComboBox6Change();
  void ComboBox8Change();
  void ComboBox10Change();
  void ComboBox14Click();
  // The colour panels (GIF transparent colour and background, PNG and TGA
  // backgrounds): a colour of the palette the current options write, made
  // first when the result shows other options; the platform's colour dialog
  // when they write no palette. Color is the working value it sets.
  void PickColor(TPanel& Panel, TIEColorBGR TIOPreviewsValues::*Color);
  void SpeedButton1Click();
  void PageControl1Changing();
  void PageControl1Change();
  void Imaging1ViewChange();
  void Imaging1Progress(std::int32_t Percent);
  void Button1Click();
  void Button4Click();
  // The write-back of OK and Apply; false, with the failure told and nothing
  // written, while the values are those the last preview failed to write.
  bool WriteBack();

  // Preview (iopreviews_preview_win32.cpp).
  void MakePreview();
  // Whether the result shows the values of the shown page.
  bool PreviewShowsValues() const;
  // The result takes the source's zoom and scroll position.
  void FollowSourceView();

  TIOParamsPages FPages = 0;
  bool FSimplified = false;
  TIOParamsVals* FParams = nullptr;
  TIOPreviewsValues FValues;
  bool FDefaultLockPreview = false;
  std::int32_t FProgressBase = 0;
  std::int32_t FProgressDivisor = 1;
  std::uint8_t FDitherMethod = 1;
  bool FActivated = false;
  bool FHandlersLive = false;
  std::wstring FPaletteCancelCaption = L"&Cancel";
  bool FPagesPrepared = false;
  // While a preview is being made, and whether another was asked for meanwhile.
  bool FPreviewing = false;
  bool FPreviewAgain = false;
  // The values of the last preview: those the result shows, or those that
  // could not be written and why.
  struct TPreviewedValues {
    TIOPreviewsFormat Format;
    TIOPreviewsValues Values;
    std::wstring Reason;
  };
  std::optional<TPreviewedValues> FShownPreview;
  std::optional<TPreviewedValues> FFailedPreview;
  std::int64_t FPreviewSize = -1;
};

// Shows the dialog over IO's working bitmap and parameters (the runner of
// the I/O component's ShowSaveParamsDialog, installed with the view layer;
// iopreviews_run_win32.cpp).
bool RunSaveParamsDialog(TImagingIO& IO, TIOParamsPages Pages);

// The save-options dialog's pages: which are offered and opened, the
// working values their controls show and change, the rules that keep
// related choices consistent, the colour pickers, and the write-back on OK
// and Apply.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "application.h"
#include "formatregistry.h"
#include "iepalettedialog.h"
#include "imagingio.h"
#include "imagingview.h"
#include "ioparams.h"
#include "iopreviews.h"
#include "iosettings.h"
#include "numtext.h"
#include "platform.h"
#include "screen.h"

namespace {

// Text that is not a whole number, such as an empty box or a lone minus sign while the user types,
// gives Default instead of raising.
std::int32_t IntOf(const TEdit* Edit, std::int32_t Default) {
  return StrToIntDef(platform::WideToAnsi(Edit->Text()), Default);
}

std::string AnsiOf(const TEdit* Edit) { return platform::WideToAnsi(Edit->Text()); }

// Writing an edit's own text again would move its caret while the user types.
void ShowInt(TEdit* Edit, std::int32_t Value) {
  const std::wstring Text = std::to_wstring(Value);
  if (Edit->Text() != Text) Edit->SetText(Text);
}

// A choice as the byte it is stored in; no choice is the first.
std::uint8_t ChoiceOf(const TComboBox* Box) { return static_cast<std::uint8_t>(std::max(0, Box->ItemIndex())); }

// The lists filled in FormActivate and the index conversions need the same answer from this,
// because without the encoder the entries after LZW move up by one.
bool HasLzwEncoder() { return IETiffLzwEncoder != nullptr; }

std::wstring ByteCountText(std::int64_t Bytes) { return std::to_wstring(Bytes) + L" bytes"; }

}  // namespace

// Reads the file type from FParams, so the parameters have to be set first. RunSaveParamsDialog
// shows the form only when this returns true.
bool TfIOPreviews::SetPages(TIOParamsPages Pages) {
  FPages = PagesWithFileType(Pages, FParams->FileType);
  // A set that offers no page (ppAUTO for a type without one, or nothing at
  // all) leaves nothing to show.
  constexpr TIOParamsPages AnyPage = ppALL | ppJPEG | ppTIFF | ppGIF | ppBMP | ppPCX | ppPNG | ppTGA | ppJ2000;
  return (FPages & AnyPage) != 0;
}

// JPEG, TIFF and GIF have a second sheet for the simplified dialog. The other formats use one
// sheet for both, and ApplySimplifiedLayout hides part of its controls.
TTabSheet* TfIOPreviews::SheetOf(TIOPreviewsFormat Format) const {
  switch (Format) {
    case ipfJPEG: return FSimplified ? TabSheetJPEG2 : TabSheetJPEG1;
    case ipfTIFF: return FSimplified ? TabSheetTIFF2 : TabSheetTIFF1;
    case ipfGIF: return FSimplified ? TabSheetGIF2 : TabSheetGIF1;
    case ipfBMP: return TabSheetBMP1;
    case ipfPCX: return TabSheetPCX1;
    case ipfPNG: return TabSheetPNG1;
    case ipfTGA: return TabSheetTGA1;
    case ipfJ2000: return TabSheetJ20001;
  }
  return nullptr;
}

// The open sheet is the only record of the current format. A sheet that SheetOf does not give in
// the present mode, such as the full JPEG sheet in the simplified dialog, counts as TIFF.
TIOPreviewsFormat TfIOPreviews::ActiveFormat() const {
  for (const TIOPreviewsFormat Format : IOPreviewsFormats) {
    if (SheetOf(Format) == PageControl1->ActivePage()) return Format;
  }
  return ipfTIFF;
}

void TfIOPreviews::FormActivate() {
  // The form is activated again whenever the user comes back to it (from a
  // colour picker, another program): the pages are set up, and the working
  // values taken from the parameters, only the first time, so that nothing
  // the user changed is dropped.
  if (FPagesPrepared) return;
  FPagesPrepared = true;
  FHandlersLive = true;
  chkLockPreview->SetChecked(FDefaultLockPreview);
  Button3->SetEnabled(!chkLockPreview->Checked());
  PageControl1->Hide();
  // Tabs are all hidden first, so that just the offered ones come back in the loop below and the
  // check after it can tell whether the active page is one of them.
  for (int Index = 0; Index < PageControl1->PageCount(); ++Index) PageControl1->Pages(Index)->SetTabVisible(false);
  const TIEFormatRow Row = FindFormatInfo(FParams->FileType);
  TTabSheet* FirstOffered = nullptr;
  for (const TIOPreviewsFormat Format : IOPreviewsFormats) {
    // A bit of ppALL in FPages lets every format through; otherwise the format's own bit is
    // needed.
    if ((FPages & (ppALL | PageBitOf(Format))) == 0) continue;
    TTabSheet* Sheet = SheetOf(Format);
    Sheet->SetTabVisible(true);
    if (FirstOffered == nullptr) FirstOffered = Sheet;
    if (Row != nullptr && (Row->DialogPages & PageBitOf(Format)) != 0) PageControl1->SetActivePage(Sheet);
  }
  // Without the page of the parameters' type among those offered, the first
  // offered page opens rather than one whose tab is not shown.
  if (!PageControl1->ActivePage()->TabVisible() && FirstOffered != nullptr) PageControl1->SetActivePage(FirstOffered);
  if (FSimplified) ApplySimplifiedLayout();
  // The names depend on the LZW encoder, and ShowPageValues selects entries by position, so both
  // lists have to be filled before it runs.
  ComboBox2->Items().Clear();
  ComboBox16->Items().Clear();
  for (const std::wstring& Name : TiffCompressionNames(HasLzwEncoder())) {
    ComboBox2->Items().Add(Name);
    ComboBox16->Items().Add(Name);
  }
  Imaging1->SetChessboardLook(12, bsSolid);
  Imaging2->SetChessboardLook(12, bsSolid);
  PageControl1->Show();
  // FActivated is still false through these steps, so neither the messages processed here nor
  // PageControl1Change can start an encoding. The single UpdatePreview at the end makes the first
  // preview, whether or not the preview is locked.
  ParamsToDialog();
  ShowPageValues();
  Imaging1->ZoomToFit();
  Application->ProcessMessages();
  PageControl1Change();
  FActivated = true;
  UpdatePreview();
}

void TfIOPreviews::ApplySimplifiedLayout() {
  for (TLabel* Label : {Label39, Label41, Label45, Label47, Label50, Label52, Label58, Label60, Label67, Label69}) {
    Label->SetTop(61);
  }
  for (TLabel* Label : {Label40, Label42, Label46, Label48, Label51, Label53, Label59, Label61, Label68, Label70}) {
    Label->SetTop(77);
  }
  // Scales with the screen and drops the fraction: at 120 pixels per inch, 377.5 becomes 377.
  chkLockPreview->SetTop(static_cast<std::int32_t>(Screen->PixelsPerInch() * 3.1458333333333333333L));
  // These controls sit on sheets that both modes share. Though hidden, they are still filled by
  // ShowOtherValues and read by the handlers, so their values survive a write-back unchanged.
  for (TControl* Control : std::initializer_list<TControl*>{Label54, Panel1, GroupBox3, Label63, Panel5, Label64,
                                                            Edit13, Label65, Edit14, Label71, ComboBox15}) {
    Control->Hide();
  }
}

// Loads the values of every format, not just the open page's, and so drops any change that was not
// written back to the parameters.
void TfIOPreviews::ParamsToDialog() { ParamsToValues(*FParams, FValues); }

// Fills the controls of the open page from FValues. The handlers are switched off meanwhile: one
// that ran halfway would read controls not yet filled and store their old contents as the user's
// choice. They are on again at the end whatever their state was before.
void TfIOPreviews::ShowPageValues() {
  FHandlersLive = false;
  const TIOPreviewsValues& V = FValues;
  switch (ActiveFormat()) {
    case ipfJPEG:
      ShowInt(Edit22, V.JpegQuality);
      TrackBar13->SetPosition(V.JpegQuality);
      ComboBox1->SetItemIndex(V.JpegDCTMethod);
      ShowInt(Edit23, V.JpegSmooth);
      UpDown11->SetPosition(V.JpegSmooth);
      ComboBox13->SetItemIndex(V.JpegColorSpace);
      CheckBox2->SetChecked(V.JpegOptimalHuffman);
      CheckBox3->SetChecked(V.JpegProgressive);
      // The simplified sheet has its own box and slider for the same quality, so both pairs are
      // set.
      ShowInt(Edit16, V.JpegQuality);
      TrackBar2->SetPosition(V.JpegQuality);
      break;
    case ipfTIFF: ShowTiffValues(); break;
    case ipfGIF: ShowGifValues(); break;
    default: ShowOtherValues(); break;
  }
  const TIEBitmap* Source = Imaging1->GetDisplayedBitmap();
  // Widened before the multiplication, since 150000 bytes a row by 20000 rows is 3000000000, more
  // than 32 signed bits hold. Without a bitmap the size is shown as 0.
  const std::int64_t SourceBytes =
      Source == nullptr ? 0 : static_cast<std::int64_t>(Source->GetRowLength()) * Source->GetHeight();
  SetOriginalSizeText(ActiveFormat(), ByteCountText(SourceBytes));
  FHandlersLive = true;
}

// Besides showing values, the simplified branch may change the working depth, which is why FValues
// is not taken as const here.
void TfIOPreviews::ShowTiffValues() {
  TIOPreviewsValues& V = FValues;
  const bool WithLzw = HasLzwEncoder();
  if (!FSimplified) {
    ComboBox2->SetItemIndex(CompressionToIndex(V.TiffCompression, WithLzw));
    ShowInt(Edit1, V.TiffImageIndex);
    ComboBox3->SetItemIndex(V.TiffPhotometric);
    // This can be -1, which leaves the list without a selection; ComboBox2Click then keeps the
    // depth as it is.
    ComboBox4->SetItemIndex(TiffColorsOf(V.SamplesPerPixel, V.BitsPerSample, V.TiffPhotometric));
    Edit4->SetText(platform::AnsiToWide(V.TiffDocumentName));
    Edit5->SetText(platform::AnsiToWide(V.TiffImageDescription));
    Edit6->SetText(platform::AnsiToWide(V.TiffPageName));
    ShowInt(Edit7, V.TiffPageNumber);
    ShowInt(Edit8, V.TiffPageCount);
    ShowInt(Edit2, V.TiffXPos);
    ShowInt(Edit3, V.TiffYPos);
    return;
  }
  ComboBox16->SetItemIndex(CompressionToIndex(V.TiffCompression, WithLzw));
  // A compression that fixes the depth overrides the one from the parameters, so that the colour
  // list and a later write-back agree with it. A fax compression with 8 bits per sample becomes 1
  // bit and 1 sample, shown as tsc2.
  if (const std::optional<TIOPreviewsDepth> Forced = TiffCompressionDepth(V.TiffCompression)) {
    V.BitsPerSample = Forced->BitsPerSample;
    V.SamplesPerPixel = Forced->SamplesPerPixel;
  }
  ComboBox17->SetItemIndex(TiffShortColorsOf(V.SamplesPerPixel, V.BitsPerSample));
}

void TfIOPreviews::ShowGifValues() {
  const TIOPreviewsValues& V = FValues;
  // List entry n stands for n + 1 bits: 8 bits select entry 7. GifBits comes straight from the
  // parameters and may be outside 1 to 8, so 24 also selects 7 and 0 selects 0. GifBits itself
  // stays unchanged until a handler stores the selection.
  const std::int32_t Colors = std::clamp(V.GifBits - 1, 0, 7);
  ComboBox18->SetItemIndex(Colors);
  ComboBox5->SetItemIndex(Colors);
  ShowInt(Edit9, V.GifImageIndex);
  ShowInt(Edit10, V.GifLeft);
  ShowInt(Edit11, V.GifTop);
  ShowInt(Edit12, V.GifDelay);
  CheckBox4->SetChecked(V.GifTransparent);
  CheckBox5->SetChecked(V.GifInterlaced);
  Panel3->SetColor(ColorBGRToTColor(V.GifTransparentColor));
  Panel4->SetColor(ColorBGRToTColor(V.GifBackground));
  Label34->SetEnabled(V.GifTransparent);
  Panel3->SetEnabled(V.GifTransparent);
}

// Fills the controls of all five single-sheet formats at once, whichever of them is open.
void TfIOPreviews::ShowOtherValues() {
  const TIOPreviewsValues& V = FValues;
  ComboBox6->SetItemIndex(V.BmpCompression);
  ComboBox7->SetItemIndex(V.BmpColors);
  ComboBox8->SetItemIndex(V.PcxCompression);
  ComboBox9->SetItemIndex(V.PcxColors);
  ComboBox10->SetItemIndex(V.PngColors);
  Panel1->SetColor(ColorBGRToTColor(V.PngBackground));
  ComboBox11->SetItemIndex(V.PngFilter);
  ComboBox12->SetItemIndex(V.PngCompression);
  CheckBox6->SetChecked(V.PngInterlaced);
  ComboBox14->SetItemIndex(V.TgaColors);
  Panel5->SetColor(ColorBGRToTColor(V.TgaBackground));
  CheckBox1->SetChecked(V.TgaCompressed);
  Edit13->SetText(platform::AnsiToWide(V.TgaName));
  Edit14->SetText(platform::AnsiToWide(V.TgaDescription));
  // The box and the slider work in thousandths, so a rate of 0.07 is shown as 70. Rounding keeps a
  // product just below a whole number from losing one.
  const auto Rate = static_cast<std::int32_t>(std::lrint(V.J2000Rate * 1000));
  ShowInt(Edit15, Rate);
  TrackBar1->SetPosition(Rate);
  ComboBox15->SetItemIndex(V.J2000ColorSpace);
}

void TfIOPreviews::SetOriginalSizeText(TIOPreviewsFormat Format, const std::wstring& Text) {
  for (TLabel* Label : SizeLabelsOf(Format).Original) Label->SetCaption(Text);
}

void TfIOPreviews::SetCompressedSizeText(TIOPreviewsFormat Format, const std::wstring& Text) {
  for (TLabel* Label : SizeLabelsOf(Format).Compressed) Label->SetCaption(Text);
}

// Formats with two sheets have two labels for each size. Both are set each time, so callers need
// not know which sheet is open.
TfIOPreviews::TSizeLabels TfIOPreviews::SizeLabelsOf(TIOPreviewsFormat Format) const {
  switch (Format) {
    case ipfJPEG: return {{Label4, Label74}, {Label25, Label76}};
    case ipfTIFF: return {{Label11, Label78}, {Label18, Label80}};
    case ipfGIF: return {{Label28, Label84}, {Label30, Label86}};
    case ipfBMP: return {{Label40}, {Label42}};
    case ipfPCX: return {{Label46}, {Label48}};
    case ipfPNG: return {{Label51}, {Label53}};
    case ipfTGA: return {{Label59}, {Label61}};
    case ipfJ2000: return {{Label68}, {Label70}};
  }
  return {};
}

void TfIOPreviews::EnableApply() { Button4->SetEnabled(true); }

// The gate through which the controls' handlers change FValues. Take edits the values in place,
// and comparison with the copy decides on a new preview, so an event that changes nothing costs no
// encoding. Apply is enabled even then. While handlers are off, Take does not run at all.
void TfIOPreviews::ChangeValues(const std::function<void(TIOPreviewsValues&)>& Take) {
  if (!FHandlersLive) return;
  const TIOPreviewsValues Before = FValues;
  Take(FValues);
  if (FValues != Before && chkLockPreview->Checked()) {
    UpdatePreview();
    Imaging2->Repaint();
  }
  EnableApply();
}

// Takes the whole page and not just the slider, because Edit22Change relies on it to store a
// changed smoothing value as well.
void TfIOPreviews::TrackBar13Change() {
  ChangeValues([&](TIOPreviewsValues& V) {
    V.JpegQuality = TrackBar13->Position();
    V.JpegColorSpace = ChoiceOf(ComboBox13);
    V.JpegDCTMethod = ChoiceOf(ComboBox1);
    V.JpegOptimalHuffman = CheckBox2->Checked();
    V.JpegSmooth = IntOf(Edit23, 0);
    V.JpegProgressive = CheckBox3->Checked();
  });
  // Shows the quality the slider settled on, which can differ from what was typed if that lay
  // outside its range.
  ShowInt(Edit22, FValues.JpegQuality);
}

void TfIOPreviews::Edit22Change() {
  if (!FHandlersLive) return;
  const std::int32_t Quality = IntOf(Edit22, 50);
  // Clearing the box at quality 80 reads as 50, so the slider moves and 50 is written into the
  // box; at quality 50 nothing differs and the box stays empty. If SetPosition has already run the
  // slider's handler, the direct call finds equal values and asks for no second preview.
  if (Quality != FValues.JpegQuality || IntOf(Edit23, 0) != FValues.JpegSmooth) {
    TrackBar13->SetPosition(Quality);
    TrackBar13Change();
  }
  EnableApply();
}

// Stores the quality alone; the other JPEG values stay as they came from the parameters.
void TfIOPreviews::TrackBar2Change() {
  ChangeValues([&](TIOPreviewsValues& V) { V.JpegQuality = TrackBar2->Position(); });
  ShowInt(Edit16, FValues.JpegQuality);
}

void TfIOPreviews::Edit16Change() {
  if (!FHandlersLive) return;
  const std::int32_t Quality = IntOf(Edit16, 50);
  if (Quality != FValues.JpegQuality) {
    TrackBar2->SetPosition(Quality);
    TrackBar2Change();
  }
  EnableApply();
}

void TfIOPreviews::TrackBar1Change() {
  ChangeValues([&](TIOPreviewsValues& V) {
    // A rate finer than the slider's steps is kept until the slider really moves: 0.0704 shows as
    // 70, and position 70 leaves 0.0704 in place.
    if (std::lrint(V.J2000Rate * 1000) != TrackBar1->Position()) V.J2000Rate = TrackBar1->Position() / 1000.0;
    V.J2000ColorSpace = ChoiceOf(ComboBox15);
  });
  ShowInt(Edit15, static_cast<std::int32_t>(std::lrint(FValues.J2000Rate * 1000)));
}

void TfIOPreviews::Edit15Change() {
  if (!FHandlersLive) return;
  const double Rate = IntOf(Edit15, 1000) / 1000.0;
  if (Rate != FValues.J2000Rate) {
    TrackBar1->SetPosition(static_cast<std::int32_t>(std::trunc(Rate * 1000)));
    TrackBar1Change();
  }
  EnableApply();
}

// The colour and photometric lists limit each other, and the one the user changed wins. The other
// is corrected first, since both are read into V afterwards. Choosing tc16 selects the palette
// photometric; choosing a grey photometric after that turns tc16 into tc256.
void TfIOPreviews::ComboBox2Click(TObject* Sender) {
  ChangeValues([&](TIOPreviewsValues& V) {
    if (Sender == ComboBox3)
      ComboBox4->SetItemIndex(TiffColorsForPhotometric(ChoiceOf(ComboBox3), ComboBox4->ItemIndex()));
    if (Sender == ComboBox4)
      ComboBox3->SetItemIndex(TiffPhotometricForColors(ComboBox4->ItemIndex(), ChoiceOf(ComboBox3)));
    V.TiffCompression = IndexToCompression(ComboBox2->ItemIndex(), HasLzwEncoder());
    V.TiffPhotometric = ChoiceOf(ComboBox3);
    // Separated images are stored as four samples of 8 bits, whatever entry the colour list shows.
    if (V.TiffPhotometric == TiffPhotometricParamSeparated) {
      V.SamplesPerPixel = 4;
      V.BitsPerSample = 8;
    } else if (const std::int32_t Colors = ComboBox4->ItemIndex(); Colors >= 0) {
      V.SamplesPerPixel = TiffColorsDepths[Colors].SamplesPerPixel;
      V.BitsPerSample = TiffColorsDepths[Colors].BitsPerSample;
    }
    V.TiffImageIndex = IntOf(Edit1, 0);
    V.TiffXPos = IntOf(Edit2, 0);
    V.TiffYPos = IntOf(Edit3, 0);
    V.TiffPageNumber = IntOf(Edit7, 0);
    V.TiffPageCount = IntOf(Edit8, 0);
    V.TiffDocumentName = AnsiOf(Edit4);
    V.TiffImageDescription = AnsiOf(Edit5);
    V.TiffPageName = AnsiOf(Edit6);
  });
}

// Keeps compression and depth compatible on the simplified page, with the list the user changed
// taking the lead. The compression is read from its list last, so that a correction made here is
// what gets stored.
void TfIOPreviews::ComboBox16Change(TObject* Sender) {
  ChangeValues([&](TIOPreviewsValues& V) {
    const bool WithLzw = HasLzwEncoder();
    if (Sender == ComboBox16) {
      // Picking JPEG, for example, sets 3 samples of 8 bits, and the colour list then moves to
      // tsc16777216.
      ApplyTiffShortCompression(IndexToCompression(ComboBox16->ItemIndex(), WithLzw), V);
      ComboBox17->SetItemIndex(TiffShortColorsOf(V.SamplesPerPixel, V.BitsPerSample));
    }
    if (Sender == ComboBox17 && ComboBox17->ItemIndex() >= 0) {
      const TIOPreviewsDepth Depth = TiffShortColorsDepths[ComboBox17->ItemIndex()];
      V.SamplesPerPixel = Depth.SamplesPerPixel;
      V.BitsPerSample = Depth.BitsPerSample;
      // With a fax compression selected, choosing 256 colours falls back to uncompressed, entry 0.
      const std::uint8_t Compression =
          TiffShortCompressionForDepth(IndexToCompression(ComboBox16->ItemIndex(), WithLzw), Depth);
      ComboBox16->SetItemIndex(CompressionToIndex(Compression, WithLzw));
    }
    V.TiffCompression = IndexToCompression(ComboBox16->ItemIndex(), WithLzw);
  });
}

// The transparent and background colours are not read here; PickColor stores them.
void TfIOPreviews::ComboBox5Click() {
  ChangeValues([&](TIOPreviewsValues& V) {
    V.GifBits = ComboBox5->ItemIndex() + 1;
    V.GifInterlaced = CheckBox5->Checked();
    V.GifImageIndex = IntOf(Edit9, 0);
    V.GifLeft = IntOf(Edit10, 0);
    V.GifTop = IntOf(Edit11, 0);
    V.GifDelay = IntOf(Edit12, 0);
    V.GifTransparent = CheckBox4->Checked();
    Label34->SetEnabled(V.GifTransparent);
    Panel3->SetEnabled(V.GifTransparent);
  });
}

void TfIOPreviews::ComboBox18Change() {
  ChangeValues([&](TIOPreviewsValues& V) { V.GifBits = ComboBox18->ItemIndex() + 1; });
}

void TfIOPreviews::ComboBox6Change() {
  ChangeValues([&](TIOPreviewsValues& V) {
    V.BmpColors = ComboBox7->ItemIndex();
    // No selection (-1) counts as uncompressed, like entry 0.
    V.BmpCompression = ComboBox6->ItemIndex() > 0 ? 1 : 0;
  });
}

void TfIOPreviews::ComboBox8Change() {
  ChangeValues([&](TIOPreviewsValues& V) {
    V.PcxColors = ComboBox9->ItemIndex();
    V.PcxCompression = ComboBox8->ItemIndex() > 0 ? 1 : 0;
  });
}

void TfIOPreviews::ComboBox10Change() {
  ChangeValues([&](TIOPreviewsValues& V) {
    V.PngColors = ComboBox10->ItemIndex();
    V.PngInterlaced = CheckBox6->Checked();
    V.PngFilter = ChoiceOf(ComboBox11);
    V.PngCompression = ComboBox12->ItemIndex();
  });
}

void TfIOPreviews::ComboBox14Click() {
  ChangeValues([&](TIOPreviewsValues& V) {
    V.TgaColors = ComboBox14->ItemIndex();
    V.TgaCompressed = CheckBox1->Checked();
    V.TgaName = AnsiOf(Edit13);
    V.TgaDescription = AnsiOf(Edit14);
  });
}

// Color names the field to set, so one routine serves the different colour panels. It does nothing
// while a preview is being made, when the result view's palette may be changing.
void TfIOPreviews::PickColor(TPanel& Panel, TIEColorBGR TIOPreviewsValues::*Color) {
  if (!FHandlersLive || FPreviewing) return;
  // The palette offered is the one the current options write.
  if (!PreviewShowsValues()) UpdatePreview();
  const std::vector<TIEColorBGR>& Palette = Imaging2->GetIOCompanion().Params().ColorMap;
  // Tested again because the preview just asked for can fail. Without a matching preview, or when
  // its image has no palette, the ordinary colour dialog is used.
  if (PreviewShowsValues() && !Palette.empty()) {
    auto Picker = std::make_unique<TImagingPaletteDialog>(this);
    Picker->ButtonCancel().SetCaption(FPaletteCancelCaption);
    Picker->SetPalette(Palette.data(), 0, static_cast<std::int32_t>(Palette.size()));
    if (Picker->Execute()) Panel.SetColor(Picker->SelectedColor());
  } else {
    ColorDialog1->SetColor(Panel.Color());
    if (ColorDialog1->Execute()) Panel.SetColor(ColorDialog1->Color());
  }
  // After a cancel the panel still has its old colour, which is simply stored again.
  ChangeValues([&](TIOPreviewsValues& V) { V.*Color = TColorToColorBGR(Panel.Color()); });
}

// Locking makes a preview at once, since changes made while unlocked were not previewed. Button3
// is available only while unlocked.
void TfIOPreviews::SpeedButton1Click() {
  if (!FHandlersLive) return;
  if (chkLockPreview->Checked()) UpdatePreview();
  Button3->SetEnabled(!chkLockPreview->Checked());
}

// Events that arrive while the page is being switched must not store values; PageControl1Change
// turns the handlers on again.
void TfIOPreviews::PageControl1Changing() { FHandlersLive = false; }

// Starts the new page from the parameters, so changes not applied on the page just left are
// dropped. That leaves nothing to apply, hence the disabled button.
void TfIOPreviews::PageControl1Change() {
  FHandlersLive = true;
  ParamsToDialog();
  ShowPageValues();
  if (chkLockPreview->Checked()) UpdatePreview();
  Button4->SetEnabled(false);
}

void TfIOPreviews::Imaging1ViewChange() { FollowSourceView(); }

void TfIOPreviews::Imaging1Progress(std::int32_t Percent) {
  // MakePreview sets the divisor to 2 and the base to 0 for encoding, then 50 for decoding, so 40
  // percent is shown as 20 and later as 70.
  ProgressBar1->SetPosition(Percent / FProgressDivisor + FProgressBase);
  // The dialog stays responsive while a large image is encoded: a change
  // made meanwhile asks for the next preview (see UpdatePreview).
  if (FPreviewing) Application->ProcessMessages();
}

// Refuses only when the latest preview failed with exactly this format and these values; options
// that were not previewed are written back untested. Only the open page's format goes into the
// parameters.
bool TfIOPreviews::WriteBack() {
  if (FFailedPreview && FFailedPreview->Format == ActiveFormat() && FFailedPreview->Values == FValues) {
    ShowMessage(FFailedPreview->Reason);
    return false;
  }
  ValuesToParams(ActiveFormat(), FValues, *FParams);
  return true;
}

void TfIOPreviews::Button1Click() {
  // Clearing the modal result keeps the dialog open, so the user can change the options that
  // failed.
  if (!WriteBack()) SetModalResult(mrNone);
}

// Writes into the caller's parameters right away, so cancelling the dialog later does not undo it.
// After a refusal the button stays enabled.
void TfIOPreviews::Button4Click() {
  if (WriteBack()) Button4->SetEnabled(false);
}

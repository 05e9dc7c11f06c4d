// The save-options dialog's form: its controls at their design places, their
// handlers, the captions of the library's message table, and the painted
// background.
#include <initializer_list>

#include "controlplacing.h"
#include "iebackgroundpaint.h"
#include "iewords.h"
#include "imagingio.h"
#include "imagingview.h"
#include "iopreviews.h"

namespace {

// The views' pointers: the hand over the source, which zooms and scrolls,
// and the plain one over the result.
constexpr TCursor SourceViewCursor = 1782;
constexpr TCursor ResultViewCursor = 1780;

// FocusControl is the control that the label's accelerator key moves the focus to. It is taken as
// a pointer here, so callers have to place the edit or list before its label; the member pointers
// have no initial value until then.
TLabel* PlaceLabel(TForm& Form, TWinControl* Parent, const wchar_t* Caption, std::int32_t Left, std::int32_t Top,
                   TWinControl* FocusControl = nullptr) {
  auto* Label = PlaceCaptioned<TLabel>(Form, Parent, Caption, Left, Top, 0, 0);
  Label->SetFocusControl(FocusControl);
  return Label;
}

// The style lets the user pick an item but not type one, so a choice is known by its index and the
// order of Items matters. An empty Items leaves a list to be filled later, as for the two TIFF
// compression lists.
TComboBox* PlaceList(TForm& Form, TWinControl* Parent, std::int32_t Left, std::int32_t Top, std::int32_t Width,
                     std::initializer_list<const wchar_t*> Items) {
  auto* Box = Place<TComboBox>(Form, Parent, Left, Top, Width, 21);
  Box->SetStyle(csDropDownList);
  for (const wchar_t* Item : Items) Box->Items().Add(Item);
  return Box;
}

// The starting text goes in before the caller attaches OnChange, so setting it does not reach a
// handler.
TEdit* PlaceEdit(TForm& Form, TWinControl* Parent, std::int32_t Left, std::int32_t Top, std::int32_t Width,
                 const wchar_t* Text = L"") {
  auto* Edit = Place<TEdit>(Form, Parent, Left, Top, Width, 21);
  Edit->SetText(Text);
  return Edit;
}

// A check box whose caption ends with a colon has its text on the left.
TCheckBox* PlaceCheck(TForm& Form, TWinControl* Parent, const wchar_t* Caption, std::int32_t Left, std::int32_t Top,
                      std::int32_t Width) {
  auto* Check = PlaceCaptioned<TCheckBox>(Form, Parent, Caption, Left, Top, Width, 17);
  // The test sees the design caption only. ApplyLanguage later replaces the caption but not the
  // alignment, so CheckBox6, built as "I&nterlaced:", keeps its text on the left although its
  // translated caption has no colon.
  if (std::wstring(Caption).ends_with(L":")) Check->SetAlignment(taLeftJustify);
  return Check;
}

TPanel* PlaceColorPanel(TForm& Form, TWinControl* Parent, std::int32_t Left, std::int32_t Top) {
  auto* Panel = Place<TPanel>(Form, Parent, Left, Top, 34, 17);
  Panel->SetBevelOuter(bvLowered);
  return Panel;
}

// Left and width are fixed, so a page chooses only the height on the sheet, the range and the tick
// spacing. A Max of 100 with a Frequency of 5 gives a tick at each twentieth of the range.
TTrackBar* PlaceTrackBar(TForm& Form, TWinControl* Parent, std::int32_t Top, std::int32_t Max, std::int32_t Frequency) {
  auto* Track = Place<TTrackBar>(Form, Parent, 128, Top, 275, 19);
  Track->SetMax(Max);
  Track->SetFrequency(Frequency);
  return Track;
}

// The arrows take their place from the edit, sharing its parent, top and height: Edit1 at 324 with
// a width of 33 puts them at 357. The edit must therefore have its parent and final bounds first.
TUpDown* PlaceUpDown(TForm& Form, TEdit* Associate) {
  auto* UpDown = Place<TUpDown>(Form, Associate->Parent(), Associate->Left() + Associate->Width(), Associate->Top(), 16,
                                Associate->Height());
  // A common upper limit for the index edits; a caller with a smaller range lowers it afterwards,
  // as the smoothing factor does. It bounds what the arrows reach, not what is typed into the
  // edit.
  UpDown->SetMax(1000);
  UpDown->SetAssociate(Associate);
  return UpDown;
}

// The form owns the sheet, and SetPageControl adds it to the tabs, so the order of the calls is
// the order of the tabs. The full and short sheets of a format carry the same caption; both are
// built, and which one is offered is settled later.
TTabSheet* PlaceSheet(TForm& Form, TPageControl* Pages, const wchar_t* Caption) {
  auto* Sheet = new TTabSheet(&Form);
  Sheet->SetPageControl(Pages);
  Sheet->SetCaption(Caption);
  return Sheet;
}

// The four labels every page ends with: "Original size:" over its value and
// "Compressed size:" over its value.
void PlaceSizeLabels(TForm& Form, TTabSheet* Sheet, std::int32_t Top, TLabel*& OriginalCaption, TLabel*& Original,
                     TLabel*& CompressedCaption, TLabel*& Compressed) {
  // The pointers are passed by reference because the labels are members that other code reaches by
  // name: callers must keep the order caption, value, caption, value. ApplyLanguage rewrites the
  // two captions, while the value labels stay out of its table so that a change of language does
  // not overwrite a size. Until a size is known they read "---".
  OriginalCaption = PlaceLabel(Form, Sheet, L"Original size:", 16, Top);
  Original = PlaceLabel(Form, Sheet, L"---", 16, Top + 16);
  CompressedCaption = PlaceLabel(Form, Sheet, L"Compressed size:", 208, Top);
  Compressed = PlaceLabel(Form, Sheet, L"---", 209, Top + 16);
}

// Shared by the full and the short GIF page, so an index means the same on both: item n stands for
// 2 to the power n + 1 colours, from index 0 (B/W, two colours) to index 7 (256). The array behind
// the list lives as long as this namespace-scope object, which makes it fit to be passed by value.
const std::initializer_list<const wchar_t*> GifColorChoices = {L"B/W", L"4", L"8", L"16", L"32", L"64", L"128", L"256"};

}  // namespace

// Builds the whole form in code between BeginLoading and EndLoading: first the common controls,
// then the pages, then the form's own events. The handlers reach controls through member pointers,
// so a control has to be built before anything that uses it can run; FormCreate, for one, needs
// both views, the three track bars and the Apply button.
TfIOPreviews::TfIOPreviews(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetCaption(L"Parameters preview");
  SetBorderStyle(bsDialog);
  SetBorderIcons(BorderIconBit(biSystemMenu));
  SetClientWidth(527);
  SetClientHeight(425);
  SetColor(clBtnFace);
  Font().SetName(L"MS Sans Serif");
  // A negative height measures the characters without the leading above them: 11 pixels at 96 dots
  // per inch is 8.25 points, the usual 8-point dialog text.
  Font().SetHeight(-11);
  SetPosition(poScreenCenter);

  // The background is created first, so the labels placed on the form after it are painted over
  // it. With alClient it follows the client area, and FormResize relies on that when it takes the
  // image's size for the pattern. The two labels below are transparent to let the pattern show
  // through.
  Image1 = Place<TImage>(*this, this, 0, 0, 527, 425);
  Image1->SetAlign(alClient);
  Label1 = PlaceLabel(*this, this, L"Source:", 5, 1);
  Label1->SetTransparent(true);
  Label2 = PlaceLabel(*this, this, L"Result:", 227, 1);
  Label2->SetTransparent(true);
  Button1 = PlaceCaptioned<TButton>(*this, this, L"OK", 432, 15, 87, 23);
  Button1->SetDefault(true);
  Button1->SetModalResult(mrOk);
  // Enter presses this button, and its modal result ends the dialog with mrOk; the write-back to
  // the caller's parameters hangs on this handler.
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = PlaceCaptioned<TButton>(*this, this, L"Cancel", 432, 43, 87, 23);
  // Esc presses this button. It has a modal result but no handler, so it does nothing here to take
  // back values that Apply has already written.
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);
  PageControl1 = Place<TPageControl>(*this, this, 8, 172, 417, 217);
  PageControl1->SetHotTrack(true);
  PageControl1->OnChange = [this](TObject*) { PageControl1Change(); };
  // OnChanging comes while the old page is still the active one, OnChange once the new one is. The
  // unnamed bool could refuse the switch; it is left untouched, so changing pages is not blocked
  // from here.
  PageControl1->OnChanging = [this](TObject*, bool&) { PageControl1Changing(); };
  Button3 = PlaceCaptioned<TButton>(*this, this, L"&Preview", 432, 76, 87, 23);
  // Goes straight to UpdatePreview, so the button works whether or not Lock Preview is on.
  Button3->OnClick = [this](TObject*) { UpdatePreview(); };
  Button4 = PlaceCaptioned<TButton>(*this, this, L"&Apply", 432, 106, 87, 23);
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  chkLockPreview = PlaceCheck(*this, this, L"Lock Preview", 12, 398, 365);
  chkLockPreview->SetHint(L"Automatically updates your preview with the changes you have selected");
  // Despite its name, SpeedButton1Click is the handler of this check box.
  chkLockPreview->OnClick = [this](TObject*) { SpeedButton1Click(); };
  Imaging1 = Place<TImagingView>(*this, this, 6, 17, 191, 135);
  Imaging1->SetCursor(SourceViewCursor);
  Imaging1->SetBackground(clWhite);
  // Only the source view is given zooming, scrolling and a view-change handler. The result view
  // gets neither, because it takes its zoom and position from the source; letting the user move it
  // as well would part the two images.
  Imaging1->SetMouseInteract(MouseInteractBit(miZoom) | MouseInteractBit(miScroll));
  Imaging1->SetEnableInteractionHints(true);
  Imaging1->OnViewChange = [this](TObject*, std::int32_t) { Imaging1ViewChange(); };
  // Both views report to this one handler, since they share the single progress bar below them.
  Imaging1->SetOnProgress([this](TObject*, std::int32_t Percent) { Imaging1Progress(Percent); });
  Imaging2 = Place<TImagingView>(*this, this, 227, 17, 191, 135);
  Imaging2->SetCursor(ResultViewCursor);
  Imaging2->SetBackground(clWhite);
  Imaging2->SetEnableInteractionHints(true);
  Imaging2->SetOnProgress([this](TObject*, std::int32_t Percent) { Imaging1Progress(Percent); });
  ProgressBar1 = Place<TProgressBar>(*this, this, 6, 157, 412, 10);
  ColorDialog1 = new TColorDialog(this);

  BuildJpegPages();
  BuildTiffPages();
  BuildGifPages();
  BuildOtherPages();
  // Has to come after the pages are built, as the sheet's pointer is unset before BuildTiffPages.
  PageControl1->SetActivePage(TabSheetTIFF2);

  OnActivate = [this](TObject*) { FormActivate(); };
  OnCreate = [this](TObject*) { FormCreate(); };
  EndLoading();
}

// Quality is edited by two controls, the edit and the track bar, and each has its own handler, so
// a change in one can be carried to the other without being taken for a change of the same
// control. The remaining controls of the full page borrow one of these two handlers: the smoothing
// edit takes that of the quality edit, the lists and check boxes that of the track bar. The short
// page has its own pair.
void TfIOPreviews::BuildJpegPages() {
  TabSheetJPEG1 = PlaceSheet(*this, PageControl1, L"JPEG");
  Edit22 = PlaceEdit(*this, TabSheetJPEG1, 77, 5, 33, L"0");
  Edit22->OnChange = [this](TObject*) { Edit22Change(); };
  Label23 = PlaceLabel(*this, TabSheetJPEG1, L"&Quality:", 16, 8, Edit22);
  TrackBar13 = PlaceTrackBar(*this, TabSheetJPEG1, 6, 100, 5);
  TrackBar13->OnChange = [this](TObject*) { TrackBar13Change(); };
  GroupBox5 = PlaceCaptioned<TGroupBox>(*this, TabSheetJPEG1, L" Advanced ", 8, 43, 388, 84);
  ComboBox1 = PlaceList(*this, GroupBox5, 114, 17, 109, {L"ISLOW", L"IFAST", L"FLOAT"});
  Label26 = PlaceLabel(*this, GroupBox5, L"&DCT method:", 8, 20, ComboBox1);
  Edit23 = PlaceEdit(*this, GroupBox5, 114, 45, 37, L"0");
  Edit23->OnChange = [this](TObject*) { Edit22Change(); };
  Label27 = PlaceLabel(*this, GroupBox5, L"&Smoothing factor:", 8, 48, Edit23);
  UpDown11 = PlaceUpDown(*this, Edit23);
  // Narrows the limit of 1000 that PlaceUpDown sets, so the arrows keep the smoothing factor at
  // 100 or below.
  UpDown11->SetMax(100);
  ComboBox13 = PlaceList(*this, GroupBox5, 306, 17, 78, {L"RGB", L"GrayScale", L"YCbCr", L"CMYK", L"YCbCrK"});
  Label57 = PlaceLabel(*this, GroupBox5, L"P&hotometric:", 240, 20, ComboBox13);
  CheckBox2 = PlaceCheck(*this, GroupBox5, L"&Optimal Huffman", 238, 42, 121);
  // This caption and the next have no colon, so PlaceCheck left their text on the right; the
  // alignment has to be set by hand.
  CheckBox2->SetAlignment(taLeftJustify);
  CheckBox3 = PlaceCheck(*this, GroupBox5, L"P&rogressive", 238, 60, 121);
  CheckBox3->SetAlignment(taLeftJustify);
  ComboBox1->OnChange = [this](TObject*) { TrackBar13Change(); };
  ComboBox13->OnChange = [this](TObject*) { TrackBar13Change(); };
  CheckBox2->OnClick = [this](TObject*) { TrackBar13Change(); };
  CheckBox3->OnClick = [this](TObject*) { TrackBar13Change(); };
  PlaceSizeLabels(*this, TabSheetJPEG1, 141, Label3, Label4, Label24, Label25);

  TabSheetJPEG2 = PlaceSheet(*this, PageControl1, L"JPEG");
  Edit16 = PlaceEdit(*this, TabSheetJPEG2, 77, 5, 33, L"0");
  Edit16->OnChange = [this](TObject*) { Edit16Change(); };
  Label72 = PlaceLabel(*this, TabSheetJPEG2, L"&Quality:", 16, 8, Edit16);
  TrackBar2 = PlaceTrackBar(*this, TabSheetJPEG2, 6, 100, 5);
  TrackBar2->OnChange = [this](TObject*) { TrackBar2Change(); };
  PlaceSizeLabels(*this, TabSheetJPEG2, 61, Label73, Label74, Label75, Label76);
}

void TfIOPreviews::BuildTiffPages() {
  TabSheetTIFF1 = PlaceSheet(*this, PageControl1, L"TIFF");
  // Built without items, like ComboBox16 on the short page; an index means nothing in either until
  // the list has been filled.
  ComboBox2 = PlaceList(*this, TabSheetTIFF1, 95, 5, 127, {});
  Label5 = PlaceLabel(*this, TabSheetTIFF1, L"&Compression:", 15, 8, ComboBox2);
  Edit1 = PlaceEdit(*this, TabSheetTIFF1, 324, 5, 33, L"0");
  Label6 = PlaceLabel(*this, TabSheetTIFF1, L"&Image index:", 236, 8, Edit1);
  UpDown1 = PlaceUpDown(*this, Edit1);
  ComboBox3 = PlaceList(
      *this, TabSheetTIFF1, 95, 30, 127,
      {L"WHITEISZERO/Gray", L"BLACKISZERO/Gray", L"RGB", L"RGBPALETTE", L"TRANSPMASK", L"CMYK", L"YCBCR", L"CIELAB"});
  Label7 = PlaceLabel(*this, TabSheetTIFF1, L"P&hotometric:", 15, 32, ComboBox3);
  ComboBox4 = PlaceList(*this, TabSheetTIFF1, 324, 30, 77, {L"B/W", L"16", L"256", L"65536", L"16M"});
  Label19 = PlaceLabel(*this, TabSheetTIFF1, L"C&olors:", 236, 32, ComboBox4);
  GroupBox1 = PlaceCaptioned<TGroupBox>(*this, TabSheetTIFF1, L" Scanned document info ", 8, 55, 401, 91);
  Edit4 = PlaceEdit(*this, GroupBox1, 68, 16, 105);
  Label12 = PlaceLabel(*this, GroupBox1, L"&Name:", 8, 19, Edit4);
  Edit5 = PlaceEdit(*this, GroupBox1, 251, 15, 139);
  Label13 = PlaceLabel(*this, GroupBox1, L"&Description:", 182, 19, Edit5);
  Edit6 = PlaceEdit(*this, GroupBox1, 97, 40, 76);
  Label14 = PlaceLabel(*this, GroupBox1, L"P&age name:", 8, 44, Edit6);
  Edit7 = PlaceEdit(*this, GroupBox1, 292, 40, 33);
  Label15 = PlaceLabel(*this, GroupBox1, L"Page N&umber:", 182, 44, Edit7);
  Edit8 = PlaceEdit(*this, GroupBox1, 357, 40, 33);
  Label16 = PlaceLabel(*this, GroupBox1, L"o&f", 334, 44, Edit8);
  Edit2 = PlaceEdit(*this, GroupBox1, 124, 64, 49);
  Label8 = PlaceLabel(*this, GroupBox1, L"H&oriz. Position (inch):", 8, 67, Edit2);
  Edit3 = PlaceEdit(*this, GroupBox1, 292, 63, 49);
  Label10 = PlaceLabel(*this, GroupBox1, L"&Vert. Position (inch):", 182, 67, Edit3);
  for (TComboBox* Box : {ComboBox2, ComboBox3, ComboBox4}) {
    // The three lists and eight edits of the page share one handler, which is passed the Sender so
    // that it can tell which control changed. Attaching it after the lists are filled and the
    // up-down is tied to Edit1 keeps that set-up from reaching it.
    Box->OnChange = [this](TObject* Sender) { ComboBox2Click(Sender); };
  }
  for (TEdit* Edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8}) {
    Edit->OnChange = [this](TObject* Sender) { ComboBox2Click(Sender); };
  }
  PlaceSizeLabels(*this, TabSheetTIFF1, 149, Label9, Label11, Label17, Label18);

  TabSheetTIFF2 = PlaceSheet(*this, PageControl1, L"TIFF");
  ComboBox16 = PlaceList(*this, TabSheetTIFF2, 95, 5, 127, {});
  Label81 = PlaceLabel(*this, TabSheetTIFF2, L"&Compression:", 15, 8, ComboBox16);
  // The indexes differ from those of ComboBox4 on the full page, which has 65536 as an extra item:
  // index 3 is 65536 there but 16777216 here, and 16M there is index 4. An index must not be
  // carried from one list to the other.
  ComboBox17 = PlaceList(*this, TabSheetTIFF2, 95, 32, 77, {L"2", L"16", L"256", L"16777216"});
  Label82 = PlaceLabel(*this, TabSheetTIFF2, L"C&olors:", 15, 34, ComboBox17);
  for (TComboBox* Box : {ComboBox16, ComboBox17}) {
    Box->OnChange = [this](TObject* Sender) { ComboBox16Change(Sender); };
  }
  PlaceSizeLabels(*this, TabSheetTIFF2, 61, Label77, Label78, Label79, Label80);
}

void TfIOPreviews::BuildGifPages() {
  TabSheetGIF1 = PlaceSheet(*this, PageControl1, L"GIF");
  ComboBox5 = PlaceList(*this, TabSheetGIF1, 101, 6, 65, GifColorChoices);
  Label21 = PlaceLabel(*this, TabSheetGIF1, L"&Colors:", 30, 8, ComboBox5);
  Edit9 = PlaceEdit(*this, TabSheetGIF1, 319, 5, 33, L"0");
  Label20 = PlaceLabel(*this, TabSheetGIF1, L"&Image index:", 216, 8, Edit9);
  UpDown2 = PlaceUpDown(*this, Edit9);
  CheckBox4 = PlaceCheck(*this, TabSheetGIF1, L"&Transparent:", 28, 32, 86);
  Panel3 = PlaceColorPanel(*this, TabSheetGIF1, 319, 31);
  // The pointer to member tells PickColor which working value this panel edits, so one method
  // serves the four colour panels. The panel is looked up through the form at the time of the
  // click.
  Panel3->OnClick = [this](TObject*) { PickColor(*Panel3, &TIOPreviewsValues::GifTransparentColor); };
  // The labels of the colour panels name no focus control, unlike those of the edits and lists.
  Label34 = PlaceLabel(*this, TabSheetGIF1, L"T&ransparent color:", 216, 32);
  CheckBox5 = PlaceCheck(*this, TabSheetGIF1, L"I&nterlaced:", 28, 53, 86);
  Panel4 = PlaceColorPanel(*this, TabSheetGIF1, 319, 53);
  Panel4->OnClick = [this](TObject*) { PickColor(*Panel4, &TIOPreviewsValues::GifBackground); };
  Label35 = PlaceLabel(*this, TabSheetGIF1, L"&Background:", 216, 53);
  GroupBox2 = PlaceCaptioned<TGroupBox>(*this, TabSheetGIF1, L" Advanced ", 16, 74, 385, 74);
  Edit10 = PlaceEdit(*this, GroupBox2, 94, 16, 43);
  Label31 = PlaceLabel(*this, GroupBox2, L"&Horiz. Position:", 14, 20, Edit10);
  Edit11 = PlaceEdit(*this, GroupBox2, 94, 44, 43);
  Label32 = PlaceLabel(*this, GroupBox2, L"&Vert. Position:", 15, 47, Edit11);
  Edit12 = PlaceEdit(*this, GroupBox2, 286, 16, 48);
  Label33 = PlaceLabel(*this, GroupBox2, L"&Delay time:", 202, 20, Edit12);
  // The unit is not in ApplyLanguage's table and reads the same in each language.
  Label36 = PlaceLabel(*this, GroupBox2, L"1/100 s", 340, 20);
  ComboBox5->OnChange = [this](TObject*) { ComboBox5Click(); };
  for (TEdit* Edit : {Edit9, Edit10, Edit11, Edit12}) Edit->OnChange = [this](TObject*) { ComboBox5Click(); };
  for (TCheckBox* Check : {CheckBox4, CheckBox5}) Check->OnClick = [this](TObject*) { ComboBox5Click(); };
  PlaceSizeLabels(*this, TabSheetGIF1, 150, Label22, Label28, Label29, Label30);

  TabSheetGIF2 = PlaceSheet(*this, PageControl1, L"GIF");
  ComboBox18 = PlaceList(*this, TabSheetGIF2, 85, 6, 65, GifColorChoices);
  ComboBox18->OnChange = [this](TObject*) { ComboBox18Change(); };
  Label87 = PlaceLabel(*this, TabSheetGIF2, L"&Colors:", 15, 8, ComboBox18);
  PlaceSizeLabels(*this, TabSheetGIF2, 61, Label83, Label84, Label85, Label86);
}

// Builds the pages of the formats that have no short form: BMP, PCX, PNG, TGA and JPEG 2000. The
// controls of a page share one handler, apart from the colour panels, which go to PickColor, and
// the JPEG 2000 rate edit, which has its own beside the track bar's.
void TfIOPreviews::BuildOtherPages() {
  TabSheetBMP1 = PlaceSheet(*this, PageControl1, L"BMP");
  ComboBox6 = PlaceList(*this, TabSheetBMP1, 96, 5, 127, {L"UNCOMPRESSED", L"RLE"});
  Label37 = PlaceLabel(*this, TabSheetBMP1, L"&Compression:", 16, 8, ComboBox6);
  // Indexes 0 to 3 mean the same as in the PCX list below; index 4, the 32-bit choice, exists for
  // BMP only.
  ComboBox7 = PlaceList(*this, TabSheetBMP1, 96, 35, 77, {L"B/W", L"16", L"256", L"16M", L"16M (32bit)"});
  Label38 = PlaceLabel(*this, TabSheetBMP1, L"C&olors:", 16, 37, ComboBox7);
  for (TComboBox* Box : {ComboBox6, ComboBox7}) Box->OnChange = [this](TObject*) { ComboBox6Change(); };
  PlaceSizeLabels(*this, TabSheetBMP1, 141, Label39, Label40, Label41, Label42);

  TabSheetPCX1 = PlaceSheet(*this, PageControl1, L"PCX");
  ComboBox8 = PlaceList(*this, TabSheetPCX1, 96, 5, 127, {L"UNCOMPRESSED", L"RLE"});
  Label43 = PlaceLabel(*this, TabSheetPCX1, L"&Compression:", 16, 8, ComboBox8);
  ComboBox9 = PlaceList(*this, TabSheetPCX1, 96, 35, 77, {L"B/W", L"16", L"256", L"16M"});
  Label44 = PlaceLabel(*this, TabSheetPCX1, L"C&olors:", 16, 37, ComboBox9);
  for (TComboBox* Box : {ComboBox8, ComboBox9}) Box->OnChange = [this](TObject*) { ComboBox8Change(); };
  PlaceSizeLabels(*this, TabSheetPCX1, 141, Label45, Label46, Label47, Label48);

  TabSheetPNG1 = PlaceSheet(*this, PageControl1, L"PNG");
  // This list and the TGA one have no 16-colour item, so index 1 is 256 colours here but 16 on the
  // BMP and PCX pages.
  ComboBox10 = PlaceList(*this, TabSheetPNG1, 96, 5, 77, {L"B/W", L"256", L"16M"});
  Label49 = PlaceLabel(*this, TabSheetPNG1, L"C&olors:", 16, 8, ComboBox10);
  Panel1 = PlaceColorPanel(*this, TabSheetPNG1, 311, 7);
  Panel1->OnClick = [this](TObject*) { PickColor(*Panel1, &TIOPreviewsValues::PngBackground); };
  Label54 = PlaceLabel(*this, TabSheetPNG1, L"&Background:", 216, 8);
  GroupBox3 = PlaceCaptioned<TGroupBox>(*this, TabSheetPNG1, L" Advanced ", 8, 42, 388, 74);
  ComboBox11 = PlaceList(*this, GroupBox3, 88, 17, 89, {L"None", L"Sub", L"Paeth"});
  Label55 = PlaceLabel(*this, GroupBox3, L"&Filter", 10, 20, ComboBox11);
  // The index is the compression level itself: "None" is 0, "1" to "8" are their own numbers and
  // "Max" is 9. Adding or moving an item would break that match.
  ComboBox12 =
      PlaceList(*this, GroupBox3, 272, 17, 109, {L"None", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"Max"});
  Label56 = PlaceLabel(*this, GroupBox3, L"Co&mpression", 195, 20, ComboBox12);
  CheckBox6 = PlaceCheck(*this, GroupBox3, L"I&nterlaced:", 10, 47, 91);
  for (TComboBox* Box : {ComboBox10, ComboBox11, ComboBox12}) {
    Box->OnChange = [this](TObject*) { ComboBox10Change(); };
  }
  CheckBox6->OnClick = [this](TObject*) { ComboBox10Change(); };
  PlaceSizeLabels(*this, TabSheetPNG1, 141, Label50, Label51, Label52, Label53);

  TabSheetTGA1 = PlaceSheet(*this, PageControl1, L"TGA");
  ComboBox14 = PlaceList(*this, TabSheetTGA1, 96, 5, 77, {L"B/W", L"256", L"16M"});
  Label62 = PlaceLabel(*this, TabSheetTGA1, L"C&olors:", 16, 8, ComboBox14);
  Panel5 = PlaceColorPanel(*this, TabSheetTGA1, 311, 7);
  Panel5->OnClick = [this](TObject*) { PickColor(*Panel5, &TIOPreviewsValues::TgaBackground); };
  Label63 = PlaceLabel(*this, TabSheetTGA1, L"&Background:", 216, 8);
  CheckBox1 = PlaceCheck(*this, TabSheetTGA1, L"Compression:", 14, 32, 95);
  Edit13 = PlaceEdit(*this, TabSheetTGA1, 95, 56, 298);
  Label64 = PlaceLabel(*this, TabSheetTGA1, L"&Name:", 16, 59, Edit13);
  Edit14 = PlaceEdit(*this, TabSheetTGA1, 95, 87, 298);
  Label65 = PlaceLabel(*this, TabSheetTGA1, L"&Description:", 16, 91, Edit14);
  ComboBox14->OnChange = [this](TObject*) { ComboBox14Click(); };
  CheckBox1->OnClick = [this](TObject*) { ComboBox14Click(); };
  for (TEdit* Edit : {Edit13, Edit14}) Edit->OnChange = [this](TObject*) { ComboBox14Click(); };
  PlaceSizeLabels(*this, TabSheetTGA1, 141, Label58, Label59, Label60, Label61);

  TabSheetJ20001 = PlaceSheet(*this, PageControl1, L"JPEG2000");
  Edit15 = PlaceEdit(*this, TabSheetJ20001, 77, 5, 33, L"0");
  Edit15->OnChange = [this](TObject*) { Edit15Change(); };
  Label66 = PlaceLabel(*this, TabSheetJ20001, L"&Rate:", 11, 8, Edit15);
  // The rate runs to 1000 rather than the 100 of the JPEG qualities; ticks 20 apart divide it into
  // 50 steps.
  TrackBar1 = PlaceTrackBar(*this, TabSheetJ20001, 6, 1000, 20);
  TrackBar1->OnChange = [this](TObject*) { TrackBar1Change(); };
  ComboBox15 = PlaceList(*this, TabSheetJ20001, 77, 41, 78, {L"GrayScale", L"RGB", L"YCbCr"});
  ComboBox15->OnChange = [this](TObject*) { TrackBar1Change(); };
  Label71 = PlaceLabel(*this, TabSheetJ20001, L"P&hotometric:", 11, 44, ComboBox15);
  PlaceSizeLabels(*this, TabSheetJ20001, 141, Label67, Label68, Label69, Label70);
}

// Puts the form in its state before the first activation. It also resets the dither method and the
// palette's cancel caption, so SetDitherMethod and ApplyLanguage have to be called after it has
// run, or their settings are lost.
void TfIOPreviews::FormCreate() {
  FActivated = false;
  FDitherMethod = 1;
  for (TImagingView* View : {Imaging1, Imaging2}) {
    TFont* PreviewFont = View->GetIOCompanion().PreviewFont();
    // A view may have no preview font; it is then skipped and the other one is still set.
    if (PreviewFont == nullptr) continue;
    PreviewFont->SetCharset(1);
    PreviewFont->SetColor(clWindowText);
    PreviewFont->SetHeight(-11);
    PreviewFont->SetName(L"MS Sans Serif");
    PreviewFont->SetStyle(0);
  }
  FPaletteCancelCaption = L"&Cancel";
  for (TTrackBar* Track : {TrackBar13, TrackBar2, TrackBar1}) Track->SetThumbLength(10);
  // Nothing has been changed yet, so there is nothing to apply; EnableApply turns the button on
  // once a handler has run.
  Button4->SetEnabled(false);
}

// Replaces the design captions with words of the message table. Each text is made afresh from its
// word and not from the caption shown, so calling this again, in the same or another language,
// does not pile up colons or spaces. Sheet captions, list items and the hint of the Lock Preview
// box are not touched.
void TfIOPreviews::ApplyLanguage(TMsgLanguage Language) {
  // How a word is dressed for its control: as it is, with a colon after it, or with a space on
  // both sides as group box titles have.
  enum TDecoration : std::uint8_t { Plain, Colon, Framed };
  struct TCaptionWord {
    std::uint8_t Word;
    TDecoration Decoration;
    std::initializer_list<TControl*> Controls;
  };
  // One row for each word and decoration, with the controls that show it. Word 61 has two rows
  // because CheckBox5 shows it with a colon and CheckBox6 without. A new control on a page needs
  // an entry here or it keeps its design caption; one listed twice would end with the text of the
  // later row.
  const TCaptionWord Captions[] = {
      {37, Plain, {this}},
      {1, Colon, {Label1}},
      {2, Colon, {Label2}},
      {3, Plain, {Button1}},
      {4, Plain, {Button2}},
      {0, Plain, {Button3}},
      {5, Plain, {chkLockPreview}},
      {120, Plain, {Button4}},
      {38, Colon, {Label23, Label72}},
      {39, Colon, {Label26}},
      {40, Colon, {Label27}},
      {42, Plain, {CheckBox2}},
      {46, Plain, {CheckBox3}},
      {45, Framed, {GroupBox5, GroupBox2, GroupBox3}},
      {43, Colon, {Label3, Label73, Label67, Label9, Label77, Label22, Label83, Label39, Label45, Label50, Label58}},
      {44, Colon, {Label24, Label75, Label69, Label17, Label79, Label29, Label85, Label41, Label47, Label52, Label60}},
      {123, Colon, {Label66}},
      {49, Colon, {Label57, Label71, Label7}},
      {47, Colon, {Label5, Label81, Label37, Label43, Label56, CheckBox1}},
      {48, Colon, {Label6, Label20}},
      {50, Framed, {GroupBox1}},
      {51, Colon, {Label12, Label64}},
      {52, Colon, {Label13, Label65}},
      {53, Colon, {Label14}},
      {54, Colon, {Label15}},
      {55, Plain, {Label16}},
      {56, Colon, {Label8}},
      {57, Colon, {Label10}},
      {58, Colon, {Label19, Label82, Label21, Label87, Label38, Label44, Label49, Label62}},
      {59, Colon, {CheckBox4}},
      {60, Colon, {Label34}},
      {61, Colon, {CheckBox5}},
      {61, Plain, {CheckBox6}},
      {62, Colon, {Label35, Label54, Label63}},
      {63, Colon, {Label31}},
      {64, Colon, {Label32}},
      {65, Colon, {Label33}},
      {66, Colon, {Label55}},
  };
  for (const TCaptionWord& Caption : Captions) {
    const std::wstring Word = GetIEMessage(Caption.Word, Language);
    // With the word "Advanced", for example, Colon gives "Advanced:", Framed gives " Advanced "
    // and Plain leaves it alone.
    const std::wstring Text = Caption.Decoration == Colon    ? Word + L":"
                              : Caption.Decoration == Framed ? L" " + Word + L" "
                                                             : Word;
    for (TControl* Control : Caption.Controls) Control->SetCaption(Text);
  }
  // Word 4 is also the caption of Button2, where it stands plain; here an accelerator mark goes
  // before its first letter, so "Cancel" becomes "&Cancel", the form of the default.
  FPaletteCancelCaption = L"&" + GetIEMessage(4, Language);
}

// The base class goes first so that the form has dealt with the new size, and the client-aligned
// image has followed it, before FormResize reads the image's width and height. In the other order
// the pattern would be painted for the old size.
void TfIOPreviews::Dispatch(TMessage& Message) {
  TForm::Dispatch(Message);
  if (Message.Msg == WM_SIZE) FormResize();
}

// Repaints the background pattern for the image's present size, stripes for 1 and grain for 2.
// With another setting it returns at once, leaving the picture as it is and asking for no repaint.
void TfIOPreviews::FormResize() {
  switch (IEDialogsBackground) {
    case 1: PaintStripedBitmap(Image1->Picture(), Image1->Width(), Image1->Height()); break;
    case 2: PaintGrainBitmap(Image1->Picture(), Image1->Width(), Image1->Height()); break;
    default: return;
  }
  Image1->Invalidate();
}

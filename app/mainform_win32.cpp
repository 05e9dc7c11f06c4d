// The main form's layout and its creation, showing and resizing.
#include <windows.h>

#include <algorithm>

#include "aframek.h"
#include "autosizelabel.h"
#include "buttons.h"
#include "comctrls.h"
#include "dialogs.h"
#include "extctrls.h"
#include "formbuilding.h"
#include "helprouter.h"
#include "iemview.h"
#include "ieopensavedlg.h"
#include "imagingio.h"
#include "imagingview.h"
#include "imglist.h"
#include "mainform.h"
#include "menus.h"
#include "positionsquare.h"
#include "previewlayout.h"
#include "resourcepictures.h"
#include "stampdate.h"
#include "stdctrls.h"
#include "xplabel.h"

// The list index of the photo in the preview, or -1 for none. ShowPhoto sets it and ClearList puts
// it back to -1, at which CurrentStampText and ReloadCurrentPhoto return nothing.
std::int32_t CurrentPhotoIndex = -1;
// The current photo's size as viewed, after its orientation is applied: one stored as 4000 x 3000
// on its side counts as 3000 x 4000. Zero means that no photo has been loaded yet, which
// SafetyAreaClick and FormResize test before they lay anything out.
std::int32_t PictureWidth = 0;
std::int32_t PictureHeight = 0;
// Follows CheckBox3 through SafetyAreaClick and goes to the batch with the stamp settings.
bool SafetyAreaOn = false;
TForm1* Form1 = nullptr;

namespace {

// The settings' distance from the panel's right edge, as from its left one.
constexpr std::int32_t SettingsMargin = 8;
// The least of the preview that a shrunk window keeps: room to see a photo
// and the stamp frame on it.
constexpr std::int32_t MinimumPreviewHeight = 100;
// A push button's frame, and a group box's, on each side of what they hold.
constexpr std::int32_t ButtonEdge = 2;
constexpr std::int32_t GroupBoxEdge = 2;

// Widens a glyph button that its glyph and caption, in its own font, would
// overflow, and centres it in its parent: the form's font maps to faces of
// different widths on different systems.
void FitGlyphButton(TBitBtn& Button) {
  // A bitmap of its own gives a canvas to measure on, set to the button's font, without touching
  // the button's own drawing.
  TBitmap Measure;
  Measure.Canvas().Font().Assign(&Button.Font());
  // A glyph bitmap may hold several states side by side, so its width is divided by their number.
  // A bitmap 32 wide with 2 glyphs, a spacing of 4 and a caption of 50 need 16 + 4 + 50 + 4 = 74
  // pixels, one more than a button of 73 has.
  const std::int32_t Content = Button.Glyph().Width() / Button.NumGlyphs() + Button.Spacing() +
                               Measure.Canvas().TextWidth(Button.Caption()) + 2 * ButtonEdge;
  if (Content <= Button.Width()) return;
  const std::int32_t Room = Button.Parent()->Width();
  // The cap keeps the button off the group box's frame, even if the caption is then cut. In a box
  // 89 wide a content of 74 gives a button 74 wide at left 7; a content of 100 is held to 85, at
  // left 2.
  const std::int32_t Width = std::min(Content, Room - 2 * GroupBoxEdge);
  Button.SetBounds((Room - Width) / 2, Button.Top(), Width, Button.Height());
}

}  // namespace

// The order of the calls matters: the tool bar uses ImageList1 and the photo list uses PopupMenu2,
// both made by CreateComponents, and the settings are placed on Panel3, which CreatePreview makes.
// Between BeginLoading and EndLoading, Dispatch passes size messages on without running
// FormResize.
TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  Form1 = this;
  BeginLoading();
  SetCaption(L"Stampora");
  SetBounds(0, 0, 829, 642);
  SetPosition(poDesktopCenter);
  // Set before any control is created, because FitGlyphButton measures a button's font while the
  // settings are being built.
  SetProgramFont(*this);
  CreateComponents();
  CreateToolBar();
  CreatePhotoList();
  CreatePreview();
  CreateSettings();
  OnCreate = [this](TObject*) { FormCreate(); };
  OnShow = [this](TObject*) { FormShow(); };
  EndLoading();
}

void TForm1::CreateComponents() {
  ImageList1 = new TImageList(this);
  TBitmap Strip;
  LoadResourcePicture(Strip, L"TOOLBAR");
  // The strip's bottom left pixel gives the colour that is masked out, so that pixel must belong
  // to the background in any new strip.
  ImageList1->AddMasked(Strip, Strip.Canvas().Pixels(0, Strip.Height() - 1));

  OpenImagingDialog1 = new TOpenImagingDialog(this);
  // Multiple selection is what lets AddPhotos get more than one file from a single showing.
  OpenImagingDialog1->Options = ofHideReadOnly | ofAllowMultiSelect;
  // Replaced by every readable format when the dialog opens.
  OpenImagingDialog1->SetFilter(L"JPG|*.jpg|JPEG|*.jpeg");
  // Reads the parameters of photo files only; the preview loads its picture through ImagingView1's
  // own companion. PhotoStampText takes the date from whatever file was read here last, so that
  // file's parameters must be read first.
  ImagingIO1 = new TImagingIO(this);
  FontDialog1 = new TFontDialog(this);

  PopupMenu2 = new TPopupMenu(this);
  // A null handler marks a separator. "Clear" runs ClearList here, while the tool bar's "Clear
  // All" runs ClearAll, which also hides the frame and brings back the placeholder text.
  const struct {
    const wchar_t* Caption;
    void (TForm1::*Handler)();
  } Items[] = {
      {L"Add", &TForm1::AddPhotos},        {L"Remove", &TForm1::RemoveSelectedPhotos}, {L"-", nullptr},
      {L"Select All", &TForm1::SelectAll}, {L"Deselect", &TForm1::Deselect},           {L"-", nullptr},
      {L"Clear", &TForm1::ClearList},
  };
  for (const auto& Item : Items) {
    auto* MenuItem = new TMenuItem(this);
    MenuItem->SetCaption(Item.Caption);
    // The handler is copied into the closure, since the table is gone by the time the item is
    // clicked.
    if (Item.Handler != nullptr) MenuItem->OnClick = [this, Handler = Item.Handler](TObject*) { (this->*Handler)(); };
    PopupMenu2->Items().Add(MenuItem);
  }

  HelpRouter1 = new THelpRouter(this);
  HelpRouter1->SetHelpType(htHTMLhelp);
  HelpRouter1->SetCHMPopupTopics(L"CSHelp.txt");
  HelpRouter1->SetValidateID(false);
}

void TForm1::CreateToolBar() {
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetHeight(25);
  ToolBar1->SetButtonSize(32, 22);
  ToolBar1->SetFlat(true);
  ToolBar1->SetImages(ImageList1);
  ToolBar1->SetShowHint(true);
  const auto AddButton = [this](const wchar_t* Hint, int Image, void (TForm1::*Handler)()) {
    auto* Button = new TToolButton(this);
    Button->SetHint(Hint);
    Button->SetImageIndex(Image);
    // Captured by value, because the parameter does not outlive this call.
    if (Handler != nullptr) Button->OnClick = [this, Handler](TObject*) { (this->*Handler)(); };
    Button->SetToolBar(ToolBar1);
    return Button;
  };
  ToolButton1 = AddButton(L"Add Photos", 0, &TForm1::AddPhotos);
  ToolButton2 = AddButton(L"Remove selected photos", 1, &TForm1::RemoveSelectedPhotos);
  ToolButton3 = AddButton(L"Select All", 2, &TForm1::SelectAll);
  ToolButton4 = AddButton(L"Deselect", 3, &TForm1::Deselect);
  ToolButton5 = AddButton(L"Clear All", 4, &TForm1::ClearAll);
  ToolButton8 = AddButton(L"", 7, nullptr);
  ToolButton8->SetEnabled(false);
  // The tool bar arranges the controls placed on it, so only the width and height count here.
  Button9 = PlaceCaptioned<TButton>(*this, ToolBar1, L"Help", 0, 0, 57, 22);
  Button9->OnClick = [this](TObject*) { ShowHelp(); };
  Button4 = PlaceCaptioned<TButton>(*this, ToolBar1, L"About", 0, 0, 47, 22);
  Button4->OnClick = [this](TObject*) { ShowAbout(); };
}

void TForm1::CreatePhotoList() {
  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(alLeft);
  Panel1->SetWidth(233);
  Panel1->SetBevelOuter(bvNone);

  ImagingMView1 = new TImagingMView(this);
  ImagingMView1->SetParent(Panel1);
  ImagingMView1->SetAlign(alClient);
  ImagingMView1->SetBackground(clWhite);
  ImagingMView1->SetScrollBars(ssVertical);
  ImagingMView1->SetStoreType(ietThumb);
  ImagingMView1->SetUpperGap(3);
  ImagingMView1->SetBottomGap(3);
  ImagingMView1->SetGridWidth(-1);
  ImagingMView1->SetSelectionWidth(1);
  ImagingMView1->SetSelectionColor(clBlue);
  ImagingMView1->SetImageCacheSize(30);
  ImagingMView1->SetStyle(iemsFlat);
  ImagingMView1->SetSelectionStyle(iessACD);
  // RemoveSelectedPhotos walks the whole selection list, so it can remove several photos in one
  // go.
  ImagingMView1->SetEnableMultiSelect(true);
  ImagingMView1->SetMultiSelectionOptions(MultiSelectionOptionBit(iemoRegion));
  ImagingMView1->SetThumbnailsBorderWidth(1);
  ImagingMView1->SetThumbnailsBorderColor(clBlack);
  ImagingMView1->SetThreadPoolSize(30);
  ImagingMView1->SetPopupMenu(PopupMenu2);
  // Upright, as the preview shows a photo stored sideways: an embedded
  // thumbnail is turned so anyway, a photo decoded for its thumbnail only so.
  ImagingMView1->ExifOrientation = true;
  // ShowPhoto records the index, loads the photo and lays out the stamp. It ignores -1, so a
  // selection of nothing changes nothing.
  ImagingMView1->OnImageSelect = [this](TObject*, std::int32_t Index) { ShowPhoto(Index); };

  // A hidden work list for RemoveSelectedPhotos, which writes the indexes into it as text, highest
  // first, and empties it when done: a selection of 2, 10 and 5 is removed as 10, 5, 2. Entries
  // left behind would be removed as well the next time.
  temlist = new TListBox(this);
  temlist->SetParent(ImagingMView1);
  temlist->SetVisible(false);

  Splitter1 = new TSplitter(this);
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alLeft);
  Splitter1->SetWidth(8);
  // Both this and Panel1 are aligned left, and their Left values decide which comes first.
  // Starting at the panel's width puts the splitter on its right side, where dragging it resizes
  // the list.
  Splitter1->SetLeft(Panel1->Width());
}

// Panel2 takes the room right of the splitter, with the settings in Panel3 along its bottom and
// the view filling the rest. The stamp frame and the safety lines are children of the view, so
// their positions are counted in its pixels.
void TForm1::CreatePreview() {
  Panel2 = new TPanel(this);
  Panel2->SetParent(this);
  Panel2->SetAlign(alClient);
  Panel2->SetColor(clGray);

  Panel3 = new TPanel(this);
  Panel3->SetParent(Panel2);
  Panel3->SetAlign(alBottom);
  Panel3->SetHeight(123);
  Panel3->SetBevelOuter(bvNone);

  ImagingView1 = new TImagingView(this);
  ImagingView1->SetParent(Panel2);
  ImagingView1->SetAlign(alClient);
  ImagingView1->SetBackground(clGray);
  ImagingView1->SetBorderStyle(bsNone);
  ImagingView1->SetZoomFilter(rfLanczos3);
  ImagingView1->SetMouseInteract(MouseInteractBit(miScroll));
  ImagingView1->SetAutoFit(true);
  ImagingView1->SetEnableInteractionHints(true);
  ImagingView1->SetCursor(crArrow);
  // The frame lies over the picture, so it is drawn again when scrolling or zooming changes what
  // is beneath it.
  ImagingView1->OnViewChange = [this](TObject*, std::int32_t) { Aframe1->Repaint(); };
  // The first paint after FormShow is what makes the frame visible again.
  ImagingView1->OnPaint = [this](TObject*) {
    Aframe1->SetVisible(true);
    Aframe1->Repaint();
  };

  // Never shown: it carries the stamp's font and a second copy of its text. StampSettings reads
  // the font from here, and OwnTextClick fills an emptied box from the caption.
  Label2 = PlaceCaptioned<TLabel>(*this, ImagingView1, L"0000:00:00", 0, 0, 0, 0);
  Label2->SetVisible(false);
  Label2->SetTransparent(true);
  // Keeps a change of the form's font from replacing the stamp font.
  Label2->SetParentFont(false);
  Label2->Font().SetCharset(ANSI_CHARSET);
  Label2->Font().SetColor(clRed);
  // A negative height asks Windows for the height of the characters themselves, here 67 pixels,
  // and not of the whole line cell.
  Label2->Font().SetHeight(-67);
  // A face that every system has and the font dialog lists, so that it opens
  // on the stamp font.
  Label2->Font().SetName(L"Arial");
  Label2->Font().SetStyle(FontStyleBit(fsBold));
  Label2->SetAutoSize(true);

  // The four safety lines are thin panels lying over the picture. ShowSafetyLines shows and hides
  // them together, and FormShow starts with them hidden.
  Panel11 = Place<TPanel>(*this, ImagingView1, 0, 0, 2, 2);
  Panel12 = Place<TPanel>(*this, ImagingView1, 0, 0, 2, 2);
  Panel13 = Place<TPanel>(*this, ImagingView1, 0, 0, 2, 2);
  Panel14 = Place<TPanel>(*this, ImagingView1, 0, 0, 2, 2);
  for (TPanel* Line : {Panel11, Panel12, Panel13, Panel14}) Line->SetBevelOuter(bvLowered);
  Panel11->SetColor(clLime);

  // The frame's position is the stamp's position: StampSettings hands its Left and Top to the
  // batch.
  Aframe1 = Place<TAframek>(*this, ImagingView1, 96, 24, 193, 65);
  Aframe1->SetCursor(crHandPoint);
  Aframe1->SetColor(clWhite);
  Aframe1->SetCtl3D(false);
  Aframe1->SetVisible(false);
  Aframe1->OnDblClick = [this](TObject*) { ChooseStampFont(false); };
  Aframe1->OnMouseMove = [this](TObject*, TShiftState, std::int32_t, std::int32_t) { FrameMouseMove(); };
  // A dropped frame is pulled back inside as it lands, without waiting for
  // the pointer to move: the preview shows the stamp where the copy gets it.
  Aframe1->OnMove = [this](TObject*) {
    // While FMovingFrame is set, a move does not turn the position into a custom one.
    if (!FMovingFrame) MakeFrameCustom();
  };

  AutoSizeLabel2 = Place<TAutoSizeLabel>(*this, Aframe1, -2, 6, 187, 49);
  AutoSizeLabel2->SetCursor(crHandPoint);
  AutoSizeLabel2->SetHint(L"Double click to show font configuration");
  AutoSizeLabel2->SetShowHint(true);
  AutoSizeLabel2->SetParentFont(false);
  AutoSizeLabel2->SetTransparent(true);
  ShowStampPlaceholder(187);
  // The label passes its presses and double-clicks to the frame, so that it
  // drags the frame and opens the font choice too.
  AutoSizeLabel2->OnDblClick = [this](TObject*) { ChooseStampFont(false); };
  AutoSizeLabel2->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, std::int32_t X,
                                       std::int32_t Y) { Aframe1->ChildMouseDown(Button, Shift, X, Y); };
  AutoSizeLabel2->OnMouseMove = [this](TObject*, TShiftState, std::int32_t, std::int32_t) { FrameMouseMove(); };

  XPLabel1 = Place<TXPLabel>(*this, ImagingView1, 0, 0, 0, 0);
  XPLabel1->SetVisible(false);
}

// The controls placed directly on Panel3 also set the window's least width, as MinimumClientSize
// looks for the one reaching furthest right. Moving or widening one here needs no change there.
void TForm1::CreateSettings() {
  GroupBox3 = PlaceCaptioned<TGroupBox>(*this, Panel3, L" For Kodak ", 8, 0, 89, 105);
  Label4 = PlaceCaptioned<TLabel>(*this, GroupBox3, L"Picture Maker", 8, 16, 0, 0);
  CheckBox3 = PlaceCaptioned<TCheckBox>(*this, GroupBox3, L"Safety Area", 8, 32, 77, 17);
  CheckBox3->OnClick = [this](TObject*) { SafetyAreaClick(); };
  CheckBox4 = PlaceCaptioned<TCheckBox>(*this, GroupBox3, L"Visible", 8, 48, 77, 17);
  // Matches the unchecked "Safety Area" box; SafetyAreaClick enables it.
  CheckBox4->SetEnabled(false);
  // Runs also when SafetyAreaClick clears the box from code, and that is how the lines disappear
  // with the safety area.
  CheckBox4->OnClick = [this](TObject*) { ShowSafetyLines(CheckBox4->Checked()); };
  BitBtn1 = PlaceCaptioned<TBitBtn>(*this, GroupBox3, L"What's this?", 8, 72, 73, 25);
  LoadResourcePicture(BitBtn1->Glyph(), L"WHATSTHIS");
  // Only after the glyph is loaded, whose width is part of the measure.
  FitGlyphButton(*BitBtn1);
  BitBtn1->OnClick = [this](TObject*) { ShowSafetyAreaExplanation(); };

  CreatePositionPanels();

  GroupBox2 = PlaceCaptioned<TGroupBox>(*this, Panel3, L" Date ", 168, 0, 116, 105);
  RadioButton5 = PlaceCaptioned<TRadioButton>(*this, GroupBox2, L"From file", 8, 16, 105, 17);
  // Checked before the handler is attached, so that FromFileClick does not run now: it may use
  // Edit1, which is created further down. DateSource never asks this button; it is the choice left
  // when neither of the other two is checked.
  RadioButton5->SetChecked(true);
  RadioButton5->OnClick = [this](TObject*) { FromFileClick(); };
  RadioButton1 = PlaceCaptioned<TRadioButton>(*this, GroupBox2, L"From file with time", 8, 32, 105, 17);
  RadioButton1->OnClick = [this](TObject*) { FromFileWithTimeClick(); };
  RadioButton6 = PlaceCaptioned<TRadioButton>(*this, GroupBox2, L"Specify my own", 8, 48, 105, 17);
  RadioButton6->OnClick = [this](TObject*) { OwnTextClick(); };
  Edit1 = Place<TEdit>(*this, GroupBox2, 8, 72, 102, 21);
  Edit1->SetColor(clBtnFace);
  // Each keystroke goes straight to the stamp. Deleting the last letter of a text "A" puts "A"
  // back, because Label2 still holds it when OwnTextClick finds the box empty.
  Edit1->OnChange = [this](TObject*) {
    OwnTextClick();
    LayoutPreview();
  };

  Button2 = PlaceCaptioned<TButton>(*this, Panel3, L"Type", 288, 3, 65, 25);
  Button2->OnClick = [this](TObject*) { ChooseTypes(); };
  Button1 = PlaceCaptioned<TButton>(*this, Panel3, L"Font", 360, 3, 57, 25);
  Button1->OnClick = [this](TObject*) { ChooseStampFont(true); };
  CheckBox2 = PlaceCaptioned<TCheckBox>(*this, Panel3, L"Save to new directory", 288, 30, 161, 17);
  CheckBox2->OnClick = [this](TObject*) { NewDirectoryClick(); };
  Edit2 = Place<TEdit>(*this, Panel3, 288, 48, 161, 21);
  // The grey box and the disabled button below match the unchecked CheckBox2; NewDirectoryClick
  // changes both along with it.
  Edit2->SetColor(clBtnFace);
  Button8 = PlaceCaptioned<TButton>(*this, Panel3, L"..", 456, 48, 33, 25);
  Button8->SetEnabled(false);
  Button8->OnClick = [this](TObject*) { BrowseOutputDirectory(); };
  Button3 = PlaceCaptioned<TButton>(*this, Panel3, L"Run >>", 288, 80, 201, 33);
  Button3->OnClick = [this](TObject*) { Run(); };
}

void TForm1::CreatePositionPanels() {
  GroupBox1 = PlaceCaptioned<TGroupBox>(*this, Panel3, L" Position ", 100, 0, 65, 105);
  Label3 = PlaceCaptioned<TLabel>(*this, GroupBox1, L"Standard:", 8, 16, 0, 0);
  // Listed by position number: 0 and 1 are the upper left and right squares, 2 the middle one, 3
  // and 4 the lower left and right. The members do not follow that order, as Panel6 is position 1
  // and Panel5 is position 2, so go by the last column.
  const struct {
    TPanel** Panel;
    std::int32_t Left, Top, Position;
  } Panels[] = {
      {&Panel4, 8, 32, 0}, {&Panel6, 40, 32, 1}, {&Panel5, 24, 48, 2}, {&Panel7, 8, 64, 3}, {&Panel8, 40, 64, 4},
  };
  for (const auto& Entry : Panels) {
    TPanel* Panel = Place<TPositionSquare>(*this, GroupBox1, Entry.Left, Entry.Top, 17, 17);
    Panel->SetCursor(crHandPoint);
    Panel->OnClick = [this, Position = Entry.Position](TObject*) { PlaceFrameAtStandardPosition(Position); };
    Panel->OnKeyDown = [this, Position = Entry.Position](TObject*, WORD& Key, TShiftState) {
      PositionKey(Position, Key);
    };
    *Entry.Panel = Panel;
  }
  // Must follow the loop, which is what sets Panel4 to Panel8.
  MarkPositionPanel(0);
  // This button and the next stay hidden and only hold a state: in one group box, checking either
  // clears the other. The form starts with "Standard:".
  RadioButton3 = PlaceCaptioned<TRadioButton>(*this, GroupBox1, L"Standard:", 8, 84, 50, 17);
  RadioButton3->SetChecked(true);
  RadioButton3->SetVisible(false);
  RadioButton4 = PlaceCaptioned<TRadioButton>(*this, GroupBox1, L"Customize", 8, 84, 50, 17);
  RadioButton4->SetVisible(false);
}

void TForm1::FormCreate() {
  // The month tables are constant; only the run's values start here.
  DateType = 1;
  TimeType = 1;
  // These variables live outside the form, so they are reset here for a form that is created after
  // another one.
  SafetyAreaOn = false;
  PictureWidth = 0;
  PictureHeight = 0;
  CurrentPhotoIndex = -1;
}

void TForm1::FormShow() {
  ShowSafetyLines(false);
  SafetyAreaOn = false;
  // Every showing of the form starts with an empty list and a blank preview.
  ImagingMView1->RemoveAllImages();
  ImagingView1->FillWithBackground();
  // It shows again with the preview's next paint.
  Aframe1->SetVisible(false);
}

void TForm1::FormResize() {
  // Without a photo and a laid out view there is nothing to fit to the new size.
  if (PictureWidth != 0 && PictureHeight != 0 && PreviewLayout.ViewWidth != 0 && PreviewLayout.ViewHeight != 0) {
    LayoutPreview();
  }
}

TSize TForm1::MinimumClientSize() const {
  // The settings below the preview, whatever width the photo list was given.
  std::int32_t SettingsRight = 0;
  // With the bounds given in CreateSettings the furthest edge is that of "Run >>", 288 + 201 =
  // 489, so the settings need 497 pixels with the margin.
  for (int I = 0; I < Panel3->ControlCount(); ++I) {
    const TControl* Control = Panel3->Controls(I);
    SettingsRight = std::max(SettingsRight, Control->Left() + Control->Width());
  }
  // Panel2 begins where the splitter ends, so dragging the photo list wider raises the least width
  // too.
  const std::int32_t Width = Panel2->Left() + Panel3->Left() + SettingsRight + SettingsMargin;
  // The tool bar, the settings whole, and some of the preview above them.
  const std::int32_t Height =
      ToolBar1->Height() + ImagingView1->Top() + MinimumPreviewHeight + (Panel2->Height() - Panel3->Top());
  // The last part of the height runs from the top of the settings to the bottom of Panel2, so an
  // edge below them is counted as well. With a tool bar of 25 and settings of 123 it comes to at
  // least 25 + 100 + 123 = 248.
  return TSize{Width, Height};
}

void TForm1::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETMINMAXINFO) {
    // The base class goes first, so that the least size written below is the one that stands.
    TForm::Dispatch(Message);
    // Shrunk no further than keeps every control whole and in reach.
    if (HandleAllocated()) {
      // Windows sends this message even while it is creating the window, when the form has no
      // handle yet to measure with.
      const TSize Client = MinimumClientSize();
      auto& Info = *reinterpret_cast<MINMAXINFO*>(Message.LParam);
      // Windows wants the size of the whole window, so the borders and the title are added to the
      // client size. If the window is 829 wide and its client area 813, a least client width of
      // 738 becomes 754.
      Info.ptMinTrackSize.x = Client.cx + Width() - ClientWidth();
      Info.ptMinTrackSize.y = Client.cy + Height() - ClientHeight();
    }
    return;
  }
  // Noted before the call, which receives the message by reference and could change it.
  const bool Resized = Message.Msg == WM_SIZE;
  TForm::Dispatch(Message);
  // The base class has by now handled the new size, so LayoutPreview works after it and not
  // before. Messages that come while the constructor runs are left out, as the controls may not
  // exist yet.
  if (Resized && !Loading()) FormResize();
}

// A form holding each standard control of the framework, with pictures from
// the program's resources where a control shows one.
#include <windows.h>

#include <string>
#include <utility>

#include "buttons.h"
#include "comctrls.h"
#include "exceptions.h"
#include "extctrls.h"
#include "imglist.h"
#include "menus.h"
#include "scenes.h"
#include "stdctrls.h"

namespace {

// The calendar's coordinates are worked out for 16 pixels and do not scale, so a change here means
// redrawing it.
constexpr std::int32_t GlyphSize = 16;
// The ground of the glyphs, which every picture of a control leaves out.
constexpr TColor GlyphGround = clFuchsia;

// A 16-pixel glyph of the program's resources.
void LoadGlyph(TBitmap& Target, const wchar_t* Name) {
  const HBITMAP Loaded = LoadBitmapW(GetModuleHandleW(nullptr), Name);
  // Thrown before any device context exists, so there is nothing to release on this path.
  if (Loaded == nullptr) throw Exception("The program has no bitmap resource for a glyph");
  Target.SetPixelFormat(pf24bit);
  Target.SetSize(GlyphSize, GlyphSize);
  // BitBlt copies between device contexts, so the loaded bitmap has to be selected into one of its
  // own first.
  const HDC Memory = CreateCompatibleDC(Target.Canvas().Handle());
  const HGDIOBJ Previous = SelectObject(Memory, Loaded);
  // Copies the top left 16 by 16 pixels without scaling; a larger resource would be cropped.
  BitBlt(Target.Canvas().Handle(), 0, 0, GlyphSize, GlyphSize, Memory, 0, 0, SRCCOPY);
  // The bitmap must leave the device context before it is deleted, since GDI does not delete a
  // bitmap that is still selected.
  SelectObject(Memory, Previous);
  DeleteDC(Memory);
  DeleteObject(Loaded);
}

// A calendar leaf: a red band over a white page with two rows of days, on
// the glyphs' ground.
void DrawCalendarGlyph(TBitmap& Target) {
  Target.SetPixelFormat(pf24bit);
  Target.SetSize(GlyphSize, GlyphSize);
  TCanvas& Canvas = Target.Canvas();
  // Fills the whole square first, so that the margin around the page keeps the ground colour and
  // is masked out later.
  Canvas.Brush().SetColor(GlyphGround);
  Canvas.FillRect(TRect{0, 0, GlyphSize, GlyphSize});
  Canvas.Pen().SetColor(clBlack);
  Canvas.Brush().SetColor(clWhite);
  Canvas.Rectangle(1, 2, 15, 15);
  Canvas.Brush().SetColor(clRed);
  // GDI leaves out the right and bottom edges: the band covers columns 2 to 13 and rows 3 to 5,
  // inside the black outline at columns 1 and 14.
  Canvas.FillRect(TRect{2, 3, 14, 6});
  Canvas.Brush().SetColor(clBlack);
  for (std::int32_t Day = 0; Day < 4; ++Day) {
    // Each day is 2 pixels wide with a gap of 1: Day 0 covers columns 3 and 4, Day 3 columns 12
    // and 13, just short of the outline.
    Canvas.FillRect(TRect{3 + 3 * Day, 8, 5 + 3 * Day, 10});
    Canvas.FillRect(TRect{3 + 3 * Day, 11, 5 + 3 * Day, 13});
  }
}

// The glyphs every picture of the scene shows: preview, play, calendar.
void LoadGlyphs(TBitmap (&Glyphs)[3]) {
  // The order is fixed, as the tool bar and the glyph buttons pick their pictures by these
  // indexes.
  LoadGlyph(Glyphs[0], L"IDB_PREVIEW");
  LoadGlyph(Glyphs[1], L"IDB_PLAY");
  DrawCalendarGlyph(Glyphs[2]);
}

// A control of the form placed in Parent.
template <typename TControlClass>
TControlClass* Place(TForm* Form, TWinControl* Parent, std::int32_t Left, std::int32_t Top, std::int32_t Width,
                     std::int32_t Height) {
  // The form owns the control wherever it is shown. Parent decides what Left and Top are measured
  // from, so inside a group box or page they count from that container.
  auto* Control = new TControlClass(Form);
  Control->SetParent(Parent);
  Control->SetBounds(Left, Top, Width, Height);
  return Control;
}

void AddMenuBar(TForm* Form) {
  auto* Bar = new TMainMenu(Form);
  // Returns the new item, so that a caller can hang a submenu under it or set it up in the same
  // statement.
  const auto Item = [Form](TMenuItem& Parent, const wchar_t* Caption) {
    auto* Made = new TMenuItem(Form);
    Made->SetCaption(Caption);
    Parent.Add(Made);
    return Made;
  };
  TMenuItem* File = Item(Bar->Items(), L"&File");
  Item(*File, L"&Open...");
  Item(*File, L"&Save");
  Item(*File, L"-");
  // The handler runs long after this function has returned, so it keeps its own copy of the form's
  // pointer.
  Item(*File, L"E&xit")->OnClick = [Form](TObject*) { Form->Close(); };
  TMenuItem* Edit = Item(Bar->Items(), L"&Edit");
  Item(*Edit, L"&Copy");
  Item(*Edit, L"&Paste")->SetEnabled(false);
  Item(Bar->Items(), L"&Help");
  Form->SetMenu(Bar);
}

void AddToolBar(TForm* Form, TBitmap (&Glyphs)[3]) {
  auto* Images = new TImageList(Form);
  TBitmap Strip;
  Strip.SetPixelFormat(pf24bit);
  Strip.SetSize(GlyphSize * 3, GlyphSize);
  // Glyphs land at 0, 16 and 32, so a picture's index in the image list equals its index in
  // Glyphs.
  for (std::int32_t Index = 0; Index < 3; ++Index) Strip.Canvas().Draw(GlyphSize * Index, 0, Glyphs[Index]);
  Images->AddMasked(Strip, GlyphGround);
  // As the main form's: flat, 25 pixels high, 32-pixel buttons with tips.
  auto* Bar = new TToolBar(Form);
  Bar->SetParent(Form);
  Bar->SetHeight(25);
  Bar->SetFlat(true);
  Bar->SetShowHint(true);
  Bar->SetImages(Images);
  Bar->SetButtonSize(32, 22);
  // Image is an index into the list above, with -1 for the separator, which has no picture.
  const struct {
    int Image;
    TToolButtonStyle Style;
  } Buttons[] = {{0, tbsButton}, {1, tbsButton}, {-1, tbsSeparator}, {2, tbsCheck}};
  for (const auto& Shown : Buttons) {
    auto* Button = new TToolButton(Form);
    Button->SetToolBar(Bar);
    Button->SetStyle(Shown.Style);
    Button->SetImageIndex(Shown.Image);
    // The button is already on the bar and counts itself, so the hints run from "Tool 1" to "Tool
    // 4", the separator included.
    Button->SetHint(L"Tool " + std::to_wstring(Bar->ButtonCount()));
  }
  // The separator takes up a position too, which puts the check button at 3.
  Bar->Buttons(3)->SetDown(true);
  // Push buttons on the bar follow its tool buttons.
  for (const auto& [Caption, Width] : {std::pair{L"Help", 57}, std::pair{L"About", 47}}) {
    auto* Button = new TButton(Form);
    Button->SetParent(Bar);
    Button->SetCaption(Caption);
    Button->SetWidth(Width);
  }
}

// Left column: texts and choices.
void AddTextControls(TForm* Form) {
  // Made before its label, although it stands to the right of it, because the label needs it as
  // the control to focus.
  auto* Caption = Place<TEdit>(Form, Form, 72, 40, 156, 21);
  Caption->SetText(L"Summer 2024");
  auto* Label = Place<TLabel>(Form, Form, 8, 44, 60, 13);
  Label->SetCaption(L"&Caption:");
  Label->SetFocusControl(Caption);
  auto* Memo = Place<TMemo>(Form, Form, 8, 68, 220, 64);
  Memo->SetScrollBars(ssVertical);
  Memo->SetLines({L"The date each photo was taken,", L"stamped in its corner.", L"A third line."});
  auto* StampDate = Place<TCheckBox>(Form, Form, 8, 140, 220, 20);
  StampDate->SetCaption(L"Stamp the &date");
  StampDate->SetChecked(true);
  auto* Position = Place<TGroupBox>(Form, Form, 8, 166, 220, 88);
  Position->SetCaption(L"Position");
  const wchar_t* Corners[] = {L"Top left", L"Bottom right", L"Centre"};
  for (std::int32_t Index = 0; Index < 3; ++Index) {
    // Measured from the group box: the tops are 18, 40 and 62, and the last button ends at 82 of
    // the box's 88 pixels.
    auto* Radio = Place<TRadioButton>(Form, Position, 10, 18 + 22 * Index, 200, 20);
    Radio->SetCaption(Corners[Index]);
    Radio->SetChecked(Index == 1);
  }
  auto* Fonts = Place<TComboBox>(Form, Form, 8, 262, 220, 21);
  Fonts->SetStyle(csDropDownList);
  for (const wchar_t* Name : {L"Arial", L"Courier New", L"Times New Roman"}) Fonts->Items().Add(Name);
  // A drop-down list takes no typed text, so it would look empty without a chosen item.
  Fonts->SetItemIndex(0);
  auto* Files = Place<TListBox>(Form, Form, 8, 292, 220, 100);
  // The fixed zeros suit one digit: 9 gives "IMG_0009.JPG", while 10 would come out one digit too
  // long.
  for (int Number = 1; Number <= 9; ++Number) Files->Items().Add(L"IMG_000" + std::to_wstring(Number) + L".JPG");
  Files->SetItemIndex(2);
}

// Middle column: ranges, grouped buttons, pages and a picture.
void AddRangeControls(TForm* Form, TBitmap (&Glyphs)[3]) {
  Place<TProgressBar>(Form, Form, 240, 40, 220, 18)->SetPosition(60);
  auto* Track = Place<TTrackBar>(Form, Form, 240, 64, 220, 32);
  Track->SetPosition(4);
  Place<TLabel>(Form, Form, 240, 106, 50, 13)->SetCaption(L"Copies:");
  auto* Copies = Place<TEdit>(Form, Form, 300, 102, 50, 21);
  auto* UpDown = Place<TUpDown>(Form, Form, 0, 0, 17, 21);
  UpDown->SetMax(99);
  UpDown->SetPosition(3);
  UpDown->SetAssociate(Copies);
  for (std::int32_t Index = 0; Index < 3; ++Index) {
    // A step of 26 for buttons 25 wide leaves one pixel between them: they start at 240, 266 and
    // 292.
    auto* Button = Place<TSpeedButton>(Form, Form, 240 + 26 * Index, 132, 25, 25);
    Button->SetGroupIndex(1);
    Button->Glyph().Assign(&Glyphs[Index]);
    Button->SetDown(Index == 0);
  }
  auto* Pages = Place<TPageControl>(Form, Form, 240, 166, 220, 118);
  for (const wchar_t* Caption : {L"General", L"Text", L"Output"}) {
    auto* Sheet = new TTabSheet(Form);
    Sheet->SetPageControl(Pages);
    Sheet->SetCaption(Caption);
  }
  // Pages keep the order in which the sheets joined, so page 0 is "General".
  Place<TCheckBox>(Form, Pages->Pages(0), 8, 8, 180, 20)->SetCaption(L"Keep &EXIF");
  Place<TCheckBox>(Form, Pages->Pages(0), 8, 32, 180, 20)->SetCaption(L"Keep &IPTC and XMP");
  auto* Image = Place<TImage>(Form, Form, 240, 292, 220, 100);
  Image->Picture().SetPixelFormat(pf24bit);
  Image->Picture().SetSize(160, 100);
  TCanvas& Canvas = Image->Picture().Canvas();
  for (std::int32_t Row = 0; Row < 100; ++Row) {
    // One colour per row makes a gradient. Row ends at 99, giving 189 and 249, so neither part
    // passes 255, the most that RGB can hold.
    Canvas.Brush().SetColor(RGB(90 + Row, 150 + Row, 255));
    Canvas.FillRect(TRect{0, Row, 160, Row + 1});
  }
  // The pen gets the brush's colour as well, or the sun would have an outline in another one.
  Canvas.Pen().SetColor(clYellow);
  Canvas.Brush().SetColor(clYellow);
  Canvas.Ellipse(110, 12, 140, 42);
  Canvas.Pen().SetColor(clGreen);
  Canvas.Brush().SetColor(clGreen);
  // The outline starts and ends at y 100, just below the last row, so that the hills fill the
  // picture down to its bottom edge.
  const TPoint Hills[] = {{0, 100}, {0, 70}, {40, 50}, {90, 75}, {130, 60}, {160, 68}, {160, 100}};
  Canvas.Polygon(Hills);
  // The 160 by 100 picture sits in a control of 220 by 100. The height limits the scale to 1, and
  // centring leaves 30 pixels on either side.
  Image->SetStretch(true);
  Image->SetProportional(true);
  Image->SetCenter(true);
}

// Right column: containers and the form's buttons.
void AddContainers(TForm* Form) {
  auto* Box = Place<TScrollBox>(Form, Form, 472, 40, 160, 150);
  for (int Number = 1; Number <= 10; ++Number) {
    // The tenth box ends at 4 + 22 * 9 + 20 = 222, well below the 150 pixels of the container, so
    // there is something to scroll.
    Place<TCheckBox>(Form, Box, 6, 4 + 22 * (Number - 1), 130, 20)->SetCaption(L"Photo " + std::to_wstring(Number));
  }
  // Scrolls by exactly one row, after the boxes have been added: "Photo 2" now stands where "Photo
  // 1" was.
  Box->ScrollTo(0, 22);
  auto* Panel = Place<TPanel>(Form, Form, 472, 200, 160, 90);
  Panel->SetBevelOuter(bvRaised);
  Panel->SetBevelInner(bvLowered);
  Panel->SetBevelWidth(2);
  Panel->SetCaption(L"Bevelled panel");
  auto* Ok = Place<TButton>(Form, Form, 472, 367, 75, 25);
  Ok->SetCaption(L"OK");
  Ok->SetDefault(true);
  // The gallery shows the form modally, so a click on this button or on Cancel ends the scene.
  Ok->SetModalResult(mrOk);
  auto* Cancel = Place<TButton>(Form, Form, 557, 367, 75, 25);
  Cancel->SetCaption(L"Cancel");
  Cancel->SetCancel(true);
  Cancel->SetModalResult(mrCancel);
}

// Bottom row: a splitter between two panels, glyph buttons and static texts.
void AddSplitAndGlyphButtons(TForm* Form, TBitmap (&Glyphs)[3]) {
  auto* Frame = Place<TPanel>(Form, Form, 8, 402, 220, 80);
  Frame->SetBevelOuter(bvLowered);
  // No height is given, since aligning the panel to the left stretches it over the frame's height.
  auto* Left = Place<TPanel>(Form, Frame, 0, 0, 90, 0);
  Left->SetAlign(alLeft);
  Left->SetColor(clWhite);
  Left->SetCaption(L"Thumbnails");
  auto* Splitter = new TSplitter(Form);
  Splitter->SetParent(Frame);
  Splitter->SetWidth(8);
  // Needs no bounds: client alignment hands it whatever the left panel and the 8-pixel splitter
  // leave over, about 122 of the 220 pixels.
  auto* Rest = Place<TPanel>(Form, Frame, 0, 0, 0, 0);
  Rest->SetAlign(alClient);
  Rest->SetColor(clGray);
  Rest->SetCaption(L"Photo");
  auto* Ok = Place<TBitBtn>(Form, Form, 240, 402, 129, 33);
  Ok->SetCaption(L"&Ok");
  Ok->Glyph().Assign(&Glyphs[2]);
  Ok->SetDefault(true);
  auto* WhatsThis = Place<TBitBtn>(Form, Form, 380, 406, 73, 25);
  WhatsThis->SetCaption(L"What's this?");
  WhatsThis->Glyph().Assign(&Glyphs[0]);
  auto* Disabled = Place<TBitBtn>(Form, Form, 464, 406, 73, 25);
  Disabled->SetCaption(L"Play");
  Disabled->Glyph().Assign(&Glyphs[1]);
  Disabled->SetEnabled(false);
  Place<TStaticText>(Form, Form, 240, 446, 0, 0)->SetCaption(L"If you want to export your pictures,");
  auto* Bordered = Place<TStaticText>(Form, Form, 240, 464, 0, 0);
  Bordered->SetCaption(L"some areas can not be displayed on the output pictures.");
  Bordered->SetBorderStyle(sbsSunken);
}

}  // namespace

// The caller gets the form built but not yet shown. Owner frees it, also when a glyph fails to
// load and the exception leaves this function.
TCustomForm* BuildControlsScene(TComponent* Owner) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"Controls");
  Form->SetPosition(poScreenCenter);
  // These bitmaps are gone once the form is returned, so no control may hold on to a pointer to
  // them.
  TBitmap Glyphs[3];
  LoadGlyphs(Glyphs);
  AddMenuBar(Form);
  AddToolBar(Form, Glyphs);
  AddTextControls(Form);
  AddRangeControls(Form, Glyphs);
  AddContainers(Form);
  AddSplitAndGlyphButtons(Form, Glyphs);
  // Sets the inner size, so the title and menu bar do not eat into it. The controls reach 632
  // across and 482 down, which leaves a margin of 8 both ways.
  Form->SetClientWidth(640);
  Form->SetClientHeight(490);
  return Form;
}

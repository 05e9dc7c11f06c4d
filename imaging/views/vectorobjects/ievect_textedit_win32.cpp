// Editing the text of text and memo objects in place: a single-line editor
// for a text and the memo editor for a memo are laid over the object, take
// its text (and a memo's formats), and give them back when the edit ends.
#include "ieedit.h"
#include "ietextc.h"
#include "ietextcanvassurface.h"
#include "ievect.h"
#include "ievectdrawing.h"
#include "ievecttextlook.h"

namespace {

constexpr std::uint8_t RussianCharset = 204;
constexpr WORD RussianLanguage = 25;

// The editors type in the user's script: Greek or Cyrillic for a Greek or
// Russian user, else the font's own.
std::uint8_t EditorCharset(std::uint8_t Charset) {
  // The regional half of the language id is dropped before comparing: 0x0419 keeps 0x19, which is
  // 25, so each regional form of the language matches.
  if (PRIMARYLANGID(GetUserDefaultLangID()) == RussianLanguage) return RussianCharset;
  return UserCharset(Charset);
}

// The two corners are stored as they were set, in either order. X1 = 90 and X2 = 40 give Left 40
// and Right 90, so the editors don't get a negative size from a box stored backwards.
TRect OrderedBox(const TVectShapeRec& Record) {
  return TRect{std::min(Record.X1, Record.X2), std::min(Record.Y1, Record.Y2), std::max(Record.X1, Record.X2),
               std::max(Record.Y1, Record.Y2)};
}

}  // namespace

// Null when no edit is under way, and also when the handle no longer names an object, so callers
// test the result before using it.
TVectShapeRec* TImagingVect::EditedShape() { return IsEditingText() ? GetShape(TextEditHandle) : nullptr; }

// An edit already under way is ended first, so that its text goes into its own object before the
// handle moves to the new one.
void TImagingVect::StartTextEdit(std::int32_t hobj) {
  StopTextEdit();
  TextEditHandle = hobj;
  BeginTextEdit();
}

void TImagingVect::StopTextEdit() {
  if (!IsEditingText()) return;
  // EndTextEdit finds the object through TextEditHandle, so the handle is cleared only after it.
  // Update comes last, when PositionTextEditor has no object left to follow.
  EndTextEdit();
  TextEditHandle = -1;
  Update();
}

void TImagingVect::BeginTextEdit() {
  const TVectShapeRec* Record = EditedShape();
  if (Record == nullptr || !Record->TextEditable || (Record->Kind != vskText && Record->Kind != vskMemo)) {
    // Refusing the edit must also take back the handle StartTextEdit has set, or the view would go
    // on as if an edit were open.
    TextEditHandle = -1;
    return;
  }
  // The charset goes into the view's own font because PositionTextEdit and PositionMemoEdit copy
  // it from there; it has to be set before either runs.
  Font().SetCharset(EditorCharset(Font().Charset()));
  if (Record->Kind == vskText) {
    if (!FTextEditor) FTextEditor = std::make_unique<TIEEdit>(nullptr);
    TIEEdit& Editor = *FTextEditor;
    Editor.SetParent(this);
    PositionTextEditor();
    Editor.OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { TextEditorKeyDown(Sender, Key, Shift); };
    Editor.SetText(WideFromAnsi(Record->Text));
    // Connected only after the text is loaded, so that loading it cannot reach TextEditChanged and
    // resize an object nobody has typed in.
    Editor.OnChange = [this](TObject* Sender) { TextEditChanged(Sender); };
    Editor.Show();
    if (Editor.CanFocus()) Editor.SetFocus();
  } else {
    TIETextControl& Editor = MemoEditorNeeded();
    Editor.SetBackgroundBitmap(GetBackBufferTBitmap());
    Editor.SetParent(this);
    PositionTextEditor();
    Editor.OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { TextEditorKeyDown(Sender, Key, Shift); };
    // The object keeps its own text and formats while it is edited: a
    // snapshot or a save taken meanwhile holds the memo whole.
    Editor.TextBuffer() = Record->Text;
    Editor.CharFormats() = Record->MemoCharFormats;
    Editor.Formats() = FormatsFromRecords(Record->MemoFormats);
    Editor.BeginEdit();
    Editor.Show();
    if (Editor.CanFocus()) Editor.SetFocus();
  }
  if (OnActivateTextEdit) OnActivateTextEdit(this);
}

TIETextControl& TImagingVect::MemoEditorNeeded() {
  // Made on first need and then kept for later edits, so a handler stored in its OnChange outlives
  // a single edit.
  if (!FMemoEditor) FMemoEditor = std::make_unique<TIETextControl>(nullptr);
  return *FMemoEditor;
}

TNotifyEvent TImagingVect::GetOnTextEditCursorMoved() const {
  // Asking for the handler does not create the editor; without one the answer is an empty event.
  return FMemoEditor ? FMemoEditor->OnChange : TNotifyEvent{};
}

// The editor is created here if need be, since the handler is stored nowhere else and may be set
// before the first memo is edited.
void TImagingVect::SetOnTextEditCursorMoved(TNotifyEvent Value) { MemoEditorNeeded().OnChange = std::move(Value); }

void TImagingVect::PositionTextEditor() {
  const TVectShapeRec* Record = EditedShape();
  if (Record == nullptr) return;
  // Update and ViewChange come here too, whether or not an edit is open, so both the object and
  // the editor for its kind are checked.
  if (Record->Kind == vskText && FTextEditor)
    PositionTextEdit(*Record);
  else if (Record->Kind == vskMemo && FMemoEditor)
    PositionMemoEdit(*Record);
}

void TImagingVect::PositionTextEdit(const TVectShapeRec& Record) {
  const TRect Box = OrderedBox(Record);
  const std::int32_t Left = BitmapToClientX(Box.Left), Top = BitmapToClientY(Box.Top);
  const std::int32_t Right = BitmapToClientX(Box.Right), Bottom = BitmapToClientY(Box.Bottom);
  TIEEdit& Editor = *FTextEditor;
  Editor.SetBounds(Left, Top, Right - Left, Bottom - Top);
  Editor.SetColor(Record.FillStyle == bsSolid ? Record.FillColor : Background());
  TFont& EditorFont = Editor.Font();
  const TIELogFontA& Face = FontOf(Record);
  EditorFont.SetCharset(Font().Charset());
  EditorFont.SetName(FaceNameOf(Face));
  EditorFont.SetStyle(FontStylesOf(Face));
  EditorFont.SetColor(Record.LineColor);
  // A font height is scaled by the zoom and keeps its sign: -20 at zoom 150 becomes -30. With a
  // height of 0 the text takes the height of the box on screen.
  EditorFont.SetHeight(Face.Height != 0 ? RoundToInt32(Face.Height * VertZoom() / 100) : Bottom - Top);
}

void TImagingVect::PositionMemoEdit(const TVectShapeRec& Record) {
  const TRect Box = OrderedBox(Record);
  const std::int32_t Left = BitmapToClientX(Box.Left), Top = BitmapToClientY(Box.Top);
  TIETextControl& Editor = *FMemoEditor;
  ApplyMemoLook(Editor, Record, FontOf(Record), VertZoom() / 100);
  Editor.DefaultFont().SetCharset(Font().Charset());
  // Both corners belong to the box, hence the one added: client columns 10 to 109 make a width of
  // 100.
  Editor.SetBounds(Left, Top, BitmapToClientX(Box.Right) - Left + 1, BitmapToClientY(Box.Bottom) - Top + 1);
}

std::int32_t TImagingVect::EditorTextWidth(const std::wstring& Text) {
  TCanvas& Measure = Canvas();
  // The editor's font is already zoomed, so the width comes out in client pixels and callers
  // divide it by the zoom before storing it in the object.
  Measure.Font().Assign(&FTextEditor->Font());
  return Measure.TextWidth(Text);
}

void TImagingVect::TextEditChanged(TObject*) {
  TVectShapeRec* Record = EditedShape();
  if (Record == nullptr || !Record->AutoSize) return;
  const std::int32_t Width = EditorTextWidth(FTextEditor->Text());
  FTextEditor->SetWidth(Width);
  // The object gets room for one more M, so the next letter fits. A text of 90 pixels and an M of
  // 10 at zoom 200 make it 50 bitmap pixels wide. Update then lays the editor over the new box.
  Record->X2 = Record->X1 + RoundToInt32((Width + EditorTextWidth(L"M")) / (HorzZoom() / 100));
  Update();
}

void TImagingVect::TextEditorKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (OnTextKeyDown) OnTextKeyDown(Sender, Key, Shift);
  // Enter ends a single line; in a memo it breaks the line. Esc also takes
  // back the single-line editor's last change.
  const bool SingleLine = Sender == FTextEditor.get();
  if (Key != VK_ESCAPE && !(SingleLine && Key == VK_RETURN)) return;
  if (SingleLine && Key == VK_ESCAPE) SendMessageW(FTextEditor->Handle(), WM_UNDO, 0, 0);
  // The key is used up here. ResetMouseState then ends the edit, after any undo above, so the text
  // stored is the one left by it.
  Key = 0;
  ResetMouseState();
}

// Brings the editor's content back into the object and hides the editor. While the view is being
// destroyed the content is still stored, but nothing is measured, focused or reported as changed.
void TImagingVect::EndTextEdit() {
  TVectShapeRec* Record = EditedShape();
  if (Record == nullptr) {
    // The edited object was removed: its editor goes with it.
    if (FTextEditor) FTextEditor->Hide();
    if (FMemoEditor) FMemoEditor->Hide();
    return;
  }
  const bool Destroying = (ComponentState() & csDestroying) != 0;
  if (Record->Kind == vskText && FTextEditor) {
    TIEEdit& Editor = *FTextEditor;
    std::string Text = AnsiFromWide(Editor.Text());
    // The snapshot has to be taken while the record still holds the old text, and only if the text
    // differs, so an edit that changed nothing adds no undo step.
    if (Text != Record->Text) SaveShapesUndo();
    Record->Text = std::move(Text);
    // The spare M that TextEditChanged allowed for is dropped now that typing is over.
    if (!Destroying && Record->AutoSize)
      Record->X2 = Record->X1 + RoundToInt32(EditorTextWidth(Editor.Text()) / (HorzZoom() / 100));
    Editor.OnChange = nullptr;
    Editor.Hide();
  } else if (Record->Kind == vskMemo && FMemoEditor) {
    TIETextControl& Editor = *FMemoEditor;
    Editor.PackFormats();
    std::vector<TVectMemoFormat> Formats = RecordsFromFormats(Editor.Formats());
    // A change of formatting alone also earns an undo step. The comparison and the snapshot must
    // come before the moves below, which empty the editor's side into the record.
    if (Editor.TextBuffer() != Record->Text || Editor.CharFormats() != Record->MemoCharFormats ||
        Formats != Record->MemoFormats)
      SaveShapesUndo();
    if (!Destroying && Record->AutoSize)
      Record->Y2 = Record->Y1 + RoundToInt32(Editor.ClientHeight() / (VertZoom() / 100));
    Record->Text = std::move(Editor.TextBuffer());
    Record->MemoCharFormats = std::move(Editor.CharFormats());
    Record->MemoFormats = std::move(Formats);
    // A string or vector that was moved from may hold anything, so the buffers are cleared
    // explicitly before the editor is used again.
    Editor.TextBuffer().clear();
    Editor.CharFormats().clear();
    Editor.Formats().clear();
    Editor.Hide();
  } else {
    return;
  }
  if (OnDeactivateTextEdit) OnDeactivateTextEdit(this);
  if (Destroying) return;
  if (CanFocus()) SetFocus();
  DoVectorialChanged();
}

void TImagingVect::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    StopTextEdit();
  } else if (Key == VK_F2 && !SelectedShapes().empty()) {
    // With several objects selected only the first is considered; if it is neither text nor memo,
    // nothing is opened.
    const std::int32_t First = SelectedShapes().front();
    const TVectShapeKind Kind = GetShape(First)->Kind;
    if (Kind == vskText || Kind == vskMemo) StartTextEdit(First);
  }
  TImagingView::KeyDown(Key, Shift);
}

void TImagingVect::Update() {
  TImagingView::Update();
  // After the inherited update, so that the editor is placed by the view's current zoom and
  // position.
  PositionTextEditor();
}

void TImagingVect::ViewChange(std::int32_t Change) {
  TImagingView::ViewChange(Change);
  PositionTextEditor();
}

// Editing texts and memos in place in the vector view, through real mouse
// and keyboard messages to the view and to its editors.
#include <string_view>
#include <vector>

#include "ieedit.h"
#include "ietextc.h"
#include "memorystream.h"
#include "vectfixture_win32.h"

namespace {

class VectTextEditTest : public VectMouseTest {
 protected:
  void SetUp() override {
    VectMouseTest::SetUp();
    // Shown, so that the editors can take the focus as the user sees them.
    Form->Show();
    // A picture of 200 x 150 pixels at 100 percent. The clicks at (150, 120) in the tests hit it
    // beside the object of AddText.
    ShowImage(200, 150, 100);
    View->VectInteract = VectInteractBit(viSelectShapes);
    // Without automatic undo there would be no snapshots for TextInLastSnapshot to read.
    View->ObjAutoUndo = true;
    View->OnVectorialChanged = [this](TObject*) { ++Changes; };
  }

  // Adds an object with the corners (20, 20) and (120, 50), on which the tests' clicks and sizes
  // rely. The text is set directly in the record and leaves no undo step, as the Esc test checks.
  std::int32_t AddText(TVectShapeKind Kind, const std::string& Text) {
    const std::int32_t Added = AddObject(Kind, 20, 20, 120, 50);
    View->GetShape(Added)->Text = Text;
    return Added;
  }

  // Posts one WM_CHAR for each character and runs the message loop, so the editor has taken them
  // all on return. The cast keeps characters above 0x7F from being sign-extended.
  static void Type(TWinControl& Editor, std::string_view Chars) {
    for (const char C : Chars) PostMessageW(Editor.Handle(), WM_CHAR, static_cast<unsigned char>(C), 1);
    Application->ProcessMessages();
  }
  // Posted rather than sent, so that the keys pass through the application's message loop like
  // real ones. The key-up value sets the two top bits, as Windows does for a released key, with a
  // repeat count of 1.
  static void Press(TWinControl& Target, WORD Key) {
    PostMessageW(Target.Handle(), WM_KEYDOWN, Key, 1);
    PostMessageW(Target.Handle(), WM_KEYUP, Key, 0xC0000001);
    Application->ProcessMessages();
  }

  // The text of the object in the view's newest undo snapshot.
  std::string TextInLastSnapshot() {
    EXPECT_GT(View->ShapesUndoCount(), 0);
    // ASSERT cannot be used in a function that returns a value, so the missing snapshot is
    // reported above and the function leaves here before it would index an empty list.
    if (View->ShapesUndoCount() == 0) return {};
    TImagingVect Other(nullptr);
    TStream& Snapshot = View->ShapesUndo(View->ShapesUndoCount() - 1);
    // The snapshot is the view's own stream and need not stand at its start, so it is rewound
    // before a second view reads it. That leaves the edited view's objects untouched.
    Snapshot.SetPosition(0);
    EXPECT_TRUE(Other.ReadObjectsStream(Snapshot));
    return Other.GetShape(Other.ZOrder().at(0))->Text;
  }

  std::int32_t Changes = 0;
};

TEST_F(VectTextEditTest, ADoubleClickedTextIsEditedOverItsBoxAndEnterKeepsTheEdit) {
  View->SetZoomPercent(200);
  const std::int32_t Text = AddText(vskText, "Hello");
  std::vector<std::int32_t> Activated;
  // Records the handle at the moment of the event, which shows that it is already set when the
  // handler runs.
  View->OnActivateTextEdit = [&](TObject*) { Activated.push_back(View->TextEditHandle); };
  DoubleClick(60, 20);
  ASSERT_EQ(View->TextEditHandle, Text);
  EXPECT_EQ(Activated, std::vector<std::int32_t>{Text});
  EXPECT_EQ(View->SelectedShapes(), std::vector<std::int32_t>{Text});
  TIEEdit& Editor = *View->TextEditor();
  EXPECT_TRUE(Editor.Visible());
  EXPECT_EQ(Editor.Text(), L"Hello");
  // The box at twice the size, where the view shows it.
  EXPECT_EQ(Editor.Left(), View->BitmapToClientX(20));
  EXPECT_EQ(Editor.Top(), View->BitmapToClientY(20));
  // The box is 100 x 30 in the picture, so 200 x 60 at 200 percent.
  EXPECT_EQ(Editor.Width(), 200);
  EXPECT_EQ(Editor.Height(), 60);

  // Puts the caret behind the five letters with nothing selected; typing over a selection would
  // replace it.
  SendMessageW(Editor.Handle(), EM_SETSEL, 5, 5);
  Type(Editor, ", world");
  EXPECT_EQ(View->GetShape(Text)->Text, "Hello") << "the object changes when the edit ends";
  // Cleared here so that the count below covers the end of the edit alone.
  Changes = 0;
  Press(Editor, VK_RETURN);
  EXPECT_EQ(View->TextEditHandle, -1);
  // The editor is hidden and not destroyed, so the reference taken during the edit is still good.
  EXPECT_FALSE(Editor.Visible());
  EXPECT_EQ(View->GetShape(Text)->Text, "Hello, world");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(TextInLastSnapshot(), "Hello") << "the edit can be undone";
}

TEST_F(VectTextEditTest, EscUndoesTheEditorsLastChangeAndEndsTheEdit) {
  const std::int32_t Text = AddText(vskText, "Hello");
  View->SelectShape(Text);
  Press(*View, VK_F2);
  ASSERT_EQ(View->TextEditHandle, Text);
  TIEEdit& Editor = *View->TextEditor();
  // Selects the whole text, so the typed letters replace it.
  SendMessageW(Editor.Handle(), EM_SETSEL, 0, -1);
  Type(Editor, "Bye");
  EXPECT_EQ(Editor.Text(), L"Bye");
  Press(Editor, VK_ESCAPE);
  EXPECT_EQ(View->TextEditHandle, -1);
  EXPECT_EQ(View->GetShape(Text)->Text, "Hello");
  EXPECT_EQ(View->ShapesUndoCount(), 0) << "nothing changed, nothing to undo";
}

TEST_F(VectTextEditTest, ObjectsReadDuringAnEditAreNotOverwrittenByIt) {
  const std::int32_t Text = AddText(vskText, "Stored");
  TMemoryStream Stored;
  // Stored before the edit begins, so the stream holds "Stored" whatever is typed later.
  View->WriteObjectsStream(Stored);
  Stored.SetPosition(0);
  View->SelectShape(Text);
  Press(*View, VK_F2);
  TIEEdit& Editor = *View->TextEditor();
  SendMessageW(Editor.Handle(), EM_SETSEL, 0, -1);
  Type(Editor, "Typed");
  ASSERT_TRUE(View->ReadObjectsStream(Stored));
  EXPECT_EQ(View->TextEditHandle, -1);
  EXPECT_FALSE(Editor.Visible());
  // A click beside the object normally ends an edit and keeps its text. Here the edit is already
  // over, and the click must not write "Typed" into an object that was read.
  Click(150, 120);
  // The object is looked up by its place in the order, since the handle from before the read need
  // not be valid any more.
  EXPECT_EQ(View->GetShape(View->ZOrder().at(0))->Text, "Stored");
}

TEST_F(VectTextEditTest, TheEditorOfAnObjectClearedAwayGoesAtTheNextClick) {
  View->SelectShape(AddText(vskText, "Gone"));
  Press(*View, VK_F2);
  ASSERT_TRUE(View->TextEditor()->Visible());
  View->ClearShapes();
  // The object is gone while its editor may still be open. The click then has to close the editor
  // without writing to the missing object.
  Click(150, 120);
  EXPECT_EQ(View->TextEditHandle, -1);
  EXPECT_FALSE(View->TextEditor()->Visible());
}

TEST_F(VectTextEditTest, OnlyAnEditableTextOrMemoOpensAnEditor) {
  const std::int32_t Box = AddObject(vskBox, 20, 20, 120, 50);
  DoubleClick(60, 20);
  EXPECT_EQ(View->TextEditHandle, -1) << "a box";
  View->SelectShape(Box);
  Press(*View, VK_F2);
  EXPECT_EQ(View->TextEditHandle, -1) << "a box by F2";
  // The box covers the same place, so it is removed to let the double click hit the text.
  View->RemoveAllShapes();
  const std::int32_t Locked = AddText(vskText, "Fixed");
  View->GetShape(Locked)->TextEditable = false;
  DoubleClick(60, 20);
  EXPECT_EQ(View->TextEditHandle, -1) << "a text that is not editable";
  // The editor is made when first needed, so there may be none at all.
  EXPECT_TRUE(View->TextEditor() == nullptr || !View->TextEditor()->Visible());
}

TEST_F(VectTextEditTest, AMemoIsEditedWithItsFormatsAndAClickAwayKeepsTheEdit) {
  const std::int32_t Memo = AddText(vskMemo, "ab");
  View->GetShape(Memo)->AutoSize = true;
  std::int32_t Deactivated = 0;
  View->OnDeactivateTextEdit = [&](TObject*) { ++Deactivated; };
  DoubleClick(60, 20);
  ASSERT_EQ(View->TextEditHandle, Memo);
  TIETextControl& Editor = *View->MemoEditor();
  EXPECT_TRUE(Editor.Visible());
  EXPECT_EQ(Editor.TextBuffer(), "ab");
  // The memo editor covers the pixels 20 to 120 with both ends included, 101 in all.
  EXPECT_EQ(Editor.Width(), 101);

  Press(Editor, VK_END);
  // In a memo Enter starts a new line, where in a text it ends the edit.
  Press(Editor, VK_RETURN);
  Type(Editor, "cd");
  // Saved meanwhile, the memo is whole: the object keeps its text until the
  // edit ends.
  TMemoryStream Saved;
  View->WriteObjectsStream(Saved);
  Saved.SetPosition(0);
  TImagingVect Other(nullptr);
  ASSERT_TRUE(Other.ReadObjectsStream(Saved));
  EXPECT_EQ(Other.GetShape(Other.ZOrder().at(0))->Text, "ab");

  Click(150, 120);
  EXPECT_EQ(View->TextEditHandle, -1);
  EXPECT_FALSE(Editor.Visible());
  EXPECT_EQ(Deactivated, 1);
  const TVectShapeRec& Edited = *View->GetShape(Memo);
  EXPECT_EQ(Edited.Text, "ab\ncd");
  // Each character has its format index, the line break included: five for "ab\ncd".
  EXPECT_EQ(Edited.MemoCharFormats.size(), Edited.Text.size());
  EXPECT_FALSE(Edited.MemoFormats.empty());
  EXPECT_TRUE(Editor.TextBuffer().empty()) << "the object took its text back";
  EXPECT_EQ(Edited.Y2, Edited.Y1 + Editor.ClientHeight()) << "an auto-sized memo takes the laid-out height";
  EXPECT_EQ(TextInLastSnapshot(), "ab");
}

TEST_F(VectTextEditTest, TheCursorMovedEventTellsOfEveryMouseActionInTheMemoEditor) {
  EXPECT_FALSE(View->GetOnTextEditCursorMoved());
  // What the event reads: the sender, the caret and the selection.
  std::vector<std::vector<std::int32_t>> Told;
  TObject* Sender = nullptr;
  // The handler reads the document during the event, so the caret and the selection must be up to
  // date before it is called.
  View->SetOnTextEditCursorMoved([&](TObject* From) {
    Sender = From;
    const TIETextDocument& Text = View->MemoEditor()->Document();
    Told.push_back({Text.Caret(), Text.SelStart(), Text.SelEnd()});
  });
  EXPECT_TRUE(View->GetOnTextEditCursorMoved()) << "kept before any edit";
  const std::int32_t Memo = AddText(vskMemo, "abcd");
  DoubleClick(60, 20);
  ASSERT_EQ(View->TextEditHandle, Memo);
  TIETextControl& Editor = *View->MemoEditor();
  Press(Editor, VK_END);
  EXPECT_TRUE(Told.empty()) << "keys move the caret without the event";

  SendMessageW(Editor.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 5));
  // The press near the left edge puts the caret at 0. The drag ends right of the four letters, so
  // the caret goes to 4 and the selection spans 0 to 4. The release adds no third entry.
  SendMessageW(Editor.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(Editor.ClientWidth() - 2, 5));
  SendMessageW(Editor.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(Editor.ClientWidth() - 2, 5));
  EXPECT_EQ(Sender, &Editor);
  EXPECT_EQ(Told, (std::vector<std::vector<std::int32_t>>{{0, 0, 0}, {4, 0, 4}})) << "a press, then a drag";

  View->SetOnTextEditCursorMoved(nullptr);
  EXPECT_FALSE(View->GetOnTextEditCursorMoved());
  SendMessageW(Editor.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 5));
  // The press after the handler was removed adds nothing to the two entries.
  EXPECT_EQ(Told.size(), 2U);
}

TEST_F(VectTextEditTest, ANewTextOpensInItsEditorUnlessEditNewTextIsOff) {
  View->VectInteract = VectInteractBit(viDrawText);
  View->Template().Text = "New";
  Drag(20, 20, 100, 40);
  // A new object goes to the top of the order, so the last handle is the one just drawn.
  const std::int32_t Made = View->ZOrder().back();
  EXPECT_EQ(View->TextEditHandle, Made);
  ASSERT_NE(View->TextEditor(), nullptr);
  EXPECT_TRUE(View->TextEditor()->Visible());
  EXPECT_EQ(View->TextEditor()->Text(), L"New");
  Press(*View->TextEditor(), VK_RETURN);

  View->VectInteract = VectInteractBit(viDrawMemo);
  Drag(20, 60, 100, 100);
  EXPECT_EQ(View->TextEditHandle, View->ZOrder().back());
  Press(*View->MemoEditor(), VK_ESCAPE);
  EXPECT_EQ(View->TextEditHandle, -1);

  View->EditNewText = false;
  View->VectInteract = VectInteractBit(viDrawText);
  Drag(20, 110, 100, 130);
  EXPECT_EQ(View->TextEditHandle, -1);
  // The editor exists since the first part of the test, so it can be asked without a check for
  // null.
  EXPECT_FALSE(View->TextEditor()->Visible());
}

TEST_F(VectTextEditTest, AnAutoSizedTextTakesItsTextsWidth) {
  const std::int32_t Text = AddText(vskText, "W");
  View->GetShape(Text)->AutoSize = true;
  View->SetZoomPercent(200);
  View->SelectShape(Text);
  Press(*View, VK_F2);
  TIEEdit& Editor = *View->TextEditor();
  SendMessageW(Editor.Handle(), EM_SETSEL, 1, 1);
  Type(Editor, "WWWWWWWW");
  // The key goes to the view and not to the editor: here Esc ends the edit and keeps the typed
  // text, as the check below shows.
  Press(*View, VK_ESCAPE);
  TCanvas& Measure = View->Canvas();
  // The editor's font is sized for 200 percent, so the width measured with it is halved to get
  // picture units.
  Measure.Font().Assign(&Editor.Font());
  const std::int32_t Width = Measure.TextWidth(L"WWWWWWWWW");
  const TVectShapeRec& Edited = *View->GetShape(Text);
  EXPECT_EQ(Edited.Text, "WWWWWWWWW");
  // Half a pixel allows for rounding: a measured width of 101 gives 50.5, and both 50 and 51 pass.
  EXPECT_NEAR(Edited.X2 - Edited.X1, Width / 2.0, 0.5);
}

}  // namespace

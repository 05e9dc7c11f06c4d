// The text control's keys: editing, caret moves and the Ctrl shortcuts.
#include "dialogs.h"
#include "ietextc.h"
#include "ietextcanvassurface.h"

namespace {

// Shift states also carry mouse button bits. Masking them off lets a test for one modifier be a
// plain equality.
constexpr TShiftState ModifierKeys = ShiftBit(ssShift) | ShiftBit(ssAlt) | ShiftBit(ssCtrl);

}  // namespace

// Editing keys change the document and then mark the layout stale. MoveCaret and RunShortcut do
// that themselves, since some of their paths change nothing. The base class sees the key in either
// case.
void TIETextControl::KeyDown(WORD& Key, TShiftState Shift) {
  const TShiftState Modifiers = Shift & ModifierKeys;
  switch (Key) {
    case VK_BACK:
      if (FDocument.HasSelection()) {
        FDocument.DeleteSelection();
      } else if (FDocument.CaretBack()) {
        // The caret has already stepped back, so the character now at it is the one that stood
        // before it: from caret 5, character 4 goes.
        FDocument.DeleteChar(FDocument.Caret());
      }
      UpdateLayout();
      break;
    case VK_RETURN:
      // The carriage return that Windows sends afterwards as a character is below 32, so KeyPress
      // does not insert a second break.
      FDocument.InsertChar('\n');
      UpdateLayout();
      break;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: MoveCaret(Key, Modifiers); break;
    case VK_INSERT: FInsertMode = !FInsertMode; break;
    case VK_DELETE:
      if (FDocument.HasSelection()) {
        FDocument.DeleteSelection();
      } else {
        // At the end of the text the index equals the count, which DeleteChar ignores.
        FDocument.DeleteChar(FDocument.Caret());
      }
      UpdateLayout();
      break;
    case VK_F1:
    case VK_F2:
      if (Modifiers == ShiftBit(ssShift)) {
        if (Key == VK_F1) {
          FDocument.ShrinkSelectionFont();
        } else {
          FDocument.GrowSelectionFont();
        }
        UpdateLayout();
      }
      break;
    default:
      // Ctrl must be the only modifier. AltGr arrives as Ctrl with Alt, so characters typed with
      // it do not run shortcuts.
      if (Modifiers == ShiftBit(ssCtrl)) RunShortcut(Key);
      break;
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TIETextControl::MoveCaret(WORD Key, TShiftState Shift) {
  // An edit clears the places of the characters, and moves by line depend on them, so the layout
  // is renewed before the caret moves.
  EnsureLayout();
  const bool Ctrl = (Shift & ShiftBit(ssCtrl)) != 0;
  const std::int32_t Old = FDocument.Caret();
  switch (Key) {
    case VK_HOME:
      if (Ctrl) {
        FDocument.SetCaret(0);
      } else {
        FDocument.LineHome();
      }
      break;
    case VK_END:
      if (Ctrl) {
        FDocument.SetCaret(FDocument.Count());
      } else {
        FDocument.LineEnd();
      }
      break;
    case VK_LEFT:
      if (Ctrl) {
        FDocument.SetCaret(FDocument.WordLeft(Old));
      } else {
        FDocument.CaretBack();
      }
      break;
    case VK_RIGHT:
      if (Ctrl) {
        FDocument.SetCaret(FDocument.WordRight(Old));
      } else {
        FDocument.CaretForward();
      }
      break;
    case VK_UP: FDocument.LineUp(); break;
    default: FDocument.LineDown(); break;
  }
  // A caret that could not move, such as Left at position 0, keeps the selection and the typing
  // format.
  if (FDocument.Caret() == Old) return;
  FDocument.TakeTypingFormatBeforeCaret();
  FDocument.ExtendSelection(Old, (Shift & ShiftBit(ssShift)) != 0);
  UpdateLayout();
}

// Letter keys have their upper-case ASCII codes as virtual key codes. Cases that break out may
// have changed the text or its look and reach UpdateLayout; those that return have not.
void TIETextControl::RunShortcut(WORD Key) {
  switch (Key) {
    case 'L': FDocument.SetParagraphAlignment(ietaLeft); break;
    case 'R': FDocument.SetParagraphAlignment(ietaRight); break;
    case 'E': FDocument.SetParagraphAlignment(ietaCenter); break;
    case 'J': FDocument.SetParagraphAlignment(ietaJustify); break;
    case 'C': CopyToClipboard(); return;
    case 'X':
      CopyToClipboard();
      FDocument.DeleteSelection();
      break;
    case 'V':
      // The selection goes first, which leaves the caret at its start, so the pasted text takes
      // its place.
      FDocument.DeleteSelection();
      PasteFromClipboard();
      break;
    case 'B': FDocument.ToggleSelectionStyle(fsBold); break;
    case 'I': FDocument.ToggleSelectionStyle(fsItalic); break;
    case 'U': FDocument.ToggleSelectionStyle(fsUnderline); break;
    case 'F':
      // With a single format the text is drawn in the control's own font, and a font set per
      // character would not show.
      if (!SingleFormat()) ChooseFont();
      break;
    case 'G':
      if (!SingleFormat()) ChooseBackColor();
      break;
    default: return;
  }
  UpdateLayout();
}

// The dialog opens with the typing format, not with the formats of the selection. Cancelling
// changes nothing.
void TIETextControl::ChooseFont() {
  TFontDialog Dialog(nullptr);
  const TIETextFormat& Typing = FDocument.TypingFormat();
  TFont& Font = Dialog.Font();
  Font.SetName(WideFromAnsi(Typing.FontName));
  Font.SetHeight(Typing.FontHeight);
  Font.SetStyle(Typing.FontStyle);
  Font.SetColor(Typing.FontColor);
  if (Dialog.Execute()) SetSelectionFont(Font);
}

void TIETextControl::ChooseBackColor() {
  TColorDialog Dialog(nullptr);
  Dialog.SetColor(FDocument.TypingFormat().BackColor);
  if (Dialog.Execute()) FDocument.SetSelectionBackColor(Dialog.Color());
}

void TIETextControl::KeyPress(wchar_t& Key) {
  // Control characters, among them Backspace (8) and Return (13), and 127 insert nothing; KeyDown
  // has done the editing for such keys.
  if (Key >= 32 && Key != 127) {
    FDocument.DeleteSelection();
    // Overwriting removes the character at the caret before inserting the new one. At the end of
    // the text there is none, and the text grows.
    if (!FInsertMode) FDocument.DeleteChar(FDocument.Caret());
    FDocument.InsertChar(AnsiFromWideChar(Key));
  }
  Repaint();
  TCustomControl::KeyPress(Key);
  // Handled here: the window's own procedure gets no character.
  Key = 0;
}

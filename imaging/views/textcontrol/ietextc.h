// The in-place editor of formatted multi-line text: every character with its
// own font, colours and paragraph alignment, edited with the keyboard, the
// mouse and the clipboard, laid out with word wrap in a box with margins and
// a zoom. Its owner hands in the text, the format indexes and the format
// list, lets the user edit, and takes them back. The same control without a
// window draws formatted text for its owner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls.h"
#include "graphics.h"
#include "iecanvas.h"
#include "ietextdocument.h"
#include "ietextfontcache.h"
#include "ietextlayout.h"

class TIETextControl : public TCustomControl {
 public:
  explicit TIETextControl(TComponent* AOwner);

  // What the owner hands in before BeginEdit and takes back afterwards;
  // moving them out leaves the control without them.
  std::string& TextBuffer() { return FDocument.TextBuffer(); }
  std::vector<std::int32_t>& CharFormats() { return FDocument.CharFormats(); }
  std::vector<TIETextFormat>& Formats() { return FDocument.Formats(); }
  // The text with its caret, selection and typing format.
  TIETextDocument& Document() { return FDocument; }

  // Takes what was handed in (see TIETextDocument::BeginEdit), with the
  // default font, text brush and alignment as the default format, and
  // paints the box.
  void BeginEdit();
  void PackFormats() { FDocument.PackFormats(); }
  // Every character is measured again, and the control repaints.
  void UpdateLayout();
  // Lays out and draws the text on Canvas in the box at X, Y (drawing
  // coordinates) of Width x Height (text coordinates).
  void LayoutAndDraw(TIECanvas& Canvas, std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height);

  // The selected characters' (or else the typing format's) font name,
  // height, styles and colour.
  void SetSelectionFont(const TFont& Font);
  void CopyToClipboard();
  void PasteFromClipboard();

  // The format of a text handed in without one, and the look of the
  // single format.
  TFont& DefaultFont() { return FDefaultFont; }
  TBrush& TextBrush() { return FTextBrush; }
  TBrush& BoxBrush() { return FBoxBrush; }
  TPen& BorderPen() { return FBorderPen; }
  // Off: a typed character replaces the one at the caret.
  bool InsertMode() const { return FInsertMode; }
  void SetInsertMode(bool Value) { FInsertMode = Value; }
  std::uint8_t DefaultAlignment() const { return FSettings.DefaultAlignment; }
  void SetDefaultAlignment(std::uint8_t Value) { FSettings.DefaultAlignment = Value; }
  double Zoom() const { return FSettings.Zoom; }
  void SetZoom(double Value) { FSettings.Zoom = Value; }
  const TIETextMargins& Margins() const { return FSettings.Margins; }
  void SetMargins(const TIETextMargins& Value) { FSettings.Margins = Value; }
  // On: the font colour and the background of the formats are not drawn.
  bool SuppressColors() const { return FSuppressColors; }
  void SetSuppressColors(bool Value) { FSuppressColors = Value; }
  // On: every character is drawn in the default font and text brush.
  bool SingleFormat() const { return FSettings.SingleFormat; }
  void SetSingleFormat(bool Value);
  // On: the control grows to the text's height.
  bool AutoHeight() const { return FSettings.AutoHeight; }
  void SetAutoHeight(bool Value) { FSettings.AutoHeight = Value; }
  std::int32_t LineSpacing() const { return FSettings.LineSpacing; }
  void SetLineSpacing(std::int32_t Value) { FSettings.LineSpacing = Value; }
  std::int32_t LineHeight() const { return FSettings.LineHeight; }
  void SetLineHeight(std::int32_t Value) { FSettings.LineHeight = Value; }
  bool CollectPlainText() const { return FSettings.CollectPlainText; }
  void SetCollectPlainText(bool Value) { FSettings.CollectPlainText = Value; }
  // The characters the last drawing drew, a line feed ending each line.
  const std::string& PlainText() const { return FPlainText; }
  // Shows through a box whose brush is not solid: the picture under the
  // control, in its parent's coordinates; the owner's, nullptr for none.
  void SetBackgroundBitmap(TBitmap* Value) { FBackgroundBitmap = Value; }

  // Called after each mouse action.
  TNotifyEvent OnChange;

  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(wchar_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void DblClick() override;

 private:
  TIETextFormat DefaultFormat() const;
  // Fills the off-screen bitmap with the box's background.
  void PaintBox();
  // Lays the text out on the off-screen bitmap at the client size.
  void LayOut();
  // The caret moves read the places of the text as it is.
  void EnsureLayout();
  void MoveCaret(WORD Key, TShiftState Shift);
  // The Ctrl shortcuts; another key does nothing.
  void RunShortcut(WORD Key);
  void ChooseFont();
  void ChooseBackColor();

  TIETextDocument FDocument;
  TIETextLayoutSettings FSettings;
  TFont FDefaultFont;
  TBrush FTextBrush;
  TBrush FBoxBrush;
  TPen FBorderPen;
  bool FInsertMode = true;
  bool FSuppressColors = false;
  std::string FPlainText;
  TBitmap* FBackgroundBitmap = nullptr;
  TBitmap FOffscreen;
  TIETextFontCache FFonts;
  // Where the left button went down.
  TPoint FAnchor{0, 0};
};

// The framework's drawing objects over the Windows graphics device interface:
// fonts, pens and brushes, the canvas that draws with them on a device context,
// and the bitmap whose pixels the caller addresses by row and draws on through
// its canvas.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "color.h"
#include "fontstyles.h"
#include "object.h"
#include "penbrushstyles.h"
#include "pixelformat.h"
#include "types.h"

// Base of the drawing tools. Holds the system object made from the tool's
// properties: created when first asked for, dropped when a property changes.
class TGraphicsObject : public TPersistent {
 public:
  ~TGraphicsObject() override;

  // Called when a property changes, before the system object is dropped, so
  // that a canvas that has the object selected can let go of it first.
  std::function<void(TGraphicsObject& Sender)> OnChange;
  // Called after a property change once the old system object is gone, so
  // that a window that was given the object can be given the new one.
  std::function<void(TGraphicsObject& Sender)> OnChanged;

 protected:
  HGDIOBJ GetHandle();
  void Changed();
  // Takes Handle in place of the object made from the properties; it is
  // deleted as that one would be, and a property change replaces it.
  void AdoptHandle(HGDIOBJ Handle);
  template <typename T>
  void SetProperty(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  // Raises EOutOfResources when the system cannot make the object.
  virtual HGDIOBJ CreateHandle() const = 0;

 private:
  void ReplaceHandle(HGDIOBJ Handle);

  HGDIOBJ FHandle = nullptr;
};

class TFont : public TGraphicsObject {
 public:
  TFont();
  // Takes every property of another font.
  void Assign(const TPersistent* Source) override;

  HFONT Handle() { return static_cast<HFONT>(GetHandle()); }
  const std::wstring& Name() const { return FName; }
  void SetName(const std::wstring& Value) { SetProperty(FName, Value); }
  // In points, at the screen's resolution.
  std::int32_t Size() const;
  void SetSize(std::int32_t Value);
  // In pixels; negative for the character height, positive for the cell height.
  std::int32_t Height() const { return FHeight; }
  void SetHeight(std::int32_t Value) { SetProperty(FHeight, Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { SetProperty(FColor, Value); }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value) { SetProperty(FStyle, Value); }
  std::uint8_t Charset() const { return FCharset; }
  void SetCharset(std::uint8_t Value) { SetProperty(FCharset, Value); }

 protected:
  HGDIOBJ CreateHandle() const override;

 private:
  std::wstring FName = L"Tahoma";
  std::int32_t FPixelsPerInch;
  std::int32_t FHeight;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  std::uint8_t FCharset = DEFAULT_CHARSET;
};

// How the pen's colour combines with the pixels it covers.
enum TPenMode : std::uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

class TPen : public TGraphicsObject {
 public:
  void Assign(const TPersistent* Source) override;

  HPEN Handle() { return static_cast<HPEN>(GetHandle()); }
  // The pen takes over a pen made elsewhere (a geometric one, say) until a
  // property changes; its properties stay as they were.
  void SetHandle(HPEN Value) { AdoptHandle(Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { SetProperty(FColor, Value); }
  std::int32_t Width() const { return FWidth; }
  void SetWidth(std::int32_t Value) { SetProperty(FWidth, Value); }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value) { SetProperty(FStyle, Value); }
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value) { SetProperty(FMode, Value); }

 protected:
  HGDIOBJ CreateHandle() const override;

 private:
  TColor FColor = clBlack;
  std::int32_t FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
 public:
  void Assign(const TPersistent* Source) override;

  HBRUSH Handle() { return static_cast<HBRUSH>(GetHandle()); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { SetProperty(FColor, Value); }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value) { SetProperty(FStyle, Value); }

 protected:
  HGDIOBJ CreateHandle() const override;

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// Raster operations of the area copies: how source, destination and brush combine.
using TCopyMode = std::uint32_t;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmDstInvert = DSTINVERT;
constexpr TCopyMode cmMergeCopy = MERGECOPY;
constexpr TCopyMode cmMergePaint = MERGEPAINT;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmPatInvert = PATINVERT;
constexpr TCopyMode cmPatPaint = PATPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcErase = SRCERASE;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmWhiteness = WHITENESS;

class TBitmap;
class TStream;

// Draws on a device context with its own pen, brush and font, each selected
// into the context only when an operation needs it. Lines leave out their end
// point and rectangles their right and bottom edge, as the platform draws them.
class TCanvas : public TObject {
 public:
  // The context stays the caller's; it must outlive the canvas.
  explicit TCanvas(HDC DC);
  ~TCanvas() override;

  HDC Handle() const { return FHandle; }
  // Draws on another context from now on (nullptr: none); the tools are
  // taken out of the old one first.
  void SetHandle(HDC DC);
  TFont& Font() { return FFont; }
  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }

  void MoveTo(std::int32_t X, std::int32_t Y);
  void LineTo(std::int32_t X, std::int32_t Y);
  // Where the next LineTo starts.
  TPoint PenPos() const;
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
  // Outlined with the pen and filled with the brush.
  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  // Corners rounded by quarters of an ellipse X3 wide and Y3 high.
  void RoundRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3);
  void Polygon(std::span<const TPoint> Points);
  // The open line through Points, with the pen only.
  void Polyline(std::span<const TPoint> Points);
  // Part of the ellipse in the box X1, Y1 - X2, Y2, counter-clockwise from
  // where the line from its centre to X3, Y3 meets it to where the line to
  // X4, Y4 does; with the pen only.
  void Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3,
           std::int32_t X4, std::int32_t Y4);
  // With the brush only.
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);

  // Writes Text with its top-left corner at X, Y on the brush's background
  // (none with a clear brush) and moves the pen position to the text's end.
  void TextOut(std::int32_t X, std::int32_t Y, const std::wstring& Text);
  // Text at X, Y as TextOut writes it, clipped to Rect, whose whole area the
  // brush's colour fills first unless the brush is clear. The pen position
  // stays.
  void TextRect(const TRect& Rect, std::int32_t X, std::int32_t Y, const std::wstring& Text);
  // Text laid out in Rect by the platform's text-drawing Format flags (DT_...),
  // on the brush's background (none with a clear brush).
  void TextRect(const TRect& Rect, const std::wstring& Text, UINT Format);
  TSize TextExtent(const std::wstring& Text);
  // The rectangle Text takes when laid out from Area's top-left corner by
  // the platform's text-drawing Format flags (DT_...), in the canvas's font;
  // nothing is drawn.
  TRect MeasureText(const TRect& Area, const std::wstring& Text, UINT Format);
  std::int32_t TextWidth(const std::wstring& Text) { return TextExtent(Text).cx; }
  std::int32_t TextHeight(const std::wstring& Text) { return TextExtent(Text).cy; }

  // The colour at X, Y; -1 (the platform's invalid colour) outside the drawing surface.
  TColor Pixels(std::int32_t X, std::int32_t Y) const;
  void SetPixels(std::int32_t X, std::int32_t Y, TColor Color);

  // Copies, stretching as needed, the area SourceRect of Source onto Dest
  // with CopyMode (and the context's stretch mode).
  void CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect);
  // The whole of Graphic at X, Y, or stretched onto Rect, with CopyMode; a
  // monochrome bitmap draws black and white whatever the canvas's colours.
  void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Graphic);
  void StretchDraw(const TRect& Rect, const TBitmap& Graphic);

 private:
  // The tools selected into the context.
  enum TSelected : std::uint8_t { csFontValid = 1, csPenValid = 2, csBrushValid = 4 };
  void RequiredState(std::uint8_t State);
  void Deselect(std::uint8_t State);

  HDC FHandle;
  TFont FFont;
  TPen FPen;
  TBrush FBrush;
  TCopyMode FCopyMode = cmSrcCopy;
  std::uint8_t FSelected = 0;
};

// How a bitmap's pixels are held: a device-independent section whose memory
// the caller addresses by row, or the display device's own format.
enum TBitmapHandleType : std::uint8_t { bmDIB, bmDDB };

// A bitmap with a canvas of its own. Device-independent bitmaps are stored
// bottom-up with rows padded to 4 bytes, as the platform stores them:
// ScanLine(0) is the top row and the rows below it lie at lower addresses.
// pf15bit and pf16bit hold 16-bit pixels of 5-5-5 and 5-6-5 bits (red highest).
// A new bitmap is device-dependent (pfDevice) and empty.
class TBitmap : public TPersistent {
 public:
  TBitmap();
  ~TBitmap() override;

  // Becomes a copy of another bitmap: size, format, colour table and pixels.
  void Assign(const TPersistent* Source) override;
  // Reads a bitmap file from the stream's position: the "BM" file header, a
  // core, 40-byte or later information header and uncompressed rows of 1, 4,
  // 8, 16, 24 or 32 bits (16- and 32-bit ones also with the masks of the
  // platform's own layouts), into a bitmap of the file's depth and colour
  // table. Raises EInvalidGraphic "Bitmap image is not valid" for any other
  // content and for a colour table or rows that the stream does not hold,
  // before making a picture of the declared size; the bitmap then stays as it
  // was. The stream is left after the rows.
  void LoadFromStream(TStream& Stream);

  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  // Keep the picture's top-left part; new pixels take the canvas's brush
  // colour (a clear brush leaves them as the system made them). Raise
  // EInvalidGraphic for a negative size and EOutOfResources when the system
  // cannot hold the bitmap, which then stays as it was.
  void SetWidth(std::int32_t Value) { SetSize(Value, FHeight); }
  void SetHeight(std::int32_t Value) { SetSize(FWidth, Value); }
  void SetSize(std::int32_t NewWidth, std::int32_t NewHeight);

  // pfDevice while the handle is device-dependent.
  TPixelFormat PixelFormat() const { return FHandleType == bmDDB ? pfDevice : FFormat; }
  // Converts the picture: colours map to the nearest entry of a palette
  // format's colour table, which keeps the entries of a smaller old table and
  // otherwise holds the platform's default colours of that depth. pfDevice
  // switches to a device-dependent handle; pfCustom raises EInvalidGraphic.
  void SetPixelFormat(TPixelFormat Value);
  TBitmapHandleType HandleType() const { return FHandleType; }
  // Keeps the picture. A 1-bit bitmap becomes a monochrome device-dependent
  // one and comes back with its bits and colour table unchanged; another
  // comes back in its former format (the display's for a new bitmap).
  void SetHandleType(TBitmapHandleType Value);
  // One bit per pixel with 0 black and 1 white.
  bool Monochrome() const;

  // The first byte of row Row (0 = top). A device-dependent bitmap becomes
  // device-independent first. Raises EInvalidGraphic outside 0 .. Height - 1.
  void* ScanLine(std::int32_t Row);
  // nullptr while the bitmap is empty.
  HBITMAP Handle() const { return FImage.get(); }
  // A logical palette of the colour table's entries, owned by the bitmap;
  // nullptr for formats without a colour table.
  HPALETTE Palette();
  // The entries of the colour table of a device-independent 1-, 4- or 8-bit
  // bitmap, as the platform's functions of these names: both answer the
  // number of entries transferred, Count limited to the table's end.
  std::int32_t GetDIBColorTable(std::int32_t StartIndex, std::int32_t Count, RGBQUAD* Entries) const;
  std::int32_t SetDIBColorTable(std::int32_t StartIndex, std::int32_t Count, const RGBQUAD* Entries);

  TCanvas& Canvas() { return *FCanvas; }

  // Tells OnChange that the picture changed. The bitmap cannot see pixels
  // written through ScanLine or into its memory by others, so whoever writes
  // them calls this, as a picture shown by a control must then be drawn again.
  void Modified() {
    if (OnChange) OnChange(*this);
  }
  std::function<void(TBitmap& Sender)> OnChange;

 private:
  friend class TCanvas;
  struct TDeleteObject {
    void operator()(HGDIOBJ Object) const { DeleteObject(Object); }
  };
  using TOwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, TDeleteObject>;
  using TOwnedPalette = std::unique_ptr<std::remove_pointer_t<HPALETTE>, TDeleteObject>;

  // Makes an image of the given kind; Bits receives the pixel memory of a
  // device-independent one. Raises EOutOfResources when the system cannot.
  static TOwnedBitmap CreateImage(std::int32_t Width, std::int32_t Height, TPixelFormat Format, TBitmapHandleType Type,
                                  const std::vector<RGBQUAD>& Table, void*& Bits);
  // Remakes the image in another format or kind of handle, carrying the picture over.
  void Convert(TPixelFormat NewFormat, TBitmapHandleType NewType, std::vector<RGBQUAD> NewTable);
  std::vector<RGBQUAD> ColorTableFor(TPixelFormat NewFormat) const;
  // Selects Image into the context in place of the current one, which is freed.
  void Adopt(TOwnedBitmap Image, void* Bits);

  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  // The device-independent format, kept while the handle is device-dependent;
  // pfDevice until the bitmap has been device-independent.
  TPixelFormat FFormat = pfDevice;
  TBitmapHandleType FHandleType = bmDDB;
  std::vector<RGBQUAD> FColorTable;
  HDC FDC;
  HGDIOBJ FOriginalBitmap;
  std::unique_ptr<TCanvas> FCanvas;
  TOwnedBitmap FImage;
  void* FBits = nullptr;
  TOwnedPalette FPalette;
};

// One vector object of the vector view, and the small types around it: its
// kind, flags, soft shadow, font record, caller's data and custom part. All
// coordinates are bitmap pixels; the record holds no window resource, so the
// object store is built and tested without a screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "color.h"
#include "iepixelhelpers.h"
#include "penbrushstyles.h"
#include "types.h"

enum TVectShapeKind : std::uint8_t {
  vskNone,
  vskLine,
  vskBox,
  vskEllipse,
  vskArc,
  vskPicture,
  vskText,
  vskRuler,
  vskPolyline,
  vskAngle,
  vskMemo,
  vskLabelLine,
  vskCustom
};

enum TVectShapeFlag : std::uint8_t { vsfSelectable, vsfMovable, vsfSizeable, vsfVisible };
using TVectShapeFlags = std::uint8_t;
constexpr TVectShapeFlags VectShapeFlagBit(TVectShapeFlag Flag) { return static_cast<TVectShapeFlags>(1u << Flag); }
constexpr TVectShapeFlags IEAllVectShapeFlags = 15;

// The object mouse modes of the vector view, as a set in the low bits.
enum TVectInteractItem : std::uint8_t {
  viMeasureArea,
  viMeasurePerimeter,
  viDrawLine,
  viDrawBox,
  viDrawEllipse,
  viDrawPicture,
  viDrawText,
  viSelectShapes,
  viMeasureLength,
  viDrawRuler,
  viDrawPolyline,
  viDrawAngle,
  viDrawMemo,
  viDrawLabelLine,
  viEditPolyline,
  viDragOnly,
  viDrawCustom
};
using TVectInteract = std::uint32_t;
constexpr TVectInteract VectInteractBit(TVectInteractItem Item) { return 1u << Item; }

enum TIEUnits : std::uint8_t {
  ieuPIXELS,
  ieuINCHES,
  ieuKM,
  ieuMETERS,
  ieuCENTIMETERS,
  ieuMILLIMETERS,
  ieuMICRONS,
  ieuNANOMETERS
};

// Object handles that name no single stored object.
constexpr std::int32_t IEVectTemplate = -1;
constexpr std::int32_t IEVectLastAdded = -2;
constexpr std::int32_t IEVectAllObjects = -3;
constexpr std::int32_t IEVectNoObject = -4;

struct TIEVSoftShadow {
  bool Enabled = false;
  double Radius = 3.0;
  std::int32_t ShiftX = 0;
  std::int32_t ShiftY = 0;
  std::int32_t Strength = 100;  // percent
  TIEColorBGR ShadowColor{0, 0, 0};
};

// A font as objects store it: the 60 bytes of the platform's 8-bit LOGFONT.
// Its height is in bitmap pixels.
struct TIELogFontA {
  std::int32_t Height = 0;
  std::int32_t Width = 0;
  std::int32_t Escapement = 0;
  std::int32_t Orientation = 0;
  std::int32_t Weight = 0;
  std::uint8_t Italic = 0;
  std::uint8_t Underline = 0;
  std::uint8_t StrikeOut = 0;
  std::uint8_t CharSet = 0;
  std::uint8_t OutPrecision = 0;
  std::uint8_t ClipPrecision = 0;
  std::uint8_t Quality = 0;
  std::uint8_t PitchAndFamily = 0;
  std::array<char, 32> FaceName{};
};
static_assert(sizeof(TIELogFontA) == 60);

// One character format of a memo, kept as the 280 bytes that the text
// control's format record is made of.
using TVectMemoFormat = std::array<std::uint8_t, 280>;

// A double point; a text path's points are fractions of the box.
struct TIEDoublePoint {
  double X = 0;
  double Y = 0;
};

// The caller's data of an object: a pointer kept for the caller, or, once a
// size is given, a copy of that many bytes that the object owns (and stores
// with itself). Copying an object copies its own bytes, never a pointer to
// another object's.
class TVectUserData {
 public:
  void* Data() const { return FOwned.empty() ? FPointer : const_cast<std::uint8_t*>(FOwned.data()); }
  std::int32_t Size() const { return static_cast<std::int32_t>(FOwned.size()); }
  // The caller's pointer; an own copy is dropped.
  void SetPointer(void* Pointer);
  // Above 0: the object keeps its own copy of Size bytes, taken from the
  // caller's pointer, or from its own copy (cut, or padded with zeros);
  // 0 or less: no data.
  void SetSize(std::int32_t Size);
  void Clear();

 private:
  void* FPointer = nullptr;
  std::vector<std::uint8_t> FOwned;
};

class TBitmap;
class TStream;
class TVectShapeRec;
class TImagingVect;
// The window framework's mouse buttons and modifier keys.
enum TMouseButton : std::uint8_t;
using TShiftState = std::uint8_t;

// The base of objects whose drawing and mouse handling a registered class
// brings (vskCustom).
class TVectCustomPart {
 public:
  virtual ~TVectCustomPart() = default;
  // Called once a part is made by its registered name, before it is read.
  virtual void Initialise(const std::string& /*Name*/) {}
  // Draws the object on Dest in its mapped box at the drawing's scales; the
  // alpha pass asks for its coverage in the pen colour. A part that shows
  // nothing of its own keeps this.
  virtual void Draw(TBitmap& /*Dest*/, const TRect& /*Box*/, double /*ScaleX*/, double /*ScaleY*/,
                    bool /*DrawingAlpha*/) {}
  virtual void SetHandle(std::int32_t Value) { Handle = Value; }
  // The part's own data in an object stream; a part that keeps none writes
  // and reads nothing. A read past what the stream holds raises.
  virtual void WriteToStream(TStream& /*Stream*/) const {}
  virtual void ReadFromStream(TStream& /*Stream*/) {}
  virtual std::unique_ptr<TVectCustomPart> Clone() const = 0;
  // The mouse over the object and the keys, window pixels: a press and a
  // release on it, entering it, moves over it, leaving it, and the keys
  // while it alone is selected. A part that takes no input keeps these.
  virtual void MouseDown(TMouseButton /*Button*/, TShiftState /*Shift*/, std::int32_t /*X*/, std::int32_t /*Y*/) {}
  virtual void MouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, std::int32_t /*X*/, std::int32_t /*Y*/) {}
  virtual void MouseMove(TShiftState /*Shift*/, std::int32_t /*X*/, std::int32_t /*Y*/) {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void KeyDown(std::uint16_t /*Key*/, TShiftState /*Shift*/) {}

  TImagingVect* OwnerView = nullptr;
  TVectShapeRec* Record = nullptr;
  std::int32_t Handle = -1;
  std::int32_t Tag = 0;
};

// Holds an object's custom part; copying the holder clones the part.
class TVectCustomPartSlot {
 public:
  TVectCustomPartSlot() = default;
  TVectCustomPartSlot(const TVectCustomPartSlot& Other) : FPart(Other.FPart ? Other.FPart->Clone() : nullptr) {}
  TVectCustomPartSlot& operator=(const TVectCustomPartSlot& Other) {
    if (this != &Other) FPart = Other.FPart ? Other.FPart->Clone() : nullptr;
    return *this;
  }
  TVectCustomPartSlot(TVectCustomPartSlot&&) = default;
  TVectCustomPartSlot& operator=(TVectCustomPartSlot&&) = default;
  TVectCustomPart* Get() const { return FPart.get(); }
  void Reset(std::unique_ptr<TVectCustomPart> Part = nullptr) { FPart = std::move(Part); }

 private:
  std::unique_ptr<TVectCustomPart> FPart;
};

// One object. The template of new objects is a record like any other, whose
// defaults are these.
class TVectShapeRec {
 public:
  // Corners (inclusive) or start and end point.
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 63;
  std::int32_t Y2 = 63;
  TVectShapeKind Kind = vskNone;
  std::int32_t Opacity = 255;  // 255 draws directly; less blends
  TVectUserData UserData;
  bool KeepAspect = false;
  // Arrow heads: 0 none, 1 and 2 the two triangles.
  std::uint8_t StartHead = 0;
  std::uint8_t EndHead = 0;
  std::int32_t HeadWidth = 10;
  std::int32_t HeadLength = 20;
  // The label box of a label line.
  TColor LabelFillColor = 0xFFFFFF;
  TBrushStyle LabelFillStyle = bsSolid;
  bool LabelAtEnd = true;
  std::uint8_t LabelFrame = 1;  // 0 box, 1 outlined box, 2 rounded box, 3 ellipse
  TRect LabelBounds{};
  // Pen (also the text colour of texts and the frame of pictures) and brush.
  TColor LineColor = clBlack;
  TPenStyle LineStyle = psSolid;
  std::int32_t LineWidth = 1;
  TColor FillColor = 0xFFFFFF;
  TBrushStyle FillStyle = bsClear;
  bool MaskFill = false;
  // Angles of an arc, radians.
  double ArcStart = 0.0;
  double ArcEnd = 6.283185307179586;
  // Entry of the shared picture table, -1 none.
  std::int32_t PictureIndex = -1;
  bool PictureFrame = false;
  // Texts are 8-bit characters; a picture keeps a caption here.
  std::string Text;
  std::optional<TIELogFontA> Font;
  std::uint8_t TextQuality = 0;  // index into the quality table
  std::uint8_t TextAlign = 0;    // 0 left, 1 right, 2 and 3 centred
  bool AutoSize = false;
  bool MemoSingleFormat = true;
  // A text laid along a path of at least 2 points; empty: drawn normally.
  std::vector<TIEDoublePoint> TextPath;
  std::int32_t TextPathAngle = -10;  // tenths of a degree; -10 follows the path
  bool TextEditable = true;
  // A memo: each character's index into its formats.
  std::vector<std::int32_t> MemoCharFormats;
  std::vector<TVectMemoFormat> MemoFormats;
  std::int32_t MemoLineSpacing = 0;
  TColor MemoBorderColor = 0xFFFFFF;
  TPenStyle MemoBorderStyle = psSolid;
  std::int32_t MemoLineHeight = 0;
  bool MemoHasPicture = false;
  // Left, top, right, bottom: percent of the box's width or height.
  std::array<double, 4> MemoMargins{};
  TBrushStyle MemoTextFillStyle = bsSolid;
  std::string Name;
  std::int32_t UserTag = 0;
  TVectShapeFlags Flags = IEAllVectShapeFlags;
  TIEUnits RulerUnit = ieuPIXELS;
  std::uint8_t RulerStyle = 2;  // 0 graduated, 1 label at the start, 2 in the middle, 3 at the end
  // A polyline's points, drawn mapped from PolyBounds onto the box.
  std::vector<TPoint> PolyPoints;
  TRect PolyBounds{};
  bool PolyClosed = false;
  // The points in window pixels from the last drawing.
  std::vector<TPoint> PolyClientPoints;
  // First arm end, vertex, second arm end; X = IEAngleUnplaced: not placed.
  std::array<TPoint, 3> AnglePoints{};
  TRect DragStartBounds{};
  TRect DrawnBounds{};
  std::int32_t DrawnMargin = 0;
  TIEVSoftShadow Shadow;
  TVectCustomPartSlot CustomPart;

  bool HasFlag(TVectShapeFlag Flag) const { return (Flags & VectShapeFlagBit(Flag)) != 0; }
  // Lines, rulers, polylines, angles and label lines keep their corners in
  // the order drawn; other kinds keep them ordered.
  bool KeepsCornerOrder() const;
  // X1 <= X2 and Y1 <= Y2.
  void OrderCorners();
  // The corners as an ordered rectangle, whatever the kind.
  TRect OrderedCorners() const;
};

constexpr std::int32_t IEAngleUnplaced = -1000000;

// The vector-object view: an image view that keeps vector objects (lines,
// boxes, texts, pictures, ...) above its layers, in the object store it is
// made with. The objects are not part of the bitmap; the view paints them
// over the layers it inherits. This part holds the view's settings, its
// events and the operations that reach beyond the store: fonts, the stock
// icon picture, copying objects between views and repainting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ieresamplefilter.h"
#include "ievectmousestate.h"
#include "ievectobjects.h"
#include "imagingview.h"
#include "memorystream.h"

// The ways objects are undone: in the view's own list or in the processing
// companion's undo.
enum TIEVUndoMode : std::uint8_t { ieumSeparated, ieumShared };

using TIEUserSelectObject = std::function<void(TObject* Sender, std::int32_t hobj)>;
using TIEVNewObject = std::function<void(TObject* Sender, std::int32_t hobj)>;
using TIEVObjectClickEvent = std::function<void(TObject* Sender, std::int32_t hobj)>;
using TIEVMeasureHintEvent = std::function<void(TObject* Sender, std::wstring& Text, double Value)>;
using TIEVDragLenEndEvent = std::function<void(TObject* Sender, double Value)>;
// Before and after an object is drawn: Dest is the bitmap drawn on, DestRect
// the object's box there; Handled set before the drawing skips it.
using TIEDrawObjectEvent = std::function<void(TObject* Sender, std::int32_t hobj, TBitmap& Dest, const TRect& DestRect,
                                              bool DrawingAlpha, bool& Handled)>;
using TIEVObjectMoveResizeEvent = std::function<void(TObject* Sender, std::int32_t hobj, std::int32_t Grip,
                                                     std::int32_t& OffsetX, std::int32_t& OffsetY)>;

class TIECanvas;
class TIEEdit;
class TIETextControl;
class TTimer;
struct TVectDrawing;
class TImagingVectStateKeeper;

class TImagingVect : public TImagingView, public TIEVectObjects {
 public:
  explicit TImagingVect(TComponent* AOwner);
  ~TImagingVect() override;

  // Nil removes every object; another vector view's objects are copied in.
  void Assign(const TPersistent* Source) override;

  // Removes every object; the template keeps its picture.
  void RemoveAllShapes();
  // The font's face, height, weight and styles into the object's font, its
  // colour into LineColor.
  void SetShapeFont(std::int32_t hobj, TFont& Font);
  TFontStyles GetShapeFontStyles(std::int32_t hobj) const;
  void SetShapeUserData(std::int32_t hobj, void* Data);
  void SetShapeUserDataSize(std::int32_t hobj, std::int32_t Size);
  // The system icon Icon, drawn at Width x Height into a 24-bit picture that
  // the object shows.
  void SetShapeIcon(std::int32_t hobj, std::int32_t Icon, std::int32_t Height, std::int32_t Width);
  // Copies every object into Other and repaints it.
  void CopyAllShapesTo(TImagingVect& Other) const;
  void DeselectAllAndUpdate();
  using TIEVectObjects::SelectionBounds;
  // Starting from the empty rectangle of the current bitmap's size.
  TRect SelectionBounds() const;

  // The objects stream, at the stream's position.
  void WriteObjectsStream(TStream& Stream);
  // Replaces every object with the stream's, and UnitScale with its scale.
  // False, nothing changed, when the stream does not start with the objects
  // signature and a known version (4 bytes are then read). Damage raises
  // and leaves the objects as they were.
  bool ReadObjectsStream(TStream& Stream);
  // The layers-and-objects stream: the objects' offset, the layers (bitmaps
  // by Codec, as WriteLayersStream takes it), the objects.
  void WriteAllStream(TStream& Stream, std::int32_t Codec);
  // Replaces the layers and the objects with the stream's; false, or damage
  // raised, leave both as they were.
  bool ReadAllStream(TStream& Stream);
  // The stream readers over a file opened for reading (writing denied to
  // others); false for an empty name.
  // Reads an objects stream over a white, transparent image as large as the
  // objects reach; false, the view unchanged, when the stream is not one.
  bool ReadObjectsOnBlankImage(TStream& Stream);
  bool ReadObjectsFile(const std::wstring& FileName);
  bool ReadAllFile(const std::wstring& FileName);
  // One object record (hobj 0 or more), or every object in drawing order
  // (-3 and -4); nothing for the template and the last added.
  void WriteObjects(TStream& Stream, std::int32_t hobj);

  // Measuring units: a bitmap pixel's size in MUnit, times UnitScale.
  TIEUnits MUnit() const { return FMUnit; }
  void SetMUnit(TIEUnits Value);
  double UnitScale() const { return FUnitScale; }
  void SetUnitScale(double Value);
  double UnitsPerPixelX() const { return FUnitsPerPixelX; }
  double UnitsPerPixelY() const { return FUnitsPerPixelY; }
  void ComputeUnitsPerPixel(double& X, double& Y, TIEUnits Unit) const;
  void SetResolutionX(std::int32_t Dpi) override;
  void SetResolutionY(std::int32_t Dpi) override;

  // Settings that take effect in drawing.
  bool ZoomObjectsWidth() const { return FZoomObjectsWidth; }
  void SetZoomObjectsWidth(bool Value);
  TResampleFilter BitmapResampleFilter() const { return FBitmapResampleFilter; }
  void SetBitmapResampleFilter(TResampleFilter Value);
  bool ObjAntialias() const { return FObjAntialias; }
  void SetObjAntialias(bool Value);
  std::int32_t FloatDigits = 2;
  std::int32_t FloatPrecision = 15;
  std::int32_t ObjUndoLimit = 1;
  bool ObjAutoUndo = false;
  TIEVUndoMode ObjUndoMode = ieumSeparated;
  bool SelectOnMouseDown = true;
  TVectInteract VectInteract = 0;
  std::int32_t PickTolerance = -1;  // window pixels; -1 no limit
  // Half the side of a grip in window pixels, where picking finds it too.
  std::int32_t GripSize = 5;
  // A picture drawn centred on every grip in place of the drawn grip; one
  // that is not empty makes GripSize half its larger side. Nil empties it.
  const TBitmap& ObjGripImage() const { return FObjGripImage; }
  void SetObjGripImage(const TBitmap* Value);
  std::uint8_t GripShape = 1;  // 0 square, 1 round
  TPen GripPen;
  TBrush GripBrush;
  bool MoveByCentreGrip = false;
  bool PickClearBoxInside = false;
  bool CreateCentred = false;
  bool AllowMoveOutside = true;
  bool RubberBandSelect = true;
  bool EditNewText = true;
  std::uint8_t PolylineEndMode = 0;  // 0 double-click, 2 release
  bool PolylinePointsOutside = false;
  bool RulerLabelUpright = true;
  bool AngleReflex = false;
  bool FastDragDrawing = true;
  bool ObjectsHidden = false;
  TFont HintFont;
  TBrush HintBrush;
  TColor HintBevelLight = clWhite;
  TColor HintBevelDark = 0x808080;

  // Events.
  TNotifyEvent OnSelectObject;
  TIEUserSelectObject OnUserSelectObject;
  TIEUserSelectObject OnUserDeselectObject;
  TIEVMeasureHintEvent OnMeasureHint;
  TIEVDragLenEndEvent OnDragLenEnd;
  TNotifyEvent OnVectorialChanged;
  TNotifyEvent OnBeforeVectorialChanged;
  TIEVNewObject OnNewObject;
  TIEVObjectMoveResizeEvent OnObjectMoveResize;
  TIEVObjectClickEvent OnObjectClick;
  TIEVObjectClickEvent OnObjectDblClick;
  TIEVObjectClickEvent OnObjectOver;

  // Marks the objects changed, clears the once-latch and tells of it.
  virtual void DoVectorialChanged();
  virtual void DoObjectMoveResize(std::int32_t hobj, std::int32_t Grip, std::int32_t& OffsetX, std::int32_t& OffsetY);
  virtual void DoObjectClick(std::int32_t hobj);
  virtual void DoObjectDblClick(std::int32_t hobj);
  virtual void DoObjectOver(std::int32_t hobj);
  // Tells of a change only once until the next DoVectorialChanged.
  virtual void DoVectorialChangedOnce();
  virtual void DoNewObject(std::int32_t hobj);
  virtual void DoUserSelectObject(std::int32_t hobj);
  virtual void DoUserDeselectObject(std::int32_t hobj);
  // Objects changed since the last undo snapshot.
  bool ObjectsChanged() const { return FObjectsChanged; }
  // An undo snapshot of the objects, when ObjAutoUndo is on: in the view's
  // own list with ieumSeparated, in the processing companion's undo with
  // ieumShared.
  void SaveShapesUndo();
  // Appends an objects stream of the present objects to the view's own list,
  // the oldest snapshots dropped to keep ObjUndoLimit; nothing with a limit
  // of 0. OnSaveUndo hears of it.
  void StoreShapesUndo();
  // The view's own snapshots, oldest first: objects streams that
  // ReadObjectsStream takes back.
  std::int32_t ShapesUndoCount() const { return static_cast<std::int32_t>(FShapesUndo.size()); }
  TStream& ShapesUndo(std::int32_t Index) const;

  // Picking: the topmost object nearest to a bitmap point (-3 none), and the
  // grip of a selected object under a window point.
  std::int32_t FindShapeAt(std::int32_t X, std::int32_t Y, bool SelectableOnly, double& Distance);
  std::int32_t ShapeAtClient(std::int32_t X, std::int32_t Y, double& Distance);
  double ShapeDistance(const TVectShapeRec& Record, std::int32_t X, std::int32_t Y) const;
  TVectGrip GripAt(std::int32_t X, std::int32_t Y);
  bool PointOnGrip(std::int32_t GripX, std::int32_t GripY, std::int32_t X, std::int32_t Y) const;
  // The selection after a click at a window point; AtPress: the press of a
  // click, which leaves a click on a selected object to the release.
  void ClickSelect(TShiftState Shift, std::int32_t X, std::int32_t Y, bool AtPress);
  // Editing objects as the mouse does.
  void OffsetShape(std::int32_t hobj, std::int32_t DX, std::int32_t DY);
  void ResizeShapeByGrip(std::int32_t hobj, TVectGrip Grip, bool KeepAspect, std::int32_t DX, std::int32_t DY);
  void AddPolylinePoint(std::int32_t hobj, std::int32_t X, std::int32_t Y);
  // The vertex or segment of the only selected polyline under a window
  // point, from where it was last drawn; -1 none.
  std::int32_t PolyVertexAt(std::int32_t X, std::int32_t Y);
  std::int32_t PolySegmentAt(std::int32_t X, std::int32_t Y);
  // Abandons whatever the mouse was doing; objects already added stay.
  void ResetMouseState();
  const TVectMouseState& MouseState() const { return FMouse; }

  // Measuring, in MUnit: the view's selection outline and area, and the
  // floating hint that shows a measure.
  double SelectionPerimeter();
  double SelectionArea();
  void ShowMeasureHint(std::int32_t X, std::int32_t Y);
  void HideMeasureHint();
  void RefreshMeasureHint(std::int32_t X, std::int32_t Y);
  bool PerimeterToMouse = true;

  void SetMouseInteract(TIEMouseInteract Value) override;
  void OffsetSelectionCoords(std::int32_t DX, std::int32_t DY) override;
  void Dispatch(TMessage& Message) override;

  // Drawing. The layers are rendered, then the objects over them.
  void RenderLayers(TIEBitmap& Target, bool Decorations, bool DrawBackground, const TRect* Clip) override;
  void Paint() override;
  // Both also place the text editor over the edited object.
  void Update() override;
  void ViewChange(std::int32_t Change) override;
  // The objects, then the grips of the selected ones, on a view-sized bitmap.
  void PaintShapesOnBackBuffer(TBitmap& Dest);
  // Every object (hobj -1) or one, in bitmap coordinates mapped through the
  // view's zoom and scroll or used as they are; SoftAntialias supersamples
  // where GDI+ cannot smooth.
  void PaintShapes(bool Mapping, std::int32_t hobj, bool SoftAntialias, TBitmap& Dest);
  // True when the object was visible and touched the drawn area (always,
  // without OnlyVisible).
  bool DrawShape(TVectShapeRec& Record, std::int32_t hobj, bool DrawingAlpha, std::int32_t Factor, TIEBitmap* Layer,
                 bool Mapping, bool OnlyVisible, TBitmap& Dest);
  // The grips on Canvas: pictures straight, drawn grips through Drawing, a
  // TIECanvas over it.
  void DrawSelectionGrips(TCanvas& Canvas);
  void DrawShapeGrips(TCanvas& Canvas, TIECanvas& Drawing, const TVectShapeRec& Record);
  // Kind 0 a normal grip, 1 the centre grip.
  void DrawGrip(TCanvas& Canvas, TIECanvas& Drawing, std::int32_t Kind, std::int32_t X, std::int32_t Y);
  void DrawPolylineHandles(TCanvas& Canvas);
  // Flattening: the objects (hobj -1 all) painted at their size into Bitmap,
  // whatever its pixel format; answers the fast-drag state it had.
  bool RenderObjectsToBitmap(TIEBitmap& Bitmap, bool Antialias, std::int32_t hobj = -1);
  void RenderObjectsToImage(bool Antialias);
  virtual void SetObjectsRenderFlag(bool Value);
  bool ObjectsRenderFlag() const { return FObjectsRenderFlag; }
  // While a drag is drawn fast: no anti-aliasing, layers or filters.
  bool FastDragState() const { return FFastDrag; }
  void DragTimerTick();
  // The object whose text is edited in place (-1 none): only its frame is drawn.
  std::int32_t TextEditHandle = -1;

  // In-place editing of the text of TextEditHandle, a text in the
  // single-line editor, a memo in the memo editor, placed over the object.
  // An object that is not TextEditable is not edited (the handle returns
  // to -1).
  void BeginTextEdit();
  // The editor's text (and a memo's formats) back into the object, an undo
  // snapshot taken first when they changed; the handle is left to the
  // caller.
  void EndTextEdit();
  virtual void PositionTextEditor();
  bool IsEditingText() const { return TextEditHandle >= 0; }
  // The editors, made at the first edit (the memo editor also by setting
  // OnTextEditCursorMoved); nil before.
  TIEEdit* TextEditor() const { return FTextEditor.get(); }
  TIETextControl* MemoEditor() const { return FMemoEditor.get(); }
  TKeyEvent OnTextKeyDown;
  // Told, with the memo editor as the sender, after each press and drag of
  // the mouse in the memo editor: the caret, the selection and the typing
  // format are then those of its Document. Kept by the memo editor, which
  // setting it makes.
  TNotifyEvent GetOnTextEditCursorMoved() const;
  void SetOnTextEditCursorMoved(TNotifyEvent Value);
  TNotifyEvent OnActivateTextEdit;
  TNotifyEvent OnDeactivateTextEdit;
  TIEDrawObjectEvent OnBeforeDrawObject;
  TIEDrawObjectEvent OnAfterDrawObject;

 protected:
  void SelectionChanged() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  // Esc ends text editing; F2 edits the first selected object's text.
  void KeyDown(WORD& Key, TShiftState Shift) override;

 private:
  void RecomputeUnitsPerPixel();
  // Mouse handling (ievectmouse_win32.cpp).
  bool HasVectInteract(TVectInteractItem Item) const { return (VectInteract & VectInteractBit(Item)) != 0; }
  TPoint ClampToImage(std::int32_t X, std::int32_t Y) const;
  // Bitmap pixels the mouse moved since the press, less what was applied.
  TPoint DragStep(const TPoint& Mouse);
  // Takes the undo snapshot before the first change of a press, and marks
  // the press as one that changed objects.
  void BeforeObjectsChange();
  void DragGrip(TShiftState Shift, TPoint Mouse);
  void DragVertex(const TPoint& Mouse);
  void DragRubberBand(TShiftState Shift, const TPoint& Mouse);
  void HoverCursor(TShiftState Shift, std::int32_t X, std::int32_t Y);
  void ReleaseSelection(TShiftState Shift, bool Click, std::int32_t X, std::int32_t Y);
  void EditPolylineAtRelease(TShiftState Shift, std::int32_t X, std::int32_t Y);
  void PressForSelection(TShiftState Shift, std::int32_t X, std::int32_t Y);
  // Custom parts: the part of an object (nil for none, or another kind),
  // and the object right under a window point (-1 none).
  TVectCustomPart* CustomPartOf(std::int32_t hobj);
  std::int32_t ObjectRightAt(std::int32_t X, std::int32_t Y);
  // The hovered object follows the mouse: parts hear of leaving, entering
  // and moving, in that order.
  void HoverCustomParts(TShiftState Shift, std::int32_t X, std::int32_t Y);
  // The only selected object when it is a polyline whose window points
  // match its points; nil otherwise.
  const TVectShapeRec* EditedPolyline() const;
  // Creating objects (ievectcreate_win32.cpp).
  TVectShapeKind DragCreationKind() const;
  void PressAngle(TShiftState Shift, TPoint Point);
  void PressPolyline(TShiftState Shift, TPoint Point);
  void DragCreation(TShiftState Shift, TPoint Mouse, TPoint Raw);
  // Appends a point (window pixels) to the polyline being built; false
  // when it repeats the last one.
  bool AppendBuiltPolylinePoint(const TPoint& Point);
  // The polyline or angle built by clicks is complete.
  void FinishBuilding();
  void HoverCreation(TShiftState Shift, TPoint Mouse);
  void FinishCreation(bool Click);
  // Inverting rubber bands between the press and the current point: drawn
  // twice, they are gone.
  void XorLine(const TPoint& From, const TPoint& To);
  void XorRect(const TPoint& From, const TPoint& To);
  void XorEllipse(const TPoint& From, const TPoint& To);
  void XorCreationBand();
  // A ruler or an angle being created is drawn over the objects as it will
  // be, until it is made or abandoned.
  void ShowMeasureBand(std::unique_ptr<TVectShapeRec> Band);
  // In-place text editing (ievect_textedit_win32.cpp).
  // Ends the edit, forgets the edited object and repaints.
  void StopTextEdit();
  // The object edited in place; nil when none.
  TVectShapeRec* EditedShape();
  // Ends any edit and edits the object's text.
  void StartTextEdit(std::int32_t hobj);
  void TextEditChanged(TObject* Sender);
  // The width of Text in the single-line editor's font, window pixels.
  std::int32_t EditorTextWidth(const std::wstring& Text);
  // Both editors' keys: Esc, and Enter in the single-line editor, end the
  // edit.
  void TextEditorKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void PositionTextEdit(const TVectShapeRec& Record);
  void PositionMemoEdit(const TVectShapeRec& Record);
  TIETextControl& MemoEditorNeeded();
  // Measuring (ievectmeasure_win32.cpp).
  double MeasuredLength(std::int32_t X, std::int32_t Y) const;
  // After a paint over it, the hint is drawn again where it was, unless the
  // delayed filter is to repaint the view anyway.
  void RedrawMeasureHint();
  // Reads an objects stream into Loaded and Scale, leaving the view alone.
  bool ReadObjectsAside(TStream& Stream, TIEVectObjects& Loaded, double& Scale);
  // Puts what was read in place of the objects and the scale.
  void TakeObjectsRead(TIEVectObjects& Loaded, double Scale);
  // Repaints after a change of the object, but not for the template.
  void UpdateUnlessTemplate(std::int32_t hobj);

  TIEUnits FMUnit = ieuPIXELS;
  double FUnitScale = 1.0;
  double FUnitsPerPixelX = 1.0;
  double FUnitsPerPixelY = 1.0;
  bool FZoomObjectsWidth = true;
  TResampleFilter FBitmapResampleFilter = rfNone;
  bool FObjAntialias = true;
  bool FObjectsChanged = false;
  bool FChangedOnce = false;
  std::vector<std::unique_ptr<TMemoryStream>> FShapesUndo;

  // Drawing of one object kind by kind, in DrawShape's frame.
  void DrawShapeKind(TVectDrawing& Drawing);
  void DrawLineHead(TVectDrawing& Drawing, std::int32_t Length, std::int32_t Width, std::uint8_t Shape, TPoint End,
                    TPoint Other);
  void DrawPicture(TVectDrawing& Drawing, TIEBitmap* Layer);
  void DrawShapeLabel(TVectDrawing& Drawing, TPoint LabelPoint, TPoint OtherEnd);
  void DrawShapeText(TVectDrawing& Drawing);
  void DrawTextAlongPath(TVectDrawing& Drawing, const TIELogFontA& Font);
  void DrawMemo(TVectDrawing& Drawing);
  // Length in the ruler's unit, or -1 to have it measured.
  void DrawRuler(TVectDrawing& Drawing, TPoint Start, TPoint End, double Length);
  void DrawAngle(TVectDrawing& Drawing);
  // One object through the layer bitmap: drawn, its alpha drawn, shadowed
  // and blended onto Dest.
  void PaintThroughLayer(TVectShapeRec& Record, std::int32_t hobj, std::int32_t Factor, bool Mapping, TBitmap& Dest);
  // The layer at Width x Height with an alpha channel and its drawing
  // bitmap; false when there is no room for them.
  bool PrepareLayer(std::int32_t Width, std::int32_t Height);
  // The font of the record, else the template's.
  const TIELogFontA& FontOf(const TVectShapeRec& Record);

  std::unique_ptr<TIEBitmap> FLayer;
  // The layer's alpha plane drawn as an 8-bit grey bitmap, copied into the
  // layer's alpha channel before each blend.
  std::unique_ptr<TBitmap> FLayerAlpha;
  // The colour the layer was filled with, and where objects drew on it since.
  TColor FLayerFill = clNone;
  TRect FLayerDirty{0, 0, -1, -1};
  // Lays out and draws every memo; its fonts, made once, serve them all.
  std::unique_ptr<TIETextControl> FMemoPainter;
  std::unique_ptr<TIEEdit> FTextEditor;
  std::unique_ptr<TIETextControl> FMemoEditor;
  TBitmap FObjGripImage;
  bool FObjectsRenderFlag = false;
  bool FFastDrag = false;
  TTimer* FDragTimer = nullptr;
  TVectMouseState FMouse;
  std::unique_ptr<TVectShapeRec> FMeasureBand;
  TVectMeasureHint FHint;
  // Gives the processing and I/O components the objects with the layers.
  std::unique_ptr<TImagingVectStateKeeper> FVectStateKeeper;
};

// Reads an objects stream (WithLayers: a layers-and-objects stream) into a
// vector view of its own and copies the flattened picture into Bitmap: the
// objects over white, or over the flattened layers. False, Bitmap unchanged,
// when the stream is not one; damage raises.
bool FlattenObjectsStream(TStream& Stream, bool WithLayers, TIEBitmap& Bitmap);

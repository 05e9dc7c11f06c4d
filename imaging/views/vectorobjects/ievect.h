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

#include "ieresamplefilter.h"
#include "ievectobjects.h"
#include "imagingview.h"

// The ways objects are undone: in the view's own list or in the processing
// companion's undo.
enum TIEVUndoMode : std::uint8_t { ieumSeparated, ieumShared };

using TIEUserSelectObject = std::function<void(TObject* Sender, std::int32_t hobj)>;
using TIEVNewObject = std::function<void(TObject* Sender, std::int32_t hobj)>;
using TIEVObjectClickEvent = std::function<void(TObject* Sender, std::int32_t hobj)>;
using TIEVMeasureHintEvent = std::function<void(TObject* Sender, std::wstring& Text, double Value)>;
using TIEVDragLenEndEvent = std::function<void(TObject* Sender, double Value)>;
using TIEVObjectMoveResizeEvent = std::function<void(TObject* Sender, std::int32_t hobj, std::int32_t Grip,
                                                     std::int32_t& OffsetX, std::int32_t& OffsetY)>;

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
  std::int32_t GripSize = 5;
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

 protected:
  void SelectionChanged() override;

 private:
  void RecomputeUnitsPerPixel();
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
  // Gives the processing and I/O components the objects with the layers.
  std::unique_ptr<TImagingVectStateKeeper> FVectStateKeeper;
};

// The processing component: every edit of an image goes through one. It works
// on the current bitmap of an attached view (following it through the view's
// change listener), on the picture of a framework image control, on a
// caller's bitmap, or on a bitmap of its own; it keeps
// undo and redo lists of earlier states, converts the image into a pixel
// format that an operation accepts, limits area operations to the selection,
// and tells the view when the picture changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "color.h"
#include "component.h"
#include "ieattachableview.h"
#include "iebitmap.h"
#include "iedefs.h"
#include "ieresamplefilter.h"
#include "memorystream.h"
#include "types.h"

class TBitmap;
class TFont;
class TImage;
class TIEMask;
class TIEAttachableView;
class TIEViewStateKeeper;

// What an undo entry holds.
enum TIEUndoSource : std::uint8_t {
  ieuUnknown,           // nothing
  ieuImage,             // a copy of the bitmap (pixels, palette, alpha channel)
  ieuSelection,         // the selection of an image view
  ieuObject,            // the vector objects of a vector view
  ieuLayer,             // the layers of an image view, without pixels
  ieuFullLayer,         // the same, the current layer with its pixels
  ieuObjectsAndLayers,  // the layers-and-objects stream of a vector view
};

// Options of the processing dialogs (stored only).
enum TPRPreviewsParamsItems : std::uint8_t { prppDefaultLockPreview, prppShowResetButton, prppHardReset };
using TPRPreviewsParams = std::uint8_t;
constexpr TPRPreviewsParams PreviewsParamsBit(TPRPreviewsParamsItems Item) {
  return static_cast<TPRPreviewsParams>(1u << Item);
}

using TIEPreviewEvent = std::function<void(TObject* Sender, TObject* PreviewForm)>;
using TIESaveUndoEvent = std::function<void(TObject* Sender, TIEUndoSource Source)>;

class TImagingProc : public TComponent {
 public:
  // With an owner, as the companion of a view, operations save undo entries
  // (AutoUndo); without one they do not.
  explicit TImagingProc(TComponent* AOwner);
  // Leaves an attached view, frees every undo and redo entry, and the bitmap
  // when it is the component's own.
  ~TImagingProc() override;

  // Attachment. A view: the working bitmap is the view's current TIEBitmap
  // (or, when the view offers only a framework bitmap, an own bitmap that
  // wraps it), kept in step through the view's change listener. Nil: a new
  // empty bitmap of its own; the view's bitmap is never freed.
  TIEAttachableView* AttachedImaging() const { return FAttachedImaging; }
  void SetAttachedImaging(TIEAttachableView* View);
  // Windows only: works on the picture of a framework image control, through
  // an own bitmap that wraps it (so a bitmap of a view or of a caller is
  // never altered); an attached view is left, and every operation repaints
  // the control. Nil lets go of the control's picture, leaving an empty
  // bitmap of the component's own; a view attached meanwhile stays attached.
  // A control that goes away is let go of the same way.
  TImage* AttachedTImage() const;
  void SetAttachedTImage(TImage* Image);
  // Works on the caller's bitmap without owning it. Nil is ignored while a
  // view or an image control is attached.
  void SetAttachedBitmap(TIEBitmap* Bitmap);
  // The listener registered with an attached view.
  void ViewChanged(TIEAttachableView* View, std::int32_t Kind);
  // The bitmap worked on; nil only after SetAttachedBitmap(nil).
  TIEBitmap* GetBitmap() const { return FBitmap; }
  bool OwnsBitmap() const { return FOwnedBitmap != nullptr; }

  // Settings.
  bool AutoUndo() const { return FAutoUndo; }
  void SetAutoUndo(bool Value) { FAutoUndo = Value; }
  // The most entries kept in each list (0 saves nothing); the lists are
  // trimmed at the next save. A negative value counts as 0.
  std::int32_t UndoLimit() const { return FUndoLimit; }
  void SetUndoLimit(std::int32_t Value) { FUndoLimit = Value; }
  // The pixel-format gate converts the image instead of refusing an operation.
  bool AutoConvertFormat() const { return FAutoConvertFormat; }
  void SetAutoConvertFormat(bool Value) { FAutoConvertFormat = Value; }
  // The attached view's background, else the component's own (black at first).
  TColor GetBackground() const;
  void SetBackground(TColor Value);
  TMsgLanguage MsgLanguage() const { return FMsgLanguage; }
  void SetMsgLanguage(TMsgLanguage Value) { FMsgLanguage = Value; }
  TPRPreviewsParams PreviewsParams() const { return FPreviewsParams; }
  void SetPreviewsParams(TPRPreviewsParams Value) { FPreviewsParams = Value; }
  // The processing dialogs' font (nil where there are no fonts); the setter copies.
  TFont* PreviewFont() const;
  void SetPreviewFont(const TFont& Value);

  // Events; called only when assigned.
  TIEProgressEvent OnProgress;
  std::function<void(TObject* Sender)> OnFinishWork;
  TIESaveUndoEvent OnSaveUndo;
  TIEPreviewEvent OnPreview;

  // Fill and transparency. Each saves an undo entry first when AutoUndo is on.
  // Paints Color over the selection, else the whole image (ie24RGB and ie1g).
  void Fill(TIEColorBGR Color);
  // Gives the low byte of Alpha to every pixel of the selection (else the
  // image) whose colour lies in MinColor .. MaxColor, channel by channel.
  void SetTransparentColors(TIEColorBGR MinColor, TIEColorBGR MaxColor, std::int32_t Alpha);
  // Paints Background over the whole image, whatever the selection.
  void Clear();

  // Colour reduction. Each saves an undo entry first when AutoUndo is on.
  // Turns the selection, else the image, grey (ie24RGB only).
  void ConvertToGray();
  // Below 3 colours the image becomes ie1g (UseThreshold: the grey of the
  // mean colour splits it, else an ordered dither); 3 .. 1024 colours leave
  // it ie24RGB with at most NumColors colours; more change nothing.
  void ConvertTo(std::int32_t NumColors, bool UseThreshold);
  // ConvertTo, and Palette receives the colours used: black and white below
  // 3 colours, the NumColors entries of the reduced palette up to 1024, and
  // is left alone above. A shorter Palette grows to hold them; entries not
  // written keep their values. NumColors 0 does nothing.
  void ConvertToPalette(std::int32_t NumColors, std::vector<TIEColorBGR>& Palette, bool UseThreshold);

  // Casts the soft shadow of the image's alpha shape (AddSoftShadowToBitmap),
  // saving an undo entry first when AutoUndo is on; OnProgress hears the blur.
  void AddSoftShadow(double Radius, std::int32_t OffsetX, std::int32_t OffsetY, bool AdaptSize, TColor ShadowColor,
                     std::int32_t Intensity);

  // Geometry. Each saves an undo entry first when AutoUndo is on, and leaves
  // the image unchanged (with no undo entry) when it raises EOutOfMemory for a
  // size beyond the limits gate.
  // Changes the canvas to NewWidth × NewHeight, the picture kept at the
  // alignments (0 left or top, 1 centre, 2 right or bottom); the new area
  // takes Background and, in the alpha channel, FillAlpha (0..255; below 255
  // the alpha channel is created when missing). A size below 1 or equal to
  // the present one does nothing.
  void ImageResize(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t HorzAlign, std::int32_t VertAlign,
                   std::int32_t FillAlpha);
  // Scales the image, the alpha channel alongside, to the size ResampleTo
  // computes; nothing for an empty image or when both sizes are negative.
  void Resample(std::int32_t NewWidth, std::int32_t NewHeight, TResampleFilter Filter);
  // Writes the scaled image into Target and leaves the image alone. A size of
  // -1 keeps the aspect ratio (width -1: NewHeight × width div height; height
  // -1: the new width × height div width), 0 keeps the present size, other
  // values count by their magnitude; each is at least 1. Nothing for an empty
  // image or when both sizes are negative.
  void ResampleTo(TIEBitmap& Target, std::int32_t NewWidth, std::int32_t NewHeight, TResampleFilter Filter);
  // Cuts the image, and its alpha channel, to the inclusive rectangle X1, Y1
  // .. X2, Y2 clipped to the image. Nothing when the clipped rectangle is
  // empty (inverted or outside the image) or the whole image.
  void Crop(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void CropRect(const TRect& Rect) { Crop(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  // Crops to the pixels that are not fully transparent (GetOpaqueBounds),
  // without an undo entry; a fully transparent image stays as it is.
  void CropTransparentBorder();
  // Turns the image by Angle degrees (positive counter-clockwise), the alpha
  // channel alongside (transparent where it grows); the new area takes
  // Background (-1: the component's Background). Without AntiAlias, or for
  // images neither ie24RGB nor ie1g, by nearest pixels (RotateAnyFormat);
  // with it, a Mode of IERotateBilinear or IERotateCubic samples an ie24RGB
  // image (RotateInterpolated24) unless the angle is a whole multiple of 90;
  // else by three blended shears (RotateShear, 1-bit images by Rotate1Bit).
  // Angle 0 does nothing; an angle that is not a finite number raises
  // Exception before anything changes.
  void Rotate(double Angle, bool AntiAlias, std::int32_t Mode, TColor Background = -1);

  // Progress 100, then OnFinishWork: the last step of every operation.
  virtual void DoFinishWork();

  // Undo and redo. Positions count from the newest entry (0 = newest);
  // positions beyond the list are ignored.
  // Stores the current state as the newest undo entry and fires OnSaveUndo.
  virtual void SaveUndo(TIEUndoSource Source);
  virtual void Undo(bool SaveRedo);
  // Restores an entry; with SaveRedo the present state goes to the redo list
  // first. The entry stays in its list.
  virtual void UndoAt(std::int32_t Position, bool SaveRedo);
  // As SaveUndo, into the redo list, without the event.
  virtual void SaveRedo(TIEUndoSource Source);
  virtual void ClearLastRedo();
  virtual void Redo();
  virtual void RedoAt(std::int32_t Position);
  void ClearUndoAt(std::int32_t Position);
  void ClearAllUndo();
  void ClearAllRedo();
  bool CanUndo() const { return !FUndoList.empty(); }
  std::int32_t UndoCount() const { return static_cast<std::int32_t>(FUndoList.size()); }
  std::int32_t RedoCount() const { return static_cast<std::int32_t>(FRedoList.size()); }
  // The source of undo entry Index counted from the OLDEST (0 = oldest);
  // ieuUnknown outside the list.
  TIEUndoSource GetUndoSource(std::int32_t Index) const;
  // The caption of undo entry Index counted from the oldest; empty outside the list.
  std::wstring GetUndoCaption(std::int32_t Index) const;
  // The image copy of undo entry Index counted from the oldest; nil for
  // other sources and outside the list.
  TIEBitmap* GetUndoImage(std::int32_t Index) const;
  // SaveUndo, naming the new entry Caption; nothing for an image smaller
  // than 2 × 2 or without a bitmap.
  void SaveUndoCaptioned(const std::wstring& Caption, TIEUndoSource Source);

  // The frame that the operations share.
  // False without a bitmap; a wrapped framework bitmap is wrapped again
  // first, then the pixel-format gate.
  bool PrepareBitmap(TIEPixelFormatSet Allowed);
  // True when the format is in Allowed (empty: any) or could be converted to
  // one of them with AutoConvertFormat on; the bitmap is then converted.
  bool CheckPixelFormat(TIEPixelFormatSet Allowed);
  // The working rectangle X1 .. X2 - 1, Y1 .. Y2 - 1 (the whole image unless
  // a selection is active), the selection polygon and mask; true when a
  // selection limits the operation: the attached view's selection mask is
  // given whenever the view keeps one, also when no selection is active.
  virtual bool GetSelectionArea(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2,
                                const TPoint*& PolygonPoints, std::int32_t& PolygonPointCount, TIEMask*& Mask);
  // Undo copy, format gate and working area of an area operation. Work is the
  // bitmap itself, or a copy of the selection's bounding box; false when the
  // operation cannot run (nothing has changed then).
  bool BeginImageOperation(TIEPixelFormatSet Allowed, std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2,
                           std::int32_t& Y2, const std::wstring& Caption, TIEBitmap*& Work, TIEMask*& Mask);
  // Copies a selection copy back through the mask, frees it, and refreshes the target.
  void EndImageOperation(TIEBitmap* Work, TIEMask* Mask);
  // Shows the changed image: the attached view repaints and hears of the
  // change, or the attached image control's picture is marked modified.
  void RefreshTarget();

 protected:
  // Forgets an attached view that goes away.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  struct TUndoEntry {
    TIEUndoSource Source = ieuUnknown;
    std::wstring Caption;
    // The image of an ieuImage entry, in a temporary file, and the view's
    // layer it was taken from (-1 without a view that has layers).
    std::unique_ptr<TIEBitmap> Image;
    std::int32_t LayerIndex = -1;
    // What the view wrote of itself for the other sources: the selection
    // record, or one layer record per layer.
    std::unique_ptr<TMemoryStream> ViewState;
  };
  using TUndoList = std::vector<std::unique_ptr<TUndoEntry>>;

  // Undo copy and format gate of an operation on the whole image; false
  // when the operation cannot run (nothing has changed then). The copy holds
  // the image as it was before the gate converted it.
  bool BeginWholeImageOperation(TIEPixelFormatSet Allowed, const std::wstring& Caption);
  // The work of ConvertTo and ConvertToPalette; Palette receives the colours.
  void ReduceColors(const std::wstring& Caption, std::int32_t NumColors, bool UseThreshold,
                    std::vector<TIEColorBGR>& Palette);
  // The format the pixel-format gate leaves the bitmap in (its own when it
  // passes unchanged); nothing when the gate refuses.
  std::optional<TIEBitmapPixelFormat> GateFormat(TIEPixelFormatSet Allowed) const;
  // The entry for the present state, or nil when nothing is to be stored.
  std::unique_ptr<TUndoEntry> CaptureState(TIEUndoSource Source);
  // Begin, Kernel(Work, X1, Y1, X2, Y2), End and the finish step of an area
  // operation; a selection copy is freed also when Kernel raises.
  using TAreaKernel =
      std::function<void(TIEBitmap& Work, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2)>;
  void RunAreaOperation(const std::wstring& Caption, const TAreaKernel& Kernel);
  // Appends Entry as the newest, first dropping the oldest entries down to UndoLimit - 1.
  void PushEntry(TUndoList& List, std::unique_ptr<TUndoEntry> Entry);
  // Stores the present state into List; true when an entry was appended.
  bool SaveInto(TUndoList& List, TIEUndoSource Source);
  void RestoreFrom(const TUndoEntry& Entry);
  // Reads layer records into the view's layers of the same GUID; records of
  // layers that are gone are skipped.
  static void RestoreLayers(TIEViewStateKeeper& Keeper, TStream& Records);
  static void RemoveAt(TUndoList& List, std::int32_t Position);
  static const TUndoEntry* EntryFromOldest(const TUndoList& List, std::int32_t Index);

  void SetOwnedBitmap(std::unique_ptr<TIEBitmap> Bitmap);
  void DetachListener();
  // No view any more: an empty bitmap of the component's own.
  void ForgetView();
  // No image control any more: the working bitmap lets go of its picture,
  // which is the control's.
  void ForgetTImage();
  // Re-reads a wrapped framework bitmap, so that changes made to it are seen.
  void RewrapPicture();
  // Tells the control showing the wrapped framework bitmap that its pixels changed.
  void MarkPictureModified();
  // The platform's font for the dialogs (none without fonts).
  static std::unique_ptr<TPersistent> NewPreviewFont();

  TIEBitmap* FBitmap = nullptr;
  std::unique_ptr<TIEBitmap> FOwnedBitmap;
  TBitmap* FWrappedPicture = nullptr;
  TIEAttachableView* FAttachedImaging = nullptr;
  // The attached framework image control, kept as the component whose
  // removal is heard of (the control itself exists on Windows only).
  TComponent* FAttachedTImage = nullptr;
  TIEListenerHandle FListenerHandle = IENoListener;
  bool FAutoUndo;
  std::int32_t FUndoLimit = 1;
  bool FAutoConvertFormat = true;
  TColor FBackground = 0;
  TMsgLanguage FMsgLanguage = msSystem;
  TPRPreviewsParams FPreviewsParams = PreviewsParamsBit(prppShowResetButton) | PreviewsParamsBit(prppHardReset);
  std::unique_ptr<TPersistent> FPreviewFont;
  TUndoList FUndoList;
  TUndoList FRedoList;
};

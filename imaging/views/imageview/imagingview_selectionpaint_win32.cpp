// The selection over the window: marching ants on the mask's edge, dashed
// outlines while a shape is being made, the timer that moves the ants and
// runs the view's delayed countdowns; and the selection's record in streams.
#include <algorithm>
#include <chrono>

#include "iecanvas.h"
#include "ielayer.h"
#include "imagingview.h"

namespace {

// Milliseconds between ticks, and the lower limit when DrawSelection stretches the interval.
constexpr std::uint32_t AntsInterval = 210;

// Dashes of four pixels in each colour, as LineDDA walks a line.
struct TDashPen {
  HDC DC;
  TColor Color1;
  TColor Color2;
  std::int32_t Counter;
};

// Called by LineDDA for each pixel. Counter lives in the pen, so the pattern runs on from call to
// call: from 0, four pixels take Color1 and four Color2. At 7 it is set to -1, which the increment
// below brings to 0.
void CALLBACK DrawAntsDot(int X, int Y, LPARAM Data) {
  auto& Pen = *reinterpret_cast<TDashPen*>(Data);
  TColor Color = Pen.Counter <= 3 ? Pen.Color1 : Pen.Color2;
  if (Pen.Counter == 7) Pen.Counter = -1;
  SetPixel(Pen.DC, X, Y, static_cast<COLORREF>(Color));
  ++Pen.Counter;
}

// Stores the four bytes as they lie in memory, so ReadInt has to run with the same byte order.
void WriteInt(TStream& Stream, std::int32_t Value) { Stream.WriteBuffer(&Value, 4); }
std::int32_t ReadInt(TStream& Stream) {
  std::int32_t Value = 0;
  Stream.ReadBuffer(&Value, 4);
  return Value;
}

}  // namespace

void TImagingView::EnsureAntsTimer() {
  if (FAntsTimer) return;
  FAntsTimer = std::make_unique<TTimer>(nullptr);
  FAntsTimer->SetInterval(AntsInterval);
  // The callback holds a bare pointer to the view, so the timer must not outlive it.
  FAntsTimer->SetOnTimer([this](TObject* Sender) { AntsTimerTick(Sender); });
}

// Passing the sender on is what lets DrawSelection tell a tick from an ordinary redraw.
void TImagingView::AntsTimerTick(TObject* Sender) { DrawSelection(Sender, true); }

// Records are held by pointer, so the returned reference stays valid when the vector grows. The
// first record also starts the timer, provided the view can have a window by then; otherwise
// DrawSelection creates the timer later.
TIESelectionPolygon& TImagingView::CreateSelectionPolygon(TColor Color1, TColor Color2, bool Sizeable, bool Animated) {
  auto Record = std::make_unique<TIESelectionPolygon>();
  Record->AntsColor1 = Color1;
  Record->AntsColor2 = Color2;
  Record->Sizeable = Sizeable;
  Record->Animated = Animated;
  FPolygonRecords.push_back(std::move(Record));
  if (FPolygonRecords.size() == 1 && (FCreatedWithOwner || HasParentWindow())) {
    EnsureAntsTimer();
    FAntsTimer->SetEnabled(true);
  }
  return *FPolygonRecords.back();
}

// Runs on timer ticks and on direct requests. Even when painting is not possible, it still
// advances the phases, sets the timer and counts down, so those don't stall under a paint lock.
// Without a window or with PaintSelection off, nothing of this happens.
void TImagingView::DrawSelection(TObject* Sender, bool CheckCanvasLock) {
  if (!HasParentWindow() || !PaintSelection) return;
  const bool Gesture =
      FRectInProgress || FPolygonInProgress || FCircleInProgress || FDraggedGrip != 0 || FMoveState == 0;
  const bool CanPaint = HandleAllocated() && FPaintLock == 0 && !(CheckCanvasLock && FInsideUpdate);
  bool Animating = false;
  for (std::size_t Index = 0; Index < FPolygonRecords.size(); ++Index) {
    TIESelectionPolygon& P = *FPolygonRecords[Index];
    if (!P.Visible) continue;
    if (P.Animated) {
      Animating = true;
      // Only a tick moves the ants; other redraws repeat the current phase, so frequent repainting
      // doesn't speed them up. During a gesture they stand still.
      if (Sender != nullptr && Sender == FAntsTimer.get() && !Gesture) {
        P.Phase = P.Phase == 9 ? 0 : P.Phase + 1;
        ++FMaskAntsPhase;
      }
    }
    if (!CanPaint) continue;
    // Grips are hidden while a rectangle is being drawn or the selection is moved, but stay
    // visible while one of them is dragged.
    if (P.Sizeable && P.IsRectangle() && !FRectInProgress && FMoveState != 0) DrawSelectionGrips(P);
    TIEMask& Mask = SelectionMask();
    // The view's own selection gets ants along the mask's edge once the mask is valid. During a
    // gesture the mask lags behind, so the outline is drawn instead, as it is for the other
    // records.
    if (&P == FSelPolygon && FSelected && !Mask.IsBlank() && !Gesture) {
      if (!(PauseAntsWhileScrolling && FAntsCountdown > 0)) {
        const auto Start = std::chrono::steady_clock::now();
        const TIELayer& Layer = GetCurrentLayer();
        const TRect& D = Layer.DestRect;
        const TRect& S = Layer.SourceRect;
        Mask.PaintMarchingAnts(Canvas(), D.Left, D.Top, D.Right, D.Bottom, S.Left, S.Top, S.Right, S.Bottom,
                               FMaskAntsPhase, P.AntsColor1, P.AntsColor2);
        // A negative value caps the share of time spent painting, in percent. At -10, a paint of
        // 42 ms sets 42 * 100 / 10 = 420 ms, while one of 5 ms would give 50 and gets
        // AntsInterval.
        if (AntsTimingPercent < 0 && FAntsTimer) {
          const auto Elapsed =
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count();
          FAntsTimer->SetInterval(static_cast<std::uint32_t>(
              std::max<long long>(AntsInterval, Elapsed * 100 / -static_cast<long long>(AntsTimingPercent))));
        }
      }
    } else if (P.Count() > 1) {
      DrawPolygonOutline(P, static_cast<std::int32_t>(Index));
    }
  }
  if (HasParentWindow()) {
    EnsureAntsTimer();
    // The timer also drives the two countdowns, so it has to run while either is pending, even
    // with nothing to animate.
    FAntsTimer->SetEnabled(FFilterCountdown > 0 || FAntsCountdown > 0 || Animating);
  }
  // The step from 1 to 0 triggers one Update; at 0 the countdown rests.
  if (FFilterCountdown > 0 && --FFilterCountdown == 0) Update();
  if (FAntsCountdown > 0) --FAntsCountdown;
}

void TImagingView::DrawPolygonOutline(const TIESelectionPolygon& P, std::int32_t RecordIndex) {
  const TIELayer& Layer = GetCurrentLayer();
  // The first record's dashes start afresh on each line; the others' run on
  // from the record's phase, so that they march.
  TDashPen Pen{Canvas().Handle(), P.AntsColor1, P.AntsColor2, P.Phase};
  auto Client = [&](const TPoint& A) { return TPoint{Layer.LayerToClientX(A.X), Layer.LayerToClientY(A.Y)}; };
  // Each edge is told of with one of its points.
  auto Line = [&](const TPoint& A, const TPoint& B, std::int32_t Told, const TPoint& ToldPoint) {
    if (RecordIndex == 0) Pen.Counter = 0;
    const TPoint From = Client(A);
    const TPoint To = Client(B);
    // LineDDA leaves out the end point, so a corner shared by two edges is not drawn twice; the
    // next edge begins with it.
    LineDDA(From.X, From.Y, To.X, To.Y, DrawAntsDot, reinterpret_cast<LPARAM>(&Pen));
    if (!OnDrawPolygon) return;
    const TPoint At = Client(ToldPoint);
    OnDrawPolygon(this, RecordIndex, Told, Canvas(), At.X, At.Y);
  };
  if (P.IsRectangle()) {
    const TPoint A = P.Points[0];
    // The stored far corner is exclusive, so the line is drawn one pixel further in, on the last
    // selected pixels: a rectangle from (10,10) to (20,20) has its far corner at (19,19).
    const TPoint C{P.Points[2].X - 1, P.Points[2].Y - 1};
    const TPoint Corners[] = {A, {C.X, A.Y}, C, {A.X, C.Y}};
    for (std::int32_t Side = 0; Side < 4; ++Side) {
      const TPoint& End = Corners[(Side + 1) % 4];
      Line(Corners[Side], End, (Side + 1) % 4, End);
    }
    return;
  }
  std::size_t First = 0;
  // First is the start of the current sub-polygon, and each one is closed by a line from its last
  // point back to First. For A B C | D E the lines are AB, BC, CA, DE and ED. A lone point draws
  // nothing.
  for (std::size_t I = 1; I <= P.Points.size(); ++I) {
    const bool End = I == P.Points.size();
    if (End || TIESelectionPolygon::IsSeparator(P.Points[I])) {
      // A sub-polygon closes unless it is the one being clicked.
      if (I - First > 1 && !(End && FPolygonInProgress && !FLassoInProgress))
        Line(P.Points[I - 1], P.Points[First], static_cast<std::int32_t>(I - 1), P.Points[I - 1]);
      First = I + 1;
      ++I;
      continue;
    }
    Line(P.Points[I - 1], P.Points[I], static_cast<std::int32_t>(I - 1), P.Points[I - 1]);
  }
}

void TImagingView::DrawSelectionGrips(const TIESelectionPolygon& Record) {
  const TIELayer& Layer = GetCurrentLayer();
  TIECanvas Grips(Canvas());
  Grips.Brush().SetStyle(SelectionGripBrushStyle);
  Grips.Brush().SetColor(SelectionGripBrushColor);
  Grips.Pen().SetColor(SelectionGripPenColor);
  // The radius is in client pixels, the same reach GetSelectionGripAt uses for corners, so what is
  // seen is what can be grabbed.
  const std::int32_t R = SelectionGripSize;
  auto Grip = [&](std::int32_t X, std::int32_t Y) { Grips.Ellipse(X - R, Y - R, X + R, Y + R); };
  std::int32_t Left = INT32_MAX, Top = INT32_MAX, Right = INT32_MIN, Bottom = INT32_MIN;
  for (const TPoint& Point : Record.Points) {
    const std::int32_t X = Layer.LayerToClientX(Point.X);
    const std::int32_t Y = Layer.LayerToClientY(Point.Y);
    Grip(X, Y);
    Left = std::min(Left, X), Top = std::min(Top, Y), Right = std::max(Right, X), Bottom = std::max(Bottom, Y);
  }
  // Only the drawing of the side grips is optional; hit testing of the sides doesn't look at this
  // setting. Their places are the middles of the client box gathered above.
  if (!SelectionEdgeGrips) return;
  Grip((Left + Right) / 2, Top);
  Grip(Left, (Top + Bottom) / 2);
  Grip(Right, (Top + Bottom) / 2);
  Grip((Left + Right) / 2, Bottom);
}

// The pen inverts the pixels, so drawing the same line a second time removes it. Calls therefore
// go in pairs, with FRubberPoint and the last outline point unchanged between them.
void TImagingView::DrawRubberLine() {
  if (!FPolygonInProgress || FLassoInProgress || FSelPolygon->Points.empty() || !HandleAllocated()) return;
  TCanvas& Target = Canvas();
  Target.Pen().SetMode(pmNot);
  Target.Pen().SetWidth(1);
  Target.Pen().SetStyle(psSolid);
  const TIELayer& Layer = GetCurrentLayer();
  const TPoint& Last = FSelPolygon->Points.back();
  Target.MoveTo(FRubberPoint.X, FRubberPoint.Y);
  Target.LineTo(Layer.LayerToClientX(Last.X), Layer.LayerToClientY(Last.Y));
  // The canvas is shared with other drawing, so the inverting mode must not be left set.
  Target.Pen().SetMode(pmCopy);
}

void TImagingView::SelectionOverlay(TIEBitmap& Target) {
  if (!PaintSelection || !FSelPolygon->Visible) return;
  const bool Filled = (FSelectionOptions & SelectionOptionBit(iesoFilled)) != 0;
  const bool MarkOuter = (FSelectionOptions & SelectionOptionBit(iesoMarkOuter)) != 0;
  if (!Filled && !MarkOuter) return;
  TBitmap* Surface = Target.AsTBitmap();
  if (Surface == nullptr) return;
  TIEMask& Mask = SelectionMask();
  const TIELayer& Layer = GetCurrentLayer();
  const TRect& D = Layer.DestRect;
  const TRect& S = Layer.SourceRect;
  if (Filled) Mask.PaintInverted(Surface->Canvas(), D.Left, D.Top, D.Right, D.Bottom, S.Left, S.Top, S.Right, S.Bottom);
  if (MarkOuter) Mask.ShadeUnselected(*Surface, D.Left, D.Top, D.Right, D.Bottom, S.Left, S.Top, S.Right, S.Bottom);
  // The painting above went to the TBitmap, so Target is brought in step with it last.
  Target.SyncFromTBitmap();
}

// The order of the writes is the format, and ReadSelection has to follow it field by field.
// Separators are stored as ordinary points. The layer's position goes along so that mode 2 can
// find the same place again.
void TImagingView::WriteSelection(TStream& Stream) {
  TIEMask& Mask = SelectionMask();
  const TIESelectionPolygon& P = *FSelPolygon;
  WriteInt(Stream, Mask.Width());
  WriteInt(Stream, Mask.Height());
  WriteInt(Stream, P.Count());
  for (const TPoint& Point : P.Points) {
    WriteInt(Stream, Point.X);
    WriteInt(Stream, Point.Y);
  }
  for (const std::int32_t V : {P.BoxX1, P.BoxY1, P.BoxX2, P.BoxY2}) WriteInt(Stream, V);
  const std::uint8_t Has = FSelected ? 1 : 0;
  Stream.WriteBuffer(&Has, 1);
  WriteInt(Stream, GetCurrentLayer().LeftPos);
  WriteInt(Stream, GetCurrentLayer().TopPos);
  WriteInt(Stream, Mask.BitsPerPixel());
  for (const std::int32_t V : {Mask.X1(), Mask.Y1(), Mask.X2(), Mask.Y2()}) WriteInt(Stream, V);
  const std::uint8_t Solid = Mask.Solid() ? 1 : 0;
  Stream.WriteBuffer(&Solid, 1);
  if (Mask.Bits() != nullptr) Stream.WriteBuffer(Mask.Bits(), Mask.Height() * Mask.RowLength());
}

// Reads what WriteSelection stored and then fits it to the current bitmap. Mode 2 keeps the place
// relative to the layer's position, mode 1 shifts an overhanging selection back inside, and other
// values just resize the plane.
bool TImagingView::ReadSelection(TStream& Stream, std::int32_t Mode) {
  const std::int32_t MaskWidth = ReadInt(Stream);
  const std::int32_t MaskHeight = ReadInt(Stream);
  const std::int32_t Count = ReadInt(Stream);
  TIESelectionPolygon& P = *FSelPolygon;
  P.Points.clear();
  // A count beyond what the stream holds fails at its end, not in the reservation.
  const std::int64_t Available = std::max<std::int64_t>(0, (Stream.Size() - Stream.Position()) / 8);
  P.Points.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(Count, 0, Available)) + 64);
  for (std::int32_t I = 0; I < Count; ++I) {
    const std::int32_t X = ReadInt(Stream);
    P.Points.push_back({X, ReadInt(Stream)});
  }
  // The points were put straight into the vector, so the box is taken from the stream too.
  P.BoxX1 = ReadInt(Stream);
  P.BoxY1 = ReadInt(Stream);
  P.BoxX2 = ReadInt(Stream);
  P.BoxY2 = ReadInt(Stream);
  std::uint8_t Has = 0;
  Stream.ReadBuffer(&Has, 1);
  FSelected = Has != 0;
  const std::int32_t StoredLeft = ReadInt(Stream);
  const std::int32_t StoredTop = ReadInt(Stream);
  const std::int32_t Bits = ReadInt(Stream);
  std::int32_t Box[4];
  for (std::int32_t& V : Box) V = ReadInt(Stream);
  std::uint8_t Solid = 0;
  Stream.ReadBuffer(&Solid, 1);
  // SelectionMask is avoided here because it would fit the plane to the current bitmap, while the
  // stored rows need the stored size.
  if (!FSelMask) FSelMask = std::make_unique<TIEMask>();
  TIEMask& Mask = *FSelMask;
  // Must come before the rows are read: their length depends on the width and depth set here.
  Mask.AllocatePlane(MaskWidth, MaskHeight, Bits);
  if (Mask.Bits() != nullptr) Stream.ReadBuffer(Mask.Bits(), MaskHeight * Mask.RowLength());
  Mask.SetBoundingBox(Box[0], Box[1], Box[2], Box[3]);
  Mask.SetSolid(Solid != 0);

  BeginUpdateLock();
  const std::int32_t W = FCurrentBitmap->GetWidth();
  const std::int32_t H = FCurrentBitmap->GetHeight();
  if (Mode == 2) {
    P.Clear();
    const TIELayer& Layer = GetCurrentLayer();
    // Grown first so that the shift pushes nothing out that might belong in the result. A mask 100
    // wide, a bitmap of 80 and offsets of 30 and 10 give 120; the content moves by 20 and the
    // plane is then cut to 80.
    Mask.ResizePlane(std::max(MaskWidth, W) + std::abs(StoredLeft - Layer.LeftPos),
                     std::max(MaskHeight, H) + std::abs(StoredTop - Layer.TopPos));
    std::int32_t DX = StoredLeft - Layer.LeftPos;
    std::int32_t DY = StoredTop - Layer.TopPos;
    Mask.ShiftContent(DX, DY, true);
    Mask.ResizePlane(W, H);
    // Cutting the plane can change both what is covered and its extent, so the stored values no
    // longer count.
    Mask.UpdateSolid();
    Mask.UpdateBoundingBox();
  } else if (MaskWidth != W || MaskHeight != H) {
    if (Mask.IsBlank()) {
      Mask.ResizePlane(W, H);
    } else {
      if (Mode == 1) {
        // The distance that brings the last selected column back onto the bitmap: X2 = 119 with W
        // = 100 gives -20, and a selection that fits gives 0.
        const std::int32_t DX = Mask.X2() >= W ? W - 1 - Mask.X2() : 0;
        const std::int32_t DY = Mask.Y2() >= H ? H - 1 - Mask.Y2() : 0;
        if (DX != 0 || DY != 0) MoveSelectionBy(DX, DY);
      }
      Mask.ResizePlane(W, H);
      Mask.UpdateSolid();
      Mask.UpdateBoundingBox();
    }
  }
  // The fitted mask decides, not the flag from the stream: fitting may have left nothing selected.
  if (Mask.IsBlank())
    RemoveSelection();
  else
    FSelected = true;
  ShowPolygon(true);
  EndUpdateLock();
  Update();
  return true;
}

// Each entry is a complete stream record, so later changes to the selection don't touch it.
void TImagingView::PushSelection() {
  auto Stream = std::make_unique<TMemoryStream>();
  WriteSelection(*Stream);
  FSelectionStack.push_back(std::move(Stream));
}

bool TImagingView::PopSelection(bool Remove, std::int32_t Mode) {
  if (FSelectionStack.empty()) return false;
  TMemoryStream& Stream = *FSelectionStack.back();
  // Writing left the position at the end, and an entry kept with Remove false has been read
  // before, so each read starts again at 0.
  Stream.SetPosition(0);
  const bool Result = ReadSelection(Stream, Mode);
  if (Remove) FSelectionStack.pop_back();
  return Result;
}

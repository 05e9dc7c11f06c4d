// The processing component on a real image view: undo and redo of the
// layers, of the image of a layer, and area operations kept to the view's
// selection.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "ielayer.h"
#include "iemask.h"
#include "imagingproc.h"
#include "viewfixture_win32.h"

namespace {

constexpr TIEColorBGR White{255, 255, 255};

// Every byte of a bitmap's rows, with its size, to compare two states.
struct TPixels {
  std::int32_t Width = 0, Height = 0;
  std::vector<std::uint8_t> Bytes;
  friend bool operator==(const TPixels&, const TPixels&) = default;
};

TPixels PixelsOf(TIEBitmap& Bitmap) {
  TPixels Result{Bitmap.GetWidth(), Bitmap.GetHeight(), {}};
  const std::int32_t RowBytes = Bitmap.GetWidth() * 3;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    Result.Bytes.insert(Result.Bytes.end(), Row, Row + RowBytes);
  }
  return Result;
}

// The settings a user changes by moving, resizing, turning and fading a layer.
using TPlacement =
    std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, double, bool, std::wstring>;

TPlacement PlacementOf(const TIELayer& Layer) {
  return {Layer.LeftPos,        Layer.TopPos,        Layer.Opacity, Layer.WidthOverride,
          Layer.HeightOverride, Layer.RotationAngle, Layer.Shown,   Layer.LayerName};
}

void Place(TIELayer& Layer, std::int32_t Left, std::int32_t Top, std::int32_t Opacity, std::int32_t Width,
           std::int32_t Height, double Angle, bool Shown, const std::wstring& Name) {
  Layer.LeftPos = Left;
  Layer.TopPos = Top;
  Layer.Opacity = Opacity;
  Layer.WidthOverride = Width;
  Layer.HeightOverride = Height;
  Layer.SetRotate(Angle);
  Layer.Shown = Shown;
  Layer.LayerName = Name;
}

void Paint(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::uint8_t Value) {
  std::uint8_t* Pixel = Bitmap.GetRow(Y) + X * 3;
  Pixel[0] = Pixel[1] = Pixel[2] = Value;
}

constexpr TIEMouseInteract CircleSelection = static_cast<TIEMouseInteract>(1u << miSelectCircle);

class ViewUndoTest : public ViewTest {
 protected:
  // A 60 x 40 gradient as layer 0, drawn once so that the layer knows its place.
  void SetUp() override {
    ViewTest::SetUp();
    SetClientSize(400, 300);
    ShowGradient(60, 40);
    View->PaintBackBuffer(TRect{0, 0, 400, 300});
  }

  TImagingProc& Proc() { return View->GetProcCompanion(); }

  // An ellipse inside 10, 8 .. 40, 30, dragged with the mouse on the bitmap.
  void SelectEllipse() {
    View->SetSelectionBase(iesbBitmap);
    View->SetMouseInteract(CircleSelection);
    const auto At = [&](std::int32_t X, std::int32_t Y) {
      return MAKELPARAM(View->BitmapToClientX(X), View->BitmapToClientY(Y));
    };
    SendMessageW(View->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(10, 8));
    SendMessageW(View->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(25, 19));
    SendMessageW(View->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(40, 30));
    SendMessageW(View->Handle(), WM_LBUTTONUP, 0, At(40, 30));
  }
};

TEST_F(ViewUndoTest, LayerUndoPutsBackEveryLayersPlacementButNoPixels) {
  View->AddLayer();
  Place(View->GetLayer(0), 0, 0, 200, 0, 0, 0, true, L"back");
  Place(View->GetLayer(1), 5, 7, 100, 30, 20, 15, true, L"stamp");
  const TPlacement Back = PlacementOf(View->GetLayer(0)), Stamp = PlacementOf(View->GetLayer(1));
  Proc().SaveUndo(ieuLayer);
  ASSERT_EQ(Proc().UndoCount(), 1);
  EXPECT_EQ(Proc().GetUndoSource(0), ieuLayer);

  Place(View->GetLayer(0), 3, 4, 255, 70, 50, 0, false, L"moved");
  Place(View->GetLayer(1), -12, 31, 17, 0, 0, 200.5, false, L"turned");
  const TPlacement MovedBack = PlacementOf(View->GetLayer(0)), MovedStamp = PlacementOf(View->GetLayer(1));
  Paint(*View->GetLayer(1).LayerBitmap, 2, 3, 77);
  const TPixels Painted = PixelsOf(*View->GetLayer(1).LayerBitmap);

  Proc().Undo(true);
  EXPECT_EQ(PlacementOf(View->GetLayer(0)), Back);
  EXPECT_EQ(PlacementOf(View->GetLayer(1)), Stamp);
  EXPECT_EQ(PixelsOf(*View->GetLayer(1).LayerBitmap), Painted);
  EXPECT_EQ(View->GetLayerCount(), 2);
  EXPECT_EQ(Proc().UndoCount(), 1);
  ASSERT_EQ(Proc().RedoCount(), 1);

  Proc().Redo();
  EXPECT_EQ(PlacementOf(View->GetLayer(0)), MovedBack);
  EXPECT_EQ(PlacementOf(View->GetLayer(1)), MovedStamp);
}

TEST_F(ViewUndoTest, FullLayerUndoPutsBackTheCurrentLayersPixelsOnly) {
  View->AddLayer();
  TIEBitmap& Stamp = *View->GetLayer(1).LayerBitmap;
  Stamp.AllocatePixels(20, 10, ie24RGB);
  for (std::int32_t Y = 0; Y < 10; ++Y)
    for (std::int32_t X = 0; X < 20; ++X) Paint(Stamp, X, Y, static_cast<std::uint8_t>(X * 10 + Y));
  View->GetLayer(1).LeftPos = 6;
  const TPixels Saved = PixelsOf(Stamp);
  Proc().SaveUndo(ieuFullLayer);

  // A new size, new pixels and a new place for the current layer; the layer below changes too.
  Stamp.AllocatePixels(8, 5, ie24RGB);
  for (std::int32_t Y = 0; Y < 5; ++Y)
    for (std::int32_t X = 0; X < 8; ++X) Paint(Stamp, X, Y, 0x66);
  View->GetLayer(1).LeftPos = 40;
  const TPixels Changed = PixelsOf(Stamp);
  Paint(*View->GetLayer(0).LayerBitmap, 1, 1, 250);
  const TPixels Below = PixelsOf(*View->GetLayer(0).LayerBitmap);

  Proc().Undo(true);
  EXPECT_EQ(PixelsOf(*View->GetLayer(1).LayerBitmap), Saved);
  EXPECT_EQ(View->GetLayer(1).LeftPos, 6);
  EXPECT_EQ(PixelsOf(*View->GetLayer(0).LayerBitmap), Below);

  Proc().Redo();
  EXPECT_EQ(PixelsOf(*View->GetLayer(1).LayerBitmap), Changed);
  EXPECT_EQ(View->GetLayer(1).LeftPos, 40);
  EXPECT_EQ(PixelsOf(*View->GetLayer(0).LayerBitmap), Below);
}

TEST_F(ViewUndoTest, LayerUndoSkipsRecordsOfRemovedLayersAndLeavesNewLayersAlone) {
  View->AddLayer();
  View->AddLayer();
  View->GetLayer(1).LeftPos = 4;
  View->GetLayer(2).LeftPos = 9;
  View->GetLayer(2).Opacity = 33;
  Proc().SaveUndo(ieuLayer);

  View->RemoveLayer(1);
  ASSERT_EQ(View->GetLayerCount(), 2);
  View->GetLayer(1).LeftPos = 20;  // the former layer 2
  View->GetLayer(1).Opacity = 255;
  View->AddLayer();
  View->GetLayer(2).LeftPos = 50;

  Proc().Undo(false);
  ASSERT_EQ(View->GetLayerCount(), 3);
  EXPECT_EQ(View->GetLayer(1).LeftPos, 9);
  EXPECT_EQ(View->GetLayer(1).Opacity, 33);
  EXPECT_EQ(View->GetLayer(2).LeftPos, 50);
}

TEST_F(ViewUndoTest, ImageUndoGoesToTheLayerItCameFromOrTheLastOneLeft) {
  View->AddLayer();
  View->AddLayer();
  TImagingProc& P = Proc();
  P.SetUndoLimit(2);
  View->SelectLayer(1);
  Paint(*View->GetLayer(1).LayerBitmap, 0, 0, 11);
  const TPixels Middle = PixelsOf(*View->GetLayer(1).LayerBitmap);
  P.Fill(White);
  View->SelectLayer(2);
  Paint(*View->GetLayer(2).LayerBitmap, 0, 0, 22);
  const TPixels Top = PixelsOf(*View->GetLayer(2).LayerBitmap);
  P.Fill(White);
  ASSERT_EQ(P.UndoCount(), 2);

  View->SelectLayer(0);
  const TPixels Bottom = PixelsOf(*View->GetLayer(0).LayerBitmap);
  P.UndoAt(1, false);
  EXPECT_EQ(PixelsOf(*View->GetLayer(1).LayerBitmap), Middle);
  EXPECT_EQ(PixelsOf(*View->GetLayer(0).LayerBitmap), Bottom);

  View->RemoveLayer(2);
  P.UndoAt(0, false);
  EXPECT_EQ(PixelsOf(*View->GetLayer(1).LayerBitmap), Top);
  EXPECT_EQ(PixelsOf(*View->GetLayer(0).LayerBitmap), Bottom);
}

// Fill changes only what the ellipse selects: a 1-bit mask copies, an 8-bit
// mask with a half-weight border blends; undo gives back every byte.
TEST_F(ViewUndoTest, FillKeepsToTheSelectionAndUndoRestoresTheImage) {
  for (const std::int32_t MaskBits : {1, 8}) {
    SCOPED_TRACE(MaskBits);
    View->RemoveSelection();
    View->MaskBitsPerPixel = MaskBits;
    // The depth is taken when the mask is made; this one is made anew.
    View->SelectionMask().AllocatePlane(60, 40, MaskBits);
    View->SelectionValue = MaskBits == 1 ? 1 : 255;
    SelectEllipse();
    ASSERT_TRUE(View->Selected());
    TIEMask& Mask = View->SelectionMask();
    ASSERT_EQ(Mask.BitsPerPixel(), MaskBits);
    if (MaskBits == 8) {
      // The pixels of the ellipse's edge get half weight.
      std::vector<TPoint> Edge;
      for (std::int32_t Y = 1; Y + 1 < Mask.Height(); ++Y)
        for (std::int32_t X = 1; X + 1 < Mask.Width(); ++X)
          if (Mask.Covers(X, Y) &&
              !(Mask.Covers(X - 1, Y) && Mask.Covers(X + 1, Y) && Mask.Covers(X, Y - 1) && Mask.Covers(X, Y + 1)))
            Edge.push_back(TPoint{X, Y});
      ASSERT_FALSE(Edge.empty());
      for (const TPoint& P : Edge) Mask.WriteValue(P.X, P.Y, 128);
      Mask.UpdateSolid();
    }
    TIEBitmap& Image = *View->GetDisplayedBitmap();
    const TPixels Before = PixelsOf(Image);
    std::int32_t Selected = 0, Blended = 0;

    Proc().Fill(White);
    for (std::int32_t Y = 0; Y < Image.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Image.GetWidth(); ++X) {
        const std::int32_t Weight = Mask.ReadValue(X, Y);
        Selected += Weight != 0;
        Blended += Weight != 0 && Weight != 255 && MaskBits == 8;
        for (std::int32_t C = 0; C < 3; ++C) {
          const std::int32_t Old = Before.Bytes[static_cast<std::size_t>((Y * Image.GetWidth() + X) * 3 + C)];
          // An 8-bit weight w moves a channel by (new - old) * w / 256.
          const std::int32_t Expected = Weight == 0 ? Old : (MaskBits == 1 ? 255 : Old + (((255 - Old) * Weight) >> 8));
          ASSERT_EQ(Image.GetRow(Y)[X * 3 + C], Expected) << X << "," << Y;
        }
      }
    }
    EXPECT_GT(Selected, 300);
    EXPECT_LT(Selected, 60 * 40 / 2);
    EXPECT_EQ(Blended > 0, MaskBits == 8);

    Proc().Undo(false);
    EXPECT_EQ(PixelsOf(*View->GetDisplayedBitmap()), Before);
  }
}

// A mask left behind without an active selection does not limit an operation.
TEST_F(ViewUndoTest, FillWithoutAnActiveSelectionCoversTheWholeImage) {
  TIEMask& Leftover = View->SelectionMask();
  Leftover.WriteValue(3, 3, 1);
  Leftover.UpdateBoundingBox();
  ASSERT_FALSE(View->Selected());
  ASSERT_FALSE(Leftover.IsBlank());
  Proc().Fill(White);
  TIEBitmap& Image = *View->GetDisplayedBitmap();
  const TPixels Expected{
      Image.GetWidth(), Image.GetHeight(),
      std::vector<std::uint8_t>(static_cast<std::size_t>(Image.GetWidth() * Image.GetHeight() * 3), 255)};
  EXPECT_EQ(PixelsOf(Image), Expected);
}

// The image may have shrunk since: the selection comes back moved inside it,
// not cut at its edge.
TEST_F(ViewUndoTest, SelectionUndoMovesASelectionBeyondAShrunkImageBackInside) {
  View->SetSelectionBase(iesbBitmap);
  View->SelectRectangle(30, 10, 55, 20, 0);
  const std::int32_t Left = View->SelectionMask().X1(), Right = View->SelectionMask().X2();
  ASSERT_GT(Right, 49);
  Proc().SaveUndo(ieuSelection);
  ShowGradient(50, 40);
  Proc().Undo(false);
  ASSERT_TRUE(View->Selected());
  EXPECT_EQ(View->SelectionMask().X2(), 49);
  EXPECT_EQ(View->SelectionMask().X1(), Left - (Right - 49));
}

}  // namespace

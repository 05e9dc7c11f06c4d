// Drawing of vector objects over a plain background, in the view at several
// zooms and flattened into bitmaps: the pixels of each kind where the tests
// can compute them, what blends (opacity, mask fill, soft shadow), the
// bounds every drawing reports, and flattening against the paint.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "forms.h"
#include "framework/guitesting.h"
#include "iebitmap.h"
#include "iegdiplus.h"
#include "iegeometry.h"
#include "ievect.h"

namespace {

// Adds vector objects to a view over a plain image and examines the pixels they leave. Paint
// renders the client area at the current zoom, while Flatten draws into a bitmap of the image's
// own size, where image coordinates apply directly. At translates image coordinates for painted
// pictures, and InkInside and InkOutside count pixels that differ from a given colour. Tests add
// an object, change its record through GetShape and then draw; drawing also writes results such as
// bounds back into the record. Later groups replace the GDI+ loader or hold the mouse button on a
// separate desktop.
constexpr TIEColorBGR Background{40, 80, 120};
constexpr std::int32_t ImageWidth = 120, ImageHeight = 90;
// In a TColor the low byte is red, while TIEColorBGR lists blue first: Blue, 0xFF0000, reads back
// as {255, 0, 0} and Red as {0, 0, 255}.
constexpr TColor Blue = 0xFF0000, Green = 0x00FF00, Red = 0x0000FF;

class VectDrawTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 600, 500);
    View = new TImagingVect(Form);
    View->SetParent(Form);
    View->SetBounds(0, 0, 500, 400);
    View->HandleNeeded();
    TIEBitmap* Image = View->GetDisplayedBitmap();
    Image->AllocatePixels(ImageWidth, ImageHeight, ie24RGB);
    Fill(*Image, Background);
    View->Update();
  }

  void TearDown() override {
    // Deleting the form frees the view it owns, so the view needs no delete of its own. It has to
    // happen before the base fixture is taken down.
    delete Form;
    GuiTest::TearDown();
  }

  static void Fill(TIEBitmap& Bitmap, TIEColorBGR Colour) {
    for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y)
      for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Bitmap.SetPixelBGR(X, Y, Colour);
  }

  std::int32_t Add(TVectShapeKind Kind, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    TVectShapeRec Record;
    Record.Kind = Kind;
    std::tie(Record.X1, Record.Y1, Record.X2, Record.Y2) = std::tie(X1, Y1, X2, Y2);
    // A record may be without a font. Several tests write through Font-> straight after adding an
    // object, so the template's font is put in here.
    Record.Font = View->Template().Font;
    return View->AddShape(Record);
  }

  // The client area as the view renders it.
  std::unique_ptr<TIEBitmap> Paint() {
    // The bitmap gets the view's size, not the image's, so borders around the image are part of
    // it. Its pixels have to be looked up through the view's mapping.
    auto Target = std::make_unique<TIEBitmap>();
    Target->SetLocation(ieTBitmap);
    Target->AllocatePixels(View->GetViewWidth(), View->GetViewHeight(), ie24RGB);
    View->RenderLayers(*Target, true, true, nullptr);
    return Target;
  }

  // The objects flattened onto a copy of the background.
  std::unique_ptr<TIEBitmap> Flatten(bool Antialias = false) {
    auto Target = std::make_unique<TIEBitmap>(ImageWidth, ImageHeight, ie24RGB);
    Fill(*Target, Background);
    View->RenderObjectsToBitmap(*Target, Antialias);
    return Target;
  }

  // An object of every kind from one end of the 32-bit range to the other,
  // as a file may place them, under a filled box and a level line that span
  // it too: beyond the image, only what the box and the line imply shows.
  void AddObjectsAcrossThe32BitRange(TIEBitmap& Picture) {
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    for (const TVectShapeKind Kind : {vskEllipse, vskArc, vskPicture, vskText, vskRuler, vskRuler, vskPolyline,
                                      vskAngle, vskMemo, vskLabelLine, vskLine}) {
      // The corners run from (Min, Max) to (Max, Min), so the width is 4294967295, which a 32-bit
      // difference cannot hold, and the vertical order is reversed.
      const std::int32_t Handle = Add(Kind, Min, Max, Max, Min);
      TVectShapeRec& Record = *View->GetShape(Handle);
      Record.Text = "Far";
      Record.StartHead = 1;
      Record.EndHead = 2;
      Record.HeadLength = Max;
      Record.PictureFrame = true;
      Record.PolyPoints = {{Min, Max}, {Max, Min}, {0, 0}};
      // The points lie at the ends of the range, the bounds are one unit wide. Scaled in
      // proportion to the object's box, a coordinate reaches about 9.2e18, far outside 32 bits.
      Record.PolyBounds = TRect{0, 0, 1, 1};
      Record.AnglePoints = {TPoint{Max, Max}, TPoint{Min, Min}, TPoint{Max, Min}};
      Record.TextPath = Kind == vskText ? std::vector<TIEDoublePoint>{{0, 0}, {1, 1}} : std::vector<TIEDoublePoint>{};
      // The ruler is in the list twice. One with an even handle gets style 0, one with an odd
      // handle style 2; the other kinds get 2 whatever their handle.
      Record.RulerStyle = Kind == vskRuler && Handle % 2 == 0 ? 0 : 2;
      if (Kind == vskPicture) View->SetShapePicture(Handle, &Picture);
    }
    // Added after the far objects, the box covers them with its fill, and the line added last lies
    // over the box. The box's own blue outline is at the ends of the range, outside the image.
    const std::int32_t Box = Add(vskBox, Max, Min, Min, Max);
    View->GetShape(Box)->FillColor = Green;
    View->GetShape(Box)->FillStyle = bsSolid;
    View->GetShape(Box)->LineColor = Blue;
    const std::int32_t Line = Add(vskLine, Min, 30, Max, 30);
    View->GetShape(Line)->LineColor = Red;
    View->GetShape(Line)->LineWidth = 4;
  }

  TIEColorBGR At(TIEBitmap& Bitmap, std::int32_t BitmapX, std::int32_t BitmapY) {
    return Bitmap.GetPixelBGR(View->BitmapToClientX(BitmapX), View->BitmapToClientY(BitmapY));
  }

  // The pixels of Bitmap that differ from the background outside Rect
  // (inclusive).
  static std::int32_t InkOutside(TIEBitmap& Bitmap, const TRect& Rect, TIEColorBGR Under = Background) {
    std::int32_t Count = 0;
    for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y)
      for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
        // Both limits of the rectangle count as inside. A rectangle of {0, 0, -1, -1} therefore
        // contains nothing, and callers pass it to count the ink of the whole bitmap.
        const bool Inside = X >= Rect.Left && X <= Rect.Right && Y >= Rect.Top && Y <= Rect.Bottom;
        if (!Inside && !(Bitmap.GetPixelBGR(X, Y) == Under)) ++Count;
      }
    return Count;
  }

  static std::int32_t InkInside(TIEBitmap& Bitmap, const TRect& Rect, TIEColorBGR Under = Background) {
    std::int32_t Count = 0;
    // The rectangle is clipped to the bitmap, so one that is larger, or partly outside, can be
    // passed. With Under set to an expected colour, a result of 0 says that the clipped area has
    // that colour throughout.
    for (std::int32_t Y = std::max(Rect.Top, 0); Y <= std::min(Rect.Bottom, Bitmap.GetHeight() - 1); ++Y)
      for (std::int32_t X = std::max(Rect.Left, 0); X <= std::min(Rect.Right, Bitmap.GetWidth() - 1); ++X)
        if (!(Bitmap.GetPixelBGR(X, Y) == Under)) ++Count;
    return Count;
  }

  TForm* Form = nullptr;
  TImagingVect* View = nullptr;
};

TEST_F(VectDrawTest, ABoxHasItsOutlineAndFillAtEveryZoomWithAndWithoutSmoothing) {
  const std::int32_t Box = Add(vskBox, 20, 10, 60, 40);
  View->GetShape(Box)->LineColor = Blue;
  View->GetShape(Box)->FillColor = Green;
  View->GetShape(Box)->FillStyle = bsSolid;
  for (const bool Smooth : {false, true}) {
    View->SetObjAntialias(Smooth);
    for (const double Zoom : {50.0, 100.0, 300.0}) {
      SCOPED_TRACE(testing::Message() << "zoom " << Zoom << (Smooth ? " smoothed" : ""));
      View->SetZoomPercent(Zoom);
      auto Painted = Paint();
      EXPECT_EQ(At(*Painted, 40, 25), (TIEColorBGR{0, 255, 0})) << "the fill";
      EXPECT_EQ(At(*Painted, 20, 25), (TIEColorBGR{255, 0, 0})) << "the left edge";
      EXPECT_EQ(At(*Painted, 60, 25), (TIEColorBGR{255, 0, 0})) << "the right edge";
      EXPECT_EQ(At(*Painted, 40, 40), (TIEColorBGR{255, 0, 0})) << "the bottom edge";
      // The outline is one image pixel wide and so three client pixels at 300 percent; the bounds
      // are widened by that much. Taking 61 and 41 instead of 60 and 40 includes the full zoomed
      // size of the last column and row.
      const std::int32_t Pen = Zoom > 100 ? 3 : 1;
      const TRect Mapped{View->BitmapToClientX(20) - Pen, View->BitmapToClientY(10) - Pen,
                         View->BitmapToClientX(61) + Pen, View->BitmapToClientY(41) + Pen};
      const TRect Image{View->OffsetX(), View->OffsetY(), View->OffsetX() + View->DestWidth() - 1,
                        View->OffsetY() + View->DestHeight() - 1};
      // Outside the image the client area need not have the image's background colour, so
      // InkOutside would not do here. Instead, the ink in the image less the ink in the widened
      // box must be 0.
      EXPECT_EQ(InkInside(*Painted, Image) - InkInside(*Painted, Mapped), 0) << "nothing beyond the box";
    }
  }
}

TEST_F(VectDrawTest, PenWidthsFollowTheZoomButNeverFallBelowAPixel) {
  const std::int32_t Line = Add(vskLine, 10, 40, 100, 40);
  View->GetShape(Line)->LineWidth = 2;
  View->SetObjAntialias(false);
  // At 25 percent a width of 2 would be half a pixel and is held at 1; at 300 percent it becomes
  // 6. The thickness is the number of black pixels in one column through the level line, which
  // smoothing would turn grey.
  const struct {
    double Zoom;
    std::int32_t Width;
  } Cases[] = {{25, 1}, {100, 2}, {300, 6}};
  for (const auto& Case : Cases) {
    View->SetZoomPercent(Case.Zoom);
    auto Painted = Paint();
    const std::int32_t X = View->BitmapToClientX(50);
    std::int32_t Thickness = 0;
    for (std::int32_t Y = 0; Y < Painted->GetHeight(); ++Y)
      if (Painted->GetPixelBGR(X, Y) == (TIEColorBGR{0, 0, 0})) ++Thickness;
    EXPECT_EQ(Thickness, Case.Width) << "zoom " << Case.Zoom;
  }
}

TEST_F(VectDrawTest, ATranslucentBoxBlendsItsFillAndATranslucentTextGoesThroughTheLayer) {
  const std::int32_t Box = Add(vskBox, 10, 10, 50, 50);
  TVectShapeRec& Record = *View->GetShape(Box);
  Record.FillColor = Red;
  Record.FillStyle = bsSolid;
  Record.Opacity = 128;
  auto Flat = Flatten();
  const TIEColorBGR Inside = Flat->GetPixelBGR(30, 30);
  // Of 255 parts, 128 come from the object and 127 from what lies below. For the red channel of
  // the fill that is (255 * 128 + 120 * 127) / 255 = 187, and for black letters 120 * 127 / 255 =
  // 59.
  const auto Blend = [](std::int32_t Over, std::int32_t Under) { return (Over * 128 + Under * 127) / 255; };
  EXPECT_NEAR(Inside.r, Blend(255, Background.r), 2);
  EXPECT_NEAR(Inside.g, Blend(0, Background.g), 2);
  EXPECT_NEAR(Inside.b, Blend(0, Background.b), 2);

  // Record refers to an object that is removed here and must not be used afterwards; the text gets
  // a reference of its own.
  View->RemoveAllShapes();
  const std::int32_t Text = Add(vskText, 5, 5, 115, 85);
  TVectShapeRec& Written = *View->GetShape(Text);
  Written.Text = "WWWW";
  Written.Font->Height = -60;
  Written.LineColor = clBlack;
  // Without the box's outline, the darkest pixel comes from the letters. At a height of 60 their
  // strokes have fully covered pixels, so it shows the true blend and not a softened edge.
  Written.LineStyle = psClear;
  Written.Opacity = 128;
  Flat = Flatten();
  std::int32_t Darkest = 255;
  for (std::int32_t Y = 0; Y < ImageHeight; ++Y)
    for (std::int32_t X = 0; X < ImageWidth; ++X) Darkest = std::min<std::int32_t>(Darkest, Flat->GetPixelBGR(X, Y).r);
  EXPECT_NEAR(Darkest, Blend(0, Background.r), 3) << "the letters are half covering, never black";

  // In the view too, zoomed in and out.
  for (const double Zoom : {50.0, 300.0}) {
    View->SetZoomPercent(Zoom);
    auto Painted = Paint();
    Darkest = 255;
    for (std::int32_t Y = 6; Y < 84; ++Y)
      for (std::int32_t X = 6; X < 114; ++X) Darkest = std::min<std::int32_t>(Darkest, At(*Painted, X, Y).r);
    EXPECT_NEAR(Darkest, Blend(0, Background.r), 3) << "zoom " << Zoom;
  }
}

TEST_F(VectDrawTest, AMaskFillTintsWhatLiesUnderItsBox) {
  const std::int32_t Mask = Add(vskBox, 20, 20, 40, 30);
  View->GetShape(Mask)->MaskFill = true;
  View->GetShape(Mask)->FillColor = 0x0F00F0;  // red 0xF0, blue 0x0F
  View->GetShape(Mask)->LineWidth = 5;
  auto Flat = Flatten();
  // The channels are combined bit by bit: blue 0x28 & 0x0F = 0x08, green with 0 gives 0, red 0x78
  // & 0xF0 = 0x70.
  const TIEColorBGR Tinted{static_cast<std::uint8_t>(Background.b & 0x0F), 0,
                           static_cast<std::uint8_t>(Background.r & 0xF0)};
  for (const TPoint P : {TPoint{20, 20}, TPoint{30, 25}, TPoint{40, 30}})
    EXPECT_EQ(Flat->GetPixelBGR(P.X, P.Y), Tinted);
  EXPECT_EQ(InkOutside(*Flat, TRect{20, 20, 40, 30}), 0);
  // Drawing a mask changes the record: the width of 5 set above is 1 afterwards.
  EXPECT_EQ(View->GetShape(Mask)->LineWidth, 1) << "a mask has no outline of its own";
}

TEST_F(VectDrawTest, ASoftShadowFallsOnTheSideItIsShiftedTo) {
  const std::int32_t Box = Add(vskBox, 30, 30, 60, 50);
  TVectShapeRec& Record = *View->GetShape(Box);
  Record.FillColor = clWhite;
  Record.FillStyle = bsSolid;
  Record.Shadow.Enabled = true;
  Record.Shadow.ShiftX = 6;
  Record.Shadow.ShiftY = 6;
  Record.Shadow.Radius = 2;
  auto Flat = Flatten();
  EXPECT_GE(Flat->GetPixelBGR(45, 40).r, 254) << "the box itself, white";
  // Shifted by 6, the shadow covers 36 to 66 across and 36 to 56 down, so (64, 54) lies in it but
  // outside the box. (26, 26) is outside both, even with the radius of 2.
  EXPECT_LT(Flat->GetPixelBGR(64, 54).r, Background.r - 20) << "darker right of and below the box";
  EXPECT_EQ(Flat->GetPixelBGR(26, 26), Background) << "nothing above and left of it";
}

TEST_F(VectDrawTest, ArrowHeadsPointTheirWayAtEachEnd) {
  const std::int32_t Line = Add(vskLine, 20, 45, 100, 45);
  TVectShapeRec& Record = *View->GetShape(Line);
  Record.StartHead = 1;  // base on the start, tip inwards
  Record.EndHead = 2;    // tip on the end
  // A head 20 long and 16 wide tapers from 8 pixels either side of the line to nothing. Three
  // pixels from the base it still reaches 8 * 17 / 20 = 6.8, three from the tip 1.2, so a sample 3
  // above the line tells base from tip.
  Record.HeadLength = 20;
  Record.HeadWidth = 16;
  Record.FillColor = Red;
  Record.FillStyle = bsSolid;
  View->SetObjAntialias(false);
  auto Flat = Flatten();
  const TIEColorBGR Fill{0, 0, 255};
  EXPECT_EQ(Flat->GetPixelBGR(23, 42), Fill) << "the start head is widest at the start";
  EXPECT_EQ(Flat->GetPixelBGR(37, 42), Background) << "and narrow near its tip";
  EXPECT_EQ(Flat->GetPixelBGR(83, 42), Fill) << "the end head is widest at its base";
  EXPECT_EQ(Flat->GetPixelBGR(97, 42), Background) << "and narrow at the end";
  EXPECT_EQ(InkOutside(*Flat, TRect{19, 36, 101, 54}), 0);
}

TEST_F(VectDrawTest, APictureFillsItsBoxToTheLastPixelAndAMissingOneIsCrossed) {
  // The corners are inclusive, so the box is 20 by 10 pixels and the 4 by 2 picture is enlarged
  // five times. The right limit used below is the client position of column 30 less 1, the last
  // pixel before that column begins.
  const std::int32_t Picture = Add(vskPicture, 10, 10, 29, 19);
  TIEBitmap Green(4, 2, ie24RGB);
  Fill(Green, TIEColorBGR{0, 255, 0});
  View->SetShapePicture(Picture, &Green);
  const std::int32_t Missing = Add(vskPicture, 50, 30, 90, 70);
  // An index of -1 leaves the object without a picture. Its diagonals, from 50 to 90 across and 30
  // to 70 down, meet at (70, 50); at (70, 40) neither passes.
  View->SetShapePictureIndex(Missing, -1);
  View->GetShape(Missing)->LineColor = Blue;
  View->SetObjAntialias(false);
  for (const double Zoom : {50.0, 100.0, 300.0}) {
    SCOPED_TRACE(testing::Message() << "zoom " << Zoom);
    View->SetZoomPercent(Zoom);
    auto Painted = Paint();
    const TRect Covered{View->BitmapToClientX(10), View->BitmapToClientY(10), View->BitmapToClientX(30) - 1,
                        View->BitmapToClientY(20) - 1};
    EXPECT_EQ(InkInside(*Painted, Covered, TIEColorBGR{0, 255, 0}), 0) << "the whole box shows the picture";
    EXPECT_EQ(Painted->GetPixelBGR(Covered.Right + 1, Covered.Top), Background);
    EXPECT_EQ(At(*Painted, 70, 50), (TIEColorBGR{255, 0, 0})) << "the diagonals cross in the middle";
    EXPECT_EQ(At(*Painted, 70, 40), Background);
  }
}

TEST_F(VectDrawTest, EveryKindDrawsWithinTheBoundsItReports) {
  TIEBitmap Picture(8, 8, ie24RGB);
  Fill(Picture, TIEColorBGR{0, 200, 0});
  std::vector<std::int32_t> Handles;
  for (const TVectShapeKind Kind : {vskLine, vskBox, vskEllipse, vskArc, vskPicture, vskText, vskRuler, vskPolyline,
                                    vskAngle, vskMemo, vskLabelLine}) {
    const std::int32_t Handle = Add(Kind, 30, 25, 80, 60);
    TVectShapeRec& Record = *View->GetShape(Handle);
    Record.Text = "Label";
    Record.LineWidth = 3;
    Record.StartHead = 2;
    Record.EndHead = 1;
    Record.PolyPoints = {{0, 0}, {10, 4}, {3, 9}};
    Record.PolyBounds = TRect{0, 0, 10, 9};
    Record.AnglePoints = {TPoint{80, 25}, TPoint{30, 60}, TPoint{80, 60}};
    Record.RulerStyle = Kind == vskRuler ? 0 : 2;
    Record.Shadow.Enabled = Kind == vskBox;
    if (Kind == vskPicture) View->SetShapePicture(Handle, &Picture);
    Handles.push_back(Handle);
  }
  for (const bool Smooth : {false, true}) {
    for (const double Zoom : {50.0, 100.0, 300.0}) {
      View->SetObjAntialias(Smooth);
      View->SetZoomPercent(Zoom);
      for (const std::int32_t Handle : Handles) {
        TVectShapeRec& Record = *View->GetShape(Handle);
        SCOPED_TRACE(testing::Message() << "kind " << int(Record.Kind) << " zoom " << Zoom << " smooth " << Smooth);
        TIEBitmap Target;
        Target.SetLocation(ieTBitmap);
        Target.AllocatePixels(View->GetViewWidth(), View->GetViewHeight(), ie24RGB);
        Fill(Target, Background);
        View->PaintShapes(true, Handle, false, *Target.AsTBitmap());
        // DrawnBounds and DrawnMargin are written by the drawing just done, so they are read after
        // it and belong to this zoom and smoothing. The box with its shadow is allowed 20 pixels
        // more.
        const TRect& Drawn = Record.DrawnBounds;
        const std::int32_t Margin = Record.DrawnMargin + (Record.Shadow.Enabled ? 20 : 0);
        EXPECT_GT(InkInside(Target, Drawn), 0) << "something is drawn";
        EXPECT_EQ(InkOutside(Target, TRect{Drawn.Left - Margin, Drawn.Top - Margin, Drawn.Right + Margin,
                                           Drawn.Bottom + Margin}),
                  0);
      }
    }
  }
}

TEST_F(VectDrawTest, FlatteningGivesThePixelsOfThePaintAtZoomOne) {
  TIEBitmap Picture(8, 8, ie24RGB);
  Fill(Picture, TIEColorBGR{0, 200, 0});
  std::int32_t Row = 0;
  for (const TVectShapeKind Kind : {vskLine, vskBox, vskEllipse, vskArc, vskPicture, vskText, vskRuler, vskPolyline,
                                    vskAngle, vskMemo, vskLabelLine}) {
    // Four objects to a row, 28 pixels apart and 24 by 22 in size: the eleventh starts at (61,
    // 60), and the grid ends at 113 across and 82 down, within the image.
    const std::int32_t X = 5 + (Row % 4) * 28, Y = 4 + (Row / 4) * 28;
    const std::int32_t Handle = Add(Kind, X, Y, X + 24, Y + 22);
    TVectShapeRec& Record = *View->GetShape(Handle);
    Record.Text = "Ab";
    Record.Font->Height = -11;
    Record.FillColor = 0x3060F0;
    // The remainders of Row by 2, 3 and 5 mix the options. Object 6, for instance, is filled,
    // translucent and shadowed, while object 1 has a shadow but no fill and full opacity.
    Record.FillStyle = Row % 2 == 0 ? bsSolid : bsClear;
    Record.LineColor = 0x902010;
    Record.Opacity = Row % 3 == 0 ? 160 : 255;
    Record.Shadow.Enabled = Row % 5 == 1;
    Record.PolyPoints = {{0, 0}, {10, 4}, {3, 9}};
    Record.PolyBounds = TRect{0, 0, 10, 9};
    Record.AnglePoints = {TPoint{X + 24, Y}, TPoint{X, Y + 22}, TPoint{X + 24, Y + 22}};
    if (Kind == vskPicture) View->SetShapePicture(Handle, &Picture);
    ++Row;
  }
  View->SetObjAntialias(false);
  View->SetZoomPercent(100);
  auto Painted = Paint();
  auto Flat = Flatten();
  std::int32_t Different = 0;
  for (std::int32_t Y = 0; Y < ImageHeight; ++Y)
    for (std::int32_t X = 0; X < ImageWidth; ++X)
      if (!(Flat->GetPixelBGR(X, Y) == At(*Painted, X, Y))) ++Different;
  EXPECT_EQ(Different, 0);
  // Guards against two pictures that are equal because both are empty.
  EXPECT_GT(InkOutside(*Flat, TRect{0, 0, -1, -1}), 2000) << "the objects are there";
}

TEST_F(VectDrawTest, FlatteningIntoTheImageKeepsTheObjectsAndOneObjectCanBeFlattenedAlone) {
  const std::int32_t Left = Add(vskBox, 10, 10, 30, 30), Right = Add(vskBox, 60, 10, 80, 30);
  for (const std::int32_t Handle : {Left, Right}) {
    View->GetShape(Handle)->FillColor = Green;
    View->GetShape(Handle)->FillStyle = bsSolid;
  }
  TIEBitmap One(ImageWidth, ImageHeight, ie24RGB);
  Fill(One, Background);
  View->RenderObjectsToBitmap(One, false, Right);
  EXPECT_EQ(One.GetPixelBGR(20, 20), Background);
  EXPECT_EQ(One.GetPixelBGR(70, 20), (TIEColorBGR{0, 255, 0}));
  std::int32_t Changes = 0;
  View->OnImageChange = [&](TObject*) { ++Changes; };
  View->RenderObjectsToImage(false);
  EXPECT_EQ(View->GetDisplayedBitmap()->GetPixelBGR(20, 20), (TIEColorBGR{0, 255, 0}));
  EXPECT_EQ(View->GetDisplayedBitmap()->GetPixelBGR(70, 20), (TIEColorBGR{0, 255, 0}));
  EXPECT_EQ(View->ShapesCount(), 2) << "the objects stay";
  EXPECT_EQ(Changes, 1);
}

TEST_F(VectDrawTest, FlatteningADeepImageKeepsThePrecisionOfWhatNoObjectCovers) {
  TIEBitmap Deep(40, 30, ieRGB48);
  // These values do not survive a trip through 8 bits: 0x1234 would lose its low byte and come
  // back as 0x1212, say. Finding them unchanged shows that pixels outside the object kept their 16
  // bits.
  for (std::int32_t Y = 0; Y < 30; ++Y)
    for (std::int32_t X = 0; X < 40; ++X) Deep.SetPixelBGR48(X, Y, TIEColorRGB48{0x1234, 0x5678, 0x9ABC});
  const std::int32_t Box = Add(vskBox, 10, 10, 20, 20);
  View->GetShape(Box)->FillColor = Red;
  View->GetShape(Box)->FillStyle = bsSolid;
  View->GetShape(Box)->LineColor = Red;
  View->RenderObjectsToBitmap(Deep, false);
  ASSERT_EQ(Deep.GetPixelFormat(), ieRGB48);
  const TIEColorRGB48 Untouched = Deep.GetPixelBGR48(5, 5);
  EXPECT_EQ(Untouched.r, 0x1234);
  EXPECT_EQ(Untouched.g, 0x5678);
  EXPECT_EQ(Untouched.b, 0x9ABC);
  const TIEColorRGB48 Covered = Deep.GetPixelBGR48(15, 15);
  EXPECT_EQ(Covered.r, 0xFFFF);
  EXPECT_EQ(Covered.g, 0);
  EXPECT_EQ(Covered.b, 0);
}

TEST_F(VectDrawTest, FlatteningAGreyImageKeepsItGreyWithItsAlpha) {
  TIEBitmap Grey(40, 30, ie8g);
  Grey.FillAll(90);
  Grey.GetAlphaBitmap()->FillAll(77);
  const std::int32_t Box = Add(vskBox, 10, 10, 20, 20);
  View->GetShape(Box)->FillColor = clWhite;
  View->GetShape(Box)->FillStyle = bsSolid;
  View->RenderObjectsToBitmap(Grey, false);
  ASSERT_EQ(Grey.GetPixelFormat(), ie8g);
  EXPECT_EQ(Grey.GetPixel8(15, 15), 255);
  EXPECT_EQ(Grey.GetPixel8(5, 5), 90);
  EXPECT_EQ(Grey.GetAlphaAt(5, 5), 77);
}

TEST_F(VectDrawTest, ATextWithoutAFontIsWrittenInTheTemplatesFont) {
  TFont Big;
  Big.SetName(L"Arial");
  Big.SetHeight(-40);
  // Add puts the template's font into the new record, so the template is changed first. After the
  // reset below, the drawing has to fall back on the template and give the same pixels.
  View->SetShapeFont(IEVectTemplate, Big);
  const std::int32_t Text = Add(vskText, 5, 5, 115, 85);
  View->GetShape(Text)->Text = "Hg";
  View->GetShape(Text)->LineStyle = psClear;
  const std::unique_ptr<TIEBitmap> WithFont = Flatten();
  View->GetShape(Text)->Font.reset();
  const std::unique_ptr<TIEBitmap> Without = Flatten();
  std::int32_t Different = 0;
  for (std::int32_t Y = 0; Y < ImageHeight; ++Y)
    for (std::int32_t X = 0; X < ImageWidth; ++X)
      if (!(WithFont->GetPixelBGR(X, Y) == Without->GetPixelBGR(X, Y))) ++Different;
  EXPECT_EQ(Different, 0);
  EXPECT_GT(InkOutside(*Without, TRect{0, 0, -1, -1}), 100);
}

TEST_F(VectDrawTest, AGraduatedRulerOfNanometresFinishesAtOnceWithItsWholeUnitsOnly) {
  View->SetResolutionX(300);
  View->SetResolutionY(300);
  const std::int32_t Ruler = Add(vskRuler, 0, 40, 1000, 40);
  View->GetShape(Ruler)->RulerStyle = 0;
  // At 300 pixels an inch a pixel is about 84,667 nanometres, so the ruler spans some 84.7 million
  // units. A loop over their tenths would run about 847 million times, which the time limit below
  // is there to catch.
  View->GetShape(Ruler)->RulerUnit = ieuNANOMETERS;
  TIEBitmap Wide(1001, 90, ie24RGB);
  Fill(Wide, Background);
  const auto Start = std::chrono::steady_clock::now();
  View->RenderObjectsToBitmap(Wide, false);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5));
  EXPECT_GT(InkInside(Wide, TRect{0, 40, 1000, 40}), 990) << "the ruler's line";
}

TEST_F(VectDrawTest, AGraduatedRulerStandsItsTicksAtTenthsOfItsUnit) {
  View->SetResolutionX(254);
  View->SetResolutionY(254);  // a centimetre is 100 pixels, a tick 10
  // With the ruler starting at 5, tenths stand at 15, 25 and so on, the half at 55 and the next
  // whole centimetre at 105.
  const std::int32_t Ruler = Add(vskRuler, 5, 60, 110, 60);
  View->GetShape(Ruler)->RulerStyle = 0;
  View->GetShape(Ruler)->RulerUnit = ieuCENTIMETERS;
  View->SetObjAntialias(false);
  auto Flat = Flatten();
  const auto TickHeight = [&](std::int32_t X) {
    std::int32_t Height = 0;
    // Counts upwards from the pixel above the ruler's row until the background shows, 20 rows at
    // most. The shorter ticks are checked by difference, 12 - 6 and 8 - 6, so it does not matter
    // whether the line takes a row from them.
    for (std::int32_t Y = 59; Y >= 40 && !(Flat->GetPixelBGR(X, Y) == Background); --Y) ++Height;
    return Height;
  };
  // Tick lengths 12, 8 and 6 (the line's own pixel takes one of them).
  const std::int32_t Whole = TickHeight(5), Tenth = TickHeight(15);
  EXPECT_GE(Whole, 11);
  EXPECT_EQ(Whole - Tenth, 6) << "a whole unit and a tenth";
  EXPECT_EQ(TickHeight(55) - Tenth, 2) << "a half";
  EXPECT_EQ(TickHeight(105), Whole) << "the next unit";
  EXPECT_EQ(TickHeight(25), Tenth);
  EXPECT_EQ(TickHeight(10), 0) << "between ticks";
  View->RemoveAllShapes();
  Add(vskRuler, 30, 30, 30, 30);
  Flat = Flatten();
  EXPECT_EQ(InkOutside(*Flat, TRect{0, 0, -1, -1}), 0) << "a ruler without length draws nothing";
}

TEST_F(VectDrawTest, ALabelLineWritesItsLabelAtTheChosenEndWithOrWithoutAFrame) {
  const std::int32_t Line = Add(vskLabelLine, 20, 20, 90, 70);
  TVectShapeRec& Record = *View->GetShape(Line);
  Record.Text = "Lbl";
  Record.LabelAtEnd = false;
  Record.LabelFrame = 0;
  Record.LabelFillColor = Green;
  // Drawn for its effect on the record: the drawing works out LabelBounds, which the checks then
  // read. The bitmap itself is not needed.
  Flatten();
  // The label point lies left of and above the other end: the box reaches
  // left and up from it.
  EXPECT_EQ(Record.LabelBounds.Right, 20);
  EXPECT_EQ(Record.LabelBounds.Bottom, 20);
  EXPECT_LT(Record.LabelBounds.Left, 20);
  auto Flat = Flatten();
  const TRect& Label = Record.LabelBounds;
  EXPECT_EQ(Flat->GetPixelBGR(Label.Left, Label.Top), (TIEColorBGR{0, 255, 0})) << "no outline at the corner";
  Record.LabelFrame = 1;
  Flat = Flatten();
  EXPECT_EQ(Flat->GetPixelBGR(Label.Left, Label.Top), (TIEColorBGR{0, 0, 0})) << "outlined";
  Record.LabelAtEnd = true;
  Flatten();
  EXPECT_EQ(Record.LabelBounds.Left, 90);
  EXPECT_EQ(Record.LabelBounds.Top, 70);
}

TEST_F(VectDrawTest, ATextAlongAPathPlacesACharacterEveryShareOfItsLength) {
  const std::int32_t Text = Add(vskText, 10, 10, 110, 80);
  TVectShapeRec& Record = *View->GetShape(Text);
  Record.Text = "IIII";
  Record.Font->Height = -16;
  // Path points are fractions of the object's box: across from 10 to 110 at half height, y = 45.
  // Four characters share the 100 pixels, one every 25, at 10, 35, 60 and 85.
  Record.TextPath = {{0, 0.5}, {1, 0.5}};
  Record.TextPathAngle = 900;
  View->SetObjAntialias(false);
  auto Flat = Flatten();
  // Standing upright, each I lies along the path near its place.
  for (const std::int32_t At : {10, 35, 60, 85}) {
    EXPECT_GT(InkInside(*Flat, TRect{At - 10, 35, At + 10, 55}), 0) << "a character at " << At;
  }
  EXPECT_EQ(InkInside(*Flat, TRect{100, 0, 119, 89}), 0) << "nothing after the fourth";
}

TEST_F(VectDrawTest, AnAngleShowsItsArmsAndItsArcOnTheSideOfTheAngleShown) {
  // Arms to the right and downwards: a right angle one way, 270 degrees the
  // other way round.
  TPoint First{90, 20}, Vertex{20, 20}, Second{20, 80};
  // The angle between these arms is about 1.57 or 4.71 radians, depending on the order of the
  // points. 3 lies between the two, and the swap makes sure that the order giving 270 degrees is
  // used.
  if (AngleAtVertex(First.X, First.Y, Vertex.X, Vertex.Y, Second.X, Second.Y) < 3) std::swap(First, Second);
  const std::int32_t Angle = Add(vskAngle, 20, 20, 90, 80);
  TVectShapeRec& Record = *View->GetShape(Angle);
  // An X of IEAngleUnplaced marks the third point as not set yet. The object then draws its first
  // arm, with neither second arm nor arc.
  Record.AnglePoints = {First, Vertex, TPoint{IEAngleUnplaced, 0}};
  View->SetObjAntialias(false);
  auto Flat = Flatten();
  EXPECT_GT(InkInside(*Flat, TRect{First.X, First.Y, First.X, First.Y}), 0);
  EXPECT_EQ(InkOutside(*Flat, TRect{std::min(First.X, Vertex.X) - 1, std::min(First.Y, Vertex.Y) - 1,
                                    std::max(First.X, Vertex.X) + 1, std::max(First.Y, Vertex.Y) + 1}),
            0)
      << "two points: the first arm alone";
  Record.AnglePoints[2] = Second;
  // Radius: the shorter arm (60) / 4 = 15. The quarter between the arms
  // holds the 90-degree arc; the other three quarters the 270-degree one.
  const TRect Inner{21, 21, 40, 40}, Outer{0, 0, 19, 19};
  // The arms run along row 20 and column 20, which belong to neither rectangle, so they do not
  // count as ink in Inner or Outer.
  Flat = Flatten();
  EXPECT_GT(InkInside(*Flat, Outer), 0) << "270 degrees: the arc goes round the outside";
  // The flag exchanges the two angles: points ordered for 270 degrees are now shown as 90, and the
  // arc moves to the quarter between the arms.
  View->AngleReflex = true;
  Flat = Flatten();
  EXPECT_EQ(InkInside(*Flat, Outer), 0) << "shown as 90 degrees";
  EXPECT_GT(InkInside(*Flat, Inner), 0);
}

TEST_F(VectDrawTest, AHandledObjectIsNotDrawnButStillHeardOfAfterwards) {
  const std::int32_t Box = Add(vskBox, 10, 10, 50, 50);
  View->GetShape(Box)->FillStyle = bsSolid;
  std::int32_t After = 0;
  View->OnBeforeDrawObject = [](TObject*, std::int32_t, TBitmap&, const TRect&, bool, bool& Handled) {
    // Setting Handled tells the view that the object has been dealt with, so it draws nothing
    // itself. The value is carried on to the after event, which receives it as true together with
    // the object's box.
    Handled = true;
  };
  View->OnAfterDrawObject = [&](TObject*, std::int32_t hobj, TBitmap&, const TRect& Rect, bool, bool& Handled) {
    ++After;
    EXPECT_EQ(hobj, Box);
    EXPECT_TRUE(Handled);
    EXPECT_EQ(Rect.Left, 10);
    EXPECT_EQ(Rect.Bottom, 50);
  };
  auto Flat = Flatten();
  EXPECT_EQ(After, 1);
  EXPECT_EQ(InkOutside(*Flat, TRect{0, 0, -1, -1}), 0);
}

TEST_F(VectDrawTest, HiddenAndInvisibleObjectsAreNotPainted) {
  const std::int32_t Box = Add(vskBox, 10, 10, 50, 50);
  View->GetShape(Box)->FillStyle = bsSolid;
  View->SetZoomPercent(100);
  View->ObjectsHidden = true;
  const TRect Image{View->OffsetX(), View->OffsetY(), View->OffsetX() + View->DestWidth() - 1,
                    View->OffsetY() + View->DestHeight() - 1};
  EXPECT_EQ(InkInside(*Paint(), Image), 0);
  View->ObjectsHidden = false;
  View->GetShape(Box)->Flags = VectShapeFlagBit(vsfSelectable);
  EXPECT_EQ(InkInside(*Flatten(), TRect{0, 0, 10000, 10000}), 0);
}

TEST_F(VectDrawTest, SelectedObjectsShowGripsAtTheirCornersAndSides) {
  const std::int32_t Box = Add(vskBox, 20, 20, 60, 50);
  const std::int32_t Line = Add(vskLine, 70, 20, 110, 70);
  View->GetShape(Box)->LineStyle = psClear;
  View->GetShape(Line)->LineStyle = psClear;
  View->GripShape = 0;
  View->GripSize = 3;
  View->GripBrush.SetColor(Red);
  View->SetZoomPercent(100);
  const auto Gripped = [&](TIEBitmap& Painted, std::int32_t X, std::int32_t Y) {
    const TIEColorBGR C = At(Painted, X, Y);
    return C.r > 200 && C.g < 100 && C.b < 100;
  };
  EXPECT_FALSE(Gripped(*Paint(), 20, 20)) << "nothing is selected";
  View->SelectShape(Box);
  View->SelectShape(Line);
  auto Painted = Paint();
  // A box has eight grips: four corners and the middles of its sides, at (20 + 60) / 2 = 40 and
  // (20 + 50) / 2 = 35. A line has one at either end.
  for (const TPoint P : {TPoint{20, 20}, TPoint{60, 50}, TPoint{60, 20}, TPoint{20, 50}, TPoint{40, 20}, TPoint{40, 50},
                         TPoint{20, 35}, TPoint{60, 35}, TPoint{70, 20}, TPoint{110, 70}})
    EXPECT_TRUE(Gripped(*Painted, P.X, P.Y)) << P.X << ", " << P.Y;
  EXPECT_FALSE(Gripped(*Painted, 90, 45)) << "a line has grips at its ends only";
  EXPECT_FALSE(Gripped(*Painted, 40, 35)) << "no centre grip unless asked for";
  View->MoveByCentreGrip = true;
  Painted = Paint();
  EXPECT_FALSE(Gripped(*Painted, 40, 35)) << "the centre grip is a diamond of lines";
  EXPECT_NE(At(*Painted, 40, 32), Background);
}

// Fills the box it is given, and keeps the scales it was drawn at.
class TFillingPart : public TVectCustomPart {
 public:
  std::unique_ptr<TVectCustomPart> Clone() const override { return std::make_unique<TFillingPart>(*this); }
  void Draw(TBitmap& Dest, const TRect& Box, double ScaleX, double ScaleY, bool /*DrawingAlpha*/) override {
    Dest.Canvas().Brush().SetStyle(bsSolid);
    Dest.Canvas().Brush().SetColor(Green);
    // Box includes its right column and bottom row, whereas FillRect stops short of those limits,
    // hence the 1 added to both.
    Dest.Canvas().FillRect(TRect{Box.Left, Box.Top, Box.Right + 1, Box.Bottom + 1});
    Scales = {ScaleX, ScaleY};
  }
  std::pair<double, double> Scales;
};

TEST_F(VectDrawTest, ACustomObjectIsDrawnByItsPartInItsMappedBox) {
  TVectShapeRec Record;
  Record.Kind = vskCustom;
  std::tie(Record.X1, Record.Y1, Record.X2, Record.Y2) = std::make_tuple(50, 40, 30, 20);
  Record.CustomPart.Reset(std::make_unique<TFillingPart>());
  const std::int32_t Custom = View->AddShape(Record);
  View->SetZoomPercent(200);
  auto Painted = Paint();
  const TRect Mapped{View->BitmapToClientX(30), View->BitmapToClientY(20), View->BitmapToClientX(50),
                     View->BitmapToClientY(40)};
  EXPECT_EQ(InkInside(*Painted, Mapped, TIEColorBGR{0, 255, 0}), 0) << "the whole box is the part's";
  const TRect Image{View->OffsetX(), View->OffsetY(), View->OffsetX() + View->DestWidth() - 1,
                    View->OffsetY() + View->DestHeight() - 1};
  EXPECT_EQ(InkInside(*Painted, Image) - InkInside(*Painted, Mapped), 0) << "and nothing beyond it";
  // The part is looked up in the view's own record, where the drawing left its scales; it need not
  // be the same object as the one put into Record. At 200 percent both scales are 2.
  const auto& Part = dynamic_cast<const TFillingPart&>(*View->GetShape(Custom)->CustomPart.Get());
  EXPECT_EQ(Part.Scales, (std::pair<double, double>{2.0, 2.0}));
}

TEST_F(VectDrawTest, AGripPictureIsDrawnCentredOnEveryGripAndSizesThePicking) {
  const std::int32_t Box = Add(vskBox, 30, 30, 70, 60);
  View->GetShape(Box)->LineStyle = psClear;
  View->SetZoomPercent(100);
  View->SelectShape(Box);
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  // The larger side decides: 15 / 2 = 7 in whole numbers, so a grip reaches 7 pixels from its
  // centre. That is why a point 6 away is missed before the picture is set and found afterwards.
  Picture.SetSize(15, 5);
  Picture.Canvas().Brush().SetColor(Green);
  Picture.Canvas().FillRect(TRect{0, 0, 15, 5});
  const std::int32_t Near = 6;
  EXPECT_EQ(View->GripAt(View->BitmapToClientX(30 - Near), View->BitmapToClientY(30)), vgNone);
  View->SetObjGripImage(&Picture);
  EXPECT_EQ(View->GripSize, 7) << "half the larger side";
  View->GripSize = 2;
  auto Painted = Paint();
  EXPECT_EQ(View->GripSize, 7) << "drawing the picture sizes the grips again";
  const auto IsGreen = [&](std::int32_t X, std::int32_t Y) { return At(*Painted, X, Y) == TIEColorBGR{0, 255, 0}; };
  for (const TPoint P : {TPoint{30, 30}, TPoint{70, 60}, TPoint{70, 30}, TPoint{30, 60}, TPoint{50, 30}, TPoint{50, 60},
                         TPoint{30, 45}, TPoint{70, 45}}) {
    // Centred, 15 by 5 pixels reach 7 to either side and 2 up and down; 8 and 3 are the first
    // pixels beyond.
    EXPECT_TRUE(IsGreen(P.X - 7, P.Y - 2) && IsGreen(P.X + 7, P.Y + 2)) << P.X << ", " << P.Y;
    EXPECT_FALSE(IsGreen(P.X - 8, P.Y) || IsGreen(P.X + 8, P.Y) || IsGreen(P.X, P.Y - 3) || IsGreen(P.X, P.Y + 3))
        << "nothing beyond the picture at " << P.X << ", " << P.Y;
  }
  EXPECT_EQ(View->GripAt(View->BitmapToClientX(30 - Near), View->BitmapToClientY(30)), vgCorner1);
  View->SetObjGripImage(nullptr);
  EXPECT_EQ(View->ObjGripImage().Width(), 0);
  EXPECT_EQ(View->GripSize, 7) << "an empty picture leaves the size";
  View->GripBrush.SetColor(Red);
  Painted = Paint();
  EXPECT_FALSE(IsGreen(30, 30)) << "drawn grips again";
}

TEST_F(VectDrawTest, FlatteningTheLayersLeavesTheGripsOut) {
  const std::int32_t Box = Add(vskBox, 20, 20, 60, 50);
  View->GetShape(Box)->LineColor = Blue;
  View->GripBrush.SetColor(Red);
  View->SelectShape(Box);
  // Afterwards the objects are part of the displayed image, so the bitmap is fetched after the
  // call. (60, 35) is the middle of the right side, where a red grip would sit; blue there shows
  // the outline without it.
  View->FlattenLayers();
  TIEBitmap& Flat = *View->GetDisplayedBitmap();
  EXPECT_EQ(Flat.GetPixelBGR(60, 35), (TIEColorBGR{255, 0, 0})) << "the object is rendered";
  EXPECT_EQ(InkOutside(Flat, TRect{20, 20, 60, 50}), 0) << "its grips are not";
}

TEST_F(VectDrawTest, AMemoWritesItsTextInsideItsBoxOverItsFill) {
  const std::int32_t Memo = Add(vskMemo, 10, 10, 100, 60);
  TVectShapeRec& Record = *View->GetShape(Memo);
  Record.Text = "Memo text that wraps";
  Record.Font->Height = -14;
  Record.FillColor = clWhite;
  Record.FillStyle = bsSolid;
  auto Flat = Flatten();
  EXPECT_EQ(InkOutside(*Flat, TRect{10, 10, 100, 60}), 0);
  // Despite its name this counts the pixels that are not white, since white is passed as the
  // colour to ignore. The upper limit is half of the box's 91 * 51 = 4641 pixels, 2320.
  const std::int32_t White = InkInside(*Flat, TRect{10, 10, 100, 60}, TIEColorBGR{255, 255, 255});
  EXPECT_GT(White, 100) << "letters over the white box";
  EXPECT_LT(White, 91 * 51 / 2);
  EXPECT_EQ(Record.Text, "Memo text that wraps") << "the record has its text back";
}

TEST_F(VectDrawTest, ObjectsAcrossThe32BitRangeAreDrawnAndFlattenedAsFarAsTheImageShowsThem) {
  TIEBitmap Picture(8, 8, ie24RGB);
  Fill(Picture, TIEColorBGR{0, 200, 0});
  AddObjectsAcrossThe32BitRange(Picture);
  View->SetObjAntialias(false);
  for (const double Zoom : {100.0, 300.0}) {
    SCOPED_TRACE(testing::Message() << "zoom " << Zoom);
    View->SetZoomPercent(Zoom);
    auto Painted = Paint();
    EXPECT_EQ(At(*Painted, 60, 60), (TIEColorBGR{0, 255, 0})) << "inside the box";
    EXPECT_EQ(At(*Painted, 5, 30), (TIEColorBGR{0, 0, 255})) << "on the line";
  }
  auto Flat = Flatten();
  // Green is the colour to ignore here, so 0 means that outside rows 28 to 32 the image shows the
  // box's fill throughout. The line, 4 wide around row 30, stays within those rows.
  EXPECT_EQ(InkOutside(*Flat, TRect{0, 28, ImageWidth - 1, 32}, TIEColorBGR{0, 255, 0}), 0) << "all box but the line";
  EXPECT_EQ(InkInside(*Flat, TRect{0, 30, ImageWidth - 1, 30}, TIEColorBGR{0, 0, 255}), 0) << "the whole line";
}

// A system without GDI+: the library refuses to load for the views made here.
HMODULE RefusingLoader(const wchar_t*) { return nullptr; }

class VectDrawWithoutGdiPlusTest : public VectDrawTest {
 protected:
  void SetUp() override {
    // The loader is replaced before the base SetUp, because that creates the view, and put back
    // after the base TearDown has freed it. The view thus spends its whole life under one loader.
    Previous = SetGdiPlusLoader(RefusingLoader);
    VectDrawTest::SetUp();
  }
  void TearDown() override {
    VectDrawTest::TearDown();
    SetGdiPlusLoader(Previous);
  }

  TGdiPlusLoader Previous = nullptr;
};

TEST_F(VectDrawWithoutGdiPlusTest, SmoothedFlatteningSupersamplesTheObjects) {
  ASSERT_FALSE(IsGdiPlusEnabled());
  const std::int32_t Line = Add(vskLine, 10, 10, 110, 60);
  View->GetShape(Line)->LineColor = clBlack;
  View->GetShape(Line)->LineWidth = 2;
  // Shades strictly between the line's black and the background.
  const auto Shades = [](TIEBitmap& Bitmap) {
    std::int32_t Count = 0;
    for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y)
      for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
        const TIEColorBGR C = Bitmap.GetPixelBGR(X, Y);
        // Red is 0 on the line and 120 in the background; a value in between is a blend of the
        // two. Unsmoothed drawing has none.
        if (C.r > 0 && C.r < Background.r) ++Count;
      }
    return Count;
  };
  auto Sharp = Flatten(false);
  EXPECT_EQ(Shades(*Sharp), 0);
  EXPECT_GT(InkInside(*Sharp, TRect{10, 10, 110, 60}), 100);
  auto Smooth = Flatten(true);
  EXPECT_GT(Shades(*Smooth), 50) << "the edges are smoothed";
  EXPECT_EQ(InkOutside(*Smooth, TRect{7, 7, 113, 63}), 0);
  EXPECT_FALSE(View->ObjectsRenderFlag()) << "the flag is the view's again";
}

TEST_F(VectDrawWithoutGdiPlusTest, SupersampledObjectsAcrossThe32BitRangeFlattenAsFarAsTheImageShowsThem) {
  TIEBitmap Picture(8, 8, ie24RGB);
  Fill(Picture, TIEColorBGR{0, 200, 0});
  AddObjectsAcrossThe32BitRange(Picture);
  auto Flat = Flatten(true);
  // Scaled down, the colours may be a step off.
  const TIEColorBGR Inside = Flat->GetPixelBGR(60, 60), OnTheLine = Flat->GetPixelBGR(60, 30);
  EXPECT_TRUE(Inside.b < 2 && Inside.g > 253 && Inside.r < 2) << "inside the box";
  EXPECT_TRUE(OnTheLine.b < 2 && OnTheLine.g < 2 && OnTheLine.r > 253) << "on the line";
}

// The fast drawing of a drag needs the left button held down across the
// view's timer ticks, as the system sees it (GetAsyncKeyState). SendInput
// holds it for the desktop of the thread that sends: the test runs on a
// thread of a desktop of its own, so that other programs, and the shards of
// this one, go on seeing the button up.
class VectFastDragTest : public GuiTest {
 protected:
  static bool HoldLeftButton(bool Down) {
    INPUT Input{};
    Input.type = INPUT_MOUSE;
    // No movement is sent, just the button. SendInput returns the number of events it inserted, so
    // anything but 1 means the press did not arrive.
    Input.mi.dwFlags = Down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    return SendInput(1, &Input, sizeof Input) == 1;
  }

  static void OnOwnDesktop(const std::function<void()>& Body) {
    // The process id keeps apart the desktops of test processes running side by side.
    const std::wstring Name = L"vectfastdrag-" + std::to_wstring(GetCurrentProcessId());
    HDESK Desktop = CreateDesktopW(Name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    ASSERT_NE(Desktop, nullptr);
    std::thread Worker([&] {
      // A thread can change desktops only while it has no windows or hooks there, so this comes
      // first on a new thread and Body creates its windows afterwards.
      if (SetThreadDesktop(Desktop))
        Body();
      else
        ADD_FAILURE() << "no desktop of its own for the thread";
    });
    // Body and Desktop are used by reference on the worker, and a desktop cannot be closed while a
    // thread is using it, so the join comes first.
    Worker.join();
    CloseDesktop(Desktop);
  }
};

TEST_F(VectFastDragTest, ADragIsDrawnFastWhileTheButtonIsHeldAndInFullAfterTheTickThatSeesItUp) {
  // The form and view are created in here, because a window's messages go to the thread that made
  // it. A failed ASSERT or a return leaves just this lambda.
  OnOwnDesktop([] {
    // Hidden: the button held on this desktop presses no window of the test.
    auto Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 600, 500);
    auto* View = new TImagingVect(Form.get());
    View->SetParent(Form.get());
    View->SetBounds(0, 0, 400, 300);
    View->HandleNeeded();
    View->GetDisplayedBitmap()->AllocatePixels(200, 150, ie24RGB);
    View->GetDisplayedBitmap()->FillAll(0x808080);
    View->Update();
    View->SetZoomPercent(100);
    View->VectInteract = VectInteractBit(viSelectShapes);
    TVectShapeRec Box;
    Box.Kind = vskBox;
    std::tie(Box.X1, Box.Y1, Box.X2, Box.Y2) = std::make_tuple(40, 40, 80, 70);
    Box.FillStyle = bsSolid;
    Box.FillColor = Green;
    Box.Shadow.Enabled = true;
    Box.Shadow.ShiftX = Box.Shadow.ShiftY = 6;
    const std::int32_t Handle = View->AddShape(Box);
    const auto At = [&](std::int32_t BX, std::int32_t BY) {
      return MAKELPARAM(View->BitmapToClientX(BX), View->BitmapToClientY(BY));
    };
    // Whether the painted view shows a shadow under the box as it is now,
    // away from its grips.
    const auto Shadowed = [&] {
      TIEBitmap Painted;
      Painted.SetLocation(ieTBitmap);
      Painted.AllocatePixels(View->GetViewWidth(), View->GetViewHeight(), ie24RGB);
      View->RenderLayers(Painted, true, true, nullptr);
      const TVectShapeRec& Now = *View->GetShape(Handle);
      // For the box at 40 to 80 and 40 to 70 this is (50, 74): below the box, inside a shadow
      // shifted by 6 that ends at 76, and 10 from the corner grip and the middle one. After the
      // drag the record gives (60, 79).
      const TIEColorBGR Beside =
          Painted.GetPixelBGR(View->BitmapToClientX(Now.X1 + 10), View->BitmapToClientY(Now.Y2 + 4));
      const TIEColorBGR Far = Painted.GetPixelBGR(View->BitmapToClientX(190), View->BitmapToClientY(140));
      return !(Beside == Far);
    };
    const auto Ticks = [](std::int32_t Count) {
      // The condition never holds, so messages, timer ticks among them, are pumped for the full 50
      // ms per count.
      RunUntil([] { return false; }, std::chrono::milliseconds(50 * Count));
    };
    ASSERT_TRUE(Shadowed()) << "in full";

    if (!HoldLeftButton(true)) {
      ADD_FAILURE() << "the system took no input on the thread's desktop";
      return;
    }
    // The hidden window receives no real clicks, so the mouse messages are sent by hand to match
    // the button state the system reports. From (60, 55) to (70, 60) the box moves by 10 and 5,
    // giving 50, 45, 90, 75.
    SendMessageW(View->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(60, 55));
    SendMessageW(View->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(70, 60));
    View->Paint();
    EXPECT_TRUE(View->FastDragState()) << "painted with the button down";
    Ticks(4);
    EXPECT_TRUE(View->FastDragState()) << "the ticks see the button still down";
    EXPECT_EQ((TRect{View->GetShape(Handle)->X1, View->GetShape(Handle)->Y1, View->GetShape(Handle)->X2,
                     View->GetShape(Handle)->Y2}),
              (TRect{50, 45, 90, 75}));
    EXPECT_FALSE(Shadowed()) << "drawn fast, without its shadow";

    // The system's button state goes up before the message is sent, so that the next tick finds
    // the button released. While it is seen down, the fast state goes on.
    HoldLeftButton(false);
    SendMessageW(View->Handle(), WM_LBUTTONUP, 0, At(70, 60));
    EXPECT_TRUE(RunUntil([&] { return !View->FastDragState(); }, std::chrono::seconds(2)))
        << "the next tick ends the fast drawing";
    EXPECT_TRUE(Shadowed()) << "in full again";
    Ticks(2);
    View->Paint();
    EXPECT_FALSE(View->FastDragState()) << "a paint with the button up stays in full";
  });
}

}  // namespace

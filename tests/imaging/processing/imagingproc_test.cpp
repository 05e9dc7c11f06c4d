#include "imagingproc.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "iefilebuffer.h"
#include "iemask.h"
#include "imaging/foundation/iebitmap_testing.h"
#include "imaging/io/testview.h"
#include "testcolours.h"

namespace {

std::unique_ptr<TIEBitmap> SolidBitmap(std::int32_t Width, std::int32_t Height, TIEColorBGR Color) {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  Bitmap->FillAll(Color.r | Color.g << 8 | Color.b << 16);
  return Bitmap;
}

// Records the end-of-work notifications of a component, in order.
struct TFinishLog {
  explicit TFinishLog(TImagingProc& Proc) {
    Proc.OnProgress = [this](TObject*, std::int32_t Percent) {
      Events.push_back("progress " + std::to_string(Percent));
    };
    Proc.OnFinishWork = [this](TObject*) { Events.push_back("finish"); };
  }
  std::vector<std::string> Events;
};

// A component whose view offers a selection, as an image view's companion
// sees it: the mask, active or not, and its bounding box as the area.
class TSelectingProc : public TImagingProc {
 public:
  using TImagingProc::TImagingProc;

  bool GetSelectionArea(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2,
                        const TPoint*& PolygonPoints, std::int32_t& PolygonPointCount, TIEMask*& Mask) override {
    TImagingProc::GetSelectionArea(X1, Y1, X2, Y2, PolygonPoints, PolygonPointCount, Mask);
    Mask = &Selection;
    if (!Active) return false;
    if (!Selection.IsBlank()) {
      X1 = Selection.X1();
      Y1 = Selection.Y1();
      X2 = Selection.X2() + 1;
      Y2 = Selection.Y2() + 1;
    }
    return true;
  }

  // An ellipse inside X1 .. X2, Y1 .. Y2; an 8-bit mask has a soft border of 128.
  void SelectEllipse(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel, std::int32_t X1,
                     std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    Selection.AllocatePlane(Width, Height, BitsPerPixel);
    const double CX = (X1 + X2) / 2.0, CY = (Y1 + Y2) / 2.0, RX = (X2 - X1) / 2.0, RY = (Y2 - Y1) / 2.0;
    for (std::int32_t Y = Y1; Y <= Y2; ++Y) {
      for (std::int32_t X = X1; X <= X2; ++X) {
        const double D = (X - CX) * (X - CX) / (RX * RX) + (Y - CY) * (Y - CY) / (RY * RY);
        if (D <= 1) Selection.WriteValue(X, Y, BitsPerPixel == 8 && D > 0.6 ? 128 : 255);
      }
    }
  }

  TIEMask Selection;
  bool Active = true;
};

TEST(ImagingProc, SettingsAfterCreation) {
  TComponent Owner(nullptr);
  auto* Owned = new TImagingProc(&Owner);
  TImagingProc Free(nullptr);
  EXPECT_TRUE(Owned->AutoUndo());
  EXPECT_FALSE(Free.AutoUndo());
  EXPECT_EQ(Free.UndoLimit(), 1);
  EXPECT_TRUE(Free.AutoConvertFormat());
  EXPECT_EQ(Free.GetBackground(), 0);
  EXPECT_EQ(Free.MsgLanguage(), msSystem);
  EXPECT_EQ(Free.PreviewsParams(), PreviewsParamsBit(prppShowResetButton) | PreviewsParamsBit(prppHardReset));
  ASSERT_NE(Free.GetBitmap(), nullptr);
  EXPECT_TRUE(Free.OwnsBitmap());
  EXPECT_TRUE(Free.GetBitmap()->IsVoid());
  EXPECT_FALSE(Free.CanUndo());
}

// Attached to a view, the component works on the view's bitmap, follows it to
// another one, and has an empty bitmap of its own once the view is gone.
TEST(ImagingProc, FollowsTheAttachedView) {
  auto View = std::make_unique<TTestView>();
  View->Displayed = SolidBitmap(4, 4, Black);
  // A companion, owned and freed by its view.
  auto* Proc = new TImagingProc(View.get());
  Proc->SetAttachedImaging(View.get());
  EXPECT_EQ(Proc->GetBitmap(), View->Displayed.get());
  EXPECT_FALSE(Proc->OwnsBitmap());

  View->ShowBitmap(SolidBitmap(3, 3, Black));
  EXPECT_EQ(Proc->GetBitmap(), View->Displayed.get());

  // Nil keeps the attachment, so that the view is still followed.
  Proc->SetAttachedBitmap(nullptr);
  EXPECT_EQ(Proc->AttachedImaging(), View.get());
  View->ShowBitmap(SolidBitmap(2, 2, Black));
  EXPECT_EQ(Proc->GetBitmap(), View->Displayed.get());

  Proc->SetBackground(clRed);
  EXPECT_EQ(View->Background(), clRed);
  EXPECT_EQ(Proc->GetBackground(), clRed);

  TImagingProc Free(nullptr);
  Free.SetAttachedImaging(View.get());
  View.reset();
  EXPECT_EQ(Free.AttachedImaging(), nullptr);
  EXPECT_TRUE(Free.OwnsBitmap());
  EXPECT_TRUE(Free.GetBitmap()->IsVoid());
  Free.Fill(White);  // nothing left of the view is touched
}

TEST(ImagingProc, CallerBitmapIsBorrowed) {
  auto Bitmap = SolidBitmap(3, 2, Black);
  {
    TImagingProc Proc(nullptr);
    Proc.SetAttachedBitmap(Bitmap.get());
    EXPECT_FALSE(Proc.OwnsBitmap());
    Proc.Fill(White);
  }
  EXPECT_EQ(Bitmap->GetPixelBGR(2, 1), White);
}

TEST(ImagingProc, OperationsEndWithProgressThenFinishAndRefreshTheView) {
  TTestView View;
  View.Displayed = SolidBitmap(4, 3, Black);
  TImagingProc Proc(nullptr);
  Proc.SetAttachedImaging(&View);
  TFinishLog Log(Proc);
  Proc.Fill(White);
  ASSERT_GE(Log.Events.size(), 2u);
  EXPECT_EQ(Log.Events[Log.Events.size() - 2], "progress 100");
  EXPECT_EQ(Log.Events.back(), "finish");
  EXPECT_EQ(View.Updates, 1);
  EXPECT_EQ(View.ImageChanges, 1);
}

// Without a bitmap the operations do nothing at all.
TEST(ImagingProc, OperationsWithoutBitmapDoNothing) {
  TComponent Owner(nullptr);
  auto* Proc = new TImagingProc(&Owner);
  Proc->SetAttachedBitmap(nullptr);
  ASSERT_EQ(Proc->GetBitmap(), nullptr);
  TFinishLog Log(*Proc);
  int Saves = 0;
  Proc->OnSaveUndo = [&](TObject*, TIEUndoSource) { ++Saves; };
  Proc->Fill(White);
  Proc->SetTransparentColors(White, White, 0);
  Proc->Clear();
  Proc->SaveUndo(ieuImage);
  Proc->Undo(true);
  EXPECT_TRUE(Log.Events.empty());
  EXPECT_EQ(Saves, 0);
  EXPECT_EQ(Proc->UndoCount(), 0);
}

TEST(ImagingProc, FillTwiceKeepsOneCaptionedEntryWithTheImageBeforeTheSecond) {
  const TEnoughDiskSpace Disk;
  TTestView View;
  View.Displayed = SolidBitmap(5, 4, Black);
  auto* Proc = new TImagingProc(&View);
  Proc->SetAttachedImaging(&View);
  Proc->Fill(Red);
  Proc->Fill(White);
  ASSERT_EQ(Proc->UndoCount(), 1);
  EXPECT_EQ(Proc->GetUndoCaption(0), L"Fill");
  EXPECT_EQ(Proc->GetUndoSource(0), ieuImage);
  TIEBitmap* Copy = Proc->GetUndoImage(0);
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->GetPixelBGR(4, 3), Red);
  // Undo copies go to a temporary file, however small.
  EXPECT_EQ(Copy->Location(), ieTempFile);
  EXPECT_TRUE(Copy->FileStore().IsAllocated());
  EXPECT_EQ(View.Displayed->GetPixelBGR(0, 0), White);
}

TEST(ImagingProc, UndoLimitKeepsTheNewestEntries) {
  TImagingProc Proc(nullptr);
  Proc.SetUndoLimit(3);
  Proc.GetBitmap()->AllocatePixels(2, 2, ie24RGB);
  for (std::uint8_t Shade = 1; Shade <= 4; ++Shade) {
    Proc.GetBitmap()->FillAll(Shade);
    Proc.SaveUndo(ieuImage);
  }
  ASSERT_EQ(Proc.UndoCount(), 3);
  // Oldest first: the first save is gone.
  for (std::int32_t Index = 0; Index < 3; ++Index) {
    EXPECT_EQ(Proc.GetUndoImage(Index)->GetPixelBGR(0, 0).r, Index + 2);
    EXPECT_EQ(Proc.GetUndoCaption(Index), L"");
  }
  EXPECT_EQ(Proc.GetUndoSource(3), ieuUnknown);
  EXPECT_EQ(Proc.GetUndoSource(-1), ieuUnknown);

  // A lower limit trims at the next save.
  Proc.SetUndoLimit(1);
  Proc.SaveUndo(ieuImage);
  EXPECT_EQ(Proc.UndoCount(), 1);
}

TEST(ImagingProc, UndoRestoresTheNewestAndRedoComesBack) {
  TImagingProc Proc(nullptr);
  Proc.SetUndoLimit(5);
  TIEBitmap& Bitmap = *Proc.GetBitmap();
  Bitmap.AllocatePixels(3, 3, ie24RGB);
  Bitmap.FillAll(1);
  Proc.SaveUndo(ieuImage);
  Bitmap.FillAll(2);
  Proc.SaveUndo(ieuImage);
  Bitmap.FillAll(3);
  Bitmap.SetAlphaAt(1, 1, 0);

  Proc.Undo(true);
  EXPECT_EQ(Bitmap.GetPixelBGR(1, 1).r, 2);
  EXPECT_FALSE(Bitmap.HasAlpha());
  EXPECT_EQ(Proc.UndoCount(), 2);  // the entry stays
  EXPECT_EQ(Proc.RedoCount(), 1);

  Proc.UndoAt(1, false);
  EXPECT_EQ(Bitmap.GetPixelBGR(1, 1).r, 1);
  EXPECT_EQ(Proc.RedoCount(), 1);

  Proc.Redo();
  EXPECT_EQ(Bitmap.GetPixelBGR(1, 1).r, 3);
  EXPECT_EQ(Bitmap.GetAlphaAt(1, 1), 0);

  // Positions beyond the lists change nothing.
  Proc.UndoAt(2, true);
  Proc.RedoAt(1);
  Proc.ClearUndoAt(2);
  EXPECT_EQ(Bitmap.GetPixelBGR(1, 1).r, 3);
  EXPECT_EQ(Proc.UndoCount(), 2);
  EXPECT_EQ(Proc.RedoCount(), 1);

  Proc.ClearLastRedo();
  EXPECT_EQ(Proc.RedoCount(), 0);
  Proc.ClearLastRedo();
  // ClearUndoAt counts from the newest.
  Proc.ClearUndoAt(0);
  ASSERT_EQ(Proc.UndoCount(), 1);
  EXPECT_EQ(Proc.GetUndoImage(0)->GetPixelBGR(0, 0).r, 1);
  Proc.ClearAllUndo();
  EXPECT_FALSE(Proc.CanUndo());
}

// Tiny images and a zero limit store nothing; only the limit silences the event.
TEST(ImagingProc, SaveUndoStoresNothingForTinyImagesOrAZeroLimit) {
  struct TCase {
    std::int32_t Width, Height, Limit;
    TIEUndoSource Source;
    int Events;
  };
  for (const TCase& Case : {TCase{1, 1, 1, ieuImage, 1}, TCase{5, 1, 1, ieuImage, 1}, TCase{4, 4, 0, ieuImage, 0},
                            TCase{4, 4, 1, ieuSelection, 1}, TCase{4, 4, 1, ieuLayer, 1}}) {
    TImagingProc Proc(nullptr);
    Proc.SetUndoLimit(Case.Limit);
    Proc.GetBitmap()->AllocatePixels(Case.Width, Case.Height, ie24RGB);
    std::vector<TIEUndoSource> Heard;
    Proc.OnSaveUndo = [&](TObject* Sender, TIEUndoSource Source) {
      EXPECT_EQ(Sender, &Proc);
      Heard.push_back(Source);
    };
    Proc.SaveUndo(Case.Source);
    EXPECT_EQ(Proc.UndoCount(), 0) << Case.Width << "x" << Case.Height;
    EXPECT_EQ(static_cast<int>(Heard.size()), Case.Events) << Case.Width << "x" << Case.Height;
  }
}

TEST(ImagingProc, PixelFormatGate) {
  struct TCase {
    TIEBitmapPixelFormat From;
    TIEPixelFormatSet Allowed;
    bool AutoConvert;
    bool Expected;
    TIEBitmapPixelFormat After;
  };
  const TCase Cases[] = {
      {ie8g, 0, true, true, ie8g},
      {ie8g, IEPixelFormats({ie8g, ie24RGB}), false, true, ie8g},
      {ie8g, IEPixelFormats({ie24RGB}), true, true, ie24RGB},
      {ie8g, IEPixelFormats({ie24RGB}), false, false, ie8g},
      // The row's first allowed entry wins, not the first of the set.
      {ie1g, IEPixelFormats({ie24RGB, ie8g}), true, true, ie8g},
      {ie24RGB, IEPixelFormats({ie8g, ie8p}), true, true, ie8p},
      // Nothing of the row is allowed: the highest-numbered allowed format.
      {ie1g, IEPixelFormats({ieCMYK, ieRGB32}), true, true, ieRGB32},
      {ie8p, IEPixelFormats({ie1g, ie8g}), true, true, ie8g},
      // "No format" is never a conversion target.
      {ie8g, IEPixelFormats({ieNoFormat}), true, false, ie8g},
  };
  for (const TCase& Case : Cases) {
    TImagingProc Proc(nullptr);
    Proc.SetAutoConvertFormat(Case.AutoConvert);
    Proc.GetBitmap()->AllocatePixels(4, 4, Case.From);
    EXPECT_EQ(Proc.PrepareBitmap(Case.Allowed), Case.Expected) << int{Case.From} << " set " << Case.Allowed;
    EXPECT_EQ(Proc.GetBitmap()->GetPixelFormat(), Case.After) << int{Case.From} << " set " << Case.Allowed;
  }
}

// The undo copy of an area operation is taken before the gate converts the
// image; an operation that the gate refuses leaves the entry before it alone.
TEST(ImagingProc, AreaOperationSavesTheUnconvertedImageOrNothing) {
  for (bool AutoConvert : {true, false}) {
    TComponent Owner(nullptr);
    auto* Proc = new TImagingProc(&Owner);
    Proc->SetAutoConvertFormat(AutoConvert);
    Proc->GetBitmap()->AllocatePixels(3, 3, ie8g);
    Proc->SaveUndoCaptioned(L"Earlier", ieuImage);
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    TIEBitmap* Work = nullptr;
    TIEMask* Mask = nullptr;
    const bool Runs = Proc->BeginImageOperation(IEPixelFormats({ie24RGB}), X1, Y1, X2, Y2, L"Gray", Work, Mask);
    ASSERT_EQ(Runs, AutoConvert);
    ASSERT_EQ(Proc->UndoCount(), 1);
    if (!AutoConvert) {
      EXPECT_EQ(Proc->GetUndoCaption(0), L"Earlier");
      EXPECT_EQ(Proc->GetBitmap()->GetPixelFormat(), ie8g);
      continue;
    }
    EXPECT_EQ(Proc->GetUndoCaption(0), L"Gray");
    EXPECT_EQ(Proc->GetUndoImage(0)->GetPixelFormat(), ie8g);
    EXPECT_EQ(Work, Proc->GetBitmap());
    EXPECT_EQ(Work->GetPixelFormat(), ie24RGB);
    EXPECT_EQ(X2, 3);
    EXPECT_EQ(Y2, 3);
    Proc->EndImageOperation(Work, Mask);
  }
}

// Formats the kernels do not handle are left alone, but the undo entry and
// the refresh still happen.
TEST(ImagingProc, FillOnGreyChangesNothingButSavesUndo) {
  TComponent Owner(nullptr);
  auto* Proc = new TImagingProc(&Owner);
  Proc->GetBitmap()->AllocatePixels(3, 3, ie8g);
  Proc->GetBitmap()->FillAll(7);
  TFinishLog Log(*Proc);
  Proc->Fill(White);
  EXPECT_EQ(Proc->GetBitmap()->GetPixel8(1, 1), 7);
  EXPECT_EQ(Proc->UndoCount(), 1);
  EXPECT_EQ(Log.Events.back(), "finish");
}

TEST(ImagingProc, SetTransparentColorsKeysTheWhitePixels) {
  TComponent Owner(nullptr);
  auto* Proc = new TImagingProc(&Owner);
  TIEBitmap& Bitmap = *Proc->GetBitmap();
  Bitmap.AllocatePixels(4, 2, ie24RGB);
  Bitmap.FillAll(clWhite);
  Bitmap.SetPixelBGR(1, 0, MakeColorBGR(254, 255, 255));
  Bitmap.SetPixelBGR(2, 1, Black);
  // Only the low byte of the alpha counts.
  Proc->SetTransparentColors(White, White, 0x305);
  EXPECT_EQ(Proc->GetUndoCaption(0), L"SetTransparentColors");
  for (std::int32_t Y = 0; Y < 2; ++Y) {
    for (std::int32_t X = 0; X < 4; ++X) {
      const bool Keyed = !(X == 1 && Y == 0) && !(X == 2 && Y == 1);
      EXPECT_EQ(Bitmap.GetAlphaAt(X, Y), Keyed ? 5 : 255) << X << "," << Y;
    }
  }
  Proc->Undo(false);
  EXPECT_FALSE(Bitmap.HasAlpha());
}

TEST(ImagingProc, ClearFillsTheWholeImageWithTheBackgroundWhateverTheSelection) {
  TComponent Owner(nullptr);
  auto* Proc = new TSelectingProc(&Owner);
  Proc->GetBitmap()->AllocatePixels(6, 5, ie24RGB);
  Proc->GetBitmap()->FillAll(0);
  Proc->SelectEllipse(6, 5, 1, 1, 1, 3, 3);
  Proc->SetBackground(clRed);
  Proc->Clear();
  for (std::int32_t Y = 0; Y < 5; ++Y) {
    for (std::int32_t X = 0; X < 6; ++X) ASSERT_EQ(Proc->GetBitmap()->GetPixelBGR(X, Y), Red) << X << "," << Y;
  }
  EXPECT_EQ(Proc->GetUndoCaption(0), L"Clear");
}

// With a 1-bit selection only the selected pixels change; with an 8-bit one
// the pixels blend between the old and the new colour by the mask value
// (weight / 256, so that even a full weight leaves black at 254).
TEST(ImagingProc, FillWorksOnTheSelection) {
  for (std::int32_t Bits : {1, 8}) {
    TSelectingProc Proc(nullptr);
    Proc.GetBitmap()->AllocatePixels(12, 10, ie24RGB);
    Proc.GetBitmap()->FillAll(0);
    Proc.SelectEllipse(12, 10, Bits, 2, 1, 10, 8);
    Proc.Fill(White);
    std::int32_t Blended = 0;
    for (std::int32_t Y = 0; Y < 10; ++Y) {
      for (std::int32_t X = 0; X < 12; ++X) {
        const std::int32_t Weight = Proc.Selection.ReadValue(X, Y);
        const std::int32_t Expected = Bits == 1 ? (Weight != 0 ? 255 : 0) : 255 * Weight >> 8;
        if (Bits == 8 && Weight == 128) ++Blended;
        ASSERT_EQ(Proc.GetBitmap()->GetPixelBGR(X, Y), MakeColorBGR(Expected, Expected, Expected)) << X << "," << Y;
      }
    }
    EXPECT_EQ(Blended > 0, Bits == 8);
  }
}

// Keying a selection sets the alpha of the matching selected pixels only;
// every other pixel keeps the alpha it had.
TEST(ImagingProc, SetTransparentColorsOnTheSelectionKeepsOtherAlpha) {
  TSelectingProc Proc(nullptr);
  TIEBitmap& Bitmap = *Proc.GetBitmap();
  Bitmap.AllocatePixels(8, 8, ie24RGB);
  Bitmap.FillAll(clWhite);
  Bitmap.SetPixelBGR(4, 4, Black);
  Bitmap.SetAlphaAt(4, 4, 60);  // selected, not matching
  Bitmap.SetAlphaAt(0, 0, 70);  // not selected
  Proc.SelectEllipse(8, 8, 1, 2, 2, 6, 6);
  Proc.SetTransparentColors(White, White, 0);
  for (std::int32_t Y = 0; Y < 8; ++Y) {
    for (std::int32_t X = 0; X < 8; ++X) {
      std::uint8_t Expected = Proc.Selection.Covers(X, Y) ? 0 : 255;
      if (X == 4 && Y == 4) Expected = 60;
      if (X == 0 && Y == 0) Expected = 70;
      ASSERT_EQ(Bitmap.GetAlphaAt(X, Y), Expected) << X << "," << Y;
    }
  }
}

// A mask left over without an active selection does not limit the operation.
TEST(ImagingProc, InactiveSelectionMeansTheWholeImage) {
  TSelectingProc Proc(nullptr);
  Proc.GetBitmap()->AllocatePixels(6, 6, ie24RGB);
  Proc.GetBitmap()->FillAll(0);
  Proc.SelectEllipse(6, 6, 1, 1, 1, 3, 3);
  Proc.Active = false;
  Proc.Fill(White);
  EXPECT_EQ(Proc.GetBitmap()->GetPixelBGR(5, 5), White);
}

// The pixels of an 8 × 4 image whose column X has Columns[X], for a component of its own.
void FillColumns(TImagingProc& Proc, const std::vector<TIEColorBGR>& Columns) {
  TIEBitmap& Bitmap = *Proc.GetBitmap();
  Bitmap.AllocatePixels(8, 4, ie24RGB);
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    for (std::int32_t X = 0; X < 8; ++X) Bitmap.SetPixelBGR(X, Y, Columns[static_cast<std::size_t>(X)]);
  }
}

std::set<std::uint32_t> ColoursOf(TIEBitmap& Bitmap) {
  std::set<std::uint32_t> Colours;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Colours.insert(ColorBGRToTColor(Bitmap.GetPixelBGR(X, Y)));
  }
  return Colours;
}

const std::vector<TIEColorBGR> EightColours = {
    MakeColorBGR(0, 0, 0),   MakeColorBGR(255, 0, 0), MakeColorBGR(0, 255, 0),   MakeColorBGR(0, 0, 255),
    MakeColorBGR(90, 90, 0), MakeColorBGR(0, 90, 90), MakeColorBGR(200, 0, 200), MakeColorBGR(255, 255, 255)};

// Below three colours the image turns black and white; WhiteFrom is its first white column.
TEST(ImagingProc, ConvertToFewColoursMakesABilevelImage) {
  const std::vector<TIEColorBGR> AllWhite(8, White), AllBlack(8, Black);
  const std::vector<TIEColorBGR> Halves = {Black, Black, Black, Black, White, White, White, White};
  const struct {
    const char* Name;
    const std::vector<TIEColorBGR>& Columns;
    std::int32_t NumColors;
    bool UseThreshold;
    std::int32_t WhiteFrom;
  } Cases[] = {
      {"white dithered", AllWhite, 2, false, 0},  // white's level 64 exceeds every matrix value
      {"black dithered", AllBlack, 2, false, 8}, {"halves at the mean grey", Halves, 2, true, 4},
      {"halves dithered", Halves, 1, false, 4},  {"a negative count", AllWhite, -3, true, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TComponent Owner(nullptr);
    auto* Proc = new TImagingProc(&Owner);
    FillColumns(*Proc, C.Columns);
    TFinishLog Log(*Proc);
    Proc->ConvertTo(C.NumColors, C.UseThreshold);
    TIEBitmap& Bitmap = *Proc->GetBitmap();
    ASSERT_EQ(Bitmap.GetPixelFormat(), ie1g);
    for (std::int32_t Y = 0; Y < 4; ++Y) {
      for (std::int32_t X = 0; X < 8; ++X) EXPECT_EQ(GetRowBit(Bitmap.GetRow(Y), X) != 0, X >= C.WhiteFrom) << X;
    }
    EXPECT_EQ(Proc->GetUndoCaption(0), L"ConvertTo " + std::to_wstring(C.NumColors));
    EXPECT_EQ(Log.Events.back(), "finish");
  }
}

TEST(ImagingProc, ConvertToReducesColoursUpTo1024AndLeavesMoreAlone) {
  const TEnoughDiskSpace Disk;
  for (std::int32_t NumColors : {3, 1024, 1025, 2000}) {
    SCOPED_TRACE(NumColors);
    TComponent Owner(nullptr);
    auto* Proc = new TImagingProc(&Owner);
    FillColumns(*Proc, EightColours);
    Proc->ConvertTo(NumColors, false);
    TIEBitmap& Bitmap = *Proc->GetBitmap();
    EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(ColoursOf(Bitmap).size(), NumColors == 3 ? 3u : 8u);
    // An operation that changes nothing still stores its undo entry.
    ASSERT_EQ(Proc->UndoCount(), 1);
    EXPECT_EQ(Proc->GetUndoCaption(0), L"ConvertTo " + std::to_wstring(NumColors));
    EXPECT_EQ(ColoursOf(*Proc->GetUndoImage(0)).size(), 8u);
  }
}

// The gate turns other formats into ie24RGB first; the undo entry keeps the
// image as it was. Without conversion nothing happens at all.
TEST(ImagingProc, ConvertToOnDeepColourDependsOnTheFormatGate) {
  const TEnoughDiskSpace Disk;
  for (bool AutoConvert : {true, false}) {
    SCOPED_TRACE(AutoConvert);
    TComponent Owner(nullptr);
    auto* Proc = new TImagingProc(&Owner);
    Proc->SetAutoConvertFormat(AutoConvert);
    TIEBitmap& Bitmap = *Proc->GetBitmap();
    Bitmap.AllocatePixels(4, 4, ieRGB48);
    Bitmap.SetPixelBGR48(1, 1, TIEColorRGB48{0x1234, 0x5678, 0x9ABC});
    TFinishLog Log(*Proc);
    Proc->ConvertTo(2000, false);
    EXPECT_EQ(Bitmap.GetPixelFormat(), AutoConvert ? ie24RGB : ieRGB48);
    EXPECT_EQ(Proc->UndoCount(), AutoConvert ? 1 : 0);
    EXPECT_EQ(Log.Events.empty(), !AutoConvert);
    if (!AutoConvert) continue;
    Proc->Undo(false);
    ASSERT_EQ(Bitmap.GetPixelFormat(), ieRGB48);
    EXPECT_EQ(Bitmap.GetPixelBGR48(1, 1), (TIEColorRGB48{0x1234, 0x5678, 0x9ABC}));
  }
}

TEST(ImagingProc, ConvertToPaletteHandsBackTheColours) {
  const TIEColorBGR Mark = MakeColorBGR(1, 2, 3);
  {  // The exact colours of the image in the order met; entries not written keep their value.
    TComponent Owner(nullptr);
    auto* Proc = new TImagingProc(&Owner);
    FillColumns(*Proc, {Red, Black, Red, White, White, Black, Red, Red});
    std::vector<TIEColorBGR> Palette(6, Mark);
    Proc->ConvertToPalette(4, Palette, false);
    EXPECT_EQ(Palette, (std::vector<TIEColorBGR>{Red, Black, White, Mark, Mark, Mark}));
    EXPECT_EQ(Proc->GetUndoCaption(0), L"ConvertToPalette");
  }
  {  // Reduced colours are palette entries.
    TImagingProc Proc(nullptr);
    FillColumns(Proc, EightColours);
    std::vector<TIEColorBGR> Palette;
    Proc.ConvertToPalette(5, Palette, false);
    ASSERT_EQ(Palette.size(), 5u);
    std::set<std::uint32_t> Entries;
    for (const TIEColorBGR& C : Palette) Entries.insert(ColorBGRToTColor(C));
    for (std::uint32_t C : ColoursOf(*Proc.GetBitmap())) EXPECT_TRUE(Entries.count(C)) << std::hex << C;
  }
  {  // Black and white, though the caller asked for room for one colour only.
    TImagingProc Proc(nullptr);
    FillColumns(Proc, EightColours);
    std::vector<TIEColorBGR> Palette(1, Mark);
    Proc.ConvertToPalette(1, Palette, true);
    EXPECT_EQ(Proc.GetBitmap()->GetPixelFormat(), ie1g);
    EXPECT_EQ(Palette, (std::vector<TIEColorBGR>{Black, White}));
  }
  {  // No colours: nothing at all.
    TComponent Owner(nullptr);
    auto* Proc = new TImagingProc(&Owner);
    FillColumns(*Proc, EightColours);
    TFinishLog Log(*Proc);
    std::vector<TIEColorBGR> Palette(3, Mark);
    Proc->ConvertToPalette(0, Palette, false);
    EXPECT_EQ(Proc->UndoCount(), 0);
    EXPECT_TRUE(Log.Events.empty());
    EXPECT_EQ(Palette, std::vector<TIEColorBGR>(3, Mark));
    EXPECT_EQ(ColoursOf(*Proc->GetBitmap()).size(), 8u);
  }
}

// Only the selected pixels turn grey; formats other than ie24RGB stay as
// they are, with an undo entry all the same.
TEST(ImagingProc, ConvertToGrayWorksOnTheSelection) {
  TComponent Owner(nullptr);
  auto* Proc = new TSelectingProc(&Owner);
  TIEBitmap& Bitmap = *Proc->GetBitmap();
  Bitmap.AllocatePixels(10, 8, ie24RGB);
  Bitmap.FillAll(clRed);
  Proc->SelectEllipse(10, 8, 1, 2, 1, 8, 6);
  Proc->ConvertToGray();
  const std::uint8_t Grey = 255 * 21 / 100;
  for (std::int32_t Y = 0; Y < 8; ++Y) {
    for (std::int32_t X = 0; X < 10; ++X) {
      ASSERT_EQ(Bitmap.GetPixelBGR(X, Y), Proc->Selection.Covers(X, Y) ? MakeColorBGR(Grey, Grey, Grey) : Red)
          << X << "," << Y;
    }
  }
  EXPECT_EQ(Proc->GetUndoCaption(0), L"ConvertToGray");
  Proc->Active = false;
  Bitmap.AllocatePixels(3, 3, ie8g);
  Bitmap.FillAll(40);
  Proc->ConvertToGray();
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie8g);
  EXPECT_EQ(Bitmap.GetPixel8(1, 1), 40);
  EXPECT_EQ(Proc->UndoCount(), 1);
  EXPECT_EQ(Proc->GetUndoImage(0)->GetPixelFormat(), ie8g);
}

}  // namespace

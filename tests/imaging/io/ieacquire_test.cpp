/*
 * Checks the rules that turn unequal resolutions into square pixels, the state of the acquisition
 * parameters after construction and after clearing, and what TImagingIO sets up and reports. The
 * geometry is tested as a plain function over a table of inputs. The parameters are tested first
 * alone and then as the object that TImagingIO owns, where the single-image defaults must appear.
 * Progress passes from WiaProgress to the OnProgress callback, while the abort flag decides the
 * value returned to the caller.
 */
#include "ieacquire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "imagingio.h"

namespace {

// An empty Expected means that no correction is to be made and the image stays as it is.
struct TSquarePixelCase {
  std::int32_t Width, Height, DpiX, DpiY;
  std::optional<TIESquarePixelGeometry> Expected;
};

// In these cases the longer side and its resolution stay and the shorter side is scaled to match.
// A square counts as portrait: 100 x 100 at 72 x 96 gives a width of 100 * 96 / 72 = 133.
TEST(SquarePixelGeometry, ScalesTheSideOfTheLowerResolution) {
  constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  // Equal resolutions need no change; a zero or negative resolution or an empty side allows none.
  // In the last case the width is larger by one, so the height would be multiplied by Max.
  const TSquarePixelCase Cases[] = {
      // Landscape: the height follows DpiX / DpiY.
      {200, 100, 300, 100, TIESquarePixelGeometry{200, 300, 300, 300}},
      // Portrait (and square): the width follows DpiY / DpiX.
      {100, 200, 200, 100, TIESquarePixelGeometry{50, 200, 100, 100}},
      {100, 100, 72, 96, TIESquarePixelGeometry{133, 100, 96, 96}},
      // Truncated, not rounded: 100 / 3 x 2 is 66.67.
      {300, 100, 2, 3, TIESquarePixelGeometry{300, 66, 2, 2}},
      // A side never becomes empty.
      {1, 1000, 300, 1, TIESquarePixelGeometry{1, 1000, 1, 1}},
      {200, 100, 300, 300, std::nullopt},
      {200, 100, 0, 300, std::nullopt},
      {200, 100, 300, 0, std::nullopt},
      {200, 100, -72, 300, std::nullopt},
      {0, 100, 300, 100, std::nullopt},
      {200, 0, 300, 100, std::nullopt},
      // A result beyond the 32-bit range leaves the image alone.
      {Max, Max - 1, Max, 1, std::nullopt},
  };
  for (const TSquarePixelCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Width << "x" << Case.Height << " at " << Case.DpiX << "x" << Case.DpiY);
    const std::optional<TIESquarePixelGeometry> Result =
        SquarePixelGeometry(Case.Width, Case.Height, Case.DpiX, Case.DpiY);
    // Stops before either optional is read if just one of them holds a value.
    ASSERT_EQ(Result.has_value(), Case.Expected.has_value());
    if (!Result) continue;
    EXPECT_EQ(Result->Width, Case.Expected->Width);
    EXPECT_EQ(Result->Height, Case.Expected->Height);
    EXPECT_EQ(Result->DpiX, Case.Expected->DpiX);
    EXPECT_EQ(Result->DpiY, Case.Expected->DpiY);
  }
}

TEST(TIETWainParams, ResetGivesTheFixedValuesAndTheMultiImageFlags) {
  // The constructor's flag must reach the three feeder and page settings and leave the others
  // alike in both rounds.
  for (const bool MultiImage : {false, true}) {
    TIETWainParams Params(nullptr, MultiImage);
    const TIETWainCapabilities& Caps = Params.Capabilities;
    EXPECT_TRUE(Params.SelectSourceOnAcquire);
    EXPECT_DOUBLE_EQ(Caps.Gamma, 2.2);
    EXPECT_TRUE(Caps.UndefinedImageSize);
    EXPECT_TRUE(Caps.ShowSettingsDialog);
    EXPECT_TRUE(Caps.ShowProgressIndicators);
    EXPECT_EQ(Caps.FeederEnabled, MultiImage);
    EXPECT_EQ(Caps.AutoFeed, MultiImage);
    EXPECT_EQ(Caps.AcquireAllPages, MultiImage);
    EXPECT_DOUBLE_EQ(Caps.PhysicalWidth, -1.0);
    EXPECT_DOUBLE_EQ(Caps.PhysicalHeight, -1.0);
  }
}

TEST(TIETWainParams, ClearEmptiesTheListsAndKeepsTheThreeUnresetFlags) {
  TIETWainParams Params(nullptr, false);
  // Everything below is first moved off its default, so that a value left untouched by the
  // clearing would be noticed.
  Params.Sources.push_back(std::make_unique<TObject>());
  Params.Capabilities.XResolution.Add(300.0);
  Params.Capabilities.Compression.Add(6);
  Params.Capabilities.Gamma = 1.0;
  Params.Capabilities.AutoDeskew = true;
  Params.SourceListValid = true;
  Params.LastError = 5;
  Params.LastErrorText = "failed";
  Params.ClearSourcesAndCapabilities();
  EXPECT_TRUE(Params.Sources.empty());
  EXPECT_EQ(Params.Capabilities.XResolution.Count(), 0);
  EXPECT_EQ(Params.Capabilities.Compression.Count(), 0);
  // Clearing restores the default of 2.2, not zero and not the 1.0 set above.
  EXPECT_DOUBLE_EQ(Params.Capabilities.Gamma, 2.2);
  // AutoDeskew is an exception to the reset: the value set before the call survives it.
  EXPECT_TRUE(Params.Capabilities.AutoDeskew);
  EXPECT_FALSE(Params.SourceListValid);
  EXPECT_EQ(Params.LastError, 0U);
  EXPECT_TRUE(Params.LastErrorText.empty());
}

TEST(TImagingIO, OwnsTheAcquisitionAndPrintSettings) {
  TImagingIO IO(nullptr);
  EXPECT_EQ(IO.TWainParams().Owner(), &IO);
  // The owned parameters start in single-image mode, with the feeder off.
  EXPECT_FALSE(IO.TWainParams().Capabilities.FeederEnabled);
  const TIOPrintPreviewParams& Print = IO.PrintPreviewParams();
  EXPECT_DOUBLE_EQ(Print.MarginLeft, 1.0);
  EXPECT_DOUBLE_EQ(Print.MarginBottom, 1.0);
  EXPECT_EQ(Print.Position, 4);
  EXPECT_EQ(Print.Size, 1);
  EXPECT_DOUBLE_EQ(Print.Width, -1.0);
  EXPECT_DOUBLE_EQ(Print.Gamma, 1.0);
}

TEST(TImagingIO, WiaProgressReportsAndStopsOnceAborting) {
  TImagingIO IO(nullptr);
  std::vector<std::int32_t> Reported;
  IO.OnProgress = [&](TObject* Sender, std::int32_t Percent) {
    EXPECT_EQ(Sender, &IO);
    Reported.push_back(Percent);
  };
  // True tells the caller to go on.
  EXPECT_TRUE(IO.WiaProgress(40));
  IO.SetAborting(true);
  // Aborting changes only the answer: the callback still hears of the 60, as the list below shows.
  EXPECT_FALSE(IO.WiaProgress(60));
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{40, 60}));
}

}  // namespace

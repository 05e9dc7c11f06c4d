// The bitmaps an acquisition hands to the I/O component; the tests hand them
// in as a device source would.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "iebitmap.h"
#include "imagingio.h"
#include "ioparams.h"
#include "testview.h"

namespace {

// A page as a device delivers it: 6 x 4, red 200, with a half-transparent alpha channel.
std::unique_ptr<TIEBitmap> AcquiredPage() {
  auto Page = std::make_unique<TIEBitmap>(6, 4, ie24RGB);
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    for (std::int32_t X = 0; X < 6; ++X) Page->SetPixelBGR(X, Y, TIEColorBGR{0, 0, 200});
  }
  // The alpha value differs from the opaque 255, so the tests can tell a copied channel from a
  // freshly made one.
  Page->GetAlphaBitmap()->FillAll(128);
  return Page;
}

TEST(ImagingIOAcquire, ABitmapBecomesTheAttachedViewsImageUnlessTheEventTakesIt) {
  TTestView View;
  // Kept to show later that the view still has the same bitmap object, filled in place and not
  // replaced.
  TIEBitmap* ViewBitmap = View.Displayed.get();
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View);
  const std::unique_ptr<TIEBitmap> Page = AcquiredPage();

  std::vector<TIEBitmap*> Offered;
  // The handler captures this by reference, so changing it between the two calls changes the
  // answer without a new handler.
  bool Take = true;
  IO.OnAcquireBitmap = [&](TObject* Sender, TIEBitmap* Bitmap, bool& Handled) {
    EXPECT_EQ(Sender, &IO);
    EXPECT_FALSE(Handled);
    Offered.push_back(Bitmap);
    Handled = Take;
  };
  // An in-out argument: it stays null when the event takes the bitmap, and points to the
  // component's own parameters once the bitmap has been copied.
  TIOParamsVals* Params = nullptr;
  IO.ReceiveAcquiredBitmap(Page.get(), Params);
  EXPECT_EQ(Params, nullptr);
  EXPECT_TRUE(ViewBitmap->IsVoid());
  EXPECT_EQ(View.Updates, 0);

  Take = false;
  IO.ReceiveAcquiredBitmap(Page.get(), Params);
  EXPECT_EQ(Offered, (std::vector<TIEBitmap*>{Page.get(), Page.get()}));
  EXPECT_EQ(Params, &IO.Params());
  EXPECT_EQ(View.Displayed.get(), ViewBitmap) << "the copy goes into the view's own bitmap";
  ASSERT_EQ(ViewBitmap->GetWidth(), 6);
  EXPECT_EQ(ViewBitmap->GetHeight(), 4);
  EXPECT_EQ(ViewBitmap->GetPixelBGR(5, 3).r, 200);
  ASSERT_TRUE(ViewBitmap->HasAlpha());
  EXPECT_EQ(ViewBitmap->GetAlphaAt(5, 3), 128);
  EXPECT_EQ(View.Updates, 1);
  EXPECT_EQ(View.ImageChanges, 1);
  EXPECT_EQ(Page->GetWidth(), 6) << "the acquired bitmap stays the caller's";
}

// Without a bitmap to copy into, nothing happens, not even the event.
TEST(ImagingIOAcquire, NothingWithoutAWorkingBitmap) {
  TImagingIO IO(nullptr);
  // Takes away the component's working bitmap, so there is no target for the copy.
  IO.BindBitmap(nullptr);
  bool Fired = false;
  IO.OnAcquireBitmap = [&](TObject*, TIEBitmap*, bool&) { Fired = true; };
  const std::unique_ptr<TIEBitmap> Page = AcquiredPage();
  TIOParamsVals* Params = nullptr;
  IO.ReceiveAcquiredBitmap(Page.get(), Params);
  EXPECT_FALSE(Fired);
  EXPECT_EQ(Params, nullptr);
}

TEST(ImagingIOAcquire, AutoAdjustDPIMakesTheAcquiredPixelsSquare) {
  TImagingIO IO(nullptr);
  IO.SetAutoAdjustDPI(true);
  // At 100 by 200 dots per inch the 6 x 4 page measures 0.06 by 0.02 inches. Keeping that size at
  // 100 both ways needs 4 * 100 / 200 = 2 rows, while the width stays 6.
  IO.Params().SetDpiX(100);
  IO.Params().SetDpiY(200);
  const std::unique_ptr<TIEBitmap> Page = AcquiredPage();
  TIOParamsVals* Params = nullptr;
  IO.ReceiveAcquiredBitmap(Page.get(), Params);
  // Landscape: the height follows the horizontal resolution.
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 6);
  EXPECT_EQ(IO.WorkingBitmap()->GetHeight(), 2);
  EXPECT_EQ(IO.Params().DpiY(), 100);
  EXPECT_EQ(IO.WorkingBitmap()->GetPixelBGR(5, 1).r, 200);
}

// A descendant that takes the bitmaps itself, as a device layer of a
// program's own would.
class TTakingIO : public TImagingIO {
 public:
  using TImagingIO::TImagingIO;
  // Replaces the step that offers the bitmap. Setting Handled ends the acquisition there, so the
  // working bitmap stays void and the caller's parameter pointer stays null.
  void FireAcquireBitmap(TIEBitmap* Bitmap, bool& Handled) override {
    Taken = Bitmap;
    Handled = true;
  }
  void ResetAcquireState() override {
    // The inherited step clears the acquire counter, so an override that leaves this call out
    // would keep the old count.
    TImagingIO::ResetAcquireState();
    ++Resets;
  }
  TIEBitmap* Taken = nullptr;
  int Resets = 0;
};

TEST(ImagingIOAcquire, TheOverridableStepsAreUsedAndResetClearsTheCounter) {
  TTakingIO IO(nullptr);
  EXPECT_EQ(IO.AcquireCounter(), 0);
  const std::unique_ptr<TIEBitmap> Page = AcquiredPage();
  TIOParamsVals* Params = nullptr;
  IO.ReceiveAcquiredBitmap(Page.get(), Params);
  EXPECT_EQ(IO.Taken, Page.get());
  EXPECT_TRUE(IO.WorkingBitmap()->IsVoid());
  EXPECT_EQ(Params, nullptr);

  IO.SetAcquireCounter(3);
  // Calling through the base type shows that the reset is virtual: the override counts one reset,
  // and the inherited part takes the counter from 3 to 0.
  TImagingIO& Base = IO;
  Base.ResetAcquireState();
  EXPECT_EQ(IO.AcquireCounter(), 0);
  EXPECT_EQ(IO.Resets, 1);
}

}  // namespace

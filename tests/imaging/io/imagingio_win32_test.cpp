#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "fakecodecs.h"
#include "graphics.h"
#include "iebitmap.h"
#include "imagingio.h"
#include "testview.h"

namespace {

// A view that shows only a framework bitmap: the component works on a bitmap
// of its own that wraps it, sees changes made to it meanwhile, and decodes
// into its pixels.
TEST(ImagingIOWin32, AViewsFrameworkBitmapIsWrappedAndLoadedInto) {
  TScopedCodec Codec(FakeTypeA, FakeCodec(TFakeOutcome::Succeed));
  TBitmap Shown;
  Shown.SetPixelFormat(pf24bit);
  Shown.SetSize(4, 3);
  TTestView View;
  View.Displayed.reset();
  View.VclBitmap = &Shown;
  TImagingIO IO(nullptr);
  IO.SetAttachedImaging(&View);
  EXPECT_TRUE(IO.OwnsWorkingBitmap());
  EXPECT_EQ(IO.GetTBitmap(), &Shown);
  EXPECT_EQ(IO.WorkingBitmap()->Location(), ieTBitmap);

  Shown.SetSize(6, 5);
  ASSERT_TRUE(IO.PrepareBitmap(0));
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 6);

  auto Stream = OneByteStream(0x5A);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  EXPECT_FALSE(IO.Aborting());
  ASSERT_EQ(Shown.Width(), 4);
  const auto* Row = static_cast<const std::uint8_t*>(Shown.ScanLine(2));
  EXPECT_EQ(Row[3 * 3 + 2], 0x5A);
  EXPECT_EQ(View.Updates, 1);

  TBitmap Next;
  Next.SetPixelFormat(pf24bit);
  Next.SetSize(2, 2);
  View.VclBitmap = &Next;
  View.NotifyChangeListeners();
  EXPECT_EQ(IO.GetTBitmap(), &Next);
  EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 2);

  IO.SetAttachedImaging(nullptr);
  EXPECT_EQ(IO.GetTBitmap(), nullptr);
  EXPECT_EQ(Shown.Width(), 4);
  EXPECT_EQ(Next.Width(), 2);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>

#include "drawfixtures.h"
#include "graphics.h"
#include "iebitmap.h"
#include "types.h"

namespace {

// A framework bitmap of 24 bits with the pixels of Pixels (ie24RGB).
std::unique_ptr<TBitmap> FrameworkCopy(TIEBitmap& Pixels) {
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(Pixels.GetWidth(), Pixels.GetHeight());
  for (std::int32_t Y = 0; Y < Pixels.GetHeight(); ++Y) {
    std::memcpy(Bitmap->ScanLine(Y), Pixels.GetRow(Y), 3 * static_cast<std::size_t>(Pixels.GetWidth()));
  }
  return Bitmap;
}

TEST(DrawScaledToTBitmap, DrawsOntoAFrameworkBitmapAsOntoABitmapOfTheLibrary) {
  auto Source = MakeDrawSource(ie24RGB, 25, 19, 61);
  AddVariedAlpha(*Source);
  auto Dest = MakeDrawDest(40, 30, 62);
  for (std::uint8_t Opacity : {std::uint8_t{255}, std::uint8_t{120}}) {
    for (TResampleFilter Filter : {rfNone, rfTriangle}) {
      auto Framework = FrameworkCopy(*Dest);
      auto Expected = CopyOf(*Dest);
      Source->DrawScaledToTBitmap(*Framework, -3, 4, 36, 20, 2, 3, 21, 15, Opacity, Filter, 11);
      Source->DrawScaledToIEBitmap(*Expected, -3, 4, 36, 20, 2, 3, 21, 15, Opacity, Filter, 11);
      for (std::int32_t Y = 0; Y < 30; ++Y) {
        ASSERT_EQ(std::memcmp(Framework->ScanLine(Y), Expected->GetRow(Y), 3 * 40), 0)
            << "opacity " << int(Opacity) << ", filter " << Filter << ", row " << Y;
      }
    }
  }
}

TEST(DrawScaledToTBitmap, TheFullCallHandsBackTheFrameworkBitmapsRows) {
  auto Source = MakeDrawSource(ie24RGB, 10, 10, 63);
  auto Dest = MakeDrawDest(12, 8, 64);
  auto Framework = FrameworkCopy(*Dest);
  TIEDestRowTable Rows;
  TIEScaleTable XTable, YTable;
  const TRect Clip{2, 1, 6, 5};
  Source->DrawScaledToTBitmapFull(*Framework, Rows, XTable, YTable, &Clip, 0, 0, 12, 8, 0, 0, 10, 10, true, false, 255,
                                  rfNone, false, 0);
  ASSERT_EQ(Rows.size(), 8u);
  for (std::int32_t Y = 0; Y < 8; ++Y) EXPECT_EQ(Rows[Y], Framework->ScanLine(Y)) << Y;
  EXPECT_EQ(XTable.size(), 5u);
  // The same geometry drawn again with the tables handed back: they start at
  // the first drawn column and row, so entered at the destination
  // rectangle's origin they fall short of the drawing and are rebuilt.
  auto Again = FrameworkCopy(*Dest);
  TIEDestRowTable AgainRows;
  Source->DrawScaledToTBitmapFull(*Again, AgainRows, XTable, YTable, &Clip, 0, 0, 12, 8, 0, 0, 10, 10, true, false, 255,
                                  rfNone, true, 0);
  for (std::int32_t Y = 0; Y < 8; ++Y) ASSERT_EQ(std::memcmp(Again->ScanLine(Y), Framework->ScanLine(Y), 36), 0) << Y;
}

}  // namespace

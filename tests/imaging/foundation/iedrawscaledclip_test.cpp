// Scaled drawing at the edges: rectangles that leave the destination or the
// source, clip rectangles, caller tables that do not fit, and bitmaps in
// temporary files. Every case runs under the address sanitizer natively, so a
// read or write outside a row fails it.
#include <gtest/gtest.h>

#include <cstring>

#include "drawfixtures.h"
#include "drawreference.h"
#include "iebitmap.h"
#include "iebitmap_testing.h"

namespace {

// Unpacks D into the engine's long argument list and leaves row reuse, table freeing and the
// tables to each test. D.Clip is not read here: the clip rectangle comes only through the pointer,
// and null means none.
void Draw(TIEBitmap& Source, TIEBitmap& Dest, TIEDestRowTable& Rows, TIEScaleTable& XTable, TIEScaleTable& YTable,
          const TRect* Clip, const TReferenceDraw& D, bool ReuseRows, bool FreeTables) {
  Source.DrawScaledToIEBitmapFull(Dest, Rows, XTable, YTable, Clip, D.DestX, D.DestY, D.DestWidth, D.DestHeight, D.SrcX,
                                  D.SrcY, D.SrcWidth, D.SrcHeight, D.UseAlpha, ReuseRows, D.Opacity, D.Filter,
                                  FreeTables, D.Operation);
}

// The engine's drawing with Clip, next to the reference's.
::testing::AssertionResult ClippedDrawAsReference(TIEBitmap& Source, TIEBitmap& Dest, TReferenceDraw D,
                                                  const TRect& Clip) {
  auto Drawn = CopyOf(Dest);
  auto Expected = CopyOf(Dest);
  TIEDestRowTable Rows;
  TIEScaleTable XTable, YTable;
  Draw(Source, *Drawn, Rows, XTable, YTable, &Clip, D, false, true);
  // The reference reads its clip rectangle from the request, while the engine got it by pointer. D
  // is a by-value copy, so the caller's request stays as it was.
  D.Clip = Clip;
  ReferenceDrawScaled(Source, *Expected, D);
  return SamePixels(*Drawn, *Expected);
}

TEST(DrawScaledEdges, ADestinationRectangleStartingLeftOfTheDestinationSkipsThatPartOfTheSource) {
  auto Source = MakeDrawSource(ie24RGB, 100, 4, 21);
  auto Dest = MakeDrawDest(100, 4, 22);
  auto Before = CopyOf(*Dest);
  // Destination column 0 lies 10 columns into the rectangle and so takes source column 10. The
  // rectangle ends before column −10 + 100 = 90, and from there on the old pixels stay.
  Source->DrawScaledToIEBitmap(*Dest, -10, 0, 100, 4, 0, 0, 100, 4);
  for (std::int32_t X = 0; X < 100; ++X) {
    const TIEColorBGR Expected = X < 90 ? Source->GetPixelBGR(X + 10, 1) : Before->GetPixelBGR(X, 1);
    ASSERT_EQ(Dest->GetPixelBGR(X, 1), Expected) << X;
  }
}

TEST(DrawScaledEdges, ADestinationRectangleRunningOffTheRightShortensTheSourceSpan) {
  // 200 source columns onto 100 destination columns, of which 50 fit: the
  // source span loses Trunc(50 × 2) columns, so the pre-pass scales the
  // first 100 columns onto the 50 that are drawn.
  auto Source = MakeDrawSource(ie24RGB, 200, 6, 23);
  auto Dest = MakeDrawDest(100, 6, 24);
  for (TResampleFilter Filter : {rfNone, rfTriangle, rfFastLinear}) {
    auto Drawn = CopyOf(*Dest);
    Source->DrawScaledToIEBitmap(*Drawn, 50, 0, 100, 6, 0, 0, 200, 6, 255, Filter);
    auto Expected = CopyOf(*Dest);
    if (Filter == rfNone) {
      // The step is 100 / 50 = 2 source columns, so column 99 shows (99 − 50) × 2 = 98. Squeezing
      // all 200 columns into the 50 visible ones would give a step of 4 and column 196 there.
      for (std::int32_t X = 50; X < 100; ++X) Expected->SetPixelBGR(X, 3, Source->GetPixelBGR((X - 50) * 2, 3));
      EXPECT_EQ(Drawn->GetPixelBGR(99, 3), Source->GetPixelBGR(98, 3));
    } else {
      // With a filter, the expected image is made by cutting out the first 100 columns, resampling
      // them to 50 and placing the result at column 50. The cut comes first so that columns from
      // 100 on cannot bleed into the right edge.
      TIEBitmap Rect(100, 6, ie24RGB), Scaled(50, 6, ie24RGB);
      Source->BlitRectTo(Rect, 0, 0, 0, 0, 100, 6);
      ResampleFiltered(Rect, Scaled, Filter);
      Scaled.BlitRectTo(*Expected, 0, 0, 50, 0, 50, 6);
    }
    // Without a filter only row 3 of Expected was filled in, so the comparison keeps to that row.
    for (std::int32_t X = 0; X < 100; ++X) {
      ASSERT_EQ(Drawn->GetPixelBGR(X, 3), Expected->GetPixelBGR(X, 3)) << "filter " << Filter << ", column " << X;
    }
  }
}

TEST(DrawScaledEdges, ClipRectanglesBoundTheDrawnArea) {
  auto Dest = MakeDrawDest(40, 30, 25);
  // Right and Bottom belong to the clip rectangle: {0, 0, 39, 29} is the whole 40 × 30
  // destination, and {10, -5, 10, 100} is column 10 alone, not an empty area. The second rectangle
  // reaches past the destination on every side and must not widen the drawing.
  const TRect Clips[] = {{6, 5, 20, 12}, {-50, -50, 500, 500}, {0, 0, 39, 29}, {10, -5, 10, 100}};
  for (TIEBitmapPixelFormat Format : {ie24RGB, ie8g, ieRGB48}) {
    auto Source = MakeDrawSource(Format, 25, 19, 26);
    AddVariedAlpha(*Source);
    for (const TRect& Clip : Clips) {
      // The second drawing spans columns −3 to 41 and rows 1 to 33, so the left, right and bottom
      // edges of the destination cut it as well as the clip rectangle. The third adds opacity.
      for (const TReferenceDraw& D :
           {TReferenceDraw{4, 2, 21, 15, 2, 3, 21, 15}, TReferenceDraw{-3, 1, 45, 33, 2, 3, 21, 15},
            TReferenceDraw{4, 2, 15, 11, 2, 3, 21, 15, true, 150}}) {
        ASSERT_TRUE(ClippedDrawAsReference(*Source, *Dest, D, Clip))
            << "format " << Format << ", clip " << Clip.Left << "," << Clip.Top << "," << Clip.Right << ","
            << Clip.Bottom << ", destination " << D.DestX << "," << D.DestY << " " << D.DestWidth << "x"
            << D.DestHeight;
      }
    }
  }
}

TEST(DrawScaledEdges, AClipRectangleApartFromTheDrawingDrawsNothing) {
  auto Source = MakeDrawSource(ie24RGB, 25, 19, 27);
  auto Dest = MakeDrawDest(40, 30, 28);
  // Right of, above, below and left of the destination, each with drawings
  // inside the destination and one covering it from corner to corner; and a
  // clip rectangle inside the destination but beside the drawings.
  const TRect Outside[] = {{500, 0, 600, 10}, {0, -30, 39, -5}, {0, 300, 10, 400}, {-30, -30, -5, -5}};
  const TReferenceDraw Small{4, 2, 21, 15, 2, 3, 21, 15}, SmallTranslucent{4, 2, 21, 15, 2, 3, 21, 15, true, 100},
      Covering{0, 0, 40, 30, 2, 3, 21, 15};
  // The last clip rectangle begins at column 30 and row 20, beyond the small drawings, which end
  // at column 24 and row 16. It is not paired with Covering, which would overlap it and draw.
  const struct {
    TRect Clip;
    TReferenceDraw Draw;
  } Cases[] = {{Outside[0], Small},       {Outside[0], SmallTranslucent},      {Outside[0], Covering},
               {Outside[1], Small},       {Outside[1], SmallTranslucent},      {Outside[1], Covering},
               {Outside[2], Small},       {Outside[2], SmallTranslucent},      {Outside[2], Covering},
               {Outside[3], Small},       {Outside[3], SmallTranslucent},      {Outside[3], Covering},
               {{30, 20, 39, 29}, Small}, {{30, 20, 39, 29}, SmallTranslucent}};
  for (const auto& C : Cases) {
    auto Drawn = CopyOf(*Dest);
    TIEDestRowTable Rows;
    TIEScaleTable XTable, YTable;
    Draw(*Source, *Drawn, Rows, XTable, YTable, &C.Clip, C.Draw, false, false);
    ASSERT_TRUE(SamePixels(*Drawn, *Dest)) << C.Clip.Left << "," << C.Clip.Top << ", " << C.Draw.DestWidth;
  }
}

TEST(DrawScaledEdges, ASourceRectangleReachingPastTheSourceIsCutAtItsEdge) {
  auto Dest = MakeDrawDest(40, 30, 29);
  for (TIEBitmapPixelFormat Format : {ie24RGB, ie1g, ieCMYK}) {
    auto Source = MakeDrawSource(Format, 25, 19, 30);
    // The source rectangle at (20, 15) has just 25 − 20 = 5 columns and 19 − 15 = 4 rows inside
    // the source; it is drawn 1:1, reduced to about a third, and 1:1 with a filter set. The last
    // rectangle starts past both edges and holds no source pixel at all.
    const TReferenceDraw Draws[] = {{0, 0, 30, 25, 20, 15, 30, 25},
                                    {0, 0, 10, 8, 20, 15, 30, 25},
                                    {0, 0, 30, 25, 20, 15, 30, 25, true, 255, rfLanczos3},
                                    {0, 0, 30, 25, 30, 40, 5, 5}};
    for (const TReferenceDraw& D : Draws) {
      auto Drawn = CopyOf(*Dest);
      auto Expected = CopyOf(*Dest);
      TIEDestRowTable Rows;
      TIEScaleTable XTable, YTable;
      Draw(*Source, *Drawn, Rows, XTable, YTable, nullptr, D, false, true);
      ReferenceDrawScaled(*Source, *Expected, D);
      ASSERT_TRUE(SamePixels(*Drawn, *Expected)) << "format " << Format << ", source " << D.SrcX << "," << D.SrcY;
    }
  }
}

TEST(DrawScaledEdges, BitmapsInTemporaryFilesDrawAsInMemory) {
  auto Dest = MakeDrawDest(70, 50, 31);
  for (TIEBitmapPixelFormat Format : DrawableFormats) {
    // Made before the threshold drops to 0, so lowering it does not send this source to a file.
    auto InMemory = MakeDrawSource(Format, 25, 19, 32);
    AddVariedAlpha(*InMemory);
    TEnoughDiskSpace Disk;
    const std::int64_t SavedThreshold = IEFileThreshold;
    IEFileThreshold = 0;  // every bitmap made now lives in a temporary file
    auto InFile = CopyOf(*InMemory);
    // At opacity 255 a Solid alpha channel is passed over, so the flag is cleared to make the rows
    // of the alpha file take part in the drawing.
    InFile->GetAlphaBitmap()->Solid = false;
    auto FileDest = CopyOf(*Dest);
    for (const TReferenceDraw& D :
         {TReferenceDraw{4, 2, 63, 45, 2, 3, 21, 15}, TReferenceDraw{-5, 2, 15, 11, 2, 3, 21, 15, true, 97},
          TReferenceDraw{4, 2, 40, 30, 2, 3, 21, 15, true, 255, rfTriangle},
          TReferenceDraw{4, 2, 10, 7, 2, 3, 21, 15, true, 255, rfFastLinear}}) {
      auto MemoryDest = CopyOf(*Dest);
      TIEDestRowTable Rows;
      TIEScaleTable XTable, YTable;
      Draw(*InMemory, *MemoryDest, Rows, XTable, YTable, nullptr, D, true, true);
      // FreeTables is off for the file drawing, so a row table would be handed back if there were
      // one to keep; that gives the check for empty Rows its meaning.
      Draw(*InFile, *FileDest, Rows, XTable, YTable, nullptr, D, true, false);
      // Equal pixels would prove nothing about files if a bitmap had ended up in memory, so the
      // locations are checked after the drawing.
      ASSERT_EQ(InFile->Location(), ieTempFile);
      ASSERT_EQ(InFile->GetAlphaBitmap()->Location(), ieTempFile);
      ASSERT_EQ(FileDest->Location(), ieTempFile);
      // Pinned rows die with the drawing: no row table comes back.
      EXPECT_TRUE(Rows.empty());
      ASSERT_TRUE(SamePixels(*FileDest, *MemoryDest))
          << "format " << Format << ", " << D.DestWidth << "x" << D.DestHeight << ", filter " << D.Filter;
      // The drawing changed FileDest, so the next one starts from a fresh copy, made while the
      // threshold still sends it to a file.
      FileDest = CopyOf(*Dest);
    }
    IEFileThreshold = SavedThreshold;
  }
}

TEST(DrawScaledEdges, CallerTablesTooSmallForTheDrawingAreRebuilt) {
  auto Source = MakeDrawSource(ie24RGB, 25, 19, 33);
  auto Dest = MakeDrawDest(40, 30, 34);
  const TReferenceDraw D{4, 2, 30, 20, 2, 3, 21, 15, true, 200};
  auto Expected = CopyOf(*Dest);
  ReferenceDrawScaled(*Source, *Expected, D);
  const TIEScaleTable Short = {0, 1, 2};
  for (bool FreeTables : {true, false}) {
    auto Drawn = CopyOf(*Dest);
    // Both pointers are right for Drawn, but the table covers 2 of its 30 rows; the scale tables
    // likewise have 3 entries where 30 and 20 are needed.
    TIEDestRowTable Rows = {Drawn->GetRow(0), Drawn->GetRow(1)};
    TIEScaleTable XTable = Short, YTable = Short;
    Draw(*Source, *Drawn, Rows, XTable, YTable, nullptr, D, false, FreeTables);
    EXPECT_TRUE(SamePixels(*Drawn, *Expected)) << FreeTables;
    // With FreeTables the rebuilt tables are dropped and the caller's come back just as they were
    // passed in, too short as before.
    if (FreeTables) {
      EXPECT_EQ(XTable, Short);
      EXPECT_EQ(YTable, Short);
      EXPECT_EQ(Rows.size(), 2u);
    } else {
      // Without it the rebuilt tables replace the caller's. The scale tables cover the 30 × 20
      // drawing, while the row table has an entry for each of the 30 destination rows, drawn or
      // not.
      EXPECT_EQ(XTable.size(), 30u);
      EXPECT_EQ(YTable.size(), 20u);
      EXPECT_EQ(Rows.size(), 30u);
    }
  }
}

TEST(DrawScaledEdges, ARowTableOfAnotherBitmapIsRebuilt) {
  auto Source = MakeDrawSource(ie24RGB, 25, 19, 33);
  auto Dest = MakeDrawDest(40, 30, 34);
  auto Other = MakeDrawDest(40, 30, 35);
  auto OtherBefore = CopyOf(*Other);
  auto Expected = CopyOf(*Dest);
  const TReferenceDraw D{4, 2, 30, 20, 2, 3, 21, 15};
  ReferenceDrawScaled(*Source, *Expected, D);
  TIEDestRowTable Rows(30);
  // The table has the right length, so only its pointers tell that it belongs to Other. Used as it
  // stands, it would send the drawing into that bitmap and leave Dest unchanged, which is why both
  // are compared below.
  for (std::int32_t Y = 0; Y < 30; ++Y) Rows[static_cast<std::size_t>(Y)] = Other->GetRow(Y);
  TIEScaleTable XTable, YTable;
  Draw(*Source, *Dest, Rows, XTable, YTable, nullptr, D, false, false);
  EXPECT_TRUE(SamePixels(*Dest, *Expected));
  EXPECT_TRUE(SamePixels(*Other, *OtherBefore));
  EXPECT_EQ(Rows[0], Dest->GetRow(0));
}

TEST(DrawScaledEdges, CallerTablesNamingPixelsOutsideTheSourceAreNotUsed) {
  auto Source = MakeDrawSource(ie8g, 25, 19, 35);
  auto Dest = MakeDrawDest(40, 30, 36);
  const TReferenceDraw D{4, 2, 21, 15, 2, 3, 21, 15};
  auto Expected = CopyOf(*Dest);
  ReferenceDrawScaled(*Source, *Expected, D);
  TIEScaleTable Negative(21, 2), Beyond(21, 2), Fine(21, 2);
  // Entry I + 2 is the correct 1:1 mapping for a drawing that starts at source column 2, so a
  // single entry spoils each of the two bad tables.
  for (std::int32_t I = 0; I < 21; ++I) Negative[I] = Beyond[I] = Fine[I] = I + 2;
  Negative[5] = -1;
  // The source is 25 columns wide, numbered 0 to 24, so 25 is the first column outside it.
  Beyond[5] = 25;
  for (const TIEScaleTable& Bad : {Negative, Beyond}) {
    auto Drawn = CopyOf(*Dest);
    TIEDestRowTable Rows;
    TIEScaleTable XTable = Bad, YTable = Fine;
    YTable.resize(15);
    for (std::int32_t I = 0; I < 15; ++I) YTable[I] = I + 3;
    Draw(*Source, *Drawn, Rows, XTable, YTable, nullptr, D, false, true);
    EXPECT_TRUE(SamePixels(*Drawn, *Expected));
    // The bad table now serves the rows, and the drawing is made 21 high so that its length fits.
    // Its other entries name row I + 2, one above the row I + 3 that the drawing needs, so using
    // it would show.
    TIEScaleTable XFine = Fine, YBad = Bad;
    auto Drawn2 = CopyOf(*Dest);
    Draw(*Source, *Drawn2, Rows, XFine, YBad, nullptr, {4, 2, 21, 21, 2, 3, 21, 21}, false, true);
    auto Expected2 = CopyOf(*Dest);
    ReferenceDrawScaled(*Source, *Expected2, {4, 2, 21, 21, 2, 3, 21, 21});
    EXPECT_TRUE(SamePixels(*Drawn2, *Expected2));
  }
}

TEST(DrawScaledEdges, CallerTablesAreEnteredAtTheFirstDrawnPositionAndEndWhereTheSourceEnds) {
  // Mirrored tables indexed from the destination rectangle's origin; their
  // last entries lie past the source and shorten the drawing.
  auto Source = MakeDrawSource(ie24RGB, 25, 19, 37);
  auto Dest = MakeDrawDest(40, 30, 38);
  TIEScaleTable XTable(30), YTable(20);
  // Entries 0 to 24 run from source column 24 down to 0, and entries 25 to 29 hold 50 to 54, past
  // the last column. The row table ends the same way, with 19 after rows 18 to 0.
  for (std::int32_t I = 0; I < 30; ++I) XTable[I] = I < 25 ? 24 - I : 25 + I;
  for (std::int32_t I = 0; I < 20; ++I) YTable[I] = I < 19 ? 18 - I : 19;
  const TRect Clip{7, 4, 100, 100};
  auto Drawn = CopyOf(*Dest);
  TIEDestRowTable Rows;
  // The source rectangle alone would enlarge 25 × 19 to 30 × 20 unmirrored, so a mirrored 1:1
  // picture can only come from the caller's tables.
  Draw(*Source, *Drawn, Rows, XTable, YTable, &Clip, {4, 2, 30, 20, 0, 0, 25, 19}, false, false);
  for (std::int32_t Y = 0; Y < 30; ++Y) {
    for (std::int32_t X = 0; X < 40; ++X) {
      // The clip rectangle sets the left and top limits, 7 and 4. The 25 and 19 usable table
      // entries set the others, so the drawing ends before column 29 and row 21.
      const bool Inside = X >= 7 && X < 4 + 25 && Y >= 4 && Y < 2 + 19;
      // Counted from the rectangle's origin, column 7 uses entry 7 − 4 = 3 and shows source column
      // 21; row 4 uses entry 2 and shows source row 16. Counting from the clip corner would start
      // at source pixel (24, 18) instead.
      const TIEColorBGR Expected = Inside ? Source->GetPixelBGR(XTable[X - 4], YTable[Y - 2]) : Dest->GetPixelBGR(X, Y);
      ASSERT_EQ(Drawn->GetPixelBGR(X, Y), Expected) << X << "," << Y;
    }
  }
  EXPECT_EQ(XTable.size(), 30u);  // the caller's tables were used and kept
}

TEST(DrawScaledEdges, TablesHandedBackStartAtTheFirstDrawnColumnAndRow) {
  auto Source = MakeDrawSource(ie24RGB, 25, 19, 39);
  auto Dest = MakeDrawDest(40, 30, 40);
  // Its edges are inclusive: columns 10 to 20 make 11 table entries and rows 6 to 9 make 4. Entry
  // 0 stands for column 10, whereas a table passed in is counted from column 4, so these tables do
  // not fit a second call with the same geometry.
  const TRect Clip{10, 6, 20, 9};
  TIEDestRowTable Rows;
  TIEScaleTable XTable, YTable;
  Draw(*Source, *Dest, Rows, XTable, YTable, &Clip, {4, 2, 30, 20, 2, 3, 10, 10}, false, false);
  // Column x maps to Trunc((x − 4) × r + 2) with r the double nearest 1/3,
  // just below it, so the multiples of 3 fall short of the next column; row y
  // maps to Trunc((y − 2) × 1/2 + 3).
  EXPECT_EQ(XTable, (TIEScaleTable{3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7}));
  EXPECT_EQ(YTable, (TIEScaleTable{5, 5, 6, 6}));
  // Unlike the scale tables, the row table ignores the clip rectangle and covers the destination's
  // full height.
  EXPECT_EQ(Rows.size(), 30u);
}

TEST(DrawScaledEdges, ADestinationOfAnotherFormatIsLeftAlone) {
  auto Source = MakeDrawSource(ie24RGB, 10, 10, 41);
  // Size and position would allow a plain 1:1 copy, so the destination's format is all that can
  // stop the drawing.
  for (TIEBitmapPixelFormat Format : {ie8g, ieRGB32, ie1g}) {
    TIEBitmap Dest(10, 10, Format);
    Dest.FillAll(0);
    auto Before = CopyOf(Dest);
    Source->DrawScaledToIEBitmap(Dest, 0, 0, 10, 10, 0, 0, 10, 10);
    for (std::int32_t Y = 0; Y < 10; ++Y) {
      ASSERT_EQ(std::memcmp(Dest.GetRow(Y), Before->GetRow(Y), static_cast<std::size_t>(Dest.GetRowLength())), 0);
    }
  }
}

}  // namespace

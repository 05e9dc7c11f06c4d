// The thumbnail view on a hidden form: its entry list with the selection and
// the change record listeners read, the image store, the grid layout, the
// scroll limits and bars, and the cell under a point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "exceptions.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "iebitmap.h"
#include "iemview.h"
#include "mviewfixture_win32.h"

namespace {

class MViewTest : public MViewFixture {
 protected:
  void SetUp() override {
    MViewFixture::SetUp();
    View->HandleNeeded();
    View->AddChangeListener([this](TIEAttachableView*, std::int32_t Kind) {
      if (Kind == IEViewImageChanged) Heard.push_back({View->GetLastChangeKind(), View->GetLastChangeIndex()});
    });
  }

  // Entries named "0", "1", ... without selecting any.
  void AddNamedEntries(std::int32_t Count) {
    for (std::int32_t I = 0; I < Count; ++I) {
      View->InsertImageEntry(View->GetEntryCount());
      View->SetEntryFileName(View->GetEntryCount() - 1, std::to_wstring(View->GetEntryCount() - 1));
    }
  }

  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> Result;
    for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) Result.push_back(View->GetEntryFileName(I));
    return Result;
  }

  struct TChange {
    TIEMViewChangeKind Kind;
    std::int32_t Index;
    bool operator==(const TChange&) const = default;
  };

  std::vector<TChange> Heard;
};

// A W x H image whose pixel (x, y) is B = x, G = y, R = x ^ y in 24 bits,
// x + y in grey, and a chessboard in one bit.
std::unique_ptr<TIEBitmap> Pattern(std::int32_t W, std::int32_t H, TIEBitmapPixelFormat Format = ie24RGB) {
  auto Bitmap = std::make_unique<TIEBitmap>(W, H, Format);
  for (std::int32_t Y = 0; Y < H; ++Y) {
    std::uint8_t* Row = Bitmap->GetRow(Y);
    for (std::int32_t X = 0; X < W; ++X) {
      const auto B = static_cast<std::uint8_t>(X), G = static_cast<std::uint8_t>(Y);
      if (Format == ie24RGB) {
        Bitmap->SetPixelBGR(X, Y, TIEColorBGR{B, G, static_cast<std::uint8_t>(X ^ Y)});
      } else if (Format == ie8g) {
        Row[X] = static_cast<std::uint8_t>(X + Y);
      } else if (((X + Y) & 1) != 0) {
        Row[X >> 3] = static_cast<std::uint8_t>(Row[X >> 3] | (0x80 >> (X & 7)));
      } else {
        Row[X >> 3] = static_cast<std::uint8_t>(Row[X >> 3] & ~(0x80 >> (X & 7)));
      }
    }
  }
  return Bitmap;
}

bool SamePixels(TIEBitmap& A, TIEBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight() || A.GetPixelFormat() != B.GetPixelFormat()) {
    return false;
  }
  for (std::int32_t Y = 0; Y < A.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < A.GetWidth(); ++X) {
      if (A.GetPixelAsBGR(X, Y) != B.GetPixelAsBGR(X, Y)) return false;
    }
  }
  return true;
}

TEST_F(MViewTest, AddingSelectsAndInsertingDoesNotAndListenersHearEachInsertion) {
  EXPECT_EQ(View->AddImageEntry(), 0);
  EXPECT_EQ(View->SelectedImage(), 0);
  EXPECT_EQ(View->AddImageEntry(), 1);
  EXPECT_EQ(View->SelectedImage(), 1);
  // Past the end appends, and the record keeps the index as it was given.
  View->InsertImageEntry(7);
  EXPECT_EQ(View->GetEntryCount(), 3);
  EXPECT_EQ(View->SelectedImage(), 1);
  // Every listener call, the selections' included, after the call reads none.
  EXPECT_EQ(View->GetLastChangeKind(), mvcNone);
  const std::vector<TChange> Inserted{{mvcInserted, 0}, {mvcInserted, 1}, {mvcInserted, 7}};
  std::vector<TChange> Insertions;
  for (const TChange& Change : Heard) {
    if (Change.Kind != mvcNone) Insertions.push_back(Change);
  }
  EXPECT_EQ(Insertions, Inserted);

  // Inserting in the middle moves the later entries up one index.
  View->RemoveAllImages();
  AddNamedEntries(3);
  Heard.clear();
  View->InsertImageEntryAndSelect(1);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"0", L"", L"1", L"2"}));
  EXPECT_EQ(View->SelectedImage(), 1);
  EXPECT_EQ(std::count(Heard.begin(), Heard.end(), TChange{mvcInserted, 1}), 1);
  EXPECT_THROW(View->InsertImageEntry(-1), EListError);
}

TEST_F(MViewTest, RemovingKeepsTheSelectionOnItsEntry) {
  struct TCase {
    std::int32_t Count, Selected, Removed, SelectedAfter;
    std::vector<std::wstring> NamesAfter;
  } const Cases[] = {
      {3, 2, 2, 1, {L"0", L"1"}},    // the selected last entry: the new last one
      {3, 2, 0, 1, {L"1", L"2"}},    // before the selected: one down
      {3, 0, 2, 0, {L"0", L"1"}},    // after the selected: kept
      {3, 1, 1, 1, {L"0", L"2"}},    // the selected in the middle: its successor
      {1, 0, 0, -1, {}},             // the only entry
      {3, -1, 1, -1, {L"0", L"2"}},  // nothing selected stays so
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Count << " entries, " << Case.Selected << " selected, removing "
                                    << Case.Removed);
    View->RemoveAllImages();
    AddNamedEntries(Case.Count);
    View->SelectImageInternal(Case.Selected);
    Heard.clear();
    EXPECT_TRUE(View->RemoveImageEntry(Case.Removed));
    EXPECT_EQ(View->SelectedImage(), Case.SelectedAfter);
    EXPECT_EQ(Names(), Case.NamesAfter);
    ASSERT_FALSE(Heard.empty());
    EXPECT_EQ(Heard.back(), (TChange{mvcDeleted, Case.Removed}));
    EXPECT_EQ(View->GetLastChangeKind(), mvcNone);
  }
  EXPECT_FALSE(View->RemoveImageEntry(View->GetEntryCount()));
  EXPECT_THROW(View->RemoveImageEntry(-1), EListError);
}

TEST_F(MViewTest, EntryFieldsOutOfRangeAreEmptyAndNamesResetTheImageID) {
  AddNamedEntries(2);
  for (std::int32_t Index : {-1, 2}) {
    EXPECT_EQ(View->GetEntryFileName(Index), L"");
    EXPECT_EQ(View->GetEntryBottomCaption(Index), nullptr);
    EXPECT_EQ(View->GetEntryInfoCaption(Index), nullptr);
    EXPECT_EQ(View->GetEntryRow(Index), 0);
    View->SetEntryFileName(Index, L"ignored");
    View->SetEntryValue(Index, 5);
  }
  View->GetEntry(1)->ImageID = 12;
  View->SetEntryFileName(1, L"C:\\photo.jpg");
  EXPECT_EQ(View->GetEntryFileName(1), L"C:\\photo.jpg");
  EXPECT_EQ(View->GetEntry(1)->ImageID, -1);
  View->SetEntryValue(1, 250);
  EXPECT_EQ(View->GetEntry(1)->Duration, 250);
  const TIEMText& Bottom = *View->GetEntryBottomCaption(1);
  EXPECT_EQ(Bottom.Kind(), iemtBottom);
  EXPECT_EQ(View->GetEntryInfoCaption(1)->Kind(), iemtInfo);
  EXPECT_EQ(Bottom.Background, View->Background());
  EXPECT_TRUE(Bottom.EllipsisAtStart);
}

TEST_F(MViewTest, CaptionTextsOnlyWidenTheGaps) {
  struct TCase {
    TIEMStyle Style;
    TIEMTextKind Kind;
    std::int32_t UpperAfter, BottomAfter;
  } const Cases[] = {
      {iemsFlat, iemtBottom, 3, 15},
      {iemsACD, iemtBottom, 3, 17},
      {iemsACD, iemtTop, 15, 3},
      {iemsACD, iemtInfo, 3, 3},
  };
  View->AddImageEntry();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(Case.Style) << ", caption " << int(Case.Kind));
    View->SetStyle(Case.Style);
    View->SetUpperGap(3);
    View->SetBottomGap(3);
    TIEMText Caption(View, Case.Kind);
    Caption.Font.SetHeight(13);
    Caption.AssignText(L"IMG_0001.JPG");
    EXPECT_EQ(Caption.Text, L"IMG_0001.JPG");
    EXPECT_EQ(View->UpperGap(), Case.UpperAfter);
    EXPECT_EQ(View->BottomGap(), Case.BottomAfter);
    // A shorter text later lowers nothing.
    Caption.Font.SetHeight(8);
    Caption.AssignText(L"x");
    EXPECT_EQ(View->UpperGap(), Case.UpperAfter);
    EXPECT_EQ(View->BottomGap(), Case.BottomAfter);
  }
}

TEST_F(MViewTest, StoredImagesReadBackAsStoredOrAtTheThumbnailSize) {
  struct TCase {
    TIEStoreType Store;
    bool ScaleSmall;
    std::int32_t W, H;
    TIEBitmapPixelFormat Format;
    std::int32_t StoredW, StoredH;
    TIEBitmapPixelFormat StoredFormat;
  } const Cases[] = {
      {ietNormal, true, 640, 480, ie24RGB, 640, 480, ie24RGB},
      {ietThumb, true, 50, 40, ie24RGB, 100, 80, ie24RGB},
      {ietThumb, false, 50, 40, ie24RGB, 50, 40, ie24RGB},
      {ietThumb, true, 640, 480, ie24RGB, 100, 75, ie24RGB},
      {ietThumb, true, 100, 60, ie24RGB, 100, 60, ie24RGB},
      // The box ratio is a double just below 1/6: both sides lose a pixel.
      {ietThumb, true, 300, 600, ie8g, 49, 99, ie8g},
      {ietThumb, true, 400, 200, ie1g, 100, 50, ie24RGB},
  };
  View->AddImageEntry();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.W << " x " << Case.H << ", format " << int(Case.Format) << ", store "
                                    << int(Case.Store) << ", scale small " << Case.ScaleSmall);
    View->SetStoreType(Case.Store);
    View->ScaleSmallImages = Case.ScaleSmall;
    auto Source = Pattern(Case.W, Case.H, Case.Format);
    View->StoreEntryImage(0, Source.get());
    // A new image replaces the old one in the store.
    EXPECT_EQ(View->ImageStore().ImageCount(), 1);
    EXPECT_EQ(View->GetEntryOriginalWidth(0), Case.W);
    EXPECT_EQ(View->GetEntryOriginalHeight(0), Case.H);
    TIEBitmap* Stored = View->GetEntryBitmap(0);
    ASSERT_NE(Stored, nullptr);
    EXPECT_EQ(Stored->GetWidth(), Case.StoredW);
    EXPECT_EQ(Stored->GetHeight(), Case.StoredH);
    EXPECT_EQ(Stored->GetPixelFormat(), Case.StoredFormat);
    if (Case.StoredW == Case.W && Case.StoredH == Case.H) {
      EXPECT_TRUE(SamePixels(*Stored, *Source));
    }
    View->ReleaseEntryBitmap(Stored, false);
  }
  // A bilevel chessboard shrinks to grey, neither black nor white.
  View->SetStoreType(ietThumb);
  auto Bilevel = Pattern(400, 200, ie1g);
  View->StoreEntryImage(0, Bilevel.get());
  TIEBitmap* Stored = View->GetEntryBitmap(0);
  const TIEColorBGR Middle = Stored->GetPixelBGR(50, 25);
  EXPECT_GT(Middle.g, 64);
  EXPECT_LT(Middle.g, 192);
  View->ReleaseEntryBitmap(Stored, false);

  View->StoreEntryOriginalWidth(0, 4000);
  EXPECT_EQ(View->GetEntryOriginalWidth(0), 4000);
  View->StoreEntryImage(0, nullptr);
  View->StoreEntryImage(3, Bilevel.get());
  EXPECT_EQ(View->ImageStore().ImageCount(), 1);
  View->RemoveImage(0);
  EXPECT_EQ(View->ImageStore().ImageCount(), 0);
  // The cache size is the store's, also once the store is made anew.
  View->SetImageCacheSize(3);
  EXPECT_EQ(View->ImageStore().MaxMappedImages(), 3);
  View->RemoveAllImages();
  EXPECT_EQ(View->ImageStore().MaxMappedImages(), 3);
}

TEST_F(MViewTest, ThumbnailsKeepTheirAlphaAndUniformColours) {
  View->SetStoreType(ietThumb);
  View->AddImageEntry();
  TIEBitmap Source(300, 200, ie24RGB);
  Source.FillAll(0);
  for (std::int32_t Y = 0; Y < 200; ++Y) {
    for (std::int32_t X = 0; X < 300; ++X) Source.SetPixelBGR(X, Y, TIEColorBGR{10, 200, 90});
  }
  // The left half opaque, the right half transparent.
  for (std::int32_t Y = 0; Y < 200; ++Y) {
    for (std::int32_t X = 0; X < 300; ++X) Source.SetAlphaAt(X, Y, X < 150 ? 255 : 0);
  }
  View->StoreEntryImage(0, &Source);
  TIEBitmap* Stored = View->GetEntryBitmap(0);
  ASSERT_NE(Stored, nullptr);
  ASSERT_EQ(Stored->GetWidth(), 99);
  ASSERT_EQ(Stored->GetHeight(), 66);
  ASSERT_TRUE(Stored->HasAlpha());
  EXPECT_EQ(Stored->GetAlphaAt(10, 30), 255);
  EXPECT_EQ(Stored->GetAlphaAt(90, 30), 0);
  EXPECT_EQ(Stored->GetPixelBGR(10, 30), (TIEColorBGR{10, 200, 90}));
  // Hidden pixels were made grey before scaling.
  EXPECT_EQ(Stored->GetPixelBGR(90, 30), (TIEColorBGR{128, 128, 128}));
  View->ReleaseEntryBitmap(Stored, false);
}

TEST_F(MViewTest, TheSelectedEntrysImageIsTheDisplayedBitmap) {
  View->AddImageEntry();
  View->AddImageEntry();
  EXPECT_EQ(View->GetDisplayedBitmap(), nullptr);
  auto Small = Pattern(30, 20);
  View->StoreEntryImage(1, Small.get());
  TIEBitmap* Shown = View->GetDisplayedBitmap();
  ASSERT_NE(Shown, nullptr);
  EXPECT_TRUE(SamePixels(*Shown, *Small));
  // Replacing the selected image tells the listeners and shows the new one.
  Heard.clear();
  auto Larger = Pattern(40, 10);
  View->StoreEntryImage(1, Larger.get());
  EXPECT_FALSE(Heard.empty());
  Shown = View->GetDisplayedBitmap();
  ASSERT_NE(Shown, nullptr);
  EXPECT_EQ(Shown->GetWidth(), 40);
  ASSERT_NE(View->GetVclBitmap(), nullptr);
  EXPECT_EQ(View->GetVclBitmap()->Width(), 40);
  // What was drawn on it stays when the selection moves on.
  Shown->SetPixelBGR(0, 0, TIEColorBGR{1, 2, 3});
  View->SelectImageInternal(0);
  TIEBitmap* Stored = View->GetEntryBitmap(1);
  EXPECT_EQ(Stored->GetPixelBGR(0, 0), (TIEColorBGR{1, 2, 3}));
  View->ReleaseEntryBitmap(Stored, false);
  View->ClearSelectionInternal();
  EXPECT_EQ(View->GetDisplayedBitmap(), nullptr);
  // The processing companion works on a selected image: it selects one.
  View->GetProcCompanion();
  EXPECT_EQ(View->SelectedImage(), 0);
}

// A component attached to the view hears that it goes while the view is
// whole: the selected image it works on is still there to let go of.
TEST_F(MViewTest, AttachedComponentsHearTheDestructionWhileTheSelectedImageExists) {
  auto* Local = new TImagingMView(nullptr);
  Local->AddImageEntry();
  auto Small = Pattern(30, 20);
  Local->StoreEntryImage(0, Small.get());
  std::int32_t Told = 0, ShownWidth = -1;
  Local->Attachable().AddChangeListener([&](TIEAttachableView* Sender, std::int32_t Kind) {
    if (Kind != IEViewDestroying) return;
    ++Told;
    const TIEBitmap* Shown = Sender->GetDisplayedBitmap();
    ShownWidth = Shown != nullptr ? Shown->GetWidth() : 0;
  });
  delete Local;
  EXPECT_EQ(Told, 1);
  EXPECT_EQ(ShownWidth, 30);
}

class MViewLayout : public MViewTest {
 protected:
  void Arrange(std::int32_t ClientW, std::int32_t ClientH, std::int32_t Entries) {
    View->SetScrollBars(ssNone);
    View->SetBounds(0, 0, ClientW, ClientH);
    AddNamedEntries(Entries);
    View->Update();
  }
};

TEST_F(MViewLayout, CellsFollowColumnsBordersAndDisplayMode) {
  struct TCase {
    std::int32_t ClientW, ThumbW, ThumbH, HorizBorder, VertBorder, GridWidth;
    TIEMDisplayMode Mode;
    std::int32_t Entries, Probe, X, Y, Row, Column, ContentW, ContentH;
  } const Cases[] = {
      {600, 100, 100, 4, 4, 3, mdGrid, 5, 4, 108, 108, 1, 1, 316, 212},
      {600, 80, 60, 10, 6, 2, mdGrid, 4, 3, 100, 72, 1, 1, 190, 138},
      // As many columns as fit: (500 - 4) div 104 = 4.
      {500, 100, 100, 4, 4, -1, mdGrid, 6, 5, 108, 108, 1, 1, 420, 212},
      // Narrower than one cell: every cell in one row.
      {50, 100, 100, 4, 4, -1, mdGrid, 3, 2, 212, 4, 0, 2, 316, 108},
      {600, 100, 100, 4, 4, 0, mdGrid, 3, 2, 212, 4, 0, 2, 316, 108},
      {600, 100, 100, 4, 4, 3, mdSingle, 5, 4, 0, 0, 0, 0, 104, 104},
      // No entries: one cell's size all the same.
      {600, 100, 100, 4, 4, 3, mdGrid, 0, -1, 0, 0, 0, 0, 104, 104},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "client " << Case.ClientW << ", grid " << Case.GridWidth << ", mode "
                                    << int(Case.Mode) << ", " << Case.Entries << " entries");
    View->RemoveAllImages();
    View->SetThumbWidth(Case.ThumbW);
    View->SetThumbHeight(Case.ThumbH);
    View->SetHorizBorder(Case.HorizBorder);
    View->SetVertBorder(Case.VertBorder);
    View->SetGridWidth(Case.GridWidth);
    View->SetDisplayMode(Case.Mode);
    Arrange(Case.ClientW, 400, Case.Entries);
    EXPECT_EQ(View->ContentWidth(), Case.ContentW);
    EXPECT_EQ(View->ContentHeight(), Case.ContentH);
    if (Case.Probe < 0) continue;
    const TIEMViewEntry& Entry = *View->GetEntry(Case.Probe);
    EXPECT_EQ(Entry.CellX, Case.X);
    EXPECT_EQ(Entry.CellY, Case.Y);
    EXPECT_EQ(View->GetEntryRow(Case.Probe), Case.Row);
    EXPECT_EQ(View->GetEntryColumn(Case.Probe), Case.Column);
  }
}

TEST_F(MViewLayout, PointsFindTheirCellButNotTheBorders) {
  View->SetGridWidth(3);
  Arrange(400, 150, 5);
  struct TCase {
    std::int32_t OriginY, X, Y, Entry;
  } const Cases[] = {
      {0, 4, 4, 0},    {0, 103, 50, 0},  {0, 104, 50, -1},  {0, 108, 4, 1},    {0, 50, 3, -1},
      {0, 50, 103, 0}, {0, 50, 106, -1}, {0, 112, 112, 4},  {0, 220, 112, -1},  // column 2 of row 1 has no entry
      {0, 4, 220, -1}, {58, 112, 54, 4}, {58, 112, 49, -1},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "origin " << Case.OriginY << ", (" << Case.X << ", " << Case.Y << ")");
    View->SetScrollOriginY(Case.OriginY);
    EXPECT_EQ(View->EntryAtPoint(Case.X, Case.Y), Case.Entry);
  }
  View->SetScrollOriginY(0);
  // 400 x 150 client: row 0 wholly inside, row 1 cut off at the bottom.
  EXPECT_EQ(View->GetThumbnailVisibility(0), 2);
  EXPECT_EQ(View->GetThumbnailVisibility(4), 1);
  EXPECT_EQ(View->GetThumbnailVisibility(5), 0);
  View->SetScrollOriginY(58);
  EXPECT_EQ(View->GetThumbnailVisibility(4), 2);
  EXPECT_EQ(View->GetThumbnailVisibility(0), 1);
}

TEST_F(MViewLayout, ScrollOriginStaysWithinTheContent) {
  // Ten 100-pixel rows without borders: 1000 pixels in a 200-pixel client.
  View->SetThumbHeight(100);
  View->SetVertBorder(0);
  View->SetGridWidth(1);
  Arrange(300, 200, 10);
  ASSERT_EQ(View->ClientHeight(), 200);
  ASSERT_EQ(View->ContentHeight(), 1000);
  std::int32_t MaxX = -1, MaxY = -1;
  View->GetMaxScrollOrigin(MaxX, MaxY);
  EXPECT_EQ(MaxX, 0);
  EXPECT_EQ(MaxY, 800);
  struct TCase {
    std::int32_t Asked, Got;
  } const Cases[] = {{5000, 800}, {-5, 0}, {350, 350}, {800, 800}};
  for (const TCase& Case : Cases) {
    View->SetScrollOriginY(Case.Asked);
    EXPECT_EQ(View->OriginY(), Case.Got) << Case.Asked;
  }
  View->SetScrollOriginX(30);
  EXPECT_EQ(View->OriginX(), 0);
  // Fewer entries: the next refresh pulls the origin back.
  View->RemoveImage(9);
  View->RemoveImage(8);
  EXPECT_EQ(View->OriginY(), 600);
}

TEST_F(MViewLayout, ScrollBarsScaleTheContentToSixteenBits) {
  View->SetThumbHeight(100);
  View->SetVertBorder(0);
  View->SetGridWidth(1);
  Arrange(300, 200, 10);
  View->SetScrollBars(ssVertical);
  ASSERT_EQ(View->ClientHeight(), 200);
  EXPECT_EQ(View->ScrollScaleY(), 999.0 / 65536);
  SCROLLINFO Info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(View->Handle(), SB_VERT, &Info));
  EXPECT_EQ(Info.nMin, 0);
  EXPECT_EQ(Info.nMax, 65535);
  EXPECT_EQ(Info.nPage, 13120u);
  View->SetScrollOriginY(400);
  EXPECT_EQ(GetScrollPos(View->Handle(), SB_VERT), 26240);  // Trunc(400 / (999 / 65536))
  // Nothing to scroll: the bar goes.
  View->RemoveAllImages();
  EXPECT_FALSE(GetWindowLongW(View->Handle(), GWL_STYLE) & WS_VSCROLL);
}

// Cells so tall that the content passes the 32-bit range: it ends at the
// range's end, every cell where it lies, and the bars still reach the end.
TEST_F(MViewLayout, ContentBeyondTheIntegerRangeIsKeptAtItsEnd) {
  constexpr std::int32_t Tall = 1000000000;
  View->SetThumbHeight(Tall);
  View->SetVertBorder(0);
  View->SetGridWidth(1);
  Arrange(300, 200, 5);
  View->SetScrollBars(ssVertical);
  constexpr std::int32_t End = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(View->ContentHeight(), End);
  SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_EQ(View->OriginY(), End - View->ClientHeight());
  EXPECT_EQ(View->EntryAtPoint(10, 10), 2);
  SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(View->OriginY(), End - View->ClientHeight());
  SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 65535), 0);
  EXPECT_GT(View->OriginY(), End - Tall);
}

TEST_F(MViewLayout, ScrollMessagesMoveTheOriginWithoutAViewChange) {
  View->SetThumbHeight(96);
  View->SetVertBorder(4);
  View->SetGridWidth(1);
  Arrange(300, 200, 10);
  View->SetScrollBars(ssVertical);
  std::int32_t ViewChanges = 0;
  View->OnViewChange = [&](TObject*, std::int32_t) { ++ViewChanges; };
  struct TCase {
    std::int32_t From;
    WORD Code, Position;
    std::int32_t To;
  } const Cases[] = {
      {0, SB_LINEDOWN, 0, 100},          {250, SB_LINEUP, 0, 150},       {0, SB_PAGEDOWN, 0, 200},
      {300, SB_PAGEUP, 0, 100},          {10, SB_BOTTOM, 0, 804},        {500, SB_TOP, 0, 0},
      {0, SB_THUMBPOSITION, 13120, 200}, {0, SB_THUMBTRACK, 13120, 200}, {70, SB_ENDSCROLL, 0, 70},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "code " << Case.Code << " from " << Case.From);
    View->SetScrollOriginY(Case.From);
    SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(Case.Code, Case.Position), 0);
    EXPECT_EQ(View->OriginY(), Case.To);
  }
  // Own steps, and a thumb that is not followed while dragged.
  View->VerticalScrollParams.LineUnits = 30;
  View->VerticalScrollParams.FollowThumb = false;
  View->SetScrollOriginY(0);
  SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(View->OriginY(), 30);
  SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30000), 0);
  EXPECT_EQ(View->OriginY(), 30);
  EXPECT_EQ(ViewChanges, 0);

  // The wheel is the user's: one cell and border per notch, and a view change.
  View->SetScrollOriginY(300);
  SendMessageW(View->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(View->OriginY(), 200);
  SendMessageW(View->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(View->OriginY(), 300);
  EXPECT_EQ(ViewChanges, 2);
}

TEST_F(MViewLayout, PaintLockHoldsOffTheLayoutAndPaintShowsTheBackground) {
  View->SetGridWidth(3);
  Arrange(400, 150, 2);
  View->BeginPaintLock();
  AddNamedEntries(3);
  EXPECT_EQ(View->GetEntry(4)->CellY, 0);
  EXPECT_EQ(View->EndPaintLock(), 0);
  EXPECT_EQ(View->GetEntry(4)->CellY, 108);

  View->SetBackground(0x0000FF);
  View->Paint();
  TBitmap* Buffer = View->GetBackBufferTBitmap();
  ASSERT_EQ(Buffer->Width(), 400);
  ASSERT_EQ(Buffer->Height(), 150);
  EXPECT_EQ(Buffer->Canvas().Pixels(399, 149), 0x0000FF);
}

}  // namespace

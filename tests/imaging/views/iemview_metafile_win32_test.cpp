// Metafile thumbnails are drawn at the thumbnail width.
#include <gtest/gtest.h>

#include <cstdint>

#include "iebitmap.h"
#include "iemview.h"
#include "metafile.h"
#include "mviewfixture_win32.h"
#include "testdata.h"

class MViewMetafileTest : public MViewFixture {};

TEST_F(MViewMetafileTest, MetafileThumbnailsAreRasterizedAtTheThumbnailWidth) {
  View->SetBounds(0, 0, 400, 400);
  View->HandleNeeded();
  View->SetStoreType(ietThumb);
  // Wider than the pictures, which small images are not scaled up to: only a
  // picture drawn at the thumbnail width fills it.
  View->ScaleSmallImages = false;
  View->SetThumbWidth(200);
  View->SetThumbHeight(300);
  for (const char* File : {"drawing.wmf", "drawing.emf"}) {
    SCOPED_TRACE(File);
    const std::wstring Name = TestDataPath("pillow-images", File);
    TMetafile Metafile;
    Metafile.LoadFromFile(Name);
    ASSERT_GT(Metafile.Width(), 0);
    View->InsertImageEntry(0);
    View->SetEntryFileName(0, Name);
    ASSERT_TRUE(View->LoadImageNow(0));
    TIEBitmap* Stored = View->GetEntryBitmap(0);
    ASSERT_NE(Stored, nullptr);
    EXPECT_EQ(Stored->GetWidth(), 200);
    EXPECT_EQ(Stored->GetHeight(), Metafile.Height() * 200 / Metafile.Width());
    EXPECT_TRUE(Stored->HasAlpha());
    View->ReleaseEntryBitmap(Stored, false);
  }
}

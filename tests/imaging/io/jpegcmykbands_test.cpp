// CMYK JPEG rows converted a band at a time on several threads: the pixels and
// bytes are those of a conversion one row at a time, a conversion that must
// keep to one thread keeps to it, and a stop ends the read where the row
// loop ends it.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "iecolorconvert.h"
#include "imaging/foundation/iebitmap_testing.h"
#include "jpegfiltfixtures.h"

namespace {

using namespace jpegfixtures;

// Installs, for its scope, a row conversion that converts as ConvertColorRow
// does and notes, for every call, the thread it ran on and its rows. Being
// another function than ConvertColorRow, it keeps the codecs to one thread.
class TRecordedConversion {
 public:
  TRecordedConversion() {
    Current = this;
    IEConvertColorRowHook = Convert;
  }
  ~TRecordedConversion() {
    IEConvertColorRowHook = ConvertColorRow;
    Current = nullptr;
  }
  TRecordedConversion(const TRecordedConversion&) = delete;
  TRecordedConversion& operator=(const TRecordedConversion&) = delete;

  std::vector<std::thread::id> Threads;
  std::vector<const void*> Sources;
  std::vector<const void*> Dests;

 private:
  static void Convert(void* Src, TIERowColorFormat SrcFormat, void* Dst, TIERowColorFormat DstFormat,
                      std::int32_t Count, TIEICCProfiles* Profiles) {
    {
      const std::lock_guard Lock(Mutex);
      Current->Threads.push_back(std::this_thread::get_id());
      Current->Sources.push_back(Src);
      Current->Dests.push_back(Dst);
    }
    ConvertColorRow(Src, SrcFormat, Dst, DstFormat, Count, Profiles);
  }

  static inline std::mutex Mutex;
  static inline TRecordedConversion* Current = nullptr;
};

// Where a bitmap keeps its rows: every place whose rows the codecs reach,
// the framework bitmap (the view's) where there is one.
const std::vector<TIEBitmapLocation> RowPlaces = {ieInMemory, ieTempFile,
#ifdef _WIN32
                                                  ieTBitmap
#endif
};

// Bitmap made to keep its rows in Location.
void KeepRowsIn(TIEBitmap& Bitmap, TIEBitmapLocation Location) {
  Bitmap.FileThreshold = Location == ieTempFile ? 0 : std::numeric_limits<std::int64_t>::max();
  if (Location == ieTBitmap) Bitmap.SetLocation(ieTBitmap);
}

// A whole read into an ie24RGB bitmap that keeps its rows in Location.
TReadResult ReadConverted(const TBytes& Data, TIEBitmap& Bitmap, bool InvertCMYK,
                          TIEBitmapLocation Location = ieInMemory, const TIEProgressEvent& OnProgress = {},
                          TIEAbortFlag* Aborting = nullptr) {
  KeepRowsIn(Bitmap, Location);
  TIOParamsVals Params(nullptr);
  TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
  TIEAbortFlag OwnFlag = false;
  TCodecProgress Progress;
  Progress.Aborting = Aborting != nullptr ? Aborting : &OwnFlag;
  Progress.OnProgress = OnProgress;
  TReadResult Result;
  Result.Rows = ReadJpegStream(Stream, nullptr, Bitmap, Params, Progress, {.InvertCMYK = InvertCMYK});
  Result.Aborting = *Progress.Aborting;
  return Result;
}

void ExpectSamePixels(TIEBitmap& Got, TIEBitmap& Expected) {
  ASSERT_EQ(Got.GetWidth(), Expected.GetWidth());
  ASSERT_EQ(Got.GetHeight(), Expected.GetHeight());
  const auto Bytes = static_cast<std::size_t>(Got.GetWidth()) * 3;
  std::vector<std::uint8_t> Row(Bytes);
  std::int32_t Different = 0;
  for (std::int32_t Y = 0; Y < Got.GetHeight(); ++Y) {
    // A temporary file maps one row at a time.
    std::memcpy(Row.data(), Got.GetRow(Y), Bytes);
    Different += std::memcmp(Row.data(), Expected.GetRow(Y), Bytes) != 0;
  }
  EXPECT_EQ(Different, 0);
}

// Photo-wide images make bands of several threads, with a last band of fewer
// rows; the narrow one makes a single band.
TEST(JpegCMYKBands, RowsReadOnThreadsAreThoseOfAConversionOneRowAtATime) {
  TEnoughDiskSpace Disk;
  struct TCase {
    std::int32_t Width, Height;
    std::uint8_t Space;
    bool InvertCMYK;
  };
  for (const TCase& Case : {TCase{1024, 300, JpegColorSpaceCMYK, false}, TCase{1024, 300, JpegColorSpaceCMYK, true},
                            TCase{1500, 257, JpegColorSpaceYCbCrK, false}, TCase{37, 5, JpegColorSpaceCMYK, false}}) {
    SCOPED_TRACE(std::to_string(Case.Width) + " x " + std::to_string(Case.Height) + " space " +
                 std::to_string(Case.Space) + (Case.InvertCMYK ? " inverted" : ""));
    const TBytes Data = GradientJpeg(Case.Width, Case.Height, Case.Space);
    TIEBitmap OneRowAtATime;
    {
      TRecordedConversion Recorded;
      ASSERT_EQ(ReadConverted(Data, OneRowAtATime, Case.InvertCMYK).Rows, Case.Height);
      ASSERT_EQ(Recorded.Dests.size(), static_cast<std::size_t>(Case.Height));
      for (std::int32_t Y = 0; Y < Case.Height; ++Y) {
        EXPECT_EQ(Recorded.Threads[static_cast<std::size_t>(Y)], std::this_thread::get_id()) << Y;
        EXPECT_EQ(Recorded.Dests[static_cast<std::size_t>(Y)], OneRowAtATime.GetRow(Y)) << Y;
      }
    }
    for (const TIEBitmapLocation Location : RowPlaces) {
      SCOPED_TRACE("rows kept in place " + std::to_string(Location));
      TIEBitmap Banded;
      const TReadResult Result = ReadConverted(Data, Banded, Case.InvertCMYK, Location);
      EXPECT_FALSE(Result.Aborting);
      EXPECT_EQ(Result.Rows, Case.Height);
      ASSERT_EQ(Banded.Location(), Location);
      ExpectSamePixels(Banded, OneRowAtATime);
    }
  }
}

TEST(JpegCMYKBands, BytesWrittenFromThreadsAreThoseOfAConversionOneRowAtATime) {
  TEnoughDiskSpace Disk;
  for (const std::uint8_t Space : {JpegColorSpaceCMYK, JpegColorSpaceYCbCrK}) {
    SCOPED_TRACE("space " + std::to_string(Space));
    TIEBitmap Picture;
    PaintGradient(Picture, 1024, 300);
    TIOParamsVals Params(nullptr);
    Params.JpegColorSpace = Space;
    TBytes OneRowAtATime;
    {
      TRecordedConversion Recorded;
      OneRowAtATime = WriteJpeg(Picture, Params);
      ASSERT_EQ(Recorded.Sources.size(), 300u);
      for (std::int32_t Y = 0; Y < 300; ++Y) {
        EXPECT_EQ(Recorded.Threads[static_cast<std::size_t>(Y)], std::this_thread::get_id()) << Y;
        EXPECT_EQ(Recorded.Sources[static_cast<std::size_t>(Y)], Picture.GetRow(Y)) << Y;
      }
    }
    bool Aborting = true;
    EXPECT_EQ(WriteJpeg(Picture, Params, &Aborting), OneRowAtATime);
    EXPECT_FALSE(Aborting);
    for (const TIEBitmapLocation Location : RowPlaces) {
      TIEBitmap Placed;
      KeepRowsIn(Placed, Location);
      Placed.Assign(&Picture);
      ASSERT_EQ(Placed.Location(), Location);
      EXPECT_EQ(WriteJpeg(Placed, Params), OneRowAtATime) << "rows kept in place " << Location;
    }
  }
}

// A stop asked through the progress ends the read at the same row as in a
// file of another colour space, the rows after it zero.
TEST(JpegCMYKBands, AStopAskedThroughTheProgressEndsAThreadedReadAsTheRowLoopDoes) {
  constexpr std::int32_t Width = 2047;
  constexpr std::int32_t Height = 1367;
  std::int32_t YCbCrRows = -1;
  for (const std::uint8_t Space : {JpegColorSpaceYCbCr, JpegColorSpaceCMYK}) {
    SCOPED_TRACE("space " + std::to_string(Space));
    const TBytes Data = GradientJpeg(Width, Height, Space);
    TIEBitmap Stopped;
    TIEAbortFlag Aborting = false;
    const TReadResult Result = ReadConverted(
        Data, Stopped, false, ieInMemory,
        [&Aborting](TObject*, std::int32_t Percent) { Aborting = Aborting || Percent >= 10; }, &Aborting);
    EXPECT_TRUE(Result.Aborting);
    EXPECT_GT(Result.Rows, 0);
    if (YCbCrRows < 0) YCbCrRows = Result.Rows;
    EXPECT_EQ(Result.Rows, YCbCrRows);
    const std::vector<std::uint8_t> Zeros(static_cast<std::size_t>(Stopped.GetRowLength()), 0);
    std::int32_t Dirty = 0;
    for (std::int32_t Y = Result.Rows; Y < Height; ++Y)
      Dirty += std::memcmp(Stopped.GetRow(Y), Zeros.data(), Zeros.size()) != 0;
    EXPECT_EQ(Dirty, 0);
  }
}

}  // namespace

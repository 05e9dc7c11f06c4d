/*
 * Runs the load and save wrappers of TImagingIO with fake codecs and checks what a caller can rely
 * on: the finish step, Aborting, the parameters left behind and who owns the working bitmap. The
 * common path is to register a codec, build the component, hook a probe to it, run a wrapper on a
 * stream and compare the results. The fake reader turns one byte into a 4 x 3 image with that byte
 * as its red value, so a pixel check shows which bitmap the codec worked on. Further tests attach
 * a view and swap, detach or destroy it to see that the component follows or lets go.
 */
#include "imagingio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "exceptions.h"
#include "fakecodecs.h"
#include "formatregistry.h"
#include "iconfixtures.h"
#include "iebitmap.h"
#include "iemask.h"
#include "ioparams.h"
#include "memorystream.h"
#include "platform.h"
#include "testtempdir.h"
#include "testview.h"
#include "tgapcxfixtures.h"

namespace {

// Selects the wrapper a run calls. Direction and target both matter, because the format and file
// name left in Params depend on them.
enum class TWrapperOperation { LoadStream, LoadFile, SaveStream, SaveFile };

// Carries one wrapper and one codec outcome for each run; the 4 wrappers and 3 outcomes combined
// below make 12 runs.
class FinishStep : public testing::TestWithParam<std::tuple<TWrapperOperation, TFakeOutcome>> {};

// Every load and save ends with exactly one finish step, whose progress is
// the last reported (100), whatever the codec did; a codec that fails or
// raises is a failure by the time the finish step reports.
TEST_P(FinishStep, RunsOnceAfterSuccessFailureAndException) {
  const TWrapperOperation Operation = std::get<0>(GetParam());
  const TFakeOutcome Outcome = std::get<1>(GetParam());
  TScopedCodec Codec(FakeTypeA, FakeCodec(Outcome));
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  IO.WorkingBitmap()->AllocatePixels(5, 2, ie24RGB);
  auto Stream = OneByteStream(7);
  // Passing content creates the file, so the load finds the byte 7, the same value as in the
  // stream. Without content Dir.File only yields a path, and the save has to create the file.
  const std::wstring InFile = Dir.File("in.fake", "\x07");
  const std::wstring OutFile = Dir.File("out.fake");
  // Wrapped in a lambda so that the same call can stand under either expectation below. A codec
  // that merely fails must not raise; its failure shows in Aborting alone.
  auto Run = [&] {
    switch (Operation) {
      case TWrapperOperation::LoadStream: IO.LoadCodecStream(FakeTypeA, *Stream); break;
      case TWrapperOperation::LoadFile: IO.LoadCodecFile(FakeTypeA, InFile); break;
      case TWrapperOperation::SaveStream: IO.SaveCodecStream(FakeTypeA, *Stream); break;
      case TWrapperOperation::SaveFile: IO.SaveCodecFile(FakeTypeA, OutFile); break;
    }
  };
  if (Outcome == TFakeOutcome::Throw) {
    EXPECT_THROW(Run(), std::runtime_error);
  } else {
    EXPECT_NO_THROW(Run());
  }
  EXPECT_EQ(Probe.Finishes(), 1);
  EXPECT_EQ(Probe.ProgressAtFinish(), 100);
  // The list is compared as a whole, so a second 100 or any report after the finish step would
  // fail here.
  EXPECT_EQ(Probe.Progress(), (std::vector<int>{50, 100}));
  // The finish step already tells a failure, and so does Aborting afterwards.
  EXPECT_EQ(Probe.AbortingAtFinish(), Outcome != TFakeOutcome::Succeed);
  EXPECT_EQ(IO.Aborting(), Outcome != TFakeOutcome::Succeed);
  // A failed codec still leaves the format named; an exception leaves it as it was.
  const bool NamesFormat = Outcome != TFakeOutcome::Throw && Operation != TWrapperOperation::SaveStream;
  // SaveStream leaves the initial 0 even when it succeeds. LoadFile with a failing codec still
  // gives FakeTypeA, while the same call with a raising codec gives 0.
  EXPECT_EQ(IO.Params().FileType, NamesFormat ? FakeTypeA : 0);
  if (NamesFormat) {
    const bool FromFile = Operation == TWrapperOperation::LoadFile || Operation == TWrapperOperation::SaveFile;
    // The file wrappers leave their path and LoadStream leaves an empty name. SaveStream does not
    // get here, since NamesFormat excludes it.
    EXPECT_EQ(IO.Params().FileName, FromFile ? (Operation == TWrapperOperation::LoadFile ? InFile : OutFile) : L"");
  }
}

INSTANTIATE_TEST_SUITE_P(AllWrappers, FinishStep,
                         testing::Combine(testing::Values(TWrapperOperation::LoadStream, TWrapperOperation::LoadFile,
                                                          TWrapperOperation::SaveStream, TWrapperOperation::SaveFile),
                                          testing::Values(TFakeOutcome::Succeed, TFakeOutcome::Fail,
                                                          TFakeOutcome::Throw)));

// One component meets four failures in a row and the probe keeps counting: one load, one save and
// the two loads of the loop make 4 finishes.
TEST(ImagingIO, MissingFilesRaiseAfterTheFinishStepWithAbortingSet) {
  TScopedCodec Codec(FakeTypeA, FakeCodec(TFakeOutcome::Succeed));
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  EXPECT_THROW(IO.LoadCodecFile(FakeTypeA, Dir.File("missing.fake")), EFOpenError);
  EXPECT_EQ(Probe.Finishes(), 1);
  EXPECT_TRUE(Probe.AbortingAtFinish());
  EXPECT_TRUE(IO.Aborting());
  IO.WorkingBitmap()->AllocatePixels(2, 2, ie24RGB);
  // The folder does not exist, so the file cannot be created. The image allocated just before
  // leaves the path as the reason for the failure.
  EXPECT_THROW(IO.SaveCodecFile(FakeTypeA, Dir.File("no-such-dir/out.fake")), EFCreateError);
  EXPECT_EQ(Probe.Finishes(), 2);
  EXPECT_TRUE(Probe.AbortingAtFinish());
  EXPECT_TRUE(IO.Aborting());
  // The loaders that open the file themselves before decoding do the same.
  for (const std::wstring& Missing : {Dir.File("missing.tif"), Dir.File("missing.psd")}) {
    EXPECT_THROW(IO.LoadImageFile(Missing), EFOpenError);
    EXPECT_TRUE(Probe.AbortingAtFinish());
  }
  EXPECT_EQ(Probe.Finishes(), 4);
}

// A memory stream whose reads and writes raise, as those of a file on a
// drive that went away, once they would pass Limit.
class TBreakingStream : public TMemoryStream {
 public:
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    // Tests the end of the request, not its start, and raises before anything moves. With Limit
    // 100 and the position at 90, a read of 10 bytes passes and one of 20 raises.
    if (Position() + Count > Limit) throw EReadError("Stream read error");
    return TMemoryStream::Read(Buffer, Count);
  }
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    if (Position() + Count > Limit) throw EWriteError("Stream write error");
    return TMemoryStream::Write(Buffer, Count);
  }
  // Starts at the largest value, so the stream acts as a plain memory stream until a test lowers
  // it.
  std::int64_t Limit = std::numeric_limits<std::int64_t>::max();
};

// Every built-in format whose loader meets a stream error half-way through
// the image, or whose saver meets one half-way through writing it: the work
// has failed by the time its finish step reports, on the caller's thread (an
// exception may then reach the caller) or on a worker (where it stops).
TEST(ImagingIO, EveryFormatMeetingAStreamErrorHasFailedWhenTheFinishStepReportsSyncOrAsync) {
  TIEBitmap Picture(64, 48, ie24RGB);
  for (std::int32_t Y = 0; Y < 48; ++Y) {
    // 64 * 3 covers the three bytes of every pixel in a row. The cast keeps the low eight bits: X
    // = 40, Y = 2 gives 280 + 26 = 306, stored as 50.
    for (std::int32_t X = 0; X < 64 * 3; ++X) Picture.GetRow(Y)[X] = static_cast<std::uint8_t>(X * 7 + Y * 13);
  }
  // Each type is encoded once and then tried four times, loading and saving, sync and async; 14
  // types make 56 broken runs.
  for (const std::int32_t FileType :
       {ioTIFF, ioGIF, ioJPEG, ioPCX, ioBMP, ioICO, ioPNG, ioTGA, ioPXM, ioJP2, ioJ2K, ioWBMP, ioDCX, ioPSD}) {
    TBreakingStream Encoded;
    {
      TImagingIO Encoder(nullptr);
      Encoder.WorkingBitmap()->Assign(&Picture);
      Encoder.SaveImageStreamAs(Encoded, FileType);
      ASSERT_FALSE(Encoder.Aborting()) << FileType;
    }
    // Both directions break at this point: a load runs out in the middle of the encoded bytes, and
    // a save of the same picture has to write past it.
    const std::int64_t Half = Encoded.Size() / 2;
    for (const bool Async : {false, true}) {
      for (const bool Loading : {true, false}) {
        SCOPED_TRACE("type " + std::to_string(FileType) + (Async ? ", async" : ", sync") +
                     (Loading ? ", load" : ", save"));
        TIEBitmap Bitmap;
        // A save needs the picture, while a load starts from an empty bitmap. Each run has a
        // Bitmap of its own because binding makes the component work on the caller's object
        // itself.
        if (!Loading) Bitmap.Assign(&Picture);
        TImagingIO IO(nullptr);
        IO.BindBitmap(&Bitmap);
        IO.SetAsyncMode(Async);
        TFinishProbe Probe(IO);
        TBreakingStream Sink;
        Sink.Limit = Half;
        // Encoded is shared by the four runs of a type, so each run rewinds it and sets the limit
        // anew. In a save run only the limit of Sink counts.
        Encoded.SetPosition(0);
        Encoded.Limit = Half;
        try {
          if (Loading) {
            IO.LoadImageStreamAs(Encoded, FileType);
          } else {
            IO.SaveImageStreamAs(Sink, FileType);
          }
        } catch (const Exception&) {
          // A synchronous run may also return without raising; the checks after the wait then have
          // to find the failure.
          EXPECT_FALSE(Async) << "an error of a worker reached the caller";
        }
        // A worker may still be using the streams, the bitmap and the probe of this scope. It has
        // to end before the limit is lifted, the probe is read or these objects are destroyed.
        IO.WaitWorkerThreads(false);
        Encoded.Limit = std::numeric_limits<std::int64_t>::max();
        EXPECT_EQ(Probe.Finishes(), 1);
        EXPECT_TRUE(Probe.AbortingAtFinish());
        EXPECT_TRUE(IO.Aborting());
      }
    }
  }
}

// Without a codec for the direction, or without a bitmap to work on, nothing
// is done, but the finish step runs and Aborting tells the caller.
TEST(ImagingIO, AWrapperThatCannotRunFinishesWithAbortingSet) {
  // With only Read set, FakeTypeA can be loaded but not saved, and FakeTypeB has no codec here at
  // all.
  TIECodec ReadOnly;
  ReadOnly.Read = FakeReader(TFakeOutcome::Succeed);
  TScopedCodec Codec(FakeTypeA, ReadOnly);
  TImagingIO IO(nullptr);
  TFinishProbe Probe(IO);
  auto Stream = OneByteStream(1);
  IO.LoadCodecStream(FakeTypeB, *Stream);
  EXPECT_TRUE(IO.Aborting());
  // The save gets an image, so that the missing writer is what stops it.
  IO.WorkingBitmap()->AllocatePixels(2, 2, ie24RGB);
  IO.SaveCodecStream(FakeTypeA, *Stream);
  EXPECT_TRUE(IO.Aborting());
  // FakeTypeA does have a reader, so the next load can only be stopped by the missing bitmap.
  IO.ReplaceBitmap(nullptr);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  EXPECT_TRUE(IO.Aborting());
  // The fake reader takes its pixel value from the stream, so a position of 0 shows that none of
  // the three calls reached it.
  EXPECT_EQ(Stream->Position(), 0) << "the codec must not run without a bitmap";
  EXPECT_EQ(Probe.Finishes(), 3);
}

// The argument is a bit set in which bit n stands for the pixel format of value n, and 0 allows
// every format. An ie8g bitmap passes a set of ie8g and ie1g and fails one that holds only
// ie24RGB.
TEST(ImagingIO, PrepareBitmapTestsTheFormatAgainstTheAllowedSet) {
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(2, 2, ie8g);
  EXPECT_TRUE(IO.PrepareBitmap(0));
  EXPECT_TRUE(IO.PrepareBitmap((1u << ie8g) | (1u << ie1g)));
  EXPECT_FALSE(IO.PrepareBitmap(1u << ie24RGB));
  IO.ReplaceBitmap(nullptr);
  // Allowing every format does not help when there is no bitmap to prepare.
  EXPECT_FALSE(IO.PrepareBitmap(0));
}

// Records the pixel format the writer is handed. With WritesRGBOrBilevel set, ie8g arrives as
// ie24RGB while ie1g passes unchanged, being bilevel already; without the flag ie8g arrives as it
// is.
TEST(ImagingIO, SaversOfRGBAndBilevelOnlyConvertOtherFormatsFirst) {
  struct TCase {
    TIEBitmapPixelFormat Format;
    bool WritesRGBOrBilevel;
    TIEBitmapPixelFormat Written;
  };
  for (const TCase& Case : {TCase{ie8g, true, ie24RGB}, TCase{ie1g, true, ie1g}, TCase{ie8g, false, ie8g}}) {
    // Stays ieNoFormat if the writer is not called, so the comparison below also proves that it
    // ran. The writer holds a reference to it, so it is declared before the codec and destroyed
    // after it.
    TIEBitmapPixelFormat Seen = ieNoFormat;
    TIECodec Codec;
    Codec.WritesRGBOrBilevel = Case.WritesRGBOrBilevel;
    Codec.Write = [&Seen](TStream&, TIEBitmap& Bitmap, TIOParamsVals&, TCodecProgress&) {
      Seen = Bitmap.GetPixelFormat();
    };
    TScopedCodec Registered(FakeTypeA, Codec);
    TImagingIO IO(nullptr);
    IO.WorkingBitmap()->AllocatePixels(3, 3, Case.Format);
    TMemoryStream Out;
    IO.SaveCodecStream(FakeTypeA, Out);
    EXPECT_EQ(Seen, Case.Written);
    EXPECT_FALSE(IO.Aborting());
  }
}

// The loader drops the alpha channel before the codec and turns a returned
// mask of the image's size into the alpha channel; a mask of another size
// would not fit the image and is dropped.
TEST(ImagingIO, LoadTurnsAMaskOfTheImagesSizeIntoTheAlphaChannel) {
  // 4 is the width the fake reader gives its image and 9 is not; the mask height of 3 fits in both
  // runs.
  for (const std::int32_t MaskWidth : {4, 9}) {
    // Starts as true, so the check after the load fails unless the reader ran and found no alpha
    // channel.
    bool SawAlpha = true;
    TIECodec Codec;
    Codec.Read = [&](TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool,
                     std::unique_ptr<TIEMask>& Mask) {
      SawAlpha = Bitmap.HasAlpha();
      // The fake reader supplies the pixels; the mask is then handed out through the unique_ptr,
      // which leaves the wrapper as its owner, free to use or drop it.
      FakeReader(TFakeOutcome::Succeed)(Stream, Bitmap, Params, Progress, false, Mask);
      Mask = std::make_unique<TIEMask>();
      Mask->AllocatePlane(MaskWidth, 3, 8);
      Mask->WriteValue(1, 2, 77);
    };
    TScopedCodec Registered(FakeTypeA, Codec);
    TImagingIO IO(nullptr);
    IO.WorkingBitmap()->AllocatePixels(2, 2, ie24RGB);
    // Gives the old image an alpha channel; without one, a reader that sees none would prove
    // nothing.
    IO.WorkingBitmap()->SetAlphaAt(0, 0, 9);
    auto Stream = OneByteStream(5);
    IO.LoadCodecStream(FakeTypeA, *Stream);
    EXPECT_FALSE(SawAlpha);
    TIEBitmap& Loaded = *IO.WorkingBitmap();
    EXPECT_EQ(Loaded.GetPixelBGR(3, 2).r, 5);
    if (MaskWidth == 4) {
      ASSERT_TRUE(Loaded.HasAlpha());
      EXPECT_EQ(Loaded.GetAlphaBitmap()->GetWidth(), 4);
      // 77 was written to the mask at (1, 2) and nothing at (0, 0), so 77 and 0 show that mask
      // values become alpha values without being inverted or scaled.
      EXPECT_EQ(Loaded.GetAlphaAt(1, 2), 77);
      EXPECT_EQ(Loaded.GetAlphaAt(0, 0), 0);
    } else {
      EXPECT_FALSE(Loaded.HasAlpha());
    }
  }
}

// A resolution of 0 counts as missing, and each axis is judged alone: X read as 0 becomes
// IEDefaultDpiX, while Y read as 150 stays.
TEST(ImagingIO, LoadReplacesAMissingResolutionByTheDefaultAndClearsOldMetadata) {
  TIECodec Codec;
  Codec.Read = [](TStream&, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress&, bool,
                  std::unique_ptr<TIEMask>&) {
    // Checked inside the reader because the old comments must be gone before decoding starts;
    // clearing them later would also wipe what the codec had just read.
    EXPECT_EQ(Params.GifComments.Count(), 0);
    Bitmap.AllocatePixels(1, 1, ie24RGB);
    Params.SetDpiX(0);
    Params.SetDpiY(150);
  };
  TScopedCodec Registered(FakeTypeA, Codec);
  TImagingIO IO(nullptr);
  IO.Params().GifComments.Add("from the image before");
  auto Stream = OneByteStream(0);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  EXPECT_EQ(IO.Params().DpiX(), IEDefaultDpiX);
  EXPECT_EQ(IO.Params().DpiY(), 150);
}

// The component lives in an inner scope, so Mine is examined after its destruction. The loaded
// width and the value 33 must still be there, and nothing may have freed this stack object.
TEST(ImagingIO, ABoundBitmapIsWorkedOnButNotOwned) {
  TScopedCodec Codec(FakeTypeA, FakeCodec(TFakeOutcome::Succeed));
  TIEBitmap Mine;
  {
    TImagingIO IO(nullptr);
    IO.BindBitmap(&Mine);
    EXPECT_EQ(IO.WorkingBitmap(), &Mine);
    EXPECT_FALSE(IO.OwnsWorkingBitmap());
    auto Stream = OneByteStream(33);
    IO.LoadCodecStream(FakeTypeA, *Stream);
  }
  EXPECT_EQ(Mine.GetWidth(), 4);
  EXPECT_EQ(Mine.GetPixelBGR(0, 0).r, 33);
}

// Holds a view and a component attached to it. View is declared first, so it is destroyed after IO
// unless a test resets it earlier, which is why it sits behind a pointer.
class AttachedView : public testing::Test {
 protected:
  AttachedView() { IO.SetAttachedImaging(View.get()); }

  std::unique_ptr<TTestView> View = std::make_unique<TTestView>();
  TImagingIO IO{nullptr};
};

// A load decodes straight into the view's bitmap, refreshes the view once,
// tells it that its image changed and gives it the file's resolution.
TEST_F(AttachedView, LoadDecodesIntoTheViewsBitmapAndRefreshesIt) {
  TIECodec Codec = FakeCodec(TFakeOutcome::Succeed);
  // Has the wrapper give the view the resolution inside its update lock, which the count of
  // ResolutionsInUpdateLock shows below.
  Codec.PassesDpiToView = true;
  TScopedCodec Registered(FakeTypeA, Codec);
  // Kept for comparison after the load: the same address means that the image was decoded in place
  // and not swapped for a new bitmap.
  TIEBitmap* ViewBitmap = View->Displayed.get();
  EXPECT_EQ(IO.WorkingBitmap(), ViewBitmap);
  EXPECT_FALSE(IO.OwnsWorkingBitmap());
  auto Stream = OneByteStream(90);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  EXPECT_EQ(View->Displayed.get(), ViewBitmap);
  EXPECT_EQ(ViewBitmap->GetPixelBGR(1, 1).r, 90);
  EXPECT_EQ(View->Updates, 1);
  EXPECT_EQ(View->ImageChanges, 1);
  EXPECT_EQ(View->DpiX(), 72);
  EXPECT_EQ(View->DpiY(), 72);
  EXPECT_GT(View->ResolutionsInUpdateLock, 0);
  // Back at 0, so the load released the view's update lock as often as it took it.
  EXPECT_EQ(View->UpdateLock, 0);
  EXPECT_EQ(IO.Params().FileType, FakeTypeA);
}

// The reader gives the attached view the resolution it reads; after an icon,
// cursor or TGA stream load the view is not given it once more inside its
// update lock, as after a file load of the same bytes.
TEST_F(AttachedView, IconCursorAndTgaStreamLoadsDoNotGiveTheViewTheResolutionAgain) {
  using iconfixtures::IconDib;
  using iconfixtures::IconFile;
  // 1 x 1 images whose headers say 96 dpi; a TGA says none and reads at the default.
  const iconfixtures::TBytes Icon = IconFile(1, {{1, 1, 0, 1, 24, IconDib(1, 2, 24, {}, {1, 2, 3, 0, 0, 0, 0, 0})}});
  // The DIB height is 2 for an image of one row, because icons and cursors store a colour part and
  // a mask part and count the rows of both.
  const iconfixtures::TBytes Cursor =
      IconFile(2, {{1, 1, 2, 0, 0, IconDib(1, 2, 1, {0x000000, 0xFFFFFF}, {0x80, 0, 0, 0, 0, 0, 0, 0})}});
  TIEBitmap Pixel(1, 1, ie24RGB);
  TIOParamsVals TgaParams(nullptr);
  const tgapcxfixtures::TBytes Tga = tgapcxfixtures::WriteTga(Pixel, TgaParams);
  // The member pointers let one loop body run the stream and the file loader of each format. File
  // refers to the byte vectors above, which outlive the table.
  struct TCase {
    const char* Name;
    const std::vector<std::uint8_t>& File;
    void (TImagingIO::*LoadStream)(TStream&);
    void (TImagingIO::*LoadFile)(const std::wstring&);
    std::int32_t FileDpi;
  } const Cases[] = {
      {"icon", Icon, &TImagingIO::LoadIcoStream, &TImagingIO::LoadIcoFile, 96},
      {"cursor", Cursor, &TImagingIO::LoadCurStream, &TImagingIO::LoadCurFile, 96},
      {"TGA", Tga, &TImagingIO::LoadTgaStream, &TImagingIO::LoadTgaFile, IEDefaultDpiX},
  };
  TTestTempDir Dir;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // 123 and 45 differ while each file has one value for both axes, so a leftover resolution
    // cannot pass the checks below.
    View->SetResolution(123, 45);
    View->ResolutionsInUpdateLock = 0;
    TMemoryStream Stream;
    Stream.WriteBuffer(Case.File.data(), static_cast<std::int32_t>(Case.File.size()));
    Stream.SetPosition(0);
    (IO.*Case.LoadStream)(Stream);
    ASSERT_FALSE(IO.Aborting());
    EXPECT_EQ(View->DpiX(), Case.FileDpi);
    EXPECT_EQ(View->DpiY(), Case.FileDpi);
    EXPECT_EQ(View->ResolutionsInUpdateLock, 0);
    (IO.*Case.LoadFile)(Dir.File(Case.Name, std::string(Case.File.begin(), Case.File.end())));
    ASSERT_FALSE(IO.Aborting());
    // The counter was still 0 after the stream load, so any rise comes from the file load.
    EXPECT_GT(View->ResolutionsInUpdateLock, 0);
  }
}

// Once the view shows another bitmap, the component works on that one, and its Params hold the
// view's 120 by 240.
TEST_F(AttachedView, TheListenerFollowsTheViewsCurrentBitmapAndResolution) {
  View->SetResolution(120, 240);
  auto Next = std::make_unique<TIEBitmap>();
  // The address is taken before the move, since Next is empty afterwards.
  TIEBitmap* NextBitmap = Next.get();
  View->ShowBitmap(std::move(Next));
  EXPECT_EQ(IO.WorkingBitmap(), NextBitmap);
  EXPECT_EQ(IO.Params().DpiX(), 120);
  EXPECT_EQ(IO.Params().DpiY(), 240);
}

TEST_F(AttachedView, DetachingGivesAnEmptyBitmapOfItsOwnAndLeavesTheViewsAlone) {
  View->Displayed->AllocatePixels(3, 3, ie24RGB);
  IO.SetAttachedImaging(nullptr);
  EXPECT_EQ(IO.AttachedImaging(), nullptr);
  EXPECT_TRUE(IO.OwnsWorkingBitmap());
  EXPECT_NE(IO.WorkingBitmap(), View->Displayed.get());
  EXPECT_TRUE(IO.WorkingBitmap()->IsVoid());
  EXPECT_EQ(View->Displayed->GetWidth(), 3);
  // A swap in the view must no longer reach the component after detaching.
  View->ShowBitmap(std::make_unique<TIEBitmap>());
  EXPECT_TRUE(IO.OwnsWorkingBitmap());
}

TEST_F(AttachedView, BindingNilKeepsTheAttachmentAndABitmapEndsIt) {
  IO.BindBitmap(nullptr);
  EXPECT_EQ(IO.AttachedImaging(), View.get());
  auto Next = std::make_unique<TIEBitmap>();
  TIEBitmap* NextBitmap = Next.get();
  // An unchanged AttachedImaging alone would not show that the component still listens; swapping
  // the view's bitmap does.
  View->ShowBitmap(std::move(Next));
  EXPECT_EQ(IO.WorkingBitmap(), NextBitmap) << "still following the view";

  TIEBitmap Mine;
  IO.BindBitmap(&Mine);
  EXPECT_EQ(IO.AttachedImaging(), nullptr);
  EXPECT_EQ(IO.WorkingBitmap(), &Mine);
  EXPECT_FALSE(IO.OwnsWorkingBitmap());
  View->ShowBitmap(std::make_unique<TIEBitmap>());
  EXPECT_EQ(IO.WorkingBitmap(), &Mine);
}

// A destroyed view is forgotten; the component goes on with a bitmap of its own.
TEST_F(AttachedView, AViewThatGoesAwayIsForgotten) {
  TScopedCodec Codec(FakeTypeA, FakeCodec(TFakeOutcome::Succeed));
  // Destroys the view while it is attached. The load further down would work on freed memory if
  // the component still held the view's bitmap.
  View.reset();
  EXPECT_EQ(IO.AttachedImaging(), nullptr);
  EXPECT_TRUE(IO.OwnsWorkingBitmap());
  auto Stream = OneByteStream(3);
  IO.LoadCodecStream(FakeTypeA, *Stream);
  EXPECT_EQ(IO.WorkingBitmap()->GetPixelBGR(0, 0).r, 3);
}

// Here the view itself lives on, and leaving the shared owner is enough to end the attachment. IO
// is left for Form to free, while View is deleted by hand because Form no longer owns it.
TEST(ImagingIO, AViewRemovedFromTheSharedOwnerIsForgotten) {
  TComponent Form(nullptr);
  auto* View = new TTestView(&Form);
  auto* IO = new TImagingIO(&Form);
  IO->SetAttachedImaging(View);
  Form.RemoveComponent(View);
  EXPECT_EQ(IO->AttachedImaging(), nullptr);
  EXPECT_TRUE(IO->OwnsWorkingBitmap());
  View->ShowBitmap(std::make_unique<TIEBitmap>());
  EXPECT_TRUE(IO->OwnsWorkingBitmap());
  delete View;
}

// While the view is attached, a write reaches it only after SetChangeBackground(true), so the
// first 0x654321 is without effect. After detaching, the component answers with its own colour;
// the 0 shows that neither earlier write ended up there.
TEST_F(AttachedView, BackgroundIsTheViewsAndIsWrittenThroughOnlyWhenAllowed) {
  View->SetBackground(0x123456);
  EXPECT_EQ(IO.GetBackground(), 0x123456);
  IO.SetBackground(0x654321);
  EXPECT_EQ(View->Background(), 0x123456);
  IO.SetChangeBackground(true);
  IO.SetBackground(0x654321);
  EXPECT_EQ(View->Background(), 0x654321);
  IO.SetAttachedImaging(nullptr);
  EXPECT_EQ(IO.GetBackground(), 0);
  IO.SetBackground(0x111111);
  EXPECT_EQ(IO.GetBackground(), 0x111111);
}

TEST(ImagingIO, StartsWithTheStoredDefaults) {
  TImagingIO IO(nullptr);
  EXPECT_TRUE(IO.OwnsWorkingBitmap());
  EXPECT_TRUE(IO.WorkingBitmap()->IsVoid());
  EXPECT_EQ(IO.MsgLanguage(), msSystem);
  EXPECT_EQ(IO.PreviewsParams(), 0);
  EXPECT_FALSE(IO.StreamHeaders());
  EXPECT_EQ(IO.DialogsMeasureUnit(), ieduInches);
  EXPECT_FALSE(IO.AutoAdjustDPI());
  EXPECT_FALSE(IO.FilteredAdjustDPI());
  EXPECT_TRUE(IO.SimplifiedParamsDialogs());
  EXPECT_FALSE(IO.GetNativePixelFormat());
  EXPECT_FALSE(IO.AsyncMode());
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.DefaultDitherMethod(), 1);
  EXPECT_EQ(IO.Params().Owner(), &IO);
  // The setter has to reach Params, since that is the object handed to the codecs.
  IO.SetNativePixelFormat(true);
  EXPECT_TRUE(IO.Params().NativePixelFormat);
}

}  // namespace

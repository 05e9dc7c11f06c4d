// AVI frames through the system's AVI library under Wine: files that the
// tests write uncompressed, and files that ffmpeg encodes from them in MS
// Video 1, Cinepak and Motion JPEG, which it also decodes as the reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "aviwriter.h"
#include "formatregistry.h"
#include "iebitmap.h"
#include "imaging/limitsscope.h"
#include "imagingio.h"
#include "ioparams.h"
#include "referencetools_win32.h"

namespace {

void WriteBytes(const std::wstring& Path, const std::string& Bytes) {
  std::ofstream(std::filesystem::path(Path), std::ios::binary) << Bytes;
}

// The rows of a 24-bit picture, top row first, BGR, unpadded.
using TFrameBytes = std::string;

TFrameBytes WriterFrame(const TTestAviLayout& Layout, std::int32_t Frame) {
  TFrameBytes Bytes;
  for (std::int32_t Y = 0; Y < Layout.Height; ++Y) {
    for (std::int32_t X = 0; X < Layout.Width; ++X) {
      const TAviColor C = AviTestPixel(Layout.Pixels, Frame, X, Y);
      Bytes += {static_cast<char>(C.B), static_cast<char>(C.G), static_cast<char>(C.R)};
    }
  }
  return Bytes;
}

// Frames of File as ffmpeg decodes them, in one run: the frames at Indexes,
// which ascend.
std::vector<TFrameBytes> FfmpegFrames(const TUnixScratchFolder& Folder, const std::string& File,
                                      const std::vector<std::int32_t>& Indexes, std::size_t FrameSize) {
  std::string Chosen;
  for (const std::int32_t Index : Indexes)
    Chosen += (Chosen.empty() ? "" : "+") + ("eq(n\\," + std::to_string(Index) + ")");
  const std::string Decoded =
      RunUnixTool(Folder, "ffmpeg -v error -i " + ShellQuoted(Folder.UnixPath(File)) + " -vf 'select=" + Chosen +
                              "' -vsync passthrough -f rawvideo -pix_fmt bgr24 -");
  std::vector<TFrameBytes> Frames;
  for (std::size_t At = 0; At < Decoded.size(); At += FrameSize) Frames.push_back(Decoded.substr(At, FrameSize));
  return Frames;
}

TFrameBytes BitmapBytes(TIEBitmap& Bitmap) {
  TFrameBytes Bytes;
  if (Bitmap.GetPixelFormat() != ie24RGB) return Bytes;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const auto* Row = reinterpret_cast<const char*>(Bitmap.GetRow(Y));
    Bytes.append(Row, static_cast<std::size_t>(Bitmap.GetWidth()) * 3);
  }
  return Bytes;
}

// Whether two pictures agree within Tolerance in every byte, with the first
// byte that does not for a failure's message.
testing::AssertionResult PicturesAgree(const TFrameBytes& Got, const TFrameBytes& Want, int Tolerance) {
  if (Got.size() != Want.size()) {
    return testing::AssertionFailure() << Got.size() << " bytes, not " << Want.size();
  }
  for (std::size_t I = 0; I < Got.size(); ++I) {
    const int G = static_cast<std::uint8_t>(Got[I]), W = static_cast<std::uint8_t>(Want[I]);
    if (std::abs(G - W) > Tolerance) return testing::AssertionFailure() << "byte " << I << " is " << G << ", not " << W;
  }
  return testing::AssertionSuccess();
}

struct TAviKind {
  const char* Name;
  TTestAviLayout Source;
  // The ffmpeg encoder that makes the file from the written one; none: the
  // written file itself, whose frames are known.
  const char* Encoder;
  std::int32_t Delay;
  std::int32_t BitsPerSample;
  std::int32_t SamplesPerPixel;
  // How far a byte may be from the reference decoder's.
  int Tolerance;
};

TTestAviLayout Layout(TAviPixels Pixels, std::uint32_t Rate, std::uint32_t Scale) {
  TTestAviLayout Result;
  Result.Pixels = Pixels;
  Result.Rate = Rate;
  Result.Scale = Scale;
  return Result;
}

const TAviKind AviKinds[] = {
    {"rgb24", Layout(TAviPixels::Rgb24, 25, 1), nullptr, 40, 8, 3, 0},
    {"palette8", Layout(TAviPixels::Palette8, 30000, 1001), nullptr, 33, 8, 1, 0},
    {"rgb555", Layout(TAviPixels::Rgb555, 10, 1), nullptr, 100, 8, 3, 0},
    {"msvideo1", Layout(TAviPixels::Rgb24, 25, 1), "msvideo1", 40, 8, 3, 0},
    // The system's Cinepak decoder rounds a few colours of the later frames
    // one step apart from ffmpeg's.
    {"cinepak", Layout(TAviPixels::Rgb24, 25, 1), "cinepak", 40, 8, 3, 1},
};

// The kind's file in Folder: the written one, or ffmpeg's encoding of it.
std::string MakeAvi(const TUnixScratchFolder& Folder, const TAviKind& Kind) {
  const std::string Written = std::string(Kind.Name) + "-source.avi";
  WriteBytes(Folder.Path(Written), BuildTestAvi(Kind.Source));
  if (Kind.Encoder == nullptr) return Written;
  const std::string Encoded = std::string(Kind.Name) + ".avi";
  RunUnixTool(Folder, "ffmpeg -v error -i " + ShellQuoted(Folder.UnixPath(Written)) + " -c:v " + Kind.Encoder + " " +
                          ShellQuoted(Folder.UnixPath(Encoded)));
  return Encoded;
}

TEST(AviFrames, CountsDelaysAndTheExactPixelsOfEveryKindThatTheSystemDecodes) {
  TUnixScratchFolder Folder;
  for (const TAviKind& Kind : AviKinds) {
    SCOPED_TRACE(Kind.Name);
    const std::string File = MakeAvi(Folder, Kind);
    const std::int32_t Last = Kind.Source.Frames - 1;
    TImagingIO IO(nullptr);
    ASSERT_EQ(IO.OpenAviFile(Folder.Path(File)), Kind.Source.Frames);
    EXPECT_FALSE(IO.Aborting());
    EXPECT_EQ(IO.Params().FileName, Folder.Path(File));
    const std::vector<std::int32_t> Frames = {0, 10, Last};
    const std::vector<TFrameBytes> Decoded =
        Kind.Encoder == nullptr
            ? std::vector<TFrameBytes>()
            : FfmpegFrames(Folder, File, Frames, static_cast<std::size_t>(Kind.Source.Width * Kind.Source.Height * 3));
    ASSERT_TRUE(Kind.Encoder == nullptr || Decoded.size() == Frames.size());
    for (std::size_t I = 0; I < Frames.size(); ++I) {
      const std::int32_t Frame = Frames[I];
      SCOPED_TRACE(Frame);
      IO.LoadAviFrame(Frame);
      ASSERT_FALSE(IO.Aborting());
      const TFrameBytes Want = Kind.Encoder == nullptr ? WriterFrame(Kind.Source, Frame) : Decoded[I];
      EXPECT_TRUE(PicturesAgree(BitmapBytes(*IO.WorkingBitmap()), Want, Kind.Tolerance));
      EXPECT_EQ(IO.Params().AviFrameCount, Kind.Source.Frames);
      EXPECT_EQ(IO.Params().AviFrameDelay, Kind.Delay);
      EXPECT_EQ(IO.Params().BitsPerSample, Kind.BitsPerSample);
      EXPECT_EQ(IO.Params().SamplesPerPixel, Kind.SamplesPerPixel);
      EXPECT_EQ(IO.Params().Width, Kind.Source.Width);
      EXPECT_EQ(IO.Params().Height, Kind.Source.Height);
    }
    // Out of range, a negative index too: nothing read, which says so.
    const TFrameBytes Held = BitmapBytes(*IO.WorkingBitmap());
    for (const std::int32_t Frame : {Kind.Source.Frames, -1}) {
      IO.LoadAviFrame(Frame);
      EXPECT_TRUE(IO.Aborting()) << Frame;
      EXPECT_TRUE(BitmapBytes(*IO.WorkingBitmap()) == Held);
    }
    IO.CloseAviFile();
    IO.LoadAviFrame(0);
    EXPECT_TRUE(IO.Aborting()) << "no file open";
    EXPECT_EQ(GetFileImageCount(Folder.Path(File)), Kind.Source.Frames);
  }
}

// What cannot be read ends with Aborting, once finished, and the bitmap
// keeps the picture it held: the frame of a video that could not be read must
// not pass for another picture.
TEST(AviFrames, WhatCannotBeReadSetsAbortingAndLeavesThePictureAlone) {
  TUnixScratchFolder Folder;
  const TTestAviLayout Good;
  WriteBytes(Folder.Path("good.avi"), BuildTestAvi(Good));
  // No decoder of Motion JPEG comes with the system's AVI library here.
  RunUnixTool(Folder, "ffmpeg -v error -i " + ShellQuoted(Folder.UnixPath("good.avi")) + " -c:v mjpeg " +
                          ShellQuoted(Folder.UnixPath("mjpeg.avi")));
  TTestAviLayout Longer = Good;
  Longer.DeclaredLength = Good.Frames + 10;
  WriteBytes(Folder.Path("longer.avi"), BuildTestAvi(Longer));
  WriteBytes(Folder.Path("text.avi"), "not a video at all");

  TImagingIO IO(nullptr);
  std::int32_t Finishes = 0;
  IO.OnFinishWork = [&](TObject*) { ++Finishes; };
  IO.Params().SetImageIndex(5);
  IO.LoadImageFile(Folder.Path("good.avi"));
  ASSERT_FALSE(IO.Aborting());
  ASSERT_EQ(Finishes, 1);
  const TFrameBytes Held = BitmapBytes(*IO.WorkingBitmap());
  ASSERT_TRUE(Held == WriterFrame(Good, 5));

  struct TCase {
    const char* Name;
    const char* File;
    std::int32_t Frame;
  };
  for (const TCase& Case : {TCase{"Motion JPEG", "mjpeg.avi", 0}, TCase{"not a video", "text.avi", 0},
                            TCase{"missing", "missing.avi", 0}, TCase{"a frame past the data", "longer.avi", 25}}) {
    SCOPED_TRACE(Case.Name);
    const std::int32_t FinishesBefore = Finishes;
    IO.Params().SetImageIndex(Case.Frame);
    IO.LoadImageFile(Folder.Path(Case.File));
    EXPECT_TRUE(IO.Aborting());
    EXPECT_EQ(Finishes, FinishesBefore + 1);
    EXPECT_EQ(IO.Params().FileType, ioAVI);
    EXPECT_EQ(IO.Params().FileName, Folder.Path(Case.File));
    EXPECT_TRUE(BitmapBytes(*IO.WorkingBitmap()) == Held);
  }
  EXPECT_EQ(IO.OpenAviFile(Folder.Path("mjpeg.avi")), 0);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(GetFileImageCount(Folder.Path("mjpeg.avi")), 0);
}

// A header that names no speed gives frames without a delay, never a
// division by zero.
TEST(AviFrames, AStreamWithoutASpeedHasNoDelay) {
  TUnixScratchFolder Folder;
  for (const auto& [Rate, Scale] : {std::pair{0u, 1u}, std::pair{25u, 0u}, std::pair{0u, 0u}}) {
    SCOPED_TRACE(std::to_string(Rate) + "/" + std::to_string(Scale));
    TTestAviLayout Still;
    Still.Rate = Rate;
    Still.Scale = Scale;
    WriteBytes(Folder.Path("still.avi"), BuildTestAvi(Still));
    TImagingIO IO(nullptr);
    ASSERT_EQ(IO.OpenAviFile(Folder.Path("still.avi")), Still.Frames);
    IO.LoadAviFrame(3);
    EXPECT_FALSE(IO.Aborting());
    EXPECT_EQ(IO.Params().AviFrameDelay, 0);
    EXPECT_TRUE(BitmapBytes(*IO.WorkingBitmap()) == WriterFrame(Still, 3));
  }
}

// The system's library is given the name as it is: no code page and no
// length stands between a Japanese name, or a long one, and the file.
TEST(AviFrames, AVideoWithAJapaneseOrALongNameOpens) {
  TUnixScratchFolder Folder;
  const TTestAviLayout Clip;
  const std::wstring Long = Folder.Path(std::string(150, 'v'));
  std::filesystem::create_directory(std::filesystem::path(Long));
  for (const std::wstring& Name :
       {Folder.Path() + L"\\\u52d5\u753b\u306e\u30d5\u30ec\u30fc\u30e0.avi", Long + L"\\clip.avi"}) {
    WriteBytes(Name, BuildTestAvi(Clip));
    TImagingIO IO(nullptr);
    IO.Params().SetImageIndex(7);
    IO.LoadImageFile(Name);
    EXPECT_FALSE(IO.Aborting());
    EXPECT_TRUE(BitmapBytes(*IO.WorkingBitmap()) == WriterFrame(Clip, 7));
    EXPECT_EQ(GetFileImageCount(Name), Clip.Frames);
  }
}

// A frame larger than the limits is refused before the library allocates
// for it.
TEST(AviFrames, AFrameBeyondTheLimitsIsRefused) {
  TUnixScratchFolder Folder;
  const TTestAviLayout Clip;
  WriteBytes(Folder.Path("clip.avi"), BuildTestAvi(Clip));
  const TLimitsScope Small({16, 16 * 16, 1 << 20});
  TImagingIO IO(nullptr);
  EXPECT_EQ(IO.OpenAviFile(Folder.Path("clip.avi")), 0);
  EXPECT_TRUE(IO.Aborting());
}

// An AVI is read as what its content is, whatever its name says, by the
// loads that go by the content.
TEST(AviFrames, AVideoUnderAnotherNameLoadsByItsContent) {
  TUnixScratchFolder Folder;
  const TTestAviLayout Clip;
  WriteBytes(Folder.Path("clip.dat"), BuildTestAvi(Clip));
  TImagingIO IO(nullptr);
  IO.Params().SetImageIndex(4);
  IO.LoadImageFileSniffed(Folder.Path("clip.dat"));
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioAVI);
  EXPECT_TRUE(BitmapBytes(*IO.WorkingBitmap()) == WriterFrame(Clip, 4));
}

// On a bitmap the component does not own, with AsyncMode on, a load by
// name runs on a worker from opening to closing, and a frame load handed to
// a worker is waited for before its file is closed.
TEST(AviFrames, AsyncLoadsReadTheirFrameBeforeTheFileCloses) {
  TUnixScratchFolder Folder;
  const TTestAviLayout Clip;
  WriteBytes(Folder.Path("clip.avi"), BuildTestAvi(Clip));
  TIEBitmap Target;
  TImagingIO IO(nullptr);
  IO.BindBitmap(&Target);
  IO.SetAsyncMode(true);
  IO.Params().SetImageIndex(6);
  IO.LoadImageFile(Folder.Path("clip.avi"));
  IO.WaitWorkerThreads(false);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_TRUE(BitmapBytes(Target) == WriterFrame(Clip, 6));

  ASSERT_EQ(IO.OpenAviFile(Folder.Path("clip.avi")), Clip.Frames);
  IO.LoadAviFrame(12);
  IO.CloseAviFile();
  EXPECT_FALSE(IO.Aborting());
  EXPECT_TRUE(BitmapBytes(Target) == WriterFrame(Clip, 12));
}

}  // namespace

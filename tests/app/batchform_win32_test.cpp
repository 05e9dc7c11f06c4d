// The stamping batch run as the user runs it: the dialog shown modally with
// the settings of a run, the photos written, what the reference tools read
// in them, and the photos the batch must not write.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "batchform.h"
#include "codectable.h"
#include "filetimes.h"
#include "formatregistry.h"
#include "framework/guitesting.h"
#include "iecolorconvert.h"
#include "ielayer.h"
#include "iepixelhelpers.h"
#include "imaging/io/rawphotos.h"
#include "imagingio.h"
#include "referencetools_win32.h"
#include "stampdate.h"
#include "stampfont.h"
#include "stampoutput.h"
#include "testdata.h"

namespace {

namespace fs = std::filesystem;

constexpr TColor Red = 0x0000FF;
constexpr TColor White = 0xFFFFFF;

// What the dialog showed once its batch had ended.
struct TBatchRun {
  TModalResult Result = mrNone;
  std::int32_t Position = 0;
  std::int32_t Max = 0;
  bool DoneEnabled = false;
  bool LaunchVisible = false;
  std::vector<std::wstring> Skipped;
  // The width of the list's longest line in its own font, and how far its
  // horizontal scroll bar reaches (its range's end, in pixels; 0 without one).
  int LongestLine = 0;
  int ScrollReach = 0;
  int Messages = 0;
  std::wstring Message;
  // How often the batch's timer handler was entered.
  int Batches = 0;
};

std::vector<std::uint8_t> FileBytes(const std::wstring& Path) {
  std::ifstream In(fs::path(Path), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The picture of a file, in colour, or with Native in its own pixel format:
// a CMYK one as its ink.
std::unique_ptr<TIEBitmap> Decoded(const std::wstring& Path, bool Native = false) {
  TImagingIO IO(nullptr);
  IO.SetNativePixelFormat(Native);
  IO.LoadImageFileSniffed(Path);
  EXPECT_FALSE(IO.Aborting()) << platform::WideToAnsi(Path);
  auto Picture = std::make_unique<TIEBitmap>();
  Picture->Assign(IO.WorkingBitmap());
  return Picture;
}

// Whether a pixel shows a stamp's ink, red or white.
bool Reddish(TIEColorBGR C) { return C.r > 170 && C.g < 110 && C.b < 110; }
bool Whitish(TIEColorBGR C) { return C.r > 180 && C.g > 180 && C.b > 180; }

int Difference(TIEColorBGR A, TIEColorBGR B) {
  return std::max({std::abs(A.r - B.r), std::abs(A.g - B.g), std::abs(A.b - B.b)});
}

// What a user can read of the list: its lines' widths as the list's own font
// draws them, and how far its horizontal scroll bar goes.
void MeasureList(HWND List, TBatchRun& Run) {
  const HDC DC = GetDC(List);
  const HGDIOBJ Old = SelectObject(DC, reinterpret_cast<HGDIOBJ>(SendMessageW(List, WM_GETFONT, 0, 0)));
  for (const std::wstring& Line : Run.Skipped) {
    SIZE Extent{};
    GetTextExtentPoint32W(DC, Line.c_str(), static_cast<int>(Line.size()), &Extent);
    Run.LongestLine = std::max(Run.LongestLine, static_cast<int>(Extent.cx));
  }
  SelectObject(DC, Old);
  ReleaseDC(List, DC);
  SCROLLINFO Info{sizeof Info, SIF_RANGE, 0, 0, 0, 0, 0};
  if ((GetWindowLongW(List, GWL_STYLE) & WS_HSCROLL) != 0 && GetScrollInfo(List, SB_HORZ, &Info)) {
    Run.ScrollReach = Info.nMax + 1;
  }
}

class StampBatch : public GuiTest {
 protected:
  // A copy of a public photo in the scratch folder; its Windows path.
  std::wstring AddPhoto(const std::string& Set, const std::string& File, const std::string& Name) {
    const std::wstring Path = Folder.Path(Name);
    fs::copy_file(fs::path(TestDataPath(Set, File)), fs::path(Path), fs::copy_options::overwrite_existing);
    return Path;
  }

  // A photo previewed 570 x 453 (a 227 x 149 picture fills the width: 570 x
  // 374 at 0, 39), with the frame at 200, 150 and a big red bold font of a
  // face that no canvas starts with.
  static TStampSettings Settings(std::vector<std::wstring> Photos) {
    TStampSettings S;
    S.FileNames = std::move(Photos);
    S.Font = TStampFontValues{L"Courier New", -40, Red, 0, FontStyleBit(fsBold)};
    S.FrameLeft = 200;
    S.FrameTop = 150;
    S.PictureWidth = 227;
    S.PictureHeight = 149;
    S.DisplayedLeft = 0;
    S.DisplayedRight = 570;
    S.DisplayedTop = 39;
    S.DisplayedBottom = 413;
    return S;
  }

  // Shows the dialog modally until its batch has ended ("Done" enabled, or
  // the message of an error answered), then presses "Done" or closes it.
  // With TickPending the batch starts with its timer's next tick due, as on a
  // machine too busy to keep up with the timer.
  static TBatchRun Run(const TStampSettings& S, bool TickPending = false) {
    TBatchRun Run;
    auto* Dialog = new TForm2(Application);
    Dialog->SetStampSettings(S);
    bool Ended = false;
    const TNotifyEvent Batch = Dialog->Timer1->OnTimer();
    Dialog->Timer1->SetOnTimer([&Ended, &Run, Batch, Dialog, TickPending](TObject* Sender) {
      if (++Run.Batches == 1 && TickPending) {
        Dialog->Timer1->SetInterval(1);
        Sleep(50);
      }
      try {
        Batch(Sender);
      } catch (...) {
        Ended = true;
        throw;
      }
      Ended = true;
    });
    TMessageBoxAnswerer Answerer;
    TTimer Watch(nullptr);
    Watch.SetInterval(20);
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Watch.SetOnTimer([&](TObject*) {
      const bool Late = std::chrono::steady_clock::now() > Deadline;
      if (!Late && !(Ended && (Dialog->Button1->Enabled() || Answerer.Answered() > 0))) return;
      Watch.SetEnabled(false);
      Run.Position = Dialog->ProgressBar1->Position();
      Run.Max = Dialog->ProgressBar1->Max();
      Run.DoneEnabled = Dialog->Button1->Enabled();
      Run.LaunchVisible = Dialog->Button2->Visible();
      for (int I = 0; I < Dialog->SkippedList->Items().Count(); ++I) {
        Run.Skipped.push_back(Dialog->SkippedList->Items().Strings(I));
      }
      EXPECT_EQ(Dialog->SkippedList->Visible(), !Run.Skipped.empty());
      MeasureList(Dialog->SkippedList->Handle(), Run);
      if (Run.DoneEnabled) {
        PostMessageW(Dialog->Button1->Handle(), BM_CLICK, 0, 0);
      } else {
        Dialog->Close();
      }
    });
    Run.Result = Dialog->ShowModal();
    Run.Messages = Answerer.Answered();
    Run.Message = Answerer.Text();
    delete Dialog;
    EXPECT_TRUE(Ended) << "the batch did not run";
    return Run;
  }

  TUnixScratchFolder Folder;
};

// The photo's own date, 2009:11:08 07:06:04, for photos without a camera date.
void DateFile(const std::wstring& Path) { SetFileLastWriteTime(Path, platform::TLocalDateTime{2009, 11, 8, 7, 6, 4}); }

// The stamp font (its face and weight too) in black on Canvas.
void ApplyInkFont(const TStampSettings& S, TCanvas& Canvas) {
  TStampFontValues Font = S.Font;
  Font.Color = 0;
  ApplyStampFont(Font, Canvas.Font());
}

// Where the text lands on a photo of W x H, and its size: where the preview
// put it, moved inside where it would cross an edge.
std::pair<TPoint, TPoint> TextPlace(const TStampSettings& S, const std::wstring& Text, std::int32_t W, std::int32_t H) {
  TBitmap Measure;
  ApplyInkFont(S, Measure.Canvas());
  const TSize Extent = Measure.Canvas().TextExtent(Text);
  const TPoint Size{Extent.cx, Extent.cy};
  return {
      KeepStampInside(MapFrameToPicture(S), Size, StampArea(TPoint{W, H}, S.SafetyAreaOn), StandardMarginOnPicture(S)),
      Size};
}

// The pixels where the stamp lands, as the text drawn alone in the stamp font
// in black on white: the pixels it covers at least four fifths of, which
// show the stamp's colour on any photo.
std::set<std::pair<int, int>> TextPixels(const TStampSettings& S, const std::wstring& Text, std::int32_t W,
                                         std::int32_t H) {
  TIEBitmap Paper(W, H, ie24RGB);
  TCanvas& Canvas = *Paper.AsCanvas();
  Canvas.Brush().SetColor(White);
  Canvas.FillRect(TRect{0, 0, W, H});
  ApplyInkFont(S, Canvas);
  const TPoint At = TextPlace(S, Text, W, H).first;
  Canvas.TextOut(At.X, At.Y, Text);
  GdiFlush();
  std::set<std::pair<int, int>> Pixels;
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      const TIEColorBGR C = Paper.GetPixelBGR(X, Y);
      if (std::max({C.r, C.g, C.b}) <= 51) Pixels.insert({X, Y});
    }
  }
  return Pixels;
}

// Stamped against the photo: the pixels of Text that did not show the ink's
// colour (red unless ShowsInk says otherwise) in the photo, a good part of
// them, turned to it, every other pixel as it was apart from the noise of a
// new JPEG encoding.
void ExpectStamped(const std::wstring& Source, const std::wstring& Output, const TStampSettings& S,
                   const std::wstring& Text, bool (*ShowsInk)(TIEColorBGR) = Reddish) {
  const auto PhotoBitmap = Decoded(Source), StampedBitmap = Decoded(Output);
  const TIEBitmap &Photo = *PhotoBitmap, &Stamped = *StampedBitmap;
  ASSERT_EQ(Stamped.GetWidth(), Photo.GetWidth());
  ASSERT_EQ(Stamped.GetHeight(), Photo.GetHeight());
  const auto Glyphs = TextPixels(S, Text, Photo.GetWidth(), Photo.GetHeight());
  ASSERT_GT(Glyphs.size(), 100u) << "the text falls outside the photo";
  std::size_t Uninked = 0, Inked = 0, Changed = 0, Others = 0;
  for (std::int32_t Y = 0; Y < Photo.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Photo.GetWidth(); ++X) {
      const bool Glyph = Glyphs.count({X, Y}) != 0;
      if (Glyph) {
        if (!ShowsInk(Photo.GetPixelBGR(X, Y))) {
          ++Uninked;
          if (ShowsInk(Stamped.GetPixelBGR(X, Y))) ++Inked;
        }
        continue;
      }
      // A glyph's smoothed edge and the encoding's blocks reach a few pixels out.
      bool NearGlyph = false;
      for (int DY = -4; DY <= 4 && !NearGlyph; ++DY) {
        for (int DX = -4; DX <= 4 && !NearGlyph; ++DX) NearGlyph = Glyphs.count({X + DX, Y + DY}) != 0;
      }
      if (NearGlyph) continue;
      ++Others;
      if (Difference(Photo.GetPixelBGR(X, Y), Stamped.GetPixelBGR(X, Y)) > 48) ++Changed;
    }
  }
  EXPECT_GT(Uninked * 3, Glyphs.size()) << "the photo shows the ink's colour where the text goes";
  EXPECT_GT(Inked * 10, Uninked * 8) << "of " << Uninked << " text pixels";
  EXPECT_LT(Changed * 200, Others) << Changed << " of " << Others << " other pixels changed";
}

TEST_F(StampBatch, StampsEveryPhotoIntoItsOwnJpegKeepingTheMetadata) {
  const std::wstring Gps = AddPhoto("exiftool-images", "GPS.jpg", "gps.jpg");
  const std::wstring Plain = AddPhoto("jpeg-testimages", "testorig.jpg", "plain.photo.jpg");
  const std::wstring Tagged = AddPhoto("exiftool-images", "ExifTool.jpg", "tagged.jpg");
  DateFile(Plain);
  // An earlier run's output is replaced without a question.
  std::ofstream(fs::path(Folder.Path("plain-dated.jpg"))) << "an earlier output";
  const TStampSettings S = Settings({Gps, Plain, Tagged});
  DateType = 4;
  const TBatchRun Done = Run(S);
  DateType = 1;

  EXPECT_EQ(Done.Result, mrOk);
  EXPECT_EQ(Done.Messages, 0) << platform::WideToAnsi(Done.Message);
  EXPECT_EQ(Done.Position, 3);
  EXPECT_EQ(Done.Max, 3);
  EXPECT_TRUE(Done.DoneEnabled);
  EXPECT_FALSE(Done.LaunchVisible);
  EXPECT_TRUE(Done.Skipped.empty());
  // The last photo's camera date stays the current date.
  EXPECT_EQ(StampDate, (TStampDateTime{2001, 5, 19, 41, 36, 18}));
  // Without a camera date the file's date goes unformatted, whatever the date type.
  ExpectStamped(Plain, Folder.Path("plain-dated.jpg"), S, L"2009:11:08");

  for (const char* Name : {"gps-dated.jpg", "plain-dated.jpg", "tagged-dated.jpg"}) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(RunUnixTool(Folder, "identify -format %Q " + ShellQuoted(Folder.UnixPath(Name))), "80");
  }
  // Every camera, GPS, IPTC and XMP field of the photos is carried over,
  // but those that the saver's rebuilt EXIF block writes anew (the resolution
  // from the picture's, the sizes, the thumbnail's directory) and those it
  // does not keep yet: the components configuration, and rationals that it
  // writes back with six decimals.
  const std::string Fields =
      "exiftool -s -G -EXIF:all -GPS:all -IPTC:all -XMP:all -x XResolution -x YResolution -x ExifImageWidth "
      "-x ExifImageHeight -x Compression -x ThumbnailImage -x ThumbnailOffset -x ThumbnailLength "
      "-x ComponentsConfiguration -x BrightnessValue -x FocalPlaneXResolution -x FocalPlaneYResolution ";
  for (const auto& [Source, Output] :
       {std::pair{"gps.jpg", "gps-dated.jpg"}, std::pair{"tagged.jpg", "tagged-dated.jpg"}}) {
    SCOPED_TRACE(Output);
    std::istringstream Original(RunUnixTool(Folder, Fields + ShellQuoted(Folder.UnixPath(Source))));
    const std::string Copied = RunUnixTool(Folder, Fields + ShellQuoted(Folder.UnixPath(Output)));
    int Lines = 0;
    for (std::string Line; std::getline(Original, Line); ++Lines) {
      EXPECT_NE(Copied.find(Line), std::string::npos) << Line;
    }
    EXPECT_GT(Lines, 20);
    EXPECT_NE(Copied.find("DateTimeOriginal"), std::string::npos);
  }
}

// A camera raw photo is developed, stamped with its camera's date and
// written as a JPEG copy of the developed picture.
TEST_F(StampBatch, StampsACameraRawPhotoWithItsCamerasDate) {
  const std::wstring Raw = Folder.Path("camera.cr2");
  const std::vector<std::uint8_t> Photo = rawphotos::CanonRawPhoto(640, 480);
  std::ofstream(fs::path(Raw), std::ios::binary)
      .write(reinterpret_cast<const char*>(Photo.data()), static_cast<std::streamsize>(Photo.size()));
  const TStampSettings S = Settings({Raw});
  DateType = 4;
  const TBatchRun Done = Run(S);
  DateType = 1;
  EXPECT_TRUE(Done.DoneEnabled);
  EXPECT_TRUE(Done.Skipped.empty());
  const std::wstring Copy = Folder.Path("camera-dated.jpg");
  EXPECT_EQ(Decoded(Copy)->GetWidth(), 638);
  ExpectStamped(Raw, Copy, S, L"May 6, 2004");
}

// A camera's EXIF thumbnail, a 160 x 120 JPEG, goes with the copy and still
// decodes there to the same picture.
TEST_F(StampBatch, TheCopyKeepsTheExifThumbnail) {
  AddPhoto("jpeg-testimages", "testorig.jpg", "original.jpg");
  const std::string InFolder = "cd " + ShellQuoted(Folder.UnixPath()) + " && ";
  RunUnixTool(Folder, InFolder +
                          "convert -size 160x120 gradient:red-blue thumb.jpg && convert original.jpg -resize 800x600! "
                          "photo.jpg && exiftool -q -overwrite_original '-EXIF:DateTimeOriginal=2008:03:15 15:30:55' "
                          "'-ThumbnailImage<=thumb.jpg' photo.jpg");
  const std::wstring Photo = Folder.Path("photo.jpg");
  ASSERT_EQ(RunUnixTool(Folder, InFolder + "exiftool -b -ThumbnailImage photo.jpg | identify -format %wx%h -"),
            "160x120");
  ASSERT_TRUE(Run(Settings({Photo})).DoneEnabled);
  EXPECT_EQ(
      RunUnixTool(Folder, InFolder + "exiftool -b -ThumbnailImage photo-dated.jpg >kept.jpg && identify -format %wx%h "
                                     "kept.jpg && compare -metric AE -fuzz 5% kept.jpg thumb.jpg null: 2>&1"),
      "160x1200");
}

// Photos stored turned or mirrored, as cameras store them, with the tag
// that says how to show them. Read upright by the reference tool, each copy
// holds the stamp where the preview put it on the upright picture, reading
// across it (not mirrored), and keeps the photo's stored pixels, its tag and
// its EXIF thumbnail. A TIFF's own tag, which a copy without EXIF data
// cannot carry, turns its copy upright.
TEST_F(StampBatch, ATurnedPhotosStampReadsAcrossThePictureAsViewed) {
  AddPhoto("jpeg-testimages", "testorig.jpg", "original.jpg");
  const std::string InFolder = "cd " + ShellQuoted(Folder.UnixPath()) + " && ";
  // Each orientation's stored pixels: the upright picture, without its
  // rose's red, with the orientation's turn undone.
  const std::pair<int, const char*> Undone[] = {{2, "-flop"},      {3, "-rotate 180"}, {4, "-flip"},
                                                {5, "-transpose"}, {6, "-rotate 270"}, {7, "-transverse"},
                                                {8, "-rotate 90"}};
  std::string Make = InFolder +
                     "convert original.jpg -modulate 100,0 -type TrueColor upright.png && convert -size 40x30 "
                     "gradient:red-blue thumb.jpg";
  std::vector<std::wstring> Photos;
  for (const auto& [Orientation, Undo] : Undone) {
    const std::string Name = "turned" + std::to_string(Orientation) + ".jpg";
    Make += " && convert upright.png " + std::string(Undo) + " -quality 95 " + Name +
            " && exiftool -q -overwrite_original -Orientation#=" + std::to_string(Orientation) +
            " '-ThumbnailImage<=thumb.jpg' " + Name;
    Photos.push_back(Folder.Path(Name));
  }
  Make += " && convert upright.png -rotate 270 -orient RightTop turned.tif";
  Photos.push_back(Folder.Path("turned.tif"));
  RunUnixTool(Folder, Make);

  TStampSettings S = Settings(Photos);
  S.DateSource = sdsOwnText;
  S.OwnText = L"2008:03:15";
  S.Font.Height = -24;
  const TBatchRun Done = Run(S);
  ASSERT_TRUE(Done.DoneEnabled);
  EXPECT_TRUE(Done.Skipped.empty());

  // Each copy's stored size, its orientation and how many pixels of its
  // thumbnail differ from the photo's, and both read upright; in one run of
  // the tools.
  std::string Read = InFolder + "exiftool -q -b -ThumbnailImage -w %f-thumb.jpg turned?.jpg turned?-dated.jpg";
  std::string Expected;
  for (const auto& [Orientation, Undo] : Undone) {
    const std::string Name = "turned" + std::to_string(Orientation);
    Read += " && convert " + Name + ".jpg -auto-orient " + Name + "-upright.png && convert " + Name +
            "-dated.jpg -auto-orient " + Name + "-dated-upright.png && echo " + Name + " $(identify -format %wx%h " +
            Name + "-dated.jpg) $(exiftool -s3 -n -Orientation " + Name + "-dated.jpg) $(compare -metric AE -fuzz 5% " +
            Name + "-dated-thumb.jpg " + Name + "-thumb.jpg null: 2>&1)";
    Expected += Name + (Orientation >= 5 ? " 149x227 " : " 227x149 ") + std::to_string(Orientation) + " 0\n";
  }
  // The TIFF's copy is turned upright and has no orientation.
  Read +=
      " && echo turned.tif $(identify -format %wx%h turned-dated.jpg) $(exiftool -s3 -n -Orientation "
      "turned-dated.jpg)";
  Expected += "turned.tif 227x149\n";
  EXPECT_EQ(RunUnixTool(Folder, Read), Expected);
  for (const auto& [Orientation, Undo] : Undone) {
    const std::string Name = "turned" + std::to_string(Orientation);
    SCOPED_TRACE(Name);
    ExpectStamped(Folder.Path(Name + "-upright.png"), Folder.Path(Name + "-dated-upright.png"), S, S.OwnText);
  }
  SCOPED_TRACE("turned.tif");
  ExpectStamped(Folder.Path("upright.png"), Folder.Path("turned-dated.jpg"), S, S.OwnText);
}

TEST_F(StampBatch, WritesTheTextOfEachDateSource) {
  const std::wstring Camera = AddPhoto("jpeg-testimages", "testorig.jpg", "camera.jpg");
  // The camera's date written into the photo with the reference tool.
  RunUnixTool(Folder, "exiftool -overwrite_original '-EXIF:DateTimeOriginal=2008:03:15 15:30:55' " +
                          ShellQuoted(Folder.UnixPath("camera.jpg")));
  const std::wstring Plain = AddPhoto("jpeg-testimages", "testorig.jpg", "plain.jpg");
  DateFile(Plain);
  struct Case {
    TStampDateSource Source;
    const wchar_t* Photo;
    const wchar_t* Text;
  };
  const std::wstring Own = L"Summer 08";
  const Case Cases[] = {
      {sdsFromFile, Camera.c_str(), L"March 15, 2008"},
      {sdsFromFileWithTime, Camera.c_str(), L"March 15, 2008 3:30:55 PM"},
      {sdsFromFile, Plain.c_str(), L"2009:11:08"},
      {sdsFromFileWithTime, Plain.c_str(), L"November 8, 2009 7:6:4 AM"},
      {sdsOwnText, Plain.c_str(), Own.c_str()},
  };
  DateType = 4;
  TimeType = 2;
  for (const Case& C : Cases) {
    SCOPED_TRACE(platform::WideToAnsi(C.Text));
    TStampSettings S = Settings({C.Photo});
    S.DateSource = C.Source;
    S.OwnText = Own;
    const TBatchRun Done = Run(S);
    EXPECT_TRUE(Done.DoneEnabled);
    ExpectStamped(C.Photo, StampOutputFileName(C.Photo, false, L""), S, C.Text);
  }
  DateType = 1;
  TimeType = 1;
}

// A white stamp shows in the copy as the preview shows it: white text on the photo.
TEST_F(StampBatch, AWhiteStampShowsOnThePhoto) {
  const std::wstring Photo = AddPhoto("jpeg-testimages", "testorig.jpg", "photo.jpg");
  TStampSettings S = Settings({Photo});
  S.DateSource = sdsOwnText;
  S.OwnText = L"Summer 08";
  S.Font.Color = White;
  ASSERT_TRUE(Run(S).DoneEnabled);
  ExpectStamped(Photo, Folder.Path("photo-dated.jpg"), S, S.OwnText, Whitish);
}

// On a dark photo the stamp's smoothed edges blend its colour into the
// photo's: no pixel around the text comes out lighter than both, as one
// that kept some of the layer's white would.
TEST_F(StampBatch, TheStampsEdgesBlendIntoADarkPhotoWithoutAPaleFringe) {
  const std::wstring Photo = Folder.Path("night.png");
  const TIEColorBGR Night = MakeColorBGR(16, 32, 48);
  {
    TIEBitmap Picture(227, 149, ie24RGB);
    Picture.FillAll(ColorBGRToTColor(Night));
    TImagingIO Writer(nullptr);
    Writer.BindBitmap(&Picture);
    Writer.SavePngFile(Photo);
    ASSERT_FALSE(Writer.Aborting());
  }
  TStampSettings S = Settings({Photo});
  S.DateSource = sdsOwnText;
  S.OwnText = L"Summer 08";
  auto* Dialog = new TForm2(Application);
  Dialog->SetStampSettings(S);
  Dialog->StartBatch();
  EXPECT_EQ(Dialog->StampPhoto(0), L"");
  delete Dialog;
  const std::wstring Copy = Folder.Path("night-dated.jpg");
  ExpectStamped(Photo, Copy, S, S.OwnText);
  // Brightness as the JPEG keeps it at full resolution (its colour it keeps
  // at half), so that the encoding blurs no edge into a fringe of its own.
  const auto Luma = [](TIEColorBGR C) { return (299 * C.r + 587 * C.g + 114 * C.b) / 1000; };
  const int Lightest = std::max(Luma(Night), Luma(TColorToColorBGR(Red)));
  const auto Stamped = Decoded(Copy);
  int Pale = 0;
  for (std::int32_t Y = 0; Y < Stamped->GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Stamped->GetWidth(); ++X) {
      if (Luma(Stamped->GetPixelBGR(X, Y)) > Lightest + 24) ++Pale;
    }
  }
  EXPECT_EQ(Pale, 0) << "pixels lighter than the photo and the stamp";
}

// The batch holds each photo once, in the library's memory, and draws the
// stamp on a layer around the text rather than on one of the photo's size.
// Only a photo with transparent pixels gets a whole layer: its fully
// transparent pixels come out as the layer's white, whatever colour they hide.
TEST_F(StampBatch, TheStampsLayerCoversItsTextAndTransparentPixelsComeOutWhite) {
  const std::wstring Opaque = AddPhoto("jpeg-testimages", "testorig.jpg", "opaque.jpg");
  // 200 x 100 of a dark blue whose left 20 columns are transparent.
  const std::wstring SeeThrough = Folder.Path("clear.png");
  {
    TIEBitmap Picture(200, 100, ie24RGB);
    Picture.FillAll(0x663311);
    for (std::int32_t Y = 0; Y < 100; ++Y) {
      for (std::int32_t X = 0; X < 200; ++X) Picture.SetAlphaAt(X, Y, X < 20 ? 0 : 255);
    }
    Picture.GetAlphaBitmap()->Solid = false;
    TImagingIO Writer(nullptr);
    Writer.BindBitmap(&Picture);
    Writer.SavePngFile(SeeThrough);
    ASSERT_FALSE(Writer.Aborting());
  }
  TStampSettings S = Settings({Opaque, SeeThrough});
  S.DateSource = sdsOwnText;
  S.OwnText = L"12";
  auto* Dialog = new TForm2(Application);
  Dialog->SetStampSettings(S);
  // The photo's and the layer's sizes as each layer is added.
  std::vector<std::pair<TPoint, TPoint>> Sizes;
  Dialog->OnStampStep = [&](TObject*, TStampStep Step) {
    if (Step != ssAddLayer) return;
    const TIEBitmap& Photo = *Dialog->ImagingView1->GetLayer(0).LayerBitmap;
    const TIEBitmap& Layer = *Dialog->ImagingView1->GetLayer(1).LayerBitmap;
    EXPECT_EQ(Photo.Location(), ieInMemory);
    Sizes.push_back({TPoint{Photo.GetWidth(), Photo.GetHeight()}, TPoint{Layer.GetWidth(), Layer.GetHeight()}});
  };
  Dialog->StartBatch();
  EXPECT_EQ(Dialog->StampPhoto(0), L"");
  EXPECT_EQ(Dialog->StampPhoto(1), L"");
  delete Dialog;
  ASSERT_EQ(Sizes.size(), 2u);
  EXPECT_EQ(Sizes[0].first, (TPoint{227, 149}));
  EXPECT_LT(Sizes[0].second.X, 227);
  EXPECT_LT(Sizes[0].second.Y, 149);
  EXPECT_EQ(Sizes[1].second, (TPoint{200, 100}));
  const auto Copy = Decoded(Folder.Path("clear-dated.jpg"));
  for (const std::int32_t Y : {0, 50, 99}) {
    EXPECT_LT(Difference(Copy->GetPixelBGR(5, Y), TIEColorBGR{255, 255, 255}), 24) << Y;
    EXPECT_LT(Difference(Copy->GetPixelBGR(150, Y), TIEColorBGR{0x66, 0x33, 0x11}), 24) << Y;
  }
}

// The stamp keeps its colour in the copy of a grey or a CMYK photo; a grey
// stamp leaves a grey photo's copy grey.
TEST_F(StampBatch, TheStampKeepsItsColourOnGreyAndCmykPhotos) {
  const std::wstring Original = AddPhoto("jpeg-testimages", "testorig.jpg", "original.jpg");
  for (const char* Space : {"Gray", "CMYK"}) {
    SCOPED_TRACE(Space);
    const std::string Name = std::string(Space) + ".jpg";
    RunUnixTool(Folder, "convert " + ShellQuoted(Folder.UnixPath("original.jpg")) + " -colorspace " + Space + " " +
                            ShellQuoted(Folder.UnixPath(Name)));
    const std::wstring Photo = Folder.Path(Name);
    const std::string Copy = ShellQuoted(Folder.UnixPath(std::string(Space) + "-dated.jpg"));
    ASSERT_EQ(RunUnixTool(Folder, "identify -format %[colorspace] " + ShellQuoted(Folder.UnixPath(Name))), Space);
    TStampSettings S = Settings({Photo});
    S.DateSource = sdsOwnText;
    S.OwnText = L"Summer 08";
    ASSERT_TRUE(Run(S).DoneEnabled);
    ExpectStamped(Photo, StampOutputFileName(Photo, false, L""), S, S.OwnText);
    // The reference decoder sees the same copy.
    const std::string Reference = std::string(Space) + "-dated.png";
    RunUnixTool(Folder, "convert " + Copy + " -colorspace sRGB " + ShellQuoted(Folder.UnixPath(Reference)));
    ExpectStamped(Photo, Folder.Path(Reference), S, S.OwnText);
  }
  TStampSettings Grey = Settings({Folder.Path("Gray.jpg")});
  Grey.Font.Color = 0x404040;
  ASSERT_TRUE(Run(Grey).DoneEnabled);
  EXPECT_EQ(RunUnixTool(Folder, "identify -format %[colorspace] " + ShellQuoted(Folder.UnixPath("Gray-dated.jpg"))),
            "Gray");
}

// A CMYK photo's copy keeps its ink: away from the stamp its samples are
// those of a plain re-encode of the photo at the copy's quality, byte for
// byte, and in the text the ink is that of the stamp's colour. (Through
// colour and back, every pixel's ink would change: the separation puts back
// black where the photo had colour inks, and the other way round.)
TEST_F(StampBatch, ACmykPhotosCopyKeepsItsInkOutsideTheStamp) {
  AddPhoto("jpeg-testimages", "testorig.jpg", "original.jpg");
  // Twice the preview's picture: the stamp, as large as on it, leaves most of the photo alone.
  RunUnixTool(Folder, "convert " + ShellQuoted(Folder.UnixPath("original.jpg")) + " -resize 200% -colorspace CMYK " +
                          ShellQuoted(Folder.UnixPath("cmyk.jpg")));
  const std::wstring Photo = Folder.Path("cmyk.jpg");
  TStampSettings S = Settings({Photo});
  S.DateSource = sdsOwnText;
  S.OwnText = L"Ink 08";
  ASSERT_TRUE(Run(S).DoneEnabled);
  EXPECT_EQ(RunUnixTool(Folder, "identify -format %[colorspace] " + ShellQuoted(Folder.UnixPath("cmyk-dated.jpg"))),
            "CMYK");
  {
    TImagingIO IO(nullptr);
    IO.SetNativePixelFormat(true);
    IO.LoadImageFile(Photo);
    IO.SaveJpegFile(Folder.Path("plain.jpg"));
    ASSERT_FALSE(IO.Aborting());
  }
  const auto CopyBitmap = Decoded(Folder.Path("cmyk-dated.jpg"), true),
             PlainBitmap = Decoded(Folder.Path("plain.jpg"), true);
  const TIEBitmap &Copy = *CopyBitmap, &Plain = *PlainBitmap;
  ASSERT_EQ(Copy.GetPixelFormat(), ieCMYK);
  ASSERT_EQ(Plain.GetPixelFormat(), ieCMYK);
  const std::int32_t W = Plain.GetWidth(), H = Plain.GetHeight();
  ASSERT_EQ(Copy.GetWidth(), W);
  ASSERT_EQ(Copy.GetHeight(), H);
  // Away from the stamp's layer, widened to the coding's 8 x 8 blocks that
  // it touches, the copy is the plain re-encode byte for byte.
  const auto [At, TextSize] = TextPlace(S, S.OwnText, W, H);
  const TRect Layer = StampLayerArea(At, TextSize, TPoint{W, H});
  const TRect Blocks{Layer.Left / 8 * 8, Layer.Top / 8 * 8, (Layer.Right + 7) / 8 * 8, (Layer.Bottom + 7) / 8 * 8};
  ASSERT_LT((Blocks.Right - Blocks.Left) * (Blocks.Bottom - Blocks.Top) * 2, W * H);
  // And both are the photo's own ink but for the coding's error, a level or
  // two on average.
  const auto OriginalBitmap = Decoded(Photo, true);
  std::int32_t Outside = 0, Changed = 0;
  std::int64_t Drift[4] = {};
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      if (X >= Blocks.Left && X < Blocks.Right && Y >= Blocks.Top && Y < Blocks.Bottom) continue;
      ++Outside;
      const std::uint8_t* Got = Copy.GetRow(Y) + X * 4;
      Changed += std::memcmp(Got, Plain.GetRow(Y) + X * 4, 4) != 0;
      for (int Channel = 0; Channel < 4; ++Channel) {
        Drift[Channel] += std::abs(Got[Channel] - OriginalBitmap->GetRow(Y)[X * 4 + Channel]);
      }
    }
  }
  EXPECT_EQ(Changed, 0) << "of " << Outside;
  for (int Channel = 0; Channel < 4; ++Channel) EXPECT_LT(Drift[Channel], 3 * Outside) << "ink " << Channel;
  // In the text's core, a pixel in from its smoothed edges, each ink's
  // median is the stamp colour's: the coding rings around thin strokes
  // about their true value, a little lower where that is no ink at all,
  // beyond which it cannot ring.
  const auto Glyphs = TextPixels(S, S.OwnText, W, H);
  const TIEColorCMYK Ink = RGBToCMYK(TIEColorBGR{0, 0, 255});
  const std::uint8_t Wanted[] = {Ink.c, Ink.m, Ink.y, Ink.k};
  std::vector<std::uint8_t> Channels[4];
  for (const auto& [X, Y] : Glyphs) {
    bool Inner = true;
    for (int DY = -1; DY <= 1 && Inner; ++DY) {
      for (int DX = -1; DX <= 1 && Inner; ++DX) Inner = Glyphs.count({X + DX, Y + DY}) != 0;
    }
    if (!Inner) continue;
    for (int Channel = 0; Channel < 4; ++Channel) Channels[Channel].push_back(Copy.GetRow(Y)[X * 4 + Channel]);
  }
  ASSERT_GT(Channels[0].size(), 100u);
  for (int Channel = 0; Channel < 4; ++Channel) {
    std::vector<std::uint8_t>& Values = Channels[Channel];
    std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
    EXPECT_NEAR(Values[Values.size() / 2], Wanted[Channel], 8) << "ink " << Channel;
  }
}

TEST_F(StampBatch, IntoANewDirectoryTheLaunchButtonShows) {
  const std::wstring Photo = AddPhoto("jpeg-testimages", "testorig.jpg", "photo.jpg");
  fs::create_directories(fs::path(Folder.Path("out")));
  TStampSettings S = Settings({Photo});
  S.SaveToNewDirectory = true;
  S.OutputDirectory = L" " + Folder.Path("out") + L" ";
  const TBatchRun Done = Run(S);
  EXPECT_TRUE(Done.DoneEnabled);
  EXPECT_TRUE(Done.LaunchVisible);
  EXPECT_TRUE(fs::exists(fs::path(Folder.Path("out/photo.jpg"))));
  EXPECT_FALSE(fs::exists(fs::path(Folder.Path("photo-dated.jpg"))));
}

// A photo that does not load gets no output (the view still holds the photo
// before it) and is listed with its reason; the others are written.
TEST_F(StampBatch, APhotoThatDoesNotLoadIsListedAndWritesNothing) {
  const std::wstring First = AddPhoto("jpeg-testimages", "testorig.jpg", "first.jpg");
  const std::wstring Missing = Folder.Path("missing.jpg");
  const std::wstring Damaged = Folder.Path("damaged.jpg");
  std::ofstream(fs::path(Damaged)) << "no picture here";
  const std::wstring Last = AddPhoto("jpeg-testimages", "testorig.jpg", "last.jpg");
  const TBatchRun Done = Run(Settings({First, Missing, Damaged, Last}));
  EXPECT_TRUE(Done.DoneEnabled);
  EXPECT_EQ(Done.Position, 4);
  EXPECT_EQ(Done.Messages, 0);
  ASSERT_EQ(Done.Skipped.size(), 2u);
  EXPECT_EQ(Done.Skipped[0].rfind(Missing + L": ", 0), 0u);
  EXPECT_EQ(Done.Skipped[1], Damaged + L": the picture could not be read");
  // The lines run past the list's right edge; its scroll bar reaches their ends.
  EXPECT_GT(Done.LongestLine, 417);
  EXPECT_GE(Done.ScrollReach, Done.LongestLine);
  EXPECT_TRUE(fs::exists(fs::path(Folder.Path("first-dated.jpg"))));
  EXPECT_FALSE(fs::exists(fs::path(Folder.Path("missing-dated.jpg"))));
  EXPECT_FALSE(fs::exists(fs::path(Folder.Path("damaged-dated.jpg"))));
  EXPECT_TRUE(fs::exists(fs::path(Folder.Path("last-dated.jpg"))));
}

// The reader of a format replaced, for the span of a test, by one that
// raises what Raise raises: a load that runs out of memory in the 32-bit
// program, or fails in a way nobody foresaw.
class TRaisingReader {
 public:
  TRaisingReader(std::int32_t FileType, std::function<void()> Raise)
      : FFileType(FileType), FSaved(FindCodec(FileType).value()) {
    TIECodec Raising = FSaved;
    Raising.Read = [Raise = std::move(Raise)](TStream&, TIEBitmap&, TIOParamsVals&, TCodecProgress&, bool,
                                              std::unique_ptr<TIEMask>&) { Raise(); };
    RegisterCodec(FFileType, std::move(Raising));
  }
  ~TRaisingReader() { RegisterCodec(FFileType, FSaved); }
  TRaisingReader(const TRaisingReader&) = delete;
  TRaisingReader& operator=(const TRaisingReader&) = delete;

 private:
  std::int32_t FFileType;
  TIECodec FSaved;
};

// Whatever a load raises skips only that photo, listed with a reason; the
// batch goes on with the next.
TEST_F(StampBatch, ALoadThatRaisesAnythingSkipsOnlyThatPhoto) {
  const std::wstring First = AddPhoto("jpeg-testimages", "testorig.jpg", "first.jpg");
  const std::wstring Huge = Folder.Path("huge.tga");
  const std::wstring Odd = Folder.Path("odd.pgm");
  std::ofstream(fs::path(Huge)) << "a picture too large for the memory left";
  std::ofstream(fs::path(Odd)) << "P5 1 1 255 x";
  const std::wstring Last = AddPhoto("jpeg-testimages", "testorig.jpg", "last.jpg");
  const TRaisingReader OutOfMemory(ioTGA, [] { throw std::bad_alloc(); });
  const TRaisingReader Unforeseen(ioPXM, [] { throw std::logic_error("vector::_M_range_check"); });
  const TBatchRun Done = Run(Settings({First, Huge, Odd, Last}));
  EXPECT_TRUE(Done.DoneEnabled);
  EXPECT_EQ(Done.Position, 4);
  EXPECT_EQ(Done.Messages, 0) << platform::WideToAnsi(Done.Message);
  EXPECT_EQ(Done.Skipped, (std::vector<std::wstring>{Huge + L": there is not enough memory to read the picture",
                                                     Odd + L": the picture could not be read"}));
  EXPECT_TRUE(fs::exists(fs::path(Folder.Path("first-dated.jpg"))));
  EXPECT_FALSE(fs::exists(fs::path(Folder.Path("huge-dated.jpg"))));
  EXPECT_FALSE(fs::exists(fs::path(Folder.Path("odd-dated.jpg"))));
  EXPECT_TRUE(fs::exists(fs::path(Folder.Path("last-dated.jpg"))));
}

// Camera photos among files that a batch meets in the wild: a DICOM scan
// cut short, a PNM whose header asks for 16384 x 16384 pixels that it does
// not hold, a JPEG cut inside its headers, and JPEGs whose image data is cut
// short or corrupt. Each of those is listed with its reason and writes
// nothing; every camera photo, and a PNG given the extension .jpg, which the
// batch loads by what it holds, is stamped into a copy that decodes at its
// size, and "Done" is enabled.
TEST_F(StampBatch, DamagedAndHostileFilesAmongCameraPhotosAreSkippedWithTheirReasons) {
  std::vector<std::wstring> Cameras;
  for (const char* Camera : {"Canon.jpg", "Nikon.jpg", "Olympus.jpg", "Pentax.jpg", "Sony.jpg", "GPS.jpg"}) {
    Cameras.push_back(AddPhoto("exiftool-images", Camera, Camera));
  }
  const std::wstring Scan = AddPhoto("dicom-files", "MR_truncated.dcm", "scan.dcm");
  const std::wstring Bomb = Folder.Path("bomb.pgm");
  std::ofstream(fs::path(Bomb), std::ios::binary) << "P5\n16384 16384\n255\n" << std::string(64, '\x80');
  const std::wstring Cut = Folder.Path("cut.jpg");
  const std::vector<std::uint8_t> Jpeg = FileBytes(TestDataPath("jpeg-testimages", "testorig.jpg"));
  const std::uint8_t StartOfScan[] = {0xFF, 0xDA};
  const auto Scan0 = std::search(Jpeg.begin(), Jpeg.end(), std::begin(StartOfScan), std::end(StartOfScan));
  ASSERT_NE(Scan0, Jpeg.end());
  std::ofstream(fs::path(Cut), std::ios::binary)
      .write(reinterpret_cast<const char*>(Jpeg.data()), (Scan0 - Jpeg.begin()) / 2);
  const std::wstring Renamed = AddPhoto("pngsuite", "basn2c08.png", "renamed.jpg");
  // The first half of a photo, cut inside its image data, and a photo whose
  // image data holds a run of bits that is no Huffman code: both decode
  // with a warning, the picture's lower part missing or wrong.
  const std::wstring Half = Folder.Path("half.jpg");
  std::ofstream(fs::path(Half), std::ios::binary)
      .write(reinterpret_cast<const char*>(Jpeg.data()), static_cast<std::streamsize>(Jpeg.size() / 2));
  const std::wstring Garbled = Folder.Path("garbled.jpg");
  std::vector<std::uint8_t> Garbling = Jpeg;
  for (std::size_t At = Garbling.size() / 2; At < Garbling.size() / 2 + 16; At += 2) {
    Garbling[At] = 0xFF;
    Garbling[At + 1] = 0x00;
  }
  std::ofstream(fs::path(Garbled), std::ios::binary)
      .write(reinterpret_cast<const char*>(Garbling.data()), static_cast<std::streamsize>(Garbling.size()));
  // Zeros in the middle of the image data: the data ends at the file's own
  // end-of-image marker, as a cut file's does at the one that stands in for
  // its end, but this file is whole.
  const std::wstring Zeroed = Folder.Path("zeroed.jpg");
  std::vector<std::uint8_t> Zeroing = Jpeg;
  std::fill(Zeroing.begin() + static_cast<std::ptrdiff_t>(Zeroing.size() / 2),
            Zeroing.begin() + static_cast<std::ptrdiff_t>(Zeroing.size() / 2 + 200), 0);
  std::ofstream(fs::path(Zeroed), std::ios::binary)
      .write(reinterpret_cast<const char*>(Zeroing.data()), static_cast<std::streamsize>(Zeroing.size()));
  const std::vector<std::wstring> Photos = {Cameras[0], Scan, Cameras[1], Bomb,   Cameras[2], Cut,       Cameras[3],
                                            Renamed,    Half, Garbled,    Zeroed, Cameras[4], Cameras[5]};

  const TBatchRun Done = Run(Settings(Photos));
  EXPECT_TRUE(Done.DoneEnabled);
  EXPECT_EQ(Done.Messages, 0) << platform::WideToAnsi(Done.Message);
  EXPECT_EQ(Done.Position, 13);
  const std::wstring Unreadable = L": the picture could not be read";
  EXPECT_EQ(Done.Skipped, (std::vector<std::wstring>{Scan + Unreadable, Bomb + Unreadable, Cut + Unreadable,
                                                     Half + L": the picture is damaged: its data ends early",
                                                     Garbled + L": the picture is damaged: its data is corrupt",
                                                     Zeroed + L": the picture is damaged: its data is corrupt"}));
  // Outside the batch the damaged photos still show what they hold, at their size.
  for (const std::wstring& Damaged : {Half, Garbled, Zeroed}) EXPECT_EQ(Decoded(Damaged)->GetHeight(), 149);
  for (const std::wstring& Skipped : {Scan, Bomb, Cut, Half, Garbled, Zeroed}) {
    EXPECT_FALSE(fs::exists(fs::path(StampOutputFileName(Skipped, false, L"")))) << platform::WideToAnsi(Skipped);
  }
  Cameras.push_back(Renamed);
  for (const std::wstring& Camera : Cameras) {
    SCOPED_TRACE(platform::WideToAnsi(Camera));
    const std::wstring Output = StampOutputFileName(Camera, false, L"");
    ASSERT_TRUE(fs::exists(fs::path(Output)));
    const auto Photo = Decoded(Camera), Stamped = Decoded(Output);
    EXPECT_EQ(Stamped->GetWidth(), Photo->GetWidth());
    EXPECT_EQ(Stamped->GetHeight(), Photo->GetHeight());
  }
}

// Into the photos' own folder, or beside a photo whose stamped name is
// another listed photo, the batch would write over a photo: it refuses.
TEST_F(StampBatch, NeverWritesOverAListedPhoto) {
  const std::wstring Upper = AddPhoto("jpeg-testimages", "testorig.jpg", "UPPER.JPG");
  const std::wstring Lower = AddPhoto("jpeg-testimages", "testimgint.jpg", "lower.jpg");
  const std::wstring Dated = AddPhoto("jpeg-testimages", "testimgint.jpg", "lower-dated.jpg");
  const auto UpperBytes = FileBytes(Upper), DatedBytes = FileBytes(Dated);

  TStampSettings Same = Settings({Upper});
  Same.SaveToNewDirectory = true;
  Same.OutputDirectory = Folder.Path();
  const TBatchRun IntoOwnFolder = Run(Same);
  EXPECT_TRUE(IntoOwnFolder.DoneEnabled);
  ASSERT_EQ(IntoOwnFolder.Skipped.size(), 1u);
  EXPECT_EQ(IntoOwnFolder.Skipped[0].rfind(Upper + L": ", 0), 0u);
  EXPECT_EQ(FileBytes(Upper), UpperBytes);

  const TBatchRun Beside = Run(Settings({Lower, Dated}));
  EXPECT_TRUE(Beside.DoneEnabled);
  ASSERT_EQ(Beside.Skipped.size(), 1u);
  EXPECT_EQ(Beside.Skipped[0].rfind(Lower + L": ", 0), 0u);
  EXPECT_EQ(FileBytes(Dated), DatedBytes);
  EXPECT_TRUE(fs::exists(fs::path(Folder.Path("lower-dated-dated.jpg"))));
}

// Photos whose names differ only after their first "." share a copy's name:
// each later one is written under a numbered name, listed with it, and an
// earlier photo's copy is never replaced. A file that was there before the
// batch is replaced as ever.
TEST_F(StampBatch, KeepsEveryCopyOfPhotosThatShareACopysName) {
  const std::wstring First = AddPhoto("exiftool-images", "GPS.jpg", "img.v1.jpg");
  const std::wstring Second = AddPhoto("jpeg-testimages", "testorig.jpg", "IMG.v2.jpg");
  const std::wstring Third = AddPhoto("exiftool-images", "Canon.jpg", "img.v3.jpg");
  std::ofstream(fs::path(Folder.Path("img-dated-2.jpg"))) << "an earlier run's output";
  const TBatchRun Beside = Run(Settings({First, Second, Third}));
  EXPECT_TRUE(Beside.DoneEnabled);
  EXPECT_EQ(Beside.Skipped,
            (std::vector<std::wstring>{Second + L": written as " + Folder.Path("IMG-dated-2.jpg") + L", as " +
                                           Folder.Path("IMG-dated.jpg") + L" holds another photo's copy",
                                       Third + L": written as " + Folder.Path("img-dated-3.jpg") + L", as " +
                                           Folder.Path("img-dated.jpg") + L" holds another photo's copy"}));
  const std::pair<std::wstring, const char*> Copies[] = {
      {First, "img-dated.jpg"}, {Second, "img-dated-2.jpg"}, {Third, "img-dated-3.jpg"}};
  for (const auto& [Photo, Copy] : Copies) {
    SCOPED_TRACE(Copy);
    const auto Source = Decoded(Photo), Stamped = Decoded(Folder.Path(Copy));
    EXPECT_EQ(Stamped->GetWidth(), Source->GetWidth());
    EXPECT_EQ(Stamped->GetHeight(), Source->GetHeight());
  }

  // Into a new directory a photo's own name may be a numbered one: the next
  // free number is taken.
  fs::create_directories(fs::path(Folder.Path("out")));
  const std::wstring Numbered = AddPhoto("exiftool-images", "Canon.jpg", "img-2.jpg");
  TStampSettings Into = Settings({First, Numbered, Second});
  Into.SaveToNewDirectory = true;
  Into.OutputDirectory = Folder.Path("out");
  const TBatchRun Apart = Run(Into);
  EXPECT_TRUE(Apart.DoneEnabled);
  EXPECT_EQ(Apart.Skipped,
            (std::vector<std::wstring>{Second + L": written as " + Folder.Path("out/IMG-3.jpg") + L", as " +
                                       Folder.Path("out/IMG.jpg") + L" holds another photo's copy"}));
  EXPECT_EQ(Decoded(Folder.Path("out/img.jpg"))->GetWidth(), Decoded(First)->GetWidth());
  EXPECT_EQ(Decoded(Folder.Path("out/img-2.jpg"))->GetWidth(), Decoded(Numbered)->GetWidth());
  EXPECT_EQ(Decoded(Folder.Path("out/img-3.jpg"))->GetWidth(), Decoded(Second)->GetWidth());
}

// A save that fails stops the batch with its message and leaves "Done"
// disabled; the file that was there stays whole and nothing is left beside it.
TEST_F(StampBatch, AFailedSaveStopsTheBatchAndKeepsThePreviousFile) {
  const std::wstring A = AddPhoto("jpeg-testimages", "testorig.jpg", "a.jpg");
  const std::wstring B = AddPhoto("jpeg-testimages", "testorig.jpg", "b.jpg");
  const std::wstring C = AddPhoto("jpeg-testimages", "testorig.jpg", "c.jpg");
  const std::wstring Held = Folder.Path("b-dated.jpg");
  std::ofstream(fs::path(Held)) << "the previous output";
  // Another program holds the output open without sharing it.
  const HANDLE Holder = CreateFileW(Held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(Holder, INVALID_HANDLE_VALUE);
  const TBatchRun Stopped = Run(Settings({A, B, C}));
  CloseHandle(Holder);
  EXPECT_EQ(Stopped.Messages, 1);
  EXPECT_EQ(Stopped.Message.rfind(L"The stamped copy \"" + platform::ExpandFileName(Held) +
                                      L"\" could not be written: the file of that name cannot be replaced: it is "
                                      L"read-only, or another program holds it open.",
                                  0),
            0u)
      << platform::WideToAnsi(Stopped.Message);
  EXPECT_FALSE(Stopped.DoneEnabled);
  EXPECT_FALSE(Stopped.LaunchVisible);
  EXPECT_EQ(Stopped.Position, 2);
  EXPECT_TRUE(fs::exists(fs::path(Folder.Path("a-dated.jpg"))));
  EXPECT_FALSE(fs::exists(fs::path(Folder.Path("c-dated.jpg"))));
  const auto Previous = FileBytes(Held);
  EXPECT_EQ(std::string(Previous.begin(), Previous.end()), "the previous output");
  for (const auto& Entry : fs::directory_iterator(fs::path(Folder.Path()))) {
    EXPECT_NE(Entry.path().extension(), ".tmp") << Entry.path().string();
  }
}

// The title bar's close during the batch stops it after the copy being
// written, which stays whole; the photos after it are not handled, and the
// dialog closes at once, without "Done".
TEST_F(StampBatch, ClosingTheDialogDuringTheBatchStopsItAfterTheCopyBeingWritten) {
  const std::wstring A = AddPhoto("jpeg-testimages", "testorig.jpg", "a.jpg");
  const std::wstring B = AddPhoto("jpeg-testimages", "testorig.jpg", "b.jpg");
  const std::wstring C = AddPhoto("jpeg-testimages", "testorig.jpg", "c.jpg");
  DateFile(A);
  const TStampSettings S = Settings({A, B, C});
  auto* Dialog = new TForm2(Application);
  Dialog->SetStampSettings(S);
  std::int32_t Saved = 0;
  Dialog->OnStampStep = [&Saved](TObject* Sender, TStampStep Step) {
    if (Step != ssSave || ++Saved != 1) return;
    // As the title bar's close button does, while the first copy is written.
    PostMessageW(static_cast<TForm2*>(Sender)->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  TTimer Late(nullptr);
  Late.SetInterval(60000);
  Late.SetOnTimer([Dialog](TObject*) { Dialog->SetModalResult(mrAbort); });
  Late.SetEnabled(true);
  const TModalResult Result = Dialog->ShowModal();
  const bool DoneEnabled = Dialog->Button1->Enabled();
  delete Dialog;
  EXPECT_EQ(Result, mrCancel);
  EXPECT_EQ(Saved, 1);
  EXPECT_FALSE(DoneEnabled);
  ExpectStamped(A, Folder.Path("a-dated.jpg"), S, L"2009:11:08");
  EXPECT_FALSE(fs::exists(fs::path(Folder.Path("b-dated.jpg"))));
  EXPECT_FALSE(fs::exists(fs::path(Folder.Path("c-dated.jpg"))));
  for (const auto& Entry : fs::directory_iterator(fs::path(Folder.Path()))) {
    EXPECT_NE(Entry.path().extension(), ".tmp") << Entry.path().string();
  }
}

// A tick of the batch's timer that is due when the batch processes the
// pending messages does not run the batch again inside itself: one run, and
// one message for the save that fails.
TEST_F(StampBatch, ATimerTickDueWhileTheBatchStartsDoesNotRunItAgain) {
  const std::wstring A = AddPhoto("jpeg-testimages", "testorig.jpg", "a.jpg");
  const std::wstring Held = Folder.Path("a-dated.jpg");
  std::ofstream(fs::path(Held)) << "the previous output";
  const HANDLE Holder = CreateFileW(Held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(Holder, INVALID_HANDLE_VALUE);
  const TBatchRun Stopped = Run(Settings({A}), true);
  CloseHandle(Holder);
  EXPECT_EQ(Stopped.Batches, 1);
  EXPECT_EQ(Stopped.Messages, 1);
  EXPECT_EQ(Stopped.Position, 1);
}

}  // namespace

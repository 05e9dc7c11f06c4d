// The program end to end, as a user runs it: photos added through the open
// dialog, the date source and output chosen on the main form, the batch run
// from the run button; the outputs checked with the reference tools.
#include <windows.h>
// The list views' messages.
#include <commctrl.h>
// The common dialogs' control numbers.
#include <dlgs.h>
// The process's memory counters need the base declarations first.
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "aframek.h"
#include "autosizelabel.h"
#include "batchform.h"
#include "buttons.h"
#include "comctrls.h"
#include "exifblock.h"
#include "extctrls.h"
#include "filetimes.h"
#include "framework/dialoganswer_win32.h"
#include "framework/guitesting.h"
#include "iebitmap.h"
#include "iemview.h"
#include "ieopensavedlg.h"
#include "imaging/io/rawphotos.h"
#include "imagingio.h"
#include "imagingview.h"
#include "ioparams.h"
#include "mainform.h"
#include "previewlayout.h"
#include "referencetools_win32.h"
#include "screen.h"
#include "stampdate.h"
#include "stampfont.h"
#include "stampoutput.h"
#include "stdctrls.h"
#include "testdata.h"
#include "timer.h"
#include "typeform.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFileBytes(const fs::path& Path) {
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), {});
}

// The Linux path of a file that Wine names on drive Z:.
std::string UnixPathOf(const fs::path& Path) {
  std::string Unix = platform::WideToAnsi(Path.wstring()).substr(2);
  for (char& C : Unix) {
    if (C == '\\') C = '/';
  }
  return ShellQuoted(Unix);
}

// A box of pixels: its left and top, and the column and row after its last.
struct TInkBox {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
};

// The stamp text drawn alone in the stamp font at 0, 0 on white: its extent,
// and the box of its red ink within it.
struct TDrawnText {
  TSize Extent{};
  TInkBox Ink;
};

TDrawnText DrawnAlone(const TStampFontValues& Font, const std::wstring& Text) {
  TDrawnText Drawn;
  TIEBitmap Measure(1, 1, ie24RGB);
  ApplyStampFont(Font, Measure.AsCanvas()->Font());
  Drawn.Extent = Measure.AsCanvas()->TextExtent(Text);
  TIEBitmap Paper(Drawn.Extent.cx, Drawn.Extent.cy, ie24RGB);
  TCanvas& Canvas = *Paper.AsCanvas();
  Canvas.Brush().SetColor(0xFFFFFF);
  Canvas.FillRect(TRect{0, 0, Drawn.Extent.cx, Drawn.Extent.cy});
  ApplyStampFont(Font, Canvas.Font());
  Canvas.TextOut(0, 0, Text);
  GdiFlush();
  Drawn.Ink = TInkBox{Drawn.Extent.cx, Drawn.Extent.cy, 0, 0};
  for (std::int32_t Y = 0; Y < Drawn.Extent.cy; ++Y) {
    for (std::int32_t X = 0; X < Drawn.Extent.cx; ++X) {
      const TIEColorBGR C = Paper.GetPixelBGR(X, Y);
      if (C.r < 200 || C.g > 100 || C.b > 100) continue;
      Drawn.Ink = TInkBox{std::min(Drawn.Ink.Left, X), std::min(Drawn.Ink.Top, Y), std::max(Drawn.Ink.Right, X + 1),
                          std::max(Drawn.Ink.Bottom, Y + 1)};
    }
  }
  return Drawn;
}

// The process's working set: the memory it holds in use, its bitmaps' pixels
// too (which Wine's other counters leave out).
std::size_t WorkingSetBytes() {
  PROCESS_MEMORY_COUNTERS Counters{};
  Counters.cb = sizeof Counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &Counters, sizeof Counters);
  return Counters.WorkingSetSize;
}

// The columns and rows of a push button's frame, on each side.
constexpr std::int32_t ButtonFrame = 2;

// How a flat photo of the stamp tests is stored.
enum TPictureKind : std::uint8_t { pkColour, pkGrey, pkCmyk, pkPng };

// A photo of the stamp tests, flat grey, and the name that its stamped copy
// must get.
struct TStampedPhoto {
  std::string Name;
  std::int32_t Width;
  std::int32_t Height;
  std::string Copy;
  TPictureKind Kind = pkColour;
};

// Counts the window system's move-or-size loops that a window enters, for
// its life; a loop entered with no button release on its way is ended with
// Esc at once.
class TSizeMoveWatch {
 public:
  explicit TSizeMoveWatch(HWND Window) {
    Watched = Window;
    Drags = 0;
    ReleasePending = false;
    Drop = nullptr;
    FHook = SetWindowsHookExW(WH_CALLWNDPROC, Seen, nullptr, GetCurrentThreadId());
  }
  ~TSizeMoveWatch() { UnhookWindowsHookEx(FHook); }
  TSizeMoveWatch(const TSizeMoveWatch&) = delete;
  TSizeMoveWatch& operator=(const TSizeMoveWatch&) = delete;

  static inline HWND Watched = nullptr;
  static inline int Drags = 0;
  static inline bool ReleasePending = false;
  // Called as a loop starts: where the window system moves the window.
  static inline std::function<void()> Drop;

 private:
  static LRESULT CALLBACK Seen(int Code, WPARAM WParam, LPARAM LParam) {
    const auto* Sent = reinterpret_cast<const CWPSTRUCT*>(LParam);
    if (Code == HC_ACTION && Sent->hwnd == Watched && Sent->message == WM_ENTERSIZEMOVE) {
      ++Drags;
      if (Drop) Drop();
      if (!ReleasePending) PostMessageW(Watched, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    return CallNextHookEx(nullptr, Code, WParam, LParam);
  }

  HHOOK FHook;
};

class StamporaTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Scratch = std::make_unique<TUnixScratchFolder>();
    // The photos' own folder: the tools' files stay beside it.
    Folder = fs::path(Scratch->Path()) / "photos";
    fs::create_directories(Folder / "out");
    Form = Application->CreateForm<TForm1>();
    Form->Show();
  }

  void TearDown() override {
    delete Form;
    Tool("chattr -i " + UnixPathOf(Folder) + " 2>/dev/null || true");
    Scratch.reset();
    GuiTest::TearDown();
  }

  std::string Tool(const std::string& Command) { return RunUnixTool(*Scratch, Command); }

  // The metadata that a stamped copy must keep, as exiftool lists it: the
  // date, the GPS position, the IPTC and XMP tags written by CameraPhoto.
  std::string KeptMetadata(const fs::path& Photo) {
    return Tool("exiftool -s -sort -DateTimeOriginal -Make -GPS:all -IPTC:all -XMP:all " + UnixPathOf(Photo));
  }

  // A camera-like photo: libjpeg-turbo's test picture with a date, GPS,
  // IPTC and XMP written by exiftool. Its colours are taken out (it is a red
  // rose), so that the stamp's red is the only red.
  fs::path CameraPhoto(const std::string& Name, const std::string& Date) {
    const fs::path Photo = Folder / Name;
    Tool("convert " + UnixPathOf(fs::path(TestDataPath("jpeg-testimages", "testorig.jpg"))) +
         " -modulate 100,0 -type TrueColor -quality 90 " + UnixPathOf(Photo));
    Tool("exiftool -q -overwrite_original -DateTimeOriginal='" + Date +
         "' -GPSLatitude=48.8584 -GPSLatitudeRef=N -GPSLongitude=2.2945 -GPSLongitudeRef=E "
         "-IPTC:Keywords=tower -IPTC:City=Paris -XMP:Title='A bridge' -Make=Stamptest " +
         UnixPathOf(Photo));
    return Photo;
  }

  // Opens the type dialog from its button; once it shows, Act sets and closes it.
  void RunTypeDialog(const std::function<void(TForm31&)>& Act) {
    TTimer Watch(nullptr);
    Watch.SetInterval(20);
    Watch.SetOnTimer([&](TObject*) {
      for (int I = 0; I < Screen->FormCount(); ++I) {
        auto* Types = dynamic_cast<TForm31*>(Screen->Forms(I));
        if (Types == nullptr || !Types->Visible()) continue;
        Watch.SetEnabled(false);
        Act(*Types);
      }
    });
    Form->Button2->Click();
  }

  // Adds files of the folder through the open dialog, as the tool button
  // does, and answers the message that names the files left out: its text
  // is kept in LeftOutMessage, empty when none showed.
  void AddThroughOpenDialog(const std::vector<std::string>& Names) {
    std::wstring Chosen;
    for (const std::string& Name : Names) Chosen += L"\"" + platform::AnsiToWide(Name) + L"\" ";
    Form->OpenImagingDialog1->SetInitialDir(Folder.wstring());
    Form->OpenImagingDialog1->SetFileName(Chosen);
    // Watching from when the open dialog goes, so that only a message box is answered.
    std::optional<TMessageBoxAnswerer> Boxes;
    Form->OpenImagingDialog1->OnClose = [&Boxes](TObject*) { Boxes.emplace(); };
    TDialogAnswer Answer(IDOK);
    Form->ToolButton1->Click();
    Form->OpenImagingDialog1->OnClose = nullptr;
    ASSERT_TRUE(Answer.Answered());
    // A box that showed was answered, its text kept, before the click returned.
    LeftOutMessage = Boxes ? Boxes->Text() : std::wstring();
  }

  // Flat grey photos taken at 2008:12:28 22:58:58, made in one go: JPEGs
  // whose camera date says so, and PNGs (named as they are named) whose file
  // date says so.
  void FlatPhotos(const std::vector<TStampedPhoto>& Photos) {
    std::string Commands, Dated;
    for (const TStampedPhoto& Photo : Photos) {
      const std::string Path = UnixPathOf(Folder / Photo.Name);
      const char* const Storage = Photo.Kind == pkPng    ? "PNG24:"
                                  : Photo.Kind == pkGrey ? "-type Grayscale -quality 90 "
                                  : Photo.Kind == pkCmyk ? "-colorspace CMYK -quality 90 "
                                                         : "-type TrueColor -quality 90 ";
      Commands += "convert -size " + std::to_string(Photo.Width) + "x" + std::to_string(Photo.Height) + " xc:gray60 " +
                  Storage + Path + " && ";
      if (Photo.Kind != pkPng) Dated += " " + Path;
    }
    Tool(Commands + "exiftool -q -overwrite_original '-DateTimeOriginal=2008:12:28 22:58:58'" + Dated);
    for (const TStampedPhoto& Photo : Photos) {
      if (Photo.Kind == pkPng) {
        SetFileLastWriteTime((Folder / Photo.Name).wstring(), platform::TLocalDateTime{2008, 12, 28, 22, 58, 58});
      }
    }
  }

  struct TBatchEnd {
    bool DoneEnabled = false;
    std::int32_t Progress = 0;
    std::int32_t ProgressMax = 0;
    std::wstring Status;
    std::vector<std::wstring> Problems;
  };

  // Presses "Run >>" and waits for the batch dialog to end: "Done" enabled,
  // or, with StopsWithMessage, a message box answered; then closes it, by
  // Closing when given.
  TBatchEnd RunBatch(bool StopsWithMessage = false, const std::function<void(TForm2&)>& Closing = nullptr) {
    TBatchEnd End;
    TMessageBoxAnswerer Boxes;
    TTimer Watch(nullptr);
    Watch.SetInterval(50);
    Watch.SetOnTimer([&](TObject*) {
      for (int I = 0; I < Screen->FormCount(); ++I) {
        auto* Batch = dynamic_cast<TForm2*>(Screen->Forms(I));
        if (Batch == nullptr || !Batch->Visible()) continue;
        // The batch disables its timer when it starts.
        const bool Ended =
            !Batch->Timer1->Enabled() && (Batch->Button1->Enabled() || (StopsWithMessage && Boxes.Answered() > 0));
        if (!Ended) continue;
        Watch.SetEnabled(false);
        End.DoneEnabled = Batch->Button1->Enabled();
        End.Progress = Batch->ProgressBar1->Position();
        End.ProgressMax = Batch->ProgressBar1->Max();
        End.Status = Batch->Label1->Caption();
        for (int Line = 0; Line < Batch->SkippedList->Items().Count(); ++Line) {
          End.Problems.push_back(Batch->SkippedList->Items().Strings(Line));
        }
        if (Closing) {
          Closing(*Batch);
        } else {
          Batch->Close();
        }
      }
    });
    Watch.SetEnabled(true);
    Form->Button3->Click();
    if (StopsWithMessage) {
      EXPECT_EQ(Boxes.Answered(), 1);
      LastMessage = Boxes.Text();
    }
    return End;
  }

  // The box of each copy's red ink, as the reference decoder sees it in RGB
  // (a copy may be CMYK) turned upright by its orientation tag, as viewers
  // show it: every pixel near the stamp's red kept, the rest made white, and
  // the box of what is not white. Nothing for a copy without red. One run of
  // the tool reads them all.
  std::vector<std::optional<TInkBox>> RedInks(const std::vector<fs::path>& Copies) {
    std::string Command = "convert";
    for (const fs::path& Copy : Copies) Command += " " + UnixPathOf(Copy);
    std::istringstream Lines(
        Tool(Command + " -auto-orient -colorspace sRGB -fuzz 35% -fill white +opaque red -format '%@\\n' info:"));
    std::vector<std::optional<TInkBox>> Inks;
    for (std::string Line; Inks.size() < Copies.size() && std::getline(Lines, Line);) {
      std::istringstream Box(Line);
      std::int32_t Width = 0, Height = 0, Left = 0, Top = 0;
      char X = 0, Plus = 0, Plus2 = 0;
      if (!(Box >> Width >> X >> Height >> Plus >> Left >> Plus2 >> Top) || Width <= 0 || Height <= 0) {
        Inks.emplace_back();
      } else {
        Inks.push_back(TInkBox{Left, Top, Left + Width, Top + Height});
      }
    }
    Inks.resize(Copies.size());
    return Inks;
  }

  // The stamped copies in the photos' folder.
  std::set<std::string> CopiesInFolder() const {
    std::set<std::string> Copies;
    for (const auto& Entry : fs::directory_iterator(Folder)) {
      const std::string Name = Entry.path().filename().string();
      if (Name.find("-dated") != std::string::npos) Copies.insert(Name);
    }
    return Copies;
  }

  // Runs the batch with the frame at each standard position in turn. The
  // copies written are exactly the photos' copies, and each holds the stamp
  // text as drawn alone in the stamp font, red and whole: its ink as wide
  // and as tall as the text's (nothing cut, the stamp's face), where the
  // frame maps to on that photo, moved inside where the text would cross an
  // edge, or of its safety area when that is on. Answers each run's problem
  // lines.
  std::vector<std::vector<std::wstring>> StampAtEveryStandardPosition(const std::vector<TStampedPhoto>& Photos) {
    const TDrawnText Drawn = DrawnAlone(StampFontValues(Form->Label2->Font()), Form->Label2->Caption());
    std::set<std::string> Copies;
    for (const TStampedPhoto& Photo : Photos) Copies.insert(Photo.Copy);
    const char* const Positions[] = {"top left", "top right", "centre", "bottom left", "bottom right"};
    std::vector<std::vector<std::wstring>> Problems;
    // Where the frame maps to on the photos, and the margin there, by position.
    std::vector<std::pair<TPoint, TPoint>> Places;
    // Every run's copies, kept in a folder of its own for the reference tool.
    std::vector<fs::path> Kept;
    for (std::int32_t Position = 0; Position < 5; ++Position) {
      SCOPED_TRACE(Positions[Position]);
      Form->PlaceFrameAtStandardPosition(Position);
      const TStampSettings Settings = Form->StampSettings();
      Places.emplace_back(MapFrameToPicture(Settings), StandardMarginOnPicture(Settings));
      EXPECT_GT(Places.back().second.X, 0);
      EXPECT_GT(Places.back().second.Y, 0);
      const TBatchEnd End = RunBatch();
      EXPECT_TRUE(End.DoneEnabled);
      Problems.push_back(End.Problems);
      EXPECT_EQ(CopiesInFolder(), Copies);
      const fs::path Run = Folder / ("run" + std::to_string(Position));
      fs::create_directory(Run);
      for (const TStampedPhoto& Photo : Photos) {
        std::error_code Missing;
        fs::rename(Folder / Photo.Copy, Run / Photo.Copy, Missing);
        Kept.push_back(Run / Photo.Copy);
      }
    }
    const std::vector<std::optional<TInkBox>> Inks = RedInks(Kept);
    for (std::size_t I = 0; I < Kept.size(); ++I) {
      const TStampedPhoto& Photo = Photos[I % Photos.size()];
      const auto& [Mapped, Margin] = Places[I / Photos.size()];
      SCOPED_TRACE(std::string(Positions[I / Photos.size()]) + " on " + Photo.Name);
      const std::optional<TInkBox>& Ink = Inks[I];
      if (!Ink) {
        ADD_FAILURE() << "no stamp in the copy";
        continue;
      }
      const TPoint At = KeepStampInside(Mapped, TPoint{Drawn.Extent.cx, Drawn.Extent.cy},
                                        StampArea(TPoint{Photo.Width, Photo.Height}, SafetyAreaOn), Margin);
      // Give or take the encoding's smoothing of the glyphs' edges.
      EXPECT_NEAR(Ink->Left, At.X + Drawn.Ink.Left, 2);
      EXPECT_NEAR(Ink->Top, At.Y + Drawn.Ink.Top, 2);
      EXPECT_NEAR(Ink->Right - Ink->Left, Drawn.Ink.Right - Drawn.Ink.Left, 3);
      EXPECT_NEAR(Ink->Bottom - Ink->Top, Drawn.Ink.Bottom - Drawn.Ink.Top, 3);
      if (SafetyAreaOn) {
        // What a print kiosk keeps: 95 % of the long side, 83 % of the short one.
        const bool Landscape = Photo.Width > Photo.Height;
        const std::int32_t Across = Landscape ? Photo.Width * 95 / 100 : Photo.Width * 83 / 100;
        const std::int32_t Down = Landscape ? Photo.Height * 83 / 100 : Photo.Height * 95 / 100;
        EXPECT_GE(Ink->Left, (Photo.Width - Across) / 2 - 1);
        EXPECT_LE(Ink->Right, (Photo.Width + Across) / 2 + 1);
        EXPECT_GE(Ink->Top, (Photo.Height - Down) / 2 - 1);
        EXPECT_LE(Ink->Bottom, (Photo.Height + Down) / 2 + 1);
      }
    }
    return Problems;
  }

  // Runs the batch with the frame at the top-left position: the copy's
  // stamp lies the standard margin inside the picture's corner.
  void ExpectStampAtTheTopLeftMargin(const fs::path& Copy) {
    const TStampSettings Settings = Form->StampSettings();
    const TPoint Margin = StandardMarginOnPicture(Settings);
    const TDrawnText Drawn = DrawnAlone(Settings.Font, Form->Label2->Caption());
    EXPECT_TRUE(RunBatch().DoneEnabled);
    const std::optional<TInkBox> Ink = RedInks({Copy})[0];
    ASSERT_TRUE(Ink.has_value());
    // Give or take the encoding's smoothing of the glyphs' edges.
    EXPECT_NEAR(Ink->Left, Margin.X + Drawn.Ink.Left, 2);
    EXPECT_NEAR(Ink->Top, Margin.Y + Drawn.Ink.Top, 2);
  }

  std::unique_ptr<TUnixScratchFolder> Scratch;
  fs::path Folder;
  TForm1* Form = nullptr;
  std::wstring LastMessage;
  std::wstring LeftOutMessage;
};

// Every picture is listed by what it holds, with its size: a PNG named .jpg
// too, which the preview then shows. The chosen files that are no photos are
// named in one message, each with its reason.
TEST_F(StamporaTest, AddingListsEveryPictureAndNamesTheFilesLeftOutInOneMessage) {
  CameraPhoto("one.jpg", "2008:03:15 10:20:30");
  CameraPhoto("two.jpg", "2009:11:02 00:00:00");
  Tool("convert -size 64x48 xc:gray60 PNG24:" + UnixPathOf(Folder / "drawing.jpg"));
  std::ofstream(Folder / "notes.jpg") << "not a picture";
  // A PNG's signature, and nothing a reader could take after it.
  std::ofstream(Folder / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n" << std::string(64, 'x');
  AddThroughOpenDialog({"one.jpg", "notes.jpg", "drawing.jpg", "missing.jpg", "broken.png", "two.jpg"});
  EXPECT_EQ(LeftOutMessage,
            L"These 3 files were not added to the list:\n\nnotes.jpg: it is not a picture\n"
            L"missing.jpg: the file could not be opened\nbroken.png: the picture could not be read");
  ASSERT_EQ(Form->ImagingMView1->GetEntryCount(), 3);
  EXPECT_EQ(Form->ImagingMView1->GetEntryBottomCaption(0)->Text, L"one.jpg");
  EXPECT_EQ(Form->ImagingMView1->GetEntryBottomCaption(1)->Text, L"drawing.jpg");
  EXPECT_EQ(Form->ImagingMView1->GetEntryInfoCaption(1)->Text, L"64x48x24b");
  EXPECT_EQ(Form->ImagingMView1->GetEntryInfoCaption(2)->Text, L"227x149x24b");
  // The last one added is selected and shown, its date in date type 1.
  EXPECT_EQ(CurrentPhotoIndex, 2);
  EXPECT_EQ(PictureWidth, 227);
  EXPECT_EQ(PictureHeight, 149);
  EXPECT_EQ(Form->Label2->Caption(), L"2009:11:2");
  Form->ShowPhoto(1);
  EXPECT_EQ(PictureWidth, 64);
  EXPECT_EQ(Form->ImagingView1->GetDisplayedBitmap()->GetWidth(), 64);
}

void WriteFileBytes(const fs::path& Path, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// A camera raw file of 64 x 48 pixels with an embedded picture of 80 x 40:
// whole, or with its sensor data cut short.
std::vector<std::uint8_t> RawPhoto(bool Whole) {
  std::vector<std::uint8_t> Sensor = rawphotos::RisingSensorData(64, 48);
  if (!Whole) Sensor.resize(10);
  return rawphotos::CanonRawTiff(Sensor, 64, 48, rawphotos::PreviewJpeg(80, 40, {200, 60, 20}));
}

// A camera raw file whose sensor data do not decode could be previewed only
// by the picture it embeds and never stamped: it is named when added, as
// unreadable, as the batch would say. Its parameters read well, so only
// decoding tells.
TEST_F(StamporaTest, ARawFileWhoseSensorDataDoNotDecodeIsNamedWhenAdded) {
  WriteFileBytes(Folder / "cut.crw", RawPhoto(false));
  WriteFileBytes(Folder / "whole.crw", RawPhoto(true));
  // exiftool's samples keep their headers and drop their sensor data.
  for (const char* Sample : {"DNG.dng", "Nikon.nef"}) {
    fs::copy_file(fs::path(TestDataPath("exiftool-images", Sample)), Folder / Sample);
  }
  AddThroughOpenDialog({"cut.crw", "DNG.dng", "whole.crw", "Nikon.nef"});
  EXPECT_EQ(LeftOutMessage,
            L"These 3 files were not added to the list:\n\ncut.crw: the picture could not be read\n"
            L"DNG.dng: the picture could not be read\nNikon.nef: the picture could not be read");
  ASSERT_EQ(Form->ImagingMView1->GetEntryCount(), 1);
  EXPECT_EQ(Form->ImagingMView1->GetEntryBottomCaption(0)->Text, L"whole.crw");
  EXPECT_EQ(Form->ImagingMView1->GetEntryInfoCaption(0)->Text, L"62x46x24b");
  EXPECT_EQ(Form->ImagingView1->GetDisplayedBitmap()->GetWidth(), 62);
}

// A listed photo that no longer decodes (cut short since it was added) is
// previewed by the picture it embeds; the load's switches for embedded
// pictures are as they were afterwards, also when that load raises.
TEST_F(StamporaTest, APhotoThatNoLongerDecodesIsPreviewedByItsEmbeddedPicture) {
  WriteFileBytes(Folder / "photo.crw", RawPhoto(true));
  AddThroughOpenDialog({"photo.crw"});
  ASSERT_EQ(Form->ImagingMView1->GetEntryCount(), 1);
  WriteFileBytes(Folder / "photo.crw", RawPhoto(false));
  TImagingIO& IO = Form->ImagingView1->GetIOCompanion();
  IO.Params().SetLoadRawPreview(false);
  IO.Params().SetLoadExifThumbnail(true);
  Form->ShowPhoto(0);
  TIEBitmap& Shown = *Form->ImagingView1->GetDisplayedBitmap();
  ASSERT_EQ(Shown.GetWidth(), 80);
  EXPECT_EQ(Shown.GetHeight(), 40);
  EXPECT_NEAR(Shown.GetPixelAsBGR(40, 20).b, 200, 8);
  EXPECT_FALSE(IO.Params().CameraRawLoadPreview());
  EXPECT_TRUE(IO.Params().JpegLoadExifThumbnail());

  IO.OnProgress = [&IO](TObject*, std::int32_t) {
    if (IO.Params().CameraRawLoadPreview()) throw std::runtime_error("stopped");
  };
  EXPECT_THROW(Form->ShowPhoto(0), std::runtime_error);
  IO.OnProgress = nullptr;
  EXPECT_FALSE(IO.Params().CameraRawLoadPreview());
  EXPECT_TRUE(IO.Params().JpegLoadExifThumbnail());
}

// Photos 2, 5 and 10 chosen with Ctrl: exactly those go, although "10"
// sorts before "2" and "5" as a text (removing 5 and 2 first would have
// moved the tenth photo).
TEST_F(StamporaTest, RemovingTheSelectedPhotosRemovesExactlyThose) {
  const fs::path First = CameraPhoto("p00.jpg", "2008:03:15 10:20:30");
  std::vector<std::string> Names{"p00.jpg"};
  for (int I = 1; I < 12; ++I) {
    Names.push_back((I < 10 ? "p0" : "p") + std::to_string(I) + ".jpg");
    fs::copy_file(First, Folder / Names.back());
  }
  AddThroughOpenDialog(Names);
  ASSERT_EQ(Form->ImagingMView1->GetEntryCount(), 12);
  Form->ImagingMView1->ClearImageSelection();
  for (const int Index : {10, 2, 5}) {
    const TIEMViewEntry* Entry = Form->ImagingMView1->GetEntry(Index);
    // Scrolled as far as the cell or the list's end allows.
    std::int32_t MaxX = 0, MaxY = 0;
    Form->ImagingMView1->GetMaxScrollOrigin(MaxX, MaxY);
    const std::int32_t Origin = std::min(Entry->CellY, MaxY);
    Form->ImagingMView1->SetScrollOrigin(0, Origin);
    Form->ImagingMView1->SelectAtPos(Entry->CellX + 5, Entry->CellY - Origin + 5, ShiftBit(ssCtrl));
  }
  ASSERT_EQ(Form->ImagingMView1->GetSelectionListCount(), 3);
  Form->ToolButton2->Click();
  std::vector<std::wstring> Left;
  for (int I = 0; I < Form->ImagingMView1->GetEntryCount(); ++I) {
    Left.push_back(fs::path(Form->ImagingMView1->GetEntryFileName(I)).filename().wstring());
  }
  EXPECT_EQ(Left, (std::vector<std::wstring>{L"p00.jpg", L"p01.jpg", L"p03.jpg", L"p04.jpg", L"p06.jpg", L"p07.jpg",
                                             L"p08.jpg", L"p09.jpg", L"p11.jpg"}));
}

TEST_F(StamporaTest, TheDateSourcesGiveTheStampText) {
  CameraPhoto("one.jpg", "2008:03:15 10:20:30");
  AddThroughOpenDialog({"one.jpg"});
  // The camera's date in the date type, and the time in the time type.
  EXPECT_EQ(Form->Label2->Caption(), L"2008:3:15");
  Form->RadioButton1->SetChecked(true);
  EXPECT_EQ(Form->AutoSizeLabel2->Text(), L"2008:3:15 10:20:30");
  Form->RadioButton5->SetChecked(true);
  EXPECT_EQ(Form->AutoSizeLabel2->Text(), L"2008:3:15");
  EXPECT_FALSE(Form->Edit1->Enabled());
  // One's own text starts from the stamp text, and an emptied box is refilled.
  Form->RadioButton6->SetChecked(true);
  EXPECT_TRUE(Form->Edit1->Enabled());
  EXPECT_EQ(Form->Edit1->Text(), L"2008:3:15");
  Form->Edit1->SetText(L"Summer");
  EXPECT_EQ(Form->Label2->Caption(), L"Summer");
  Form->Edit1->SetText(L"");
  EXPECT_EQ(Form->Edit1->Text(), L"Summer");
  EXPECT_EQ(Form->AutoSizeLabel2->Text(), L"Summer");
}

// The type dialog shows the current types; "Cancel" keeps them, "Ok" stores
// the checked ones; either way a date source recomposes the stamp from the
// date parsed last, and one's own text stays.
TEST_F(StamporaTest, TheTypeDialogSetsTheTypesAndTheStampFollows) {
  CameraPhoto("one.jpg", "2008:03:15 10:20:30");
  AddThroughOpenDialog({"one.jpg"});
  const auto Answer = [&](bool Confirm, bool& ShownType3) {
    RunTypeDialog([&](TForm31& Types) {
      ShownType3 = Types.RadioButton3->Checked();
      Types.RadioButton4->SetChecked(true);
      (Confirm ? Types.Button1 : Types.Button2)->Click();
    });
  };
  DateType = 3;
  bool ShownType3 = false;
  Answer(false, ShownType3);
  EXPECT_TRUE(ShownType3);
  EXPECT_EQ(DateType, 3);
  EXPECT_EQ(Form->Label2->Caption(), L"15-Mar-2008");
  Answer(true, ShownType3);
  EXPECT_EQ(DateType, 4);
  EXPECT_EQ(Form->Label2->Caption(), L"March 15, 2008");
  Form->RadioButton6->SetChecked(true);
  Form->Edit1->SetText(L"Mine");
  Answer(false, ShownType3);
  EXPECT_EQ(Form->Label2->Caption(), L"Mine");
}

// The preview shows the text that the copy gets: the file's date unformatted
// for a photo without a camera date, the camera's date in the date type
// after "From file", and after the list is cleared the date of a photo that
// is listed.
TEST_F(StamporaTest, ThePreviewShowsTheTextOfTheCopy) {
  const fs::path Plain = Folder / "plain.jpg";
  fs::copy_file(fs::path(TestDataPath("jpeg-testimages", "testorig.jpg")), Plain);
  SetFileLastWriteTime(Plain.wstring(), platform::TLocalDateTime{2015, 6, 7, 8, 9, 10});
  AddThroughOpenDialog({"plain.jpg"});
  EXPECT_EQ(Form->Label2->Caption(), L"2015:06:07");

  Form->ToolButton5->Click();
  CameraPhoto("summer.jpg", "2017:07:17 10:20:30");
  DateType = 4;
  AddThroughOpenDialog({"summer.jpg"});
  EXPECT_EQ(Form->Label2->Caption(), L"July 17, 2017");
  // The frame holds its label whole from its corner, where the copy's text
  // begins, so that the first letter, the descenders and the comma show, with
  // the safety area's smaller frame too.
  const auto FrameHoldsLabel = [this] {
    const TAutoSizeLabel& Label = *Form->AutoSizeLabel2;
    return Label.Left() == 0 && Label.Top() == 0 && Label.Width() <= Form->Aframe1->Width() &&
           Label.Height() <= Form->Aframe1->Height();
  };
  EXPECT_TRUE(FrameHoldsLabel());
  Form->CheckBox3->SetChecked(true);
  EXPECT_TRUE(FrameHoldsLabel());
  Form->CheckBox3->SetChecked(false);
  Form->RadioButton1->SetChecked(true);
  EXPECT_EQ(Form->Label2->Caption(), L"July 17, 2017 10:20:30");
  Form->RadioButton5->SetChecked(true);
  EXPECT_EQ(Form->Label2->Caption(), L"July 17, 2017");

  Form->ToolButton5->Click();
  CameraPhoto("winter.jpg", "2009:11:02 00:00:00");
  AddThroughOpenDialog({"winter.jpg"});
  RunTypeDialog([](TForm31& Types) {
    Types.RadioButton3->SetChecked(true);
    Types.Button1->Click();
  });
  DateType = 1;
  EXPECT_EQ(Form->Label2->Caption(), L"2-Nov-2009");
}

// "Clear All" shows "Time Here" as the program starts with it, whatever the
// last photo and its stamp were: in its own font and height, and whole
// inside the frame.
TEST_F(StamporaTest, ClearAllShowsThePlaceholderAsAtTheStart) {
  const auto Placeholder = [this] {
    const TAutoSizeLabel& Label = *Form->AutoSizeLabel2;
    return std::tuple(Label.Text(), Label.Font().Name(), Label.Font().Height(), Label.Font().Style(),
                      Label.Font().Color(), Label.Height());
  };
  const auto AtTheStart = Placeholder();
  FlatPhotos({{"eight.jpg", 8, 8, ""}, {"wide.jpg", 1600, 1200, ""}});
  for (const char* Name : {"wide.jpg", "eight.jpg"}) {
    SCOPED_TRACE(Name);
    AddThroughOpenDialog({Name});
    Form->ToolButton5->Click();
    EXPECT_TRUE(Placeholder() == AtTheStart);
    const TAutoSizeLabel& Label = *Form->AutoSizeLabel2;
    EXPECT_EQ(Label.Width(), 209);
    EXPECT_LE(Label.Left() + Label.Width(), Form->Aframe1->Width());
    EXPECT_LE(Label.Top() + Label.Height(), Form->Aframe1->Height());
  }
}

// When the batch ends, "Done" is the dialog's focused default button, and
// Enter or Esc closes the dialog with it, as in the platform's dialogs.
TEST_F(StamporaTest, EnterOrEscClosesTheBatchDialogOnceItEnds) {
  FlatPhotos({{"one.jpg", 64, 48, "one-dated.jpg"}});
  AddThroughOpenDialog({"one.jpg"});
  for (const WPARAM Key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(Key);
    RunBatch(false, [Key](TForm2& Batch) {
      EXPECT_TRUE(Batch.Button1->Default());
      // Focused whenever the dialog is active, which another program can prevent.
      EXPECT_EQ(Batch.ActiveControl(), Batch.Button1);
      SendMessageW(Batch.Button1->Handle(), WM_KEYDOWN, Key, 0);
      EXPECT_EQ(Batch.ModalResult(), mrOk);
      // Closed all the same, so that the test goes on.
      if (Batch.ModalResult() != mrOk) Batch.Close();
    });
  }
}

// Without the mouse: the Tab key reaches the photo list, its keys select
// the photo shown, and its pop-up menu, opened from the keyboard, removes it.
TEST_F(StamporaTest, TheKeyboardReachesThePhotoListAndWorksIt) {
  FlatPhotos({{"one.jpg", 64, 48, ""}, {"two.jpg", 80, 60, ""}});
  AddThroughOpenDialog({"one.jpg", "two.jpg"});
  const HWND List = Form->ImagingMView1->Handle();
  // The form's active control has the focus whenever the form is active,
  // which another program can prevent.
  Form->Button3->SetFocus();
  for (int Presses = 0; Presses < 40 && Form->ActiveControl() != Form->ImagingMView1; ++Presses) {
    SendMessageW(Form->ActiveControl()->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  ASSERT_EQ(Form->ActiveControl(), Form->ImagingMView1);
  SendMessageW(List, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(PictureWidth, 64);
  SendMessageW(List, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(PictureWidth, 80);
  std::atomic<bool> Chosen{false};
  // "Remove", the menu's second item.
  std::thread Chooser(ChooseInPopupMenu, std::vector<WPARAM>{VK_DOWN, VK_DOWN, VK_RETURN}, std::ref(Chosen), nullptr);
  SendMessageW(List, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List), -1);
  Chooser.join();
  ASSERT_EQ(Form->ImagingMView1->GetEntryCount(), 1);
  EXPECT_EQ(Form->ImagingMView1->GetEntryFileName(0), (Folder / "one.jpg").wstring());
}

// All 500 files of a folder selected at once in the open dialog: its
// file-name box names each in quotes, as it does a few.
TEST_F(StamporaTest, TheOpenDialogNamesEveryFileOfALargeSelection) {
  constexpr int Count = 500;
  const std::string Photo = ReadFileBytes(TestDataPath("jpeg-testimages", "testorig.jpg"));
  const auto NameOf = [](int I) { return L"photo-" + std::to_wstring(1000 + I).substr(1) + L".jpg"; };
  for (int I = 1; I <= Count; ++I) std::ofstream(Folder / NameOf(I), std::ios::binary) << Photo;
  Form->OpenImagingDialog1->SetInitialDir(Folder.wstring());
  Form->OpenImagingDialog1->SetFileName(L"");
  std::wstring Names;
  bool Selected = false;
  const auto SelectAll = [&](HWND Dialog) {
    const HWND Shell = FindWindowExW(Dialog, nullptr, L"SHELLDLL_DefView", nullptr);
    const HWND List = Shell != nullptr ? FindWindowExW(Shell, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
    if (List == nullptr || SendMessageW(List, LVM_GETITEMCOUNT, 0, 0) < Count) return false;
    // As Ctrl+A does; the dialog has filled its box when this returns.
    LVITEMW Item{};
    Item.stateMask = LVIS_SELECTED;
    Item.state = LVIS_SELECTED;
    SendMessageW(List, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&Item));
    Selected = true;
    HWND Box = GetDlgItem(Dialog, cmb13);
    if (Box == nullptr) Box = GetDlgItem(Dialog, edt1);
    Names.assign(static_cast<std::size_t>(GetWindowTextLengthW(Box)) + 1, L'\0');
    Names.resize(static_cast<std::size_t>(GetWindowTextW(Box, Names.data(), static_cast<int>(Names.size()))));
    return true;
  };
  {
    TDialogAnswer Answer(IDCANCEL, SelectAll);
    Form->ToolButton1->Click();
    ASSERT_TRUE(Answer.Answered());
  }
  ASSERT_TRUE(Selected);
  EXPECT_EQ(std::count(Names.begin(), Names.end(), L'"'), 2 * Count);
  for (const int I : {1, 250, Count}) {
    EXPECT_NE(Names.find(L"\"" + NameOf(I) + L"\""), std::wstring::npos) << I;
  }
}

// Without the mouse: the Tab key reaches the position squares at the marked
// one, the arrow keys move to the next or previous square (round the group)
// and choose its position, and Space chooses the focused square's position
// after a drag made the frame custom.
TEST_F(StamporaTest, TheKeyboardReachesThePositionSquaresAndChoosesAPosition) {
  CameraPhoto("one.jpg", "2008:03:15 10:20:30");
  // A stamp that fits in the safe area, which a pass of the pointer makes custom.
  Form->Label2->Font().SetHeight(-24);
  AddThroughOpenDialog({"one.jpg"});
  TAframek* Frame = Form->Aframe1;
  const TPreviewLayout& L = PreviewLayout;
  const auto Press = [this](WPARAM Key) { SendMessageW(Form->ActiveControl()->Handle(), WM_KEYDOWN, Key, 0); };
  const auto FrameAt = [&](std::int32_t Left, std::int32_t Top) {
    return Frame->Left() == Left && Frame->Top() == Top && Form->RadioButton3->Checked();
  };
  Form->Button3->SetFocus();
  for (int Presses = 0; Presses < 40 && Form->ActiveControl() != Form->Panel4; ++Presses) Press(VK_TAB);
  ASSERT_EQ(Form->ActiveControl(), Form->Panel4);
  EXPECT_TRUE(Form->Panel4->Focused());
  // The group is one stop: the next Tab leaves it.
  Press(VK_TAB);
  for (TPanel* Square : {Form->Panel4, Form->Panel5, Form->Panel6, Form->Panel7, Form->Panel8}) {
    EXPECT_NE(Form->ActiveControl(), Square);
  }
  Form->Panel4->SetFocus();

  Press(VK_RIGHT);
  EXPECT_EQ(Form->ActiveControl(), Form->Panel6);
  EXPECT_TRUE(FrameAt(L.SafeRight - Frame->Width() - 10, L.SafeTop + 10));
  EXPECT_EQ(Form->Panel6->BevelOuter(), bvLowered);
  EXPECT_EQ(Form->Panel4->BevelOuter(), bvRaised);
  Press(VK_DOWN);
  EXPECT_EQ(Form->ActiveControl(), Form->Panel5);
  EXPECT_TRUE(FrameAt((Form->ImagingView1->Width() - Frame->Width()) / 2,
                      (Form->ImagingView1->Height() - Frame->Height()) / 2));
  Press(VK_UP);
  Press(VK_LEFT);
  // Round the group from the first square to the last.
  Press(VK_LEFT);
  EXPECT_EQ(Form->ActiveControl(), Form->Panel8);
  EXPECT_TRUE(FrameAt(L.SafeRight - Frame->Width() - 10, L.SafeBottom - Frame->Height() - 10));

  Frame->OnMouseMove(Frame, 0, 1, 1);
  ASSERT_TRUE(Form->RadioButton4->Checked());
  Form->Panel7->SetFocus();
  Press(VK_SPACE);
  EXPECT_EQ(Form->ActiveControl(), Form->Panel7);
  EXPECT_TRUE(FrameAt(L.SafeLeft + 10, L.SafeBottom - Frame->Height() - 10));
  EXPECT_EQ(Form->Panel7->BevelOuter(), bvLowered);
}

// Shrunk as far as it goes, the window keeps every control whole and in
// reach, "Font", "..", "Save to new directory" and "Run >>" among them, and
// some of the preview; a wider photo list makes it go less far.
TEST_F(StamporaTest, TheWindowShrinksNoFurtherThanKeepsEveryControlWhole) {
  const auto Minimum = [this] {
    MINMAXINFO Info{};
    SendMessageW(Form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
    return Info.ptMinTrackSize;
  };
  const POINT Least = Minimum();
  Form->SetBounds(Form->Left(), Form->Top(), Least.x, Least.y);
  RECT Client{};
  GetClientRect(Form->Handle(), &Client);
  for (TWinControl* Control : std::initializer_list<TWinControl*>{
           Form->ToolBar1, Form->GroupBox3, Form->GroupBox1, Form->GroupBox2, Form->Button2, Form->Button1,
           Form->CheckBox2, Form->Edit2, Form->Button8, Form->Button3}) {
    RECT Box{};
    GetWindowRect(Control->Handle(), &Box);
    MapWindowPoints(nullptr, Form->Handle(), reinterpret_cast<POINT*>(&Box), 2);
    SCOPED_TRACE(platform::WideToAnsi(Control->Caption()));
    EXPECT_GE(Box.left, 0);
    EXPECT_GE(Box.top, 0);
    EXPECT_LE(Box.right, Client.right);
    EXPECT_LE(Box.bottom, Client.bottom);
  }
  EXPECT_GE(Form->ImagingView1->Height(), 100);
  Form->Panel1->SetWidth(Form->Panel1->Width() + 100);
  EXPECT_EQ(Minimum().x, Least.x + 100);
}

// "What's this?" shows whole on its button, beside its glyph, in whatever
// face the form's font maps to: right of the glyph as many columns hold the
// caption's ink as when it is drawn alone, and the button stays within its
// group box.
TEST_F(StamporaTest, WhatsThisShowsWholeOnItsButton) {
  TBitBtn& Button = *Form->BitBtn1;
  const auto Dark = [](TColor C) { return (C & 0xFF) + ((C >> 8) & 0xFF) + ((C >> 16) & 0xFF) < 3 * 96; };
  const auto Blue = [](TColor C) { return ((C >> 16) & 0xFF) > (C & 0xFF) + 60; };
  // The columns of X from First to Last holding a pixel that Holds.
  const auto Columns = [](TBitmap& Picture, std::int32_t First, std::int32_t Last, std::int32_t Top,
                          std::int32_t Bottom, const std::function<bool(TColor)>& Holds) {
    std::vector<std::int32_t> Found;
    for (std::int32_t X = First; X < Last; ++X) {
      for (std::int32_t Y = Top; Y < Bottom; ++Y) {
        if (Holds(Picture.Canvas().Pixels(X, Y))) {
          Found.push_back(X);
          break;
        }
      }
    }
    return Found;
  };
  const std::int32_t Width = Button.Width(), Height = Button.Height();
  TBitmap Face;
  Face.SetPixelFormat(pf24bit);
  Face.SetSize(Width, Height);
  SendMessageW(Button.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Face.Canvas().Handle()), PRF_CLIENT);
  GdiFlush();
  const std::vector<std::int32_t> Glyph = Columns(Face, 0, Width, 0, Height, Blue);
  ASSERT_FALSE(Glyph.empty());
  const std::size_t OnButton =
      Columns(Face, Glyph.back() + 1, Width - ButtonFrame, ButtonFrame, Height - ButtonFrame, Dark).size();

  TBitmap Alone;
  Alone.SetPixelFormat(pf24bit);
  Alone.SetSize(200, Height);
  Alone.Canvas().Brush().SetColor(clWhite);
  Alone.Canvas().FillRect(TRect{0, 0, 200, Height});
  Alone.Canvas().Font().Assign(&Button.Font());
  Alone.Canvas().TextOut(0, 0, Button.Caption());
  GdiFlush();
  const std::size_t Drawn = Columns(Alone, 0, 200, 0, Height, Dark).size();
  EXPECT_EQ(OnButton, Drawn);
  EXPECT_GE(Button.Left(), 0);
  EXPECT_LE(Button.Left() + Width, Form->GroupBox3->Width());
}

// The standard positions sit 10 pixels inside the safe area and mark their
// square; a mouse move over the frame turns it custom and pulls it inside,
// and so does dropping it after a drag, as it lands: the preview shows the
// stamp where the copy gets it.
TEST_F(StamporaTest, TheFrameTakesAStandardPositionOrIsKeptInsideTheSafeArea) {
  CameraPhoto("one.jpg", "2008:03:15 10:20:30");
  AddThroughOpenDialog({"one.jpg"});
  // A stamp that fits in the safe area.
  Form->Label2->Font().SetHeight(-24);
  Form->CheckBox3->SetChecked(true);
  const TPreviewLayout& L = PreviewLayout;
  TAframek* Frame = Form->Aframe1;
  EXPECT_EQ(Frame->Left(), L.SafeLeft + 10);
  EXPECT_EQ(Frame->Top(), L.SafeTop + 10);
  Form->Panel8->OnClick(Form->Panel8);
  EXPECT_EQ(Frame->Left(), L.SafeRight - Frame->Width() - 10);
  EXPECT_EQ(Frame->Top(), L.SafeBottom - Frame->Height() - 10);
  EXPECT_EQ(Form->Panel8->BevelOuter(), bvLowered);
  EXPECT_EQ(Form->Panel4->BevelOuter(), bvRaised);
  // The next layout in standard mode goes back to the top left.
  Form->LayoutPreview();
  EXPECT_EQ(Frame->Left(), L.SafeLeft + 10);

  Frame->SetBounds(L.SafeRight + 40, L.SafeTop + 5, Frame->Width(), Frame->Height());
  Frame->OnMouseMove(Frame, 0, 1, 1);
  EXPECT_TRUE(Form->RadioButton4->Checked());
  EXPECT_EQ(Form->Panel4->BevelOuter(), bvRaised);
  EXPECT_EQ(Frame->Left() + Frame->Width(), L.SafeRight);
  EXPECT_EQ(Frame->Top(), L.SafeTop + 5);
  // A custom frame stays where it is at the next layout.
  Form->LayoutPreview();
  EXPECT_EQ(Frame->Left() + Frame->Width(), L.SafeRight);

  Form->Panel4->OnClick(Form->Panel4);
  // A press lets the window system drag the frame; it lands past the
  // picture's left edge.
  const TSizeMoveWatch Drags(Frame->Handle());
  TSizeMoveWatch::ReleasePending = true;
  TSizeMoveWatch::Drop = [Frame, &L] {
    SetWindowPos(Frame->Handle(), nullptr, L.SafeLeft - 40, L.SafeTop + 20, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  PostMessageW(Frame->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  SendMessageW(Frame->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  ASSERT_EQ(TSizeMoveWatch::Drags, 1);
  EXPECT_TRUE(Form->RadioButton4->Checked());
  EXPECT_EQ(Form->Panel4->BevelOuter(), bvRaised);
  EXPECT_EQ(Frame->Left(), L.SafeLeft);
  EXPECT_EQ(Frame->Top(), L.SafeTop + 20);
}

// The font dialog opens on the stamp's face, style and size, and its "OK"
// without a change leaves the stamp font as it was, whichever way it opens.
TEST_F(StamporaTest, TheFontDialogOpensOnTheStampFontAndKeepsItUnchanged) {
  CameraPhoto("one.jpg", "2008:03:15 10:20:30");
  AddThroughOpenDialog({"one.jpg"});
  const TStampFontValues Before = StampFontValues(Form->Label2->Font());
  for (const bool FromButton : {true, false}) {
    SCOPED_TRACE(FromButton ? "the Font button" : "a double-click");
    std::wstring Face, Style, Size;
    const auto Shown = [&](HWND Dialog) {
      wchar_t Text[LF_FACESIZE] = {};
      GetDlgItemTextW(Dialog, cmb1, Text, LF_FACESIZE);
      Face = Text;
      GetDlgItemTextW(Dialog, cmb2, Text, LF_FACESIZE);
      Style = Text;
      GetDlgItemTextW(Dialog, cmb3, Text, LF_FACESIZE);
      Size = Text;
      return !Face.empty() && !Size.empty();
    };
    {
      TDialogAnswer Answer(IDOK, Shown);
      if (FromButton) {
        Form->Button1->Click();
      } else {
        Form->Aframe1->OnDblClick(Form->Aframe1);
      }
      ASSERT_TRUE(Answer.Answered());
    }
    EXPECT_EQ(Face, Before.Name);
    EXPECT_EQ(Style, L"Bold");
    // The size in points of the stamp's height in pixels.
    EXPECT_EQ(Size, std::to_wstring(Form->Label2->Font().Size()));
    const TStampFontValues After = StampFontValues(Form->Label2->Font());
    EXPECT_EQ(After.Name, Before.Name);
    EXPECT_EQ(After.Height, Before.Height);
    EXPECT_EQ(After.Style, Before.Style);
    EXPECT_EQ(After.Color, Before.Color);
  }
}

// Another face from the font dialog: the platform's dialog lists no 50
// points for "Courier New" and empties its size box, which must not shrink
// the stamp; a size typed in applies, listed or not; the double-click's
// dialog shows the stamp's face but offers no other.
TEST_F(StamporaTest, AnotherFaceKeepsTheStampSizeUnlessASizeIsTyped) {
  CameraPhoto("one.jpg", "2008:03:15 10:20:30");
  AddThroughOpenDialog({"one.jpg"});
  const TStampFontValues Given = StampFontValues(Form->Label2->Font());
  ASSERT_EQ(Given.Height, -67);
  struct TCase {
    bool FromButton;
    const wchar_t* TypedSize;  // nothing: the box as the dialog leaves it
    std::wstring Face;
    std::int32_t Height;
  };
  const TCase Cases[] = {
      {true, nullptr, L"Courier New", -67}, {true, L"50", L"Courier New", -67}, {true, L"24", L"Courier New", -32},
      {true, L"big", L"Courier New", -67},  {false, nullptr, Given.Name, -67},  {false, L"24", Given.Name, -32},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.FromButton ? "Font button, size " : "double-click, size ") +
                 (Case.TypedSize != nullptr ? platform::WideToAnsi(Case.TypedSize) : "left"));
    ApplyStampFont(Given, Form->Label2->Font());
    std::wstring SizeAfterFace;
    bool FaceOffered = false;
    const auto Choose = [&](HWND Dialog) {
      const HWND Faces = GetDlgItem(Dialog, cmb1);
      FaceOffered = IsWindowEnabled(Faces) != FALSE;
      if (FaceOffered) {
        // Clicking the face in its list.
        SendMessageW(Faces, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Courier New"));
        SendMessageW(Dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Faces));
      }
      wchar_t Size[32] = {};
      GetDlgItemTextW(Dialog, cmb3, Size, 32);
      SizeAfterFace = Size;
      if (Case.TypedSize != nullptr) {
        SetDlgItemTextW(Dialog, cmb3, Case.TypedSize);
        SendMessageW(Dialog, WM_COMMAND, MAKEWPARAM(cmb3, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(Dialog, cmb3)));
      }
      return true;
    };
    {
      TDialogAnswer Answer(IDOK, Choose);
      if (Case.FromButton) {
        Form->Button1->Click();
      } else {
        Form->Aframe1->OnDblClick(Form->Aframe1);
      }
      ASSERT_TRUE(Answer.Answered());
    }
    EXPECT_EQ(FaceOffered, Case.FromButton);
    // The platform's own doing, which the case stands on.
    if (Case.FromButton) EXPECT_EQ(SizeAfterFace, L"");
    const TStampFontValues After = StampFontValues(Form->Label2->Font());
    EXPECT_EQ(After.Name, Case.Face);
    EXPECT_EQ(After.Height, Case.Height);
    EXPECT_EQ(After.Style, Given.Style);
    // The stamp the copies get is as tall as its font.
    EXPECT_GE(Form->Label2->Height(), -Case.Height);
  }
}

// A click on the stamp (a double-click for the font, say) leaves it where it
// is: at the top-left position the copy has it 10 preview pixels inside the
// picture's corner, not at the corner.
TEST_F(StamporaTest, AClickOnTheStampLeavesItAtItsPosition) {
  CameraPhoto("one.jpg", "2008:03:15 10:20:30");
  AddThroughOpenDialog({"one.jpg"});
  TAframek* Frame = Form->Aframe1;
  const TPreviewLayout& L = PreviewLayout;
  SendMessageW(Frame->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  const DWORD Until = GetTickCount() + 200;
  while (GetTickCount() < Until) Application->ProcessMessages();
  EXPECT_EQ(Frame->Left(), L.SafeLeft + 10);
  EXPECT_EQ(Frame->Top(), L.SafeTop + 10);
  const TPoint OnPicture = MapFrameToPicture(Form->StampSettings());
  EXPECT_EQ(OnPicture.X, 10 * PictureWidth / L.DisplayedWidth);
  EXPECT_EQ(OnPicture.Y, 10 * PictureHeight / L.DisplayedHeight);
}

// A double-click on the stamp opens the font dialog, and once it is answered
// no mouse action of the clicks goes on: no drag of the frame follows the
// pointer with no button held, a move of the pointer elsewhere leaves the
// frame's standard position, and the next click acts where it is made.
// Mouse messages go where the window system sends them: to the window that
// holds the mouse, else to the one under the pointer.
TEST_F(StamporaTest, TheDoubleClicksFontDialogEndsEveryMouseAction) {
  CameraPhoto("one.jpg", "2008:03:15 10:20:30");
  AddThroughOpenDialog({"one.jpg"});
  TAframek* Frame = Form->Aframe1;
  const HWND FrameWindow = Frame->Handle();
  const auto Route = [](HWND Under, UINT Message, WPARAM Buttons, LPARAM At) {
    const HWND Holder = GetCapture();
    SendMessageW(Holder != nullptr ? Holder : Under, Message, Buttons, At);
  };
  // The window system's own drags of the frame; one that starts with no
  // release on its way is ended with Esc, as the user ended it.
  const TSizeMoveWatch Drags(FrameWindow);
  // On the stamp's text, which passes its clicks to the frame.
  const LPARAM OnText = MAKELPARAM(Form->AutoSizeLabel2->Left() + 4, Form->AutoSizeLabel2->Top() + 4);
  // The first press drags the frame until its release.
  PostMessageW(FrameWindow, WM_LBUTTONUP, 0, OnText);
  TSizeMoveWatch::ReleasePending = true;
  Route(FrameWindow, WM_LBUTTONDOWN, MK_LBUTTON, OnText);
  TSizeMoveWatch::ReleasePending = false;
  ASSERT_EQ(TSizeMoveWatch::Drags, 1) << "the press on the stamp started no drag";
  {
    TDialogAnswer Answer(IDOK);
    Route(FrameWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, OnText);
    ASSERT_TRUE(Answer.Answered());
  }
  // The double-click's release went to the dialog.
  const DWORD Until = GetTickCount() + 200;
  while (GetTickCount() < Until) Application->ProcessMessages();
  EXPECT_EQ(TSizeMoveWatch::Drags, 1) << "the frame followed the pointer after the dialog";
  EXPECT_EQ(GetCapture(), nullptr);
  const TPreviewLayout& L = PreviewLayout;
  Route(Form->Panel3->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(Form->RadioButton3->Checked()) << "a move away from the stamp made its position custom";
  const LPARAM OnSquare = MAKELPARAM(8, 8);
  Route(Form->Panel8->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, OnSquare);
  Route(Form->Panel8->Handle(), WM_LBUTTONUP, 0, OnSquare);
  EXPECT_EQ(Frame->Left(), L.SafeRight - Frame->Width() - 10);
  EXPECT_EQ(Frame->Top(), L.SafeBottom - Frame->Height() - 10);
  EXPECT_EQ(Form->Panel8->BevelOuter(), bvLowered);
}

TEST_F(StamporaTest, RunRefusesAnEmptyListAndAMissingOutputDirectory) {
  {
    TMessageBoxAnswerer Boxes;
    Form->Button3->Click();
    ASSERT_TRUE(RunUntil([&] { return Boxes.Answered() == 1; }));
    EXPECT_EQ(Boxes.Text(), L"There is no picture to add time stamp!");
  }
  CameraPhoto("one.jpg", "2008:03:15 10:20:30");
  AddThroughOpenDialog({"one.jpg"});
  Form->CheckBox2->SetChecked(true);
  for (const std::wstring& Directory : {std::wstring(), (Folder / "missing").wstring()}) {
    Form->Edit2->SetText(Directory);
    TMessageBoxAnswerer Boxes;
    Form->Button3->Click();
    ASSERT_TRUE(RunUntil([&] { return Boxes.Answered() == 1; }));
    EXPECT_EQ(Boxes.Text(), L"The output directory does not exist.");
  }
  EXPECT_FALSE(fs::exists(Folder / "one-dated.jpg"));
}

// Each date source with each output choice: one stamped copy per photo with
// the name the choice gives, the stamp text in red where the frame maps to,
// quality 80, and every tag of the source kept.
TEST_F(StamporaTest, TheBatchStampsEveryPhotoForEachDateSourceAndOutput) {
  const fs::path First = CameraPhoto("first.photo.jpg", "2008:03:15 10:20:30");
  const fs::path Second = CameraPhoto("second.jpg", "2011:12:31 23:59:59");
  AddThroughOpenDialog({"first.photo.jpg", "second.jpg"});
  struct TCase {
    TRadioButton* Source;
    bool NewDirectory;
    std::wstring FirstText;
  };
  const TCase Cases[] = {
      {Form->RadioButton5, false, L"2008:3:15"},
      {Form->RadioButton1, true, L"2008:3:15 10:20:30"},
      {Form->RadioButton6, false, L"Holiday"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.FirstText);
    Case.Source->SetChecked(true);
    if (Case.Source == Form->RadioButton6) Form->Edit1->SetText(L"Holiday");
    Form->CheckBox2->SetChecked(Case.NewDirectory);
    Form->Edit2->SetText((Folder / "out").wstring());
    // Shown again so that the stamp text is composed as selecting does.
    Form->ShowPhoto(0);
    const TBatchEnd End = RunBatch();
    EXPECT_TRUE(End.DoneEnabled);
    EXPECT_EQ(End.Progress, 2);
    EXPECT_EQ(End.ProgressMax, 2);
    EXPECT_TRUE(End.Problems.empty());
    for (const fs::path& Source : {First, Second}) {
      const fs::path Output = StampOutputFileName(Source.wstring(), Case.NewDirectory, (Folder / "out").wstring());
      ASSERT_TRUE(fs::exists(Output)) << Output;
      EXPECT_EQ(Tool("identify -format %Q " + UnixPathOf(Output)), "80");
      EXPECT_EQ(KeptMetadata(Output), KeptMetadata(Source));
    }
    const fs::path FirstOutput = StampOutputFileName(First.wstring(), Case.NewDirectory, (Folder / "out").wstring());
    EXPECT_EQ(FirstOutput.filename(), Case.NewDirectory ? "first.jpg" : "first-dated.jpg");
    // The stamp's red where the frame's corner maps to on the photo.
    const TPoint At = MapFrameToPicture(Form->StampSettings());
    const std::string Reds =
        Tool("convert " + UnixPathOf(FirstOutput) + " -crop " + std::to_string(Form->Label2->Width()) + "x" +
             std::to_string(Form->Label2->Height()) + "+" + std::to_string(At.X) + "+" + std::to_string(At.Y) +
             " +repage -fx 'r>0.6&&g<0.35&&b<0.35' -format '%[fx:mean*w*h]' info:");
    EXPECT_GT(std::stod(Reds), 20.0) << "no red text at " << At.X << "," << At.Y;
    // Drawn at the stamp font's size: the red ink is more than half as tall
    // as the font's characters (a face that does not scale would give a few
    // pixels).
    const std::string InkHeight =
        Tool("convert " + UnixPathOf(FirstOutput) + " -crop " + std::to_string(Form->Label2->Width()) + "x" +
             std::to_string(Form->Label2->Height()) + "+" + std::to_string(At.X) + "+" + std::to_string(At.Y) +
             " +repage -fx 'r>0.6&&g<0.35&&b<0.35' -trim -format '%h' info:");
    EXPECT_GT(std::stoi(InkHeight), -Form->Label2->Font().Height() / 2);
    fs::remove(FirstOutput);
    fs::remove(StampOutputFileName(Second.wstring(), Case.NewDirectory, (Folder / "out").wstring()));
  }
}

TEST_F(StamporaTest, AnUnreadablePhotoIsReportedAndSkippedAndAReadOnlyFolderStopsTheBatch) {
  const fs::path Good = CameraPhoto("good.jpg", "2008:03:15 10:20:30");
  const fs::path Broken = CameraPhoto("broken.jpg", "2008:03:15 10:20:30");
  AddThroughOpenDialog({"good.jpg", "broken.jpg"});
  // Damaged after it was listed.
  std::ofstream(Broken, std::ios::binary | std::ios::trunc) << "no longer a picture";
  TBatchEnd End = RunBatch();
  EXPECT_TRUE(End.DoneEnabled);
  EXPECT_TRUE(fs::exists(Folder / "good-dated.jpg"));
  EXPECT_FALSE(fs::exists(Folder / "broken-dated.jpg"));
  ASSERT_EQ(End.Problems.size(), 1u);
  EXPECT_NE(End.Problems[0].find(L"broken.jpg"), std::wstring::npos);

  // A folder the batch may not write to (immutable, since the tests may run
  // as root): the first save stops it with its message, and nothing there or
  // among the photos is lost.
  const std::string Sources = ReadFileBytes(Good);
  const std::string Earlier = ReadFileBytes(Folder / "good-dated.jpg");
  Tool("chattr +i " + UnixPathOf(Folder));
  End = RunBatch(true);
  EXPECT_FALSE(End.DoneEnabled);
  EXPECT_FALSE(LastMessage.empty());
  EXPECT_EQ(ReadFileBytes(Good), Sources);
  EXPECT_EQ(ReadFileBytes(Folder / "good-dated.jpg"), Earlier);
  std::vector<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(Folder)) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"broken.jpg", "good-dated.jpg", "good.jpg", "out"}));
}

// The batch's copies keep their photos' metadata as the photos store it: the
// first of two EXIF blocks stays first (readers take it), and Sigma's
// FileSource keeps its four bytes; exiftool reads them alike from photo and
// copy.
TEST_F(StamporaTest, ACopyKeepsItsPhotosExifBlocksInOrderAndTheirValues) {
  TImagingIO TwoBlocks(nullptr);
  TwoBlocks.WorkingBitmap()->AllocatePixels(64, 48, ie24RGB);
  TwoBlocks.WorkingBitmap()->FillAll(0x808080);
  for (const auto& [Make, Date] : {std::pair{"First", "2011:11:11 11:11:11"}, {"Second", "2022:02:22 22:22:22"}}) {
    TIOParamsVals Exif(nullptr);
    Exif.ExifHasData = true;
    Exif.ExifMake = Make;
    Exif.ExifDateTimeOriginal = Date;
    const std::vector<std::uint8_t> Block = BuildEXIFBlock(Exif);
    TwoBlocks.Params().JpegMarkerList.AddMarker(IEMarkerAPP1, Block.data(), static_cast<std::int32_t>(Block.size()));
  }
  TwoBlocks.SaveJpegFile((Folder / "two.jpg").wstring());
  ASSERT_FALSE(TwoBlocks.Aborting());
  fs::copy_file(fs::path(TestDataPath("exiftool-images", "Sigma.jpg")), Folder / "Sigma.jpg");
  AddThroughOpenDialog({"two.jpg", "Sigma.jpg"});
  ASSERT_EQ(Form->ImagingMView1->GetEntryCount(), 2);
  Form->RadioButton5->SetChecked(true);
  Form->ShowPhoto(0);
  EXPECT_EQ(Form->Label2->Caption(), L"2011:11:11");
  const TBatchEnd End = RunBatch();
  ASSERT_TRUE(End.DoneEnabled);
  EXPECT_EQ(Tool("exiftool -a -s3 -Make -DateTimeOriginal " + UnixPathOf(Folder / "two-dated.jpg")),
            "First\nSecond\n2011:11:11 11:11:11\n2022:02:22 22:22:22\n");
  // FileSource by its name, which tells Sigma's four bytes from one.
  const std::string Read = "exiftool -a -s3 -FileSource ";
  EXPECT_EQ(Tool(Read + UnixPathOf(Folder / "Sigma-dated.jpg")), Tool(Read + UnixPathOf(Folder / "Sigma.jpg")));
}

// A copy that cannot be written stops the batch with a message that names
// the copy and says why in words a user can act on; the copies written
// before it stay, and nothing half-written is left. (The platform's default
// handler shows the message; "Done" stays disabled.)
TEST_F(StamporaTest, ACopyThatCannotBeWrittenIsNamedWithWhy) {
  CameraPhoto("a.jpg", "2008:03:15 10:20:30");
  CameraPhoto("b.jpg", "2008:03:15 10:20:30");
  AddThroughOpenDialog({"a.jpg", "b.jpg"});
  const fs::path Out = Folder / "out";
  struct TCase {
    const char* Name;
    bool NewDirectory;
    fs::path Refused;
    std::wstring Why;
  };
  const TCase Cases[] = {
      {"a folder has the copy's name", false, Folder / "b-dated.jpg",
       L"could not be written: a folder has that name. Rename or move that folder"},
      // Immutable rather than without write permission: the tests may run as root.
      {"a read-only folder", true, Out / "a.jpg",
       L"could not be written: its folder \"" + Out.wstring() + L"\" is read-only, or you may not write in it."},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form->CheckBox2->SetChecked(Case.NewDirectory);
    Form->Edit2->SetText(Out.wstring());
    if (Case.NewDirectory) {
      Tool("chattr +i " + UnixPathOf(Out));
    } else {
      fs::create_directory(Case.Refused);
      std::ofstream(Case.Refused / "kept.txt") << "kept";
    }
    const TBatchEnd End = RunBatch(true);
    EXPECT_FALSE(End.DoneEnabled);
    EXPECT_NE(LastMessage.find(L"The stamped copy \"" + Case.Refused.wstring() + L"\" " + Case.Why), std::wstring::npos)
        << platform::WideToAnsi(LastMessage);
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Case.Refused.parent_path())) {
      Names.push_back(Entry.path().filename().string());
    }
    std::sort(Names.begin(), Names.end());
    if (Case.NewDirectory) {
      Tool("chattr -i " + UnixPathOf(Out));
      EXPECT_TRUE(Names.empty());
    } else {
      // The first photo's copy is whole; the folder and what it holds stay.
      EXPECT_EQ(Names, (std::vector<std::string>{"a-dated.jpg", "a.jpg", "b-dated.jpg", "b.jpg", "out"}));
      EXPECT_EQ(Tool("djpeg -outfile /dev/null " + UnixPathOf(Folder / "a-dated.jpg") + " 2>&1"), "");
      EXPECT_EQ(ReadFileBytes(Case.Refused / "kept.txt"), "kept");
    }
  }
}

// A full disk: a small file system of its own is mounted for the copies
// (which needs the right to mount; the test says so and stops without it).
// The copies that fitted stay whole; the one that did not is named, and no
// part of it is left.
TEST_F(StamporaTest, AFullDiskIsNamedAndTheCopiesThatFittedStayWhole) {
  std::vector<std::string> Names;
  for (const char* Name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
    CameraPhoto(Name, "2008:03:15 10:20:30");
    Names.push_back(Name);
  }
  AddThroughOpenDialog(Names);
  const fs::path Small = Folder / "small";
  fs::create_directory(Small);
  if (Tool("mount -t tmpfs -o size=32k tmpfs " + UnixPathOf(Small) + " 2>&1 && echo mounted || true").find("mounted") ==
      std::string::npos) {
    GTEST_SKIP() << "no right to mount a small file system here: a full disk is not exercised";
  }
  struct TMounted {
    std::function<void()> Unmount;
    ~TMounted() { Unmount(); }
  } Mounted{[&] { Tool("umount " + UnixPathOf(Small)); }};
  Form->CheckBox2->SetChecked(true);
  Form->Edit2->SetText(Small.wstring());
  const TBatchEnd End = RunBatch(true);
  EXPECT_FALSE(End.DoneEnabled);
  std::vector<std::string> Copies;
  for (const auto& Entry : fs::directory_iterator(Small)) Copies.push_back(Entry.path().filename().string());
  std::sort(Copies.begin(), Copies.end());
  ASSERT_LT(Copies.size(), Names.size());
  // The copies were written in the list's order, up to the one that did not fit.
  EXPECT_EQ(Copies,
            std::vector<std::string>(Names.begin(), Names.begin() + static_cast<std::ptrdiff_t>(Copies.size())));
  for (const std::string& Copy : Copies) {
    // The reference decoder reads each to its end without a warning.
    EXPECT_EQ(Tool("djpeg -outfile /dev/null " + UnixPathOf(Small / Copy) + " 2>&1"), "") << Copy;
  }
  const fs::path Refused = Small / Names[Copies.size()];
  EXPECT_NE(
      LastMessage.find(L"The stamped copy \"" + Refused.wstring() + L"\" could not be written: the disk is full."),
      std::wstring::npos)
      << platform::WideToAnsi(LastMessage);
}

// The widest stamp (the long date with its time) at each standard position
// of a 1600 x 1200 preview, on photos larger than, as large as and smaller
// than the previewed one: so much smaller that the stamp would miss the
// picture, or a little smaller, so that the edge would cut it.
TEST_F(StamporaTest, EveryStampLandsWholeInsideItsCopy) {
  const std::vector<TStampedPhoto> Photos = {{"larger.jpg", 3200, 2400, "larger-dated.jpg"},
                                             {"previewed.jpg", 1600, 1200, "previewed-dated.jpg"},
                                             {"smaller.jpg", 640, 480, "smaller-dated.jpg"},
                                             {"slightly-smaller.jpg", 1440, 1080, "slightly-smaller-dated.jpg"}};
  FlatPhotos(Photos);
  std::vector<std::string> Names;
  for (const TStampedPhoto& Photo : Photos) Names.push_back(Photo.Name);
  DateType = 4;
  AddThroughOpenDialog(Names);
  Form->RadioButton1->SetChecked(true);
  // A stamp font small enough that the text, about half as wide as the
  // smallest photo, fits on it once moved inside.
  Form->Label2->Font().SetHeight(-24);
  Form->ShowPhoto(1);
  ASSERT_EQ(PictureWidth, 1600);
  const std::wstring Text = Form->Label2->Caption();
  ASSERT_EQ(Text.rfind(L"December 28, 2008 ", 0), 0u) << platform::WideToAnsi(Text);
  const TDrawnText Drawn = DrawnAlone(StampFontValues(Form->Label2->Font()), Text);
  ASSERT_GT(Drawn.Ink.Right - Drawn.Ink.Left, 640 / 3);
  for (const std::vector<std::wstring>& Problems : StampAtEveryStandardPosition(Photos)) {
    EXPECT_TRUE(Problems.empty());
  }
  DateType = 1;
}

// Portrait photos stored sideways, as phones store them, with the tag that
// turns them upright (6 and 8): the preview shows them upright and, read
// upright by the reference tool, each copy holds the stamp reading across
// the picture where the frame showed it, at every standard position.
TEST_F(StamporaTest, APhotoStoredSidewaysIsPreviewedAndStampedUpright) {
  const std::vector<TStampedPhoto> Photos = {{"six.jpg", 480, 640, "six-dated.jpg"},
                                             {"eight.jpg", 480, 640, "eight-dated.jpg"}};
  // Grey, with a dark band along the top of the upright picture.
  Tool("cd " + UnixPathOf(Folder) +
       " && convert -size 480x640 xc:gray60 -fill gray20 -draw 'rectangle 0,0 479,63' upright.png"
       " && convert upright.png -rotate 270 -quality 90 six.jpg && convert upright.png -rotate 90 -quality 90 eight.jpg"
       " && exiftool -q -overwrite_original '-DateTimeOriginal=2008:12:28 22:58:58' -Orientation#=6 six.jpg"
       " && exiftool -q -overwrite_original '-DateTimeOriginal=2008:12:28 22:58:58' -Orientation#=8 eight.jpg");
  AddThroughOpenDialog({"six.jpg", "eight.jpg"});
  for (const std::int32_t Index : {0, 1}) {
    SCOPED_TRACE(Photos[static_cast<std::size_t>(Index)].Name);
    Form->ShowPhoto(Index);
    EXPECT_EQ(PictureWidth, 480);
    EXPECT_EQ(PictureHeight, 640);
    const TIEBitmap& Shown = *Form->ImagingView1->GetDisplayedBitmap();
    ASSERT_EQ(Shown.GetWidth(), 480);
    ASSERT_EQ(Shown.GetHeight(), 640);
    EXPECT_LT(Shown.GetPixelBGR(240, 10).g, 90) << "the band is not on top";
    EXPECT_GT(Shown.GetPixelBGR(10, 320).g, 120);
    EXPECT_GT(Shown.GetPixelBGR(470, 320).g, 120);
  }
  for (const std::vector<std::wstring>& Problems : StampAtEveryStandardPosition(Photos)) {
    EXPECT_TRUE(Problems.empty());
  }
}

// A photo stored sideways is listed upright, as the preview shows it: a
// JPEG without an EXIF thumbnail, one with a thumbnail, and a TIFF, each
// with its orientation tag.
TEST_F(StamporaTest, APhotoStoredSidewaysIsListedUpright) {
  // Grey, with a dark band along the top of the upright picture.
  Tool("cd " + UnixPathOf(Folder) +
       " && convert -size 480x640 xc:gray60 -fill gray20 -draw 'rectangle 0,0 479,63' upright.png"
       " && convert upright.png -rotate 270 -quality 90 six.jpg && cp six.jpg thumbnailed.jpg"
       " && convert upright.png -rotate 90 -compress lzw eight.tif"
       " && convert six.jpg -resize 160x120 thumb.jpg"
       " && exiftool -q -overwrite_original -Orientation#=6 six.jpg"
       " && exiftool -q -overwrite_original -Orientation#=6 '-ThumbnailImage<=thumb.jpg' thumbnailed.jpg"
       " && exiftool -q -overwrite_original -Orientation#=8 eight.tif");
  AddThroughOpenDialog({"six.jpg", "thumbnailed.jpg", "eight.tif"});
  TImagingMView& List = *Form->ImagingMView1;
  ASSERT_EQ(List.GetEntryCount(), 3);
  for (std::int32_t Index = 0; Index < 3; ++Index) {
    SCOPED_TRACE(platform::WideToAnsi(List.GetEntryFileName(Index)));
    ASSERT_TRUE(RunUntil([&] { return List.PendingLoadCount() == 0 && List.GetEntryOriginalWidth(Index) > 0; },
                         std::chrono::seconds(20)));
    TIEBitmap* Stored = List.GetEntryBitmap(Index);
    ASSERT_NE(Stored, nullptr);
    const std::int32_t Width = Stored->GetWidth(), Height = Stored->GetHeight();
    EXPECT_LT(Width, Height);
    EXPECT_LT(Stored->GetPixelBGR(Width / 2, 1).g, 90) << "the band is not on top";
    EXPECT_GT(Stored->GetPixelBGR(Width / 2, Height / 2).g, 120);
    EXPECT_GT(Stored->GetPixelBGR(Width / 2, Height - 2).g, 120);
    List.ReleaseEntryBitmap(Stored, false);
  }
}

// With "Safety Area" on, each copy keeps the stamp inside the part of it
// that a print kiosk keeps, at every standard position: on smaller photos
// than the previewed one and on a portrait one, where the place mapped from
// the preview lies outside that part.
TEST_F(StamporaTest, WithTheSafetyAreaOnEveryStampStaysInsideIt) {
  const std::vector<TStampedPhoto> Photos = {{"larger.jpg", 800, 600, "larger-dated.jpg"},
                                             {"previewed.jpg", 640, 480, "previewed-dated.jpg"},
                                             {"smaller.jpg", 480, 360, "smaller-dated.jpg"},
                                             {"portrait.jpg", 360, 480, "portrait-dated.jpg"}};
  FlatPhotos(Photos);
  std::vector<std::string> Names;
  for (const TStampedPhoto& Photo : Photos) Names.push_back(Photo.Name);
  AddThroughOpenDialog(Names);
  Form->RadioButton1->SetChecked(true);
  Form->CheckBox3->SetChecked(true);
  ASSERT_TRUE(SafetyAreaOn);
  Form->Label2->Font().SetHeight(-24);
  Form->ShowPhoto(1);
  ASSERT_EQ(PictureWidth, 640);
  ASSERT_EQ(Form->Label2->Caption(), L"2008:12:28 22:58:58");
  for (const std::vector<std::wstring>& Problems : StampAtEveryStandardPosition(Photos)) {
    EXPECT_TRUE(Problems.empty());
  }
}

// A user's awkward photos, chosen in one go: photos larger than, as large as
// and smaller than the previewed one, a grey and a CMYK photo, a PNG named
// .jpg, two photos whose copies would share a name, the first half of a
// camera photo and a text file named .jpg. At every standard position each
// photo gets its copy stamped in red where the preview says (moved inside a
// smaller photo), the second of the pair under a numbered name, which the
// batch lists; the cut photo is listed as damaged and gets none; the text
// file is named in the message after adding and not listed.
TEST_F(StamporaTest, AUsersAwkwardPhotosAreStampedListedOrNamed) {
  const std::vector<TStampedPhoto> Photos = {
      {"larger.jpg", 320, 240, "larger-dated.jpg"},
      {"previewed.jpg", 240, 180, "previewed-dated.jpg"},
      {"slightly-smaller.jpg", 216, 162, "slightly-smaller-dated.jpg"},
      {"smaller.jpg", 160, 120, "smaller-dated.jpg"},
      {"grey.jpg", 200, 150, "grey-dated.jpg", pkGrey},
      {"cmyk.jpg", 240, 180, "cmyk-dated.jpg", pkCmyk},
      {"drawing.jpg", 240, 180, "drawing-dated.jpg", pkPng},
      {"img.v1.jpg", 240, 180, "img-dated.jpg"},
      {"img.v2.jpg", 320, 240, "img-dated-2.jpg"},
  };
  FlatPhotos(Photos);
  std::vector<std::string> Names;
  for (const TStampedPhoto& Photo : Photos) Names.push_back(Photo.Name);
  const std::string Camera = ReadFileBytes(TestDataPath("jpeg-testimages", "testorig.jpg"));
  std::ofstream(Folder / "cut.jpg", std::ios::binary) << Camera.substr(0, Camera.size() / 2);
  std::ofstream(Folder / "notes.jpg") << "not a picture";
  Names.insert(Names.begin() + 4, {"cut.jpg", "notes.jpg"});
  AddThroughOpenDialog(Names);
  EXPECT_EQ(LeftOutMessage, L"This file was not added to the list:\n\nnotes.jpg: it is not a picture");
  ASSERT_EQ(Form->ImagingMView1->GetEntryCount(), static_cast<std::int32_t>(Photos.size() + 1));
  // Every photo's date, the PNG's from its file, is the same text.
  Form->Label2->Font().SetHeight(-24);
  Form->ShowPhoto(1);
  ASSERT_EQ(PictureWidth, 240);
  ASSERT_EQ(Form->Label2->Caption(), L"2008:12:28");
  for (const std::vector<std::wstring>& Problems : StampAtEveryStandardPosition(Photos)) {
    ASSERT_EQ(Problems.size(), 2u);
    EXPECT_EQ(Problems[0], (Folder / "cut.jpg").wstring() + L": the picture is damaged: its data ends early");
    EXPECT_EQ(
        Problems[1].rfind(
            (Folder / "img.v2.jpg").wstring() + L": written as " + (Folder / "img-dated-2.jpg").wstring() + L",", 0),
        0u)
        << platform::WideToAnsi(Problems[1]);
  }
}

// A photo of one pixel fills the preview with its colour, as a photo of two
// does, rather than showing as one screen pixel on the view's grey.
TEST_F(StamporaTest, APhotoOfOnePixelIsShownInThePreview) {
  FlatPhotos({{"one.jpg", 1, 1, ""}, {"two.jpg", 2, 2, ""}});
  for (const char* Name : {"two.jpg", "one.jpg"}) {
    SCOPED_TRACE(Name);
    AddThroughOpenDialog({Name});
    EXPECT_EQ(LeftOutMessage, L"");
    TImagingView& View = *Form->ImagingView1;
    View.Paint();
    TIEBitmap Shown;
    Shown.AssignTBitmap(View.GetBackBufferTBitmap());
    // As large as the stamp's layout takes the picture to be.
    const TPreviewLayout& L = PreviewLayout;
    EXPECT_NEAR(View.DestWidth(), L.DisplayedWidth, 1);
    EXPECT_NEAR(View.DestHeight(), L.DisplayedHeight, 1);
    const std::int32_t Right = L.DisplayedRight - 2, Bottom = L.DisplayedBottom - 2;
    for (const TPoint At : {TPoint{L.DisplayedLeft + 1, L.DisplayedTop + 1}, TPoint{Right, Bottom},
                            TPoint{(L.DisplayedLeft + Right) / 2, (L.DisplayedTop + Bottom) / 2}}) {
      const TIEColorBGR C = Shown.GetPixelBGR(At.X, At.Y);
      // The photos' grey60 (153), give or take the encoding; the background is 128.
      EXPECT_NEAR(C.r, 153, 3) << At.X << "," << At.Y;
      EXPECT_NEAR(C.g, 153, 3) << At.X << "," << At.Y;
      EXPECT_NEAR(C.b, 153, 3) << At.X << "," << At.Y;
    }
  }
}

// "Clear All" after a photo of 48 megapixels gives back what its preview
// held: the view's picture, the reading's buffers and the blocks kept for
// the next photo of that size.
TEST_F(StamporaTest, ClearAllGivesBackWhatTheLastPreviewHeld) {
  FlatPhotos({{"small.jpg", 64, 48, ""}, {"large.jpg", 8000, 6000, ""}});
  // Everything that a first photo loads is loaded before the first count.
  AddThroughOpenDialog({"small.jpg"});
  Form->ToolButton5->Click();
  Application->ProcessMessages();
  const std::size_t Before = WorkingSetBytes();
  AddThroughOpenDialog({"large.jpg"});
  ASSERT_EQ(PictureWidth, 8000);
  // The photo's pixels alone are 144 MB.
  ASSERT_GT(WorkingSetBytes(), Before + (100u << 20));
  Form->ToolButton5->Click();
  Application->ProcessMessages();
  EXPECT_LT(WorkingSetBytes(), Before + (16u << 20));
}

// Photos of 8 x 8 and 1 x 1 pixels, the stamp scaled far past the preview
// with them: the preview shows each at no more cost than a photo's, raises
// nothing, and keeps the stamp at its standard position, the pointer
// crossing it too, where the next photo's copy then gets it.
// A small photo's stamp, scaled up with the photo, can be larger than the
// safe area: the pointer passing over it keeps its standard position. Made
// custom, it was pulled back in past the picture's left edge, and after
// "Clear All" the next photo had its stamp flush in the corner, in the
// preview and in the copy, where 10 preview pixels inside were promised.
TEST_F(StamporaTest, AStampLargerThanTheSafeAreaKeepsItsMarginForTheNextPhoto) {
  FlatPhotos({{"small.jpg", 320, 240, ""}, {"large.jpg", 1500, 1000, "large-dated.jpg"}});
  AddThroughOpenDialog({"small.jpg"});
  // The font made larger while the small photo is shown.
  Form->Label2->Font().SetHeight(-96);
  Form->LayoutPreview();
  const TPreviewLayout& L = PreviewLayout;
  TAframek* Frame = Form->Aframe1;
  ASSERT_GT(Frame->Width(), L.SafeWidth);
  ASSERT_LT(Frame->Height(), L.SafeHeight);
  SendMessageW(Frame->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  EXPECT_TRUE(Form->RadioButton3->Checked());
  EXPECT_EQ(Frame->Left(), L.SafeLeft + 10);

  Form->ToolButton5->Click();
  AddThroughOpenDialog({"large.jpg"});
  ASSERT_EQ(PictureWidth, 1500);
  EXPECT_EQ(Frame->Left(), L.SafeLeft + 10);
  EXPECT_EQ(Frame->Top(), L.SafeTop + 10);
  ExpectStampAtTheTopLeftMargin(Folder / "large-dated.jpg");
}

TEST_F(StamporaTest, TinyPhotosAreShownCheaplyAndKeepTheStandardPosition) {
  FlatPhotos({{"eight.jpg", 8, 8, ""}, {"one.jpg", 1, 1, ""}, {"next.jpg", 1600, 1200, "next-dated.jpg"}});
  // Paints the whole form; answers the message boxes that showed meanwhile
  // (the open dialog is gone by then: its class is theirs).
  const auto Shown = [this] {
    const TMessageBoxAnswerer Boxes;
    Application->ProcessMessages();
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application->ProcessMessages();
    return Boxes.Answered() == 0 ? std::wstring() : Boxes.Text();
  };
  // The pointer passing over the frame's corner, as it does wherever it
  // crosses the preview when the frame covers it.
  const auto PointerPasses = [this] {
    SendMessageW(Form->Aframe1->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    return Form->RadioButton4->Checked();
  };
  // Everything the open dialog loads is loaded before the first count.
  AddThroughOpenDialog({"next.jpg"});
  Form->ToolButton5->Click();
  Shown();
  const std::size_t Before = WorkingSetBytes();
  // A photo's preview costs a few megabytes; a stamp drawn at its zoomed
  // size took hundreds.
  constexpr std::size_t Bound = 96u << 20;
  AddThroughOpenDialog({"eight.jpg"});
  EXPECT_EQ(LeftOutMessage + Shown(), L"");
  EXPECT_LT(WorkingSetBytes(), Before + Bound);
  EXPECT_FALSE(PointerPasses());
  // A longer text, with the time.
  Form->RadioButton1->SetChecked(true);
  EXPECT_EQ(Shown(), L"");
  EXPECT_LT(WorkingSetBytes(), Before + Bound);
  AddThroughOpenDialog({"one.jpg"});
  EXPECT_EQ(LeftOutMessage + Shown(), L"");
  EXPECT_LT(WorkingSetBytes(), Before + Bound);
  EXPECT_EQ(Form->ImagingMView1->GetEntryCount(), 2);
  EXPECT_EQ(PictureWidth, 1);
  EXPECT_TRUE(Form->Aframe1->Visible());
  EXPECT_FALSE(PointerPasses());
  EXPECT_TRUE(Form->RadioButton3->Checked());
  EXPECT_EQ(Form->Panel4->BevelOuter(), bvLowered);

  Form->ToolButton5->Click();
  Form->RadioButton5->SetChecked(true);
  AddThroughOpenDialog({"next.jpg"});
  EXPECT_EQ(LeftOutMessage + Shown(), L"");
  ASSERT_EQ(PictureWidth, 1600);
  ExpectStampAtTheTopLeftMargin(Folder / "next-dated.jpg");
  // Over a photo's frame, the pointer's pass still turns it custom.
  EXPECT_TRUE(PointerPasses());
}

}  // namespace

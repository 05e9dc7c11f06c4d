/*
 * Checks the process-wide imaging settings: what a start sets, what a stop releases, how plug-ins
 * are unloaded and how the debug log is written. The settings are globals, so the two tests that
 * start and stop the library hold a TStoppedImagingLibrary meanwhile, whereas the others work on a
 * library that is already running. The log tests share a fixture that gives each of them its own
 * directory and closes the log before the directory goes.
 */
#include "iosettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "exceptions.h"
#include "formatregistry.h"
#include "iecolorconvert.h"
#include "iefilebuffer.h"
#include "iequantizer.h"
#include "iewininet.h"
#include "imaging/stoppedlibrary.h"
#include "ioparams.h"
#include "ioplugins.h"
#include "lzwcoders.h"
#include "platform.h"
#include "thread.h"

namespace {

#ifdef _WIN32
// What WinInetBound must report after a start: the binding exists on Windows alone.
constexpr bool PlatformHasWinInet = true;
#else
constexpr bool PlatformHasWinInet = false;
#endif

// Empty functions whose addresses differ from the library's own, so a hook that the start leaves
// unchanged is noticed.
void OtherRowConversion(void*, TIERowColorFormat, void*, TIERowColorFormat, std::int32_t, TIEICCProfiles*) {}
void NoGifDecoder(TStream&, std::int32_t, std::int32_t, bool, std::uint8_t*) {}
void NoGifEncoder(TStream&, std::int32_t, std::int32_t, bool, const std::uint8_t*, std::int32_t) {}

TEST(IOSettings, StartUpSetsEverySettingToItsStartUpValue) {
  TStoppedImagingLibrary Stopped;
  // These settings get values other than the ones expected below, so the checks prove that the
  // start assigned them and did not just find them so.
  IEGifLzwDecoder = NoGifDecoder;
  IEGifLzwEncoder = NoGifEncoder;
  IETempDirectory = L"elsewhere";
  IEAviLibraryStarted = true;
  TwainLogFileName = L"twain.log";
  IEConvertColorRowHook = OtherRowConversion;
  IEInputColorManagement = true;
  QuantizerMethod = 1;
  NeuQuantQuality = 50;
  IEBufferedReadRelativeOrigin = true;
  IECMYKColorManagement = false;
  IEMetafileSizeLimit = 100;

  InitImagingLibrary();
  EXPECT_EQ(IEGifLzwDecoder, DecodeGifLzw);
  EXPECT_EQ(IEGifLzwEncoder, EncodeGifLzw);
  EXPECT_EQ(IETiffLzwDecoder, DecodeTiffLzw);
  EXPECT_EQ(IETiffLzwEncoder, EncodeTiffLzw);
  EXPECT_TRUE(IETempDirectory.empty());
  // Asserted, because the next line dereferences the rows.
  ASSERT_TRUE(FormatRegistryRows());
  EXPECT_EQ(FormatRegistryRows()->size(), 24u);
  EXPECT_FALSE(IEAviLibraryStarted);
  EXPECT_TRUE(TwainLogFileName.empty());
  EXPECT_EQ(WinInetBound(), PlatformHasWinInet);
  EXPECT_EQ(IEConvertColorRowHook, &ConvertColorRow);
  EXPECT_FALSE(IEInputColorManagement);
  ASSERT_NE(IEIOPlugins, nullptr);
  EXPECT_TRUE(IEIOPlugins->empty());
  EXPECT_EQ(QuantizerMethod, -1);
  EXPECT_EQ(NeuQuantQuality, -1);
  EXPECT_FALSE(IEBufferedReadRelativeOrigin);
  EXPECT_TRUE(IECMYKColorManagement);
  EXPECT_EQ(IEMetafileSizeLimit, 8000);
  DoneImagingLibrary();
}

// Starts nothing itself: the GIF row and the coders must be there from the start that ran before
// this test.
TEST(IOSettings, AfterStartUpGifIsReadableAndWritableAndNewParametersHoldTheCoders) {
  const TIEFormatRow Gif = FindFormatInfo(ioGIF);
  ASSERT_NE(Gif, nullptr);
  EXPECT_NE(Gif->ReadHook, nullptr);
  EXPECT_NE(Gif->WriteHook, nullptr);
  const TIOParamsVals Params(nullptr);
  EXPECT_EQ(Params.GifLzwDecoder, DecodeGifLzw);
  EXPECT_EQ(Params.GifLzwEncoder, EncodeGifLzw);
  EXPECT_EQ(Params.TiffLzwDecompressor, DecodeTiffLzw);
  EXPECT_EQ(Params.TiffLzwCompressor, EncodeTiffLzw);
}

TEST(IOSettings, ShutDownLeavesNoRegistryNoPluginListAndNoWinInet) {
  TStoppedImagingLibrary Stopped;
  InitImagingLibrary();
  DoneImagingLibrary();
  EXPECT_FALSE(FormatRegistryRows());
  EXPECT_EQ(IEIOPlugins, nullptr);
  EXPECT_FALSE(WinInetBound());
  EXPECT_FALSE(IEIODebugLog.IsOpen());
  // A second stop finds nothing left to free.
  DoneImagingLibrary();
  EXPECT_FALSE(FormatRegistryRows());
}

// Two plug-in records are listed but only one has a format row, so a count back at 24 shows that
// the unload took that row and no built-in one.
TEST(IOSettings, UnloadIOPluginsRemovesTheirFormatsAndRecords) {
  constexpr std::int32_t PluginType = 100;
  auto Row = std::make_unique<TIEFileFormatInfo>();
  Row->FileType = PluginType;
  Row->Extensions = L"PLG";
  RegisterFormatInfo(std::move(Row));
  auto Owned = std::make_unique<TIEIOPlugin>();
  Owned->FileType = PluginType;
  // Not deleted here: without iepfNoLockToDelete the lock belongs to the record, and the unload
  // has to free it.
  Owned->Lock = new TCriticalSection;
  IEIOPlugins->push_back(std::move(Owned));
  // A record whose lock is somebody else's leaves it alone.
  TCriticalSection Borrowed;
  auto Sharing = std::make_unique<TIEIOPlugin>();
  Sharing->FileType = PluginType + 1;
  Sharing->Lock = &Borrowed;
  // Borrowed lives on the stack, so deleting it would be undefined behaviour; this flag keeps the
  // unload from doing that.
  Sharing->Flags = iepfNoLockToDelete;
  IEIOPlugins->push_back(std::move(Sharing));

  UnloadIOPlugins();
  EXPECT_EQ(FindFormatInfo(PluginType), nullptr);
  EXPECT_TRUE(IEIOPlugins->empty());
  EXPECT_EQ(FormatRegistryRows()->size(), 24u);
  // Entering the lock after the unload shows that it still works; Leave pairs with it.
  EXPECT_TRUE(Borrowed.TryEnter());
  Borrowed.Leave();
}

class IODebugLog : public testing::Test {
 protected:
  void SetUp() override {
    const std::string TestName = testing::UnitTest::GetInstance()->current_test_info()->name();
    Directory = std::filesystem::path(platform::TempDirectory()) / ("stampora-iolog-" + TestName);
    // Clears what an aborted run may have left, since the tests count lines and expect an empty
    // directory.
    std::filesystem::remove_all(Directory);
    std::filesystem::create_directories(Directory);
  }
  void TearDown() override {
    IEIODebugLogFileName.clear();
    // Closed before the directory is removed, because Windows does not normally delete a file that
    // is open.
    IEIODebugLog.Close();
    std::error_code Ignored;
    std::filesystem::remove_all(Directory, Ignored);
  }

  static std::string Contents(const std::filesystem::path& File) {
    // Binary mode keeps CR LF as it is; text mode on Windows would turn it into LF and SplitLines
    // would find no line end.
    std::ifstream Stream(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()};
  }
  // Every line must end with CR LF.
  static std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    // For "a\r\nb\r\n" Start goes 0, 3, 6 and ends at the text's size; anything after the last CR
    // LF leaves it short and fails the check below.
    for (std::size_t End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2) {
      Lines.push_back(Text.substr(Start, End - Start));
    }
    EXPECT_EQ(Start, Text.size()) << "unterminated line";
    return Lines;
  }

  std::filesystem::path Directory;
};

TEST_F(IODebugLog, WithoutANameWritesNothingAndRaisesNothing) {
  IEIODebugLogFileName.clear();
  EXPECT_NO_THROW(WriteIODebugLog("nowhere"));
  EXPECT_FALSE(IEIODebugLog.IsOpen());
  EXPECT_TRUE(std::filesystem::is_empty(Directory));
}

TEST_F(IODebugLog, WithANameAppendsStampedLines) {
  const std::filesystem::path File = Directory / "io.log";
  // The temporary stream closes at the end of the statement, so this line is in the file before
  // the log opens it.
  std::ofstream(File, std::ios::binary) << "earlier\r\n";
  IEIODebugLogFileName = File.wstring();

  const std::string Before = LocalDateTimeText();
  WriteIODebugLog("_CopyBitmaptoDIBEx: begin");
  WriteIODebugLog("second");
  const std::string After = LocalDateTimeText();
  EXPECT_TRUE(IEIODebugLog.IsOpen());
  ASSERT_FALSE(Before.empty());

  // The log is still open here, so each call must have passed its line on to the file before
  // returning.
  const std::vector<std::string> Lines = SplitLines(Contents(File));
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_EQ(Lines[0], "earlier");
  // The minute may turn while the lines are written.
  const auto Stamped = [&](const std::string& Line, const std::string& Text) {
    return Line == Before + " : " + Text || Line == After + " : " + Text;
  };
  EXPECT_TRUE(Stamped(Lines[1], "_CopyBitmaptoDIBEx: begin")) << Lines[1];
  EXPECT_TRUE(Stamped(Lines[2], "second")) << Lines[2];
}

TEST_F(IODebugLog, MakesAMissingFileAndRaisesWhenItCannotOpenOne) {
  IEIODebugLogFileName = (Directory / "new.log").wstring();
  WriteIODebugLog("first");
  EXPECT_TRUE(std::filesystem::exists(Directory / "new.log"));

  // The log is open under new.log at this point. The new name lies in a directory that does not
  // exist, so the write must notice the change, fail to open the file and leave the log closed.
  IEIODebugLogFileName = (Directory / "missing" / "io.log").wstring();
  EXPECT_THROW(WriteIODebugLog("lost"), EInOutError);
  EXPECT_FALSE(IEIODebugLog.IsOpen());
}

}  // namespace

/*
 * Exercises TIEFileBuffer, a temporary file reached through views, along with MakeTempFileName and
 * TIETemporaryFileStream. The fixture points the globals IETempDirectory and IEFreeSpaceOverride
 * at a directory of the test's own and a generous free-space answer, then resets both. Data takes
 * the same path in most tests: allocate a file, fill a write-only view, unmap it so that the bytes
 * reach the file, and read them back through a fresh read-only view. Expectations about visible
 * files go through NameVisibleWhileOpen, because the platforms differ there.
 */
#include "iefilebuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "exceptions.h"
#include "platform.h"

namespace {

// Win32 keeps the name of an open temporary file; POSIX removes it at creation.
#ifdef _WIN32
constexpr bool NameVisibleWhileOpen = true;
#else
constexpr bool NameVisibleWhileOpen = false;
#endif

// AllocateFile wants at least the requested size plus this many bytes free: for 1000 bytes,
// 128001000 is enough and 128000999 is not.
constexpr std::int64_t Headroom = 128000000;

// Answers 2^40 bytes for any directory, so the space check passes however full the real disk is.
std::int64_t PlentyOfRoom(const std::wstring& /*Directory*/) { return std::int64_t{1} << 40; }

// Each test gets a directory of its own for IETempDirectory, named after the
// test so that a re-launched death-test child finds the same one.
class FileBuffer : public testing::Test {
 protected:
  void SetUp() override {
    const std::string TestName = testing::UnitTest::GetInstance()->current_test_info()->name();
    Directory = std::filesystem::path(platform::TempDirectory()) / ("stampora-filebuffer-" + TestName);
    // An aborted run may have left files behind, and the tests that count files rely on starting
    // from none.
    std::filesystem::remove_all(Directory);
    std::filesystem::create_directories(Directory);
    // The trailing delimiter is required: file names are formed by appending the prefix straight
    // to this string.
    IETempDirectory = Directory.wstring() + platform::PathDelimiter;
    IEFreeSpaceOverride = PlentyOfRoom;
  }

  void TearDown() override {
    IETempDirectory.clear();
    IEFreeSpaceOverride = nullptr;
    // With an error code remove_all reports a failure instead of throwing, so a file that cannot
    // be deleted does not fail the test.
    std::error_code Ignored;
    std::filesystem::remove_all(Directory, Ignored);
  }

  std::size_t FilesInDirectory() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Directory), {}));
  }

  std::filesystem::path Directory;
};

// Writes Bytes at Position through a write-only view.
void WriteBytes(TIEFileBuffer& Store, std::int64_t Position, const std::vector<std::uint8_t>& Bytes) {
  // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its own
  // checks.
  void* View = Store.MapView(ieViewWrite, static_cast<std::int64_t>(Bytes.size()), Position);
  ASSERT_NE(View, nullptr);
  std::memcpy(View, Bytes.data(), Bytes.size());
  ASSERT_TRUE(Store.UnmapView(View));
}

// Returns an empty vector when the view is refused, so a comparison with expected bytes fails
// instead of reading through null. The bytes are copied out before the view is unmapped.
std::vector<std::uint8_t> ReadBytes(TIEFileBuffer& Store, std::int64_t Position, std::size_t Count) {
  void* View = Store.MapView(ieViewRead, static_cast<std::int64_t>(Count), Position);
  if (View == nullptr) return {};
  const std::uint8_t* Bytes = static_cast<const std::uint8_t*>(View);
  std::vector<std::uint8_t> Result(Bytes, Bytes + Count);
  Store.UnmapView(View);
  return Result;
}

std::vector<std::uint8_t> PatternBytes(std::size_t Count, unsigned Seed) {
  std::vector<std::uint8_t> Bytes(Count);
  // I * 31 alone repeats every 256 bytes; adding I >> 8 makes neighbouring blocks differ. With
  // seed 7, byte 0 is 7 and byte 256 is 8.
  for (std::size_t I = 0; I < Count; ++I) Bytes[I] = static_cast<std::uint8_t>(I * 31 + Seed + (I >> 8));
  return Bytes;
}

TEST_F(FileBuffer, NeedsTheSizePlus128MillionBytesFreeOnTheVolume) {
  // Static, because a lambda that becomes a plain function pointer cannot capture a local.
  static std::wstring AskedFor;
  TIEFileBuffer Store, Other;
  // Larger than Store's later 1000 bytes, so that a refused copy of 1001 bytes can only be due to
  // the end of Store's file.
  ASSERT_TRUE(Other.AllocateFile("IMG", 2000));
  const std::size_t FilesBefore = FilesInDirectory();
  IEFreeSpaceOverride = [](const std::wstring& Dir) -> std::int64_t {
    AskedFor = Dir;
    // One byte short of what a file of 1000 bytes needs.
    return 1000 + Headroom - 1;
  };
  EXPECT_FALSE(Store.AllocateFile("IMG", 1000));
  EXPECT_FALSE(Store.IsAllocated());
  EXPECT_TRUE(Store.FileName().empty());
  EXPECT_EQ(FilesInDirectory(), FilesBefore);
  EXPECT_EQ(AskedFor, IETempDirectory);

  IEFreeSpaceOverride = [](const std::wstring&) -> std::int64_t { return 1000 + Headroom; };
  ASSERT_TRUE(Store.AllocateFile("IMG", 1000));
  EXPECT_TRUE(Store.IsAllocated());
  // The file has 1000 bytes: all of them copy, one more does not.
  EXPECT_TRUE(Store.CopyTo(Other, 1000, 0));
  EXPECT_FALSE(Store.CopyTo(Other, 1001, 0));

  EXPECT_FALSE(Store.AllocateFile("IMG", -1));
  // Adding the headroom to this size overflows 64 bits. A wrapped, negative sum would seem to fit
  // into the 128001000 bytes on offer, so the refusal shows that the check holds for such sizes
  // too.
  EXPECT_FALSE(Store.AllocateFile("IMG", INT64_MAX - 5));
}

TEST_F(FileBuffer, RefusesWhenTheRealVolumeCannotBeAskedOrTheFileNotCreated) {
  IEFreeSpaceOverride = nullptr;
  // This subdirectory is never created, so the real free-space query has no volume to report on.
  IETempDirectory = (Directory / "missing").wstring() + platform::PathDelimiter;
  TIEFileBuffer Store;
  EXPECT_FALSE(Store.AllocateFile("IMG", 10));
  // Now the space check passes, and the refusal has to come from creating the file.
  IEFreeSpaceOverride = PlentyOfRoom;
  EXPECT_FALSE(Store.AllocateFile("IMG", 10));
  EXPECT_FALSE(Store.IsAllocated());
  EXPECT_TRUE(Store.FileName().empty());
}

TEST_F(FileBuffer, NamesAreTheDirectoryPrefixAndEightHexDigitsAndNeverRepeat) {
  const std::wregex Form(L"IMG-[0-9A-F]{8}\\.tmp");
  // All 20 files stay open together, so their names have to differ from each other while in use.
  std::vector<TIEFileBuffer> Stores(20);
  std::set<std::wstring> Names;
  for (TIEFileBuffer& Store : Stores) {
    ASSERT_TRUE(Store.AllocateFile("IMG", 16));
    const std::wstring& Name = Store.FileName();
    // ASSERT rather than EXPECT: once the prefix matches, the name is long enough for the substr
    // calls below, which would throw on a shorter one.
    ASSERT_EQ(Name.substr(0, IETempDirectory.size()), IETempDirectory);
    EXPECT_TRUE(std::regex_match(Name.substr(IETempDirectory.size()), Form));
    EXPECT_EQ(platform::FileExists(Name), NameVisibleWhileOpen);
    Names.insert(Name);
  }
  EXPECT_EQ(Names.size(), Stores.size());

  // A name that exists is never handed out.
  for (int I = 0; I < 200; ++I) {
    // Only a name is made here, no file, which is why it must not exist afterwards either.
    const std::wstring Name = MakeTempFileName("ILIST", IETempDirectory);
    EXPECT_FALSE(platform::FileExists(Name));
    EXPECT_TRUE(std::regex_match(Name.substr(IETempDirectory.size()), std::wregex(L"ILIST-[0-9A-F]{8}\\.tmp")));
  }

  // Without a directory of the library's own, the system's.
  IETempDirectory.clear();
  TIEFileBuffer Store;
  ASSERT_TRUE(Store.AllocateFile("imaging", 16));
  // 8 is the length of "imaging-".
  EXPECT_EQ(Store.FileName().substr(0, platform::TempDirectory().size() + 8), platform::TempDirectory() + L"imaging-");
}

TEST_F(FileBuffer, TheTemporaryStreamNeverOpensAFileThatExists) {
  const std::wstring Name = IETempDirectory + L"IMG-00000000.tmp";
  {
    // The inner block closes this stream before the name is tried again, so the refusal below is
    // due to the file's existence and not to a handle still open.
    TFileStream Existing(Name, fmCreate);
    Existing.WriteBuffer("keep", 4);
  }
  try {
    TIETemporaryFileStream Stream(Name);
    FAIL() << "an existing file was opened";
  } catch (const EInOutError& Error) {
    EXPECT_EQ(Error.Message(), "Unable to create " + platform::WideToAnsi(Name));
  }
  EXPECT_EQ(platform::FileSizeByName(Name), 4);  // untouched
}

TEST_F(FileBuffer, CloseRemovesTheFile) {
  TIEFileBuffer Store;
  ASSERT_TRUE(Store.AllocateFile("IMG", 4096));
  // A copy, since Close empties FileName.
  const std::wstring Name = Store.FileName();
  EXPECT_EQ(FilesInDirectory(), NameVisibleWhileOpen ? 1u : 0u);
  // Left mapped on purpose: Close has to deal with views that are still open.
  void* View = Store.MapView(ieViewRead | ieViewWrite, 16, 0);
  ASSERT_NE(View, nullptr);
  Store.Close();
  EXPECT_FALSE(Store.IsAllocated());
  EXPECT_TRUE(Store.FileName().empty());
  // The pointer is only compared, never read through; its memory is no longer the test's to use.
  EXPECT_EQ(Store.FindView(View), -1);  // the views went with the file
  EXPECT_FALSE(platform::FileExists(Name));
  EXPECT_EQ(FilesInDirectory(), 0u);
  Store.Close();  // twice is harmless
}

TEST_F(FileBuffer, TheFileGoesWhenTheProcessEndsWithoutClosingIt) {
  // The threadsafe style starts the test program anew for the child, which runs SetUp again and so
  // empties and reuses the same directory.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child keeps its store open and ends at once, as a killed process does:
  // no destructor, no Close. Exit code 3 tells that it got that far.
  EXPECT_EXIT(
      {
        TIEFileBuffer* Store = new TIEFileBuffer;
        if (!Store->AllocateFile("IMG", 65536)) std::_Exit(1);
        if (platform::FileExists(Store->FileName()) != NameVisibleWhileOpen) std::_Exit(2);
        std::_Exit(3);
      },
      testing::ExitedWithCode(3), "");
  // Where the name was visible while the child ran, none left means that the file went with the
  // process. Elsewhere the name was already gone at creation.
  EXPECT_EQ(FilesInDirectory(), 0u);
}

TEST_F(FileBuffer, ViewsReadAndWriteBackByTheirAccess) {
  TIEFileBuffer Store;
  ASSERT_TRUE(Store.AllocateFile("IMG", 64));
  // A new file reads as zeros throughout, which later comparisons build on.
  EXPECT_EQ(ReadBytes(Store, 0, 64), std::vector<std::uint8_t>(64, 0));

  // Write only: what the buffer holds at unmapping reaches the file.
  WriteBytes(Store, 8, {1, 2, 3, 4});
  // Reads offsets 6 to 13, two bytes more on either side of the four written, to show that the
  // neighbours kept their zeros.
  EXPECT_EQ(ReadBytes(Store, 6, 8), (std::vector<std::uint8_t>{0, 0, 1, 2, 3, 4, 0, 0}));

  // Read only: changes to the buffer are dropped.
  void* ReadOnly = Store.MapView(ieViewRead, 4, 8);
  ASSERT_NE(ReadOnly, nullptr);
  std::memset(ReadOnly, 9, 4);
  EXPECT_TRUE(Store.UnmapView(ReadOnly));
  EXPECT_EQ(ReadBytes(Store, 8, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));

  // Both: filled, then written back.
  std::uint8_t* Both = static_cast<std::uint8_t*>(Store.MapView(ieViewRead | ieViewWrite, 4, 8));
  ASSERT_NE(Both, nullptr);
  // Index 2 of a view at position 8 is file offset 10, where the write-only view above put a 3.
  EXPECT_EQ(Both[2], 3);
  Both[2] = 30;
  EXPECT_TRUE(Store.UnmapView(Both));
  EXPECT_EQ(ReadBytes(Store, 8, 4), (std::vector<std::uint8_t>{1, 2, 30, 4}));

  // Past the end of the file a view reads zeros.
  EXPECT_EQ(ReadBytes(Store, 62, 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(FileBuffer, ViewsAreFoundAndUnmappedMostRecentFirst) {
  TIEFileBuffer Store;
  ASSERT_TRUE(Store.AllocateFile("IMG", 16));
  // Both views cover the same four bytes, so whichever is written back last decides what the file
  // holds.
  void* Older = Store.MapView(ieViewWrite, 4, 0);
  void* Newer = Store.MapView(ieViewWrite, 4, 0);
  ASSERT_NE(Older, nullptr);
  ASSERT_NE(Newer, nullptr);
  // FindView gives the index in mapping order, and -1 for a pointer that is not a view.
  EXPECT_EQ(Store.FindView(Older), 0);
  EXPECT_EQ(Store.FindView(Newer), 1);
  int Local = 0;
  EXPECT_EQ(Store.FindView(&Local), -1);
  EXPECT_FALSE(Store.UnmapView(&Local));
  std::memset(Older, 'o', 4);
  std::memset(Newer, 'n', 4);
  // Unmapping runs from the highest index down: the newer view writes 'n' first, then the older
  // one writes 'o' over it.
  EXPECT_TRUE(Store.UnmapAll());
  EXPECT_EQ(Store.FindView(Older), -1);
  // The older view was written last.
  EXPECT_EQ(ReadBytes(Store, 0, 4), std::vector<std::uint8_t>(4, 'o'));
}

TEST_F(FileBuffer, WithoutAFileViewsOnlyHoldMemory) {
  TIEFileBuffer Store;
  std::uint8_t* View = static_cast<std::uint8_t*>(Store.MapView(ieViewRead | ieViewWrite, 8, 0));
  ASSERT_NE(View, nullptr);
  View[7] = 1;
  EXPECT_TRUE(Store.UnmapAll());
  EXPECT_EQ(Store.FindView(View), 0);  // kept: there is no file to unmap into
  // Without a file UnmapAll leaves views alone, so each has to be released by its own UnmapView
  // call.
  EXPECT_TRUE(Store.UnmapView(View));
  EXPECT_EQ(Store.FindView(View), -1);
}

TEST_F(FileBuffer, ImpossibleViewsAreRefusedCleanly) {
  TIEFileBuffer Store;
  ASSERT_TRUE(Store.AllocateFile("IMG", 16));
  const struct {
    std::int64_t Size, Position;
  } Cases[] = {
      {-1, 0},                            // the low 32 bits would ask for 4 GiB
      {std::int64_t{1} << 32, 0},         // the low 32 bits would give an empty buffer
      {(std::int64_t{1} << 32) + 16, 0},  // ... or one of 16 bytes
      {INT64_MIN, 0},
      {16, -1},
  };
  for (const auto& C : Cases) EXPECT_EQ(Store.MapView(ieViewRead, C.Size, C.Position), nullptr) << C.Size;
  // A refused view leaves no entry behind that a null pointer could match.
  EXPECT_EQ(Store.FindView(nullptr), -1);
  // An empty view is a view.
  void* Empty = Store.MapView(ieViewRead, 0, 0);
  // Null means refusal, so even a view of no bytes needs a pointer of its own by which it can be
  // unmapped.
  EXPECT_NE(Empty, nullptr);
  EXPECT_TRUE(Store.UnmapView(Empty));
}

TEST_F(FileBuffer, CopyToCopiesARangeInChunks) {
  constexpr std::size_t Size = 3 * 1048576 + 1000;  // three full chunks and a part
  constexpr std::int64_t Position = 100;
  TIEFileBuffer Source, Dest;
  ASSERT_TRUE(Source.AllocateFile("IMG", Size + Position));
  ASSERT_TRUE(Dest.AllocateFile("IMG", Size + Position));
  const std::vector<std::uint8_t> Data = PatternBytes(Size, 7);
  WriteBytes(Source, Position, Data);
  // Marks the 100 bytes before the range; CopyTo uses the same position in both files, so they
  // must survive.
  WriteBytes(Dest, 0, std::vector<std::uint8_t>(Position, 0xEE));

  // Views still mapped are written back before the copy.
  std::uint8_t* Pending = static_cast<std::uint8_t*>(Source.MapView(ieViewRead | ieViewWrite, 1, Position));
  ASSERT_NE(Pending, nullptr);
  *Pending = 0x5A;
  EXPECT_TRUE(Source.CopyTo(Dest, Size, Position));
  // CopyTo has unmapped the source's views, so Pending must not be used from here on.
  EXPECT_EQ(Source.FindView(Pending), -1);

  std::vector<std::uint8_t> Expected = Data;
  // Pending was mapped at file offset 100, which is where Data[0] went.
  Expected[0] = 0x5A;
  EXPECT_EQ(ReadBytes(Dest, Position, Size), Expected);
  EXPECT_EQ(ReadBytes(Dest, 0, Position), std::vector<std::uint8_t>(Position, 0xEE));  // before the range: untouched
}

TEST_F(FileBuffer, CopyToEdgeCases) {
  TIEFileBuffer Source, Dest, NoFile;
  ASSERT_TRUE(Source.AllocateFile("IMG", 16));
  ASSERT_TRUE(Dest.AllocateFile("IMG", 16));
  WriteBytes(Source, 0, PatternBytes(16, 1));
  EXPECT_TRUE(Source.CopyTo(Dest, 0, 0));  // nothing to copy, and that succeeds
  EXPECT_EQ(ReadBytes(Dest, 0, 16), std::vector<std::uint8_t>(16, 0));
  EXPECT_FALSE(Source.CopyTo(NoFile, 16, 0));
  EXPECT_FALSE(NoFile.CopyTo(Dest, 16, 0));
  EXPECT_FALSE(Source.CopyTo(Dest, -1, 0));
  EXPECT_FALSE(Source.CopyTo(Dest, 1, -1));
  // Position plus count would overflow 64 bits here; the range has to be refused rather than wrap
  // round to a small end.
  EXPECT_FALSE(Source.CopyTo(Dest, 1, INT64_MAX));
  // Onto itself: unchanged.
  EXPECT_TRUE(Source.CopyTo(Source, 16, 0));
  EXPECT_EQ(ReadBytes(Source, 0, 16), PatternBytes(16, 1));
}

TEST_F(FileBuffer, SetFileSizeResizesTheOpenFile) {
  TIEFileBuffer Store;
  // Must neither throw nor create a file.
  Store.SetFileSize(100);  // nothing without a file
  ASSERT_TRUE(Store.AllocateFile("IMG", 10));
  WriteBytes(Store, 0, PatternBytes(10, 3));
  Store.SetFileSize(5000);
  TIEFileBuffer Other;
  ASSERT_TRUE(Other.AllocateFile("IMG", 5000));
  // Copying past the end of a file fails, so success with 5000 bytes proves that the file grew
  // from 10.
  EXPECT_TRUE(Store.CopyTo(Other, 5000, 0));
  EXPECT_EQ(ReadBytes(Store, 0, 10), PatternBytes(10, 3));
  // Unlike AllocateFile and CopyTo, which return false for a negative size, this one throws.
  EXPECT_THROW(Store.SetFileSize(-1), EInOutError);
  EXPECT_TRUE(Store.CopyTo(Other, 5000, 0));  // the refused size changed nothing
}

TEST_F(FileBuffer, AllocatingAgainReplacesTheFile) {
  TIEFileBuffer Store;
  ASSERT_TRUE(Store.AllocateFile("IMG", 10));
  // A copy, because the next AllocateFile changes what FileName returns.
  const std::wstring First = Store.FileName();
  WriteBytes(Store, 0, PatternBytes(10, 5));
  ASSERT_TRUE(Store.AllocateFile("IMG", 10));
  EXPECT_NE(Store.FileName(), First);
  EXPECT_FALSE(platform::FileExists(First));
  // Zeros instead of the pattern show a new file, not the old one reused.
  EXPECT_EQ(ReadBytes(Store, 0, 10), std::vector<std::uint8_t>(10, 0));
  EXPECT_EQ(FilesInDirectory(), NameVisibleWhileOpen ? 1u : 0u);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ciffbuilder.h"
#include "hostileraw.h"
#include "ieraw.h"
#include "iestreams.h"
#include "memorystream.h"
#include "rawfixtures.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

void PutLe32(TBytes& Bytes, std::size_t At, std::uint32_t Value) {
  for (int I = 0; I < 4; ++I) Bytes[At + static_cast<std::size_t>(I)] = static_cast<std::uint8_t>(Value >> (8 * I));
}

// A Foveon file as identification reads it: "FOVb", the sensor's width and
// height at byte 248, and a directory (its offset in the last four bytes)
// whose "CAMF" entry leads to the camera's name and value texts in UTF-16.
TBytes FoveonFile(std::uint32_t RawWidth, std::uint32_t RawHeight) {
  constexpr std::size_t CountAt = 232;
  constexpr std::size_t TextsAt = 256;
  std::string Texts;
  for (const char* Text : {"CAMMANUF", "SIGMA", "CAMMODEL", "SD9"}) Texts += std::string(Text) + '\0';
  const std::size_t DirectoryAt = TextsAt + 2 * Texts.size();
  TBytes File(DirectoryAt + 12, 0);
  File[0] = 'F';
  File[1] = 'O';
  File[2] = 'V';
  File[3] = 'b';
  PutLe32(File, 248, RawWidth);
  PutLe32(File, 252, RawHeight);
  // No properties counted at CountAt, so that the texts start 24 bytes on.
  for (std::size_t I = 0; I < Texts.size(); ++I) File[TextsAt + 2 * I] = static_cast<std::uint8_t>(Texts[I]);
  File[DirectoryAt] = 'C';
  File[DirectoryAt + 1] = 'A';
  File[DirectoryAt + 2] = 'M';
  File[DirectoryAt + 3] = 'F';
  PutLe32(File, DirectoryAt + 4, static_cast<std::uint32_t>(CountAt - 8));
  PutLe32(File, DirectoryAt + 8, static_cast<std::uint32_t>(DirectoryAt));
  return File;
}

// A camera's TIFF whose sensor data lies past the end: a Nikon's test for
// compressed data then reads zeros.
TTiffBuilder CameraTiff(bool LittleEndian, const std::string& Make, const std::string& Model, std::uint32_t Width,
                        std::uint32_t Height, std::uint16_t Compression, std::uint16_t Photometric) {
  return CameraRawTiff(LittleEndian, Make, Model, Width, Height, Compression, Photometric, 0x100000);
}

// Olympus files keep the sizes in the first IFD.
TTiffBuilder OlympusTiff(std::uint32_t Width, std::uint32_t Height) {
  TTiffBuilder Tiff;
  Tiff.Ascii(0, 271, "OLYMPUS OPTICAL CO.,LTD");
  Tiff.Ascii(0, 272, "E-10");
  Tiff.Long(0, 256, Width);
  Tiff.Long(0, 257, Height);
  return Tiff;
}

struct TIdentified {
  std::int32_t Result;
  TCameraRawContext Context;
};

// A memory stream that counts what readers ask of it: a reader opened over
// it asks its size, a buffer filled reads it.
class TCountedStream : public TMemoryStream {
 public:
  explicit TCountedStream(const TBytes& Bytes) {
    Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
    SetPosition(0);
  }
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    ++Reads;
    return TMemoryStream::Read(Buffer, Count);
  }
  std::int64_t Size() override {
    ++Openings;
    return TMemoryStream::Size();
  }

  std::int32_t Reads = 0;
  std::int32_t Openings = 0;
};

// A Canon camera's heap file whose top table then names Extra records of
// Type, each of 16 bytes of data at a place of its own past the end of the
// file.
TBytes HeapFileOfRecordsPastTheEnd(std::uint16_t Type, std::uint32_t Extra) {
  std::vector<ciffbuilder::TCiffRecord> Records = {ciffbuilder::CanonCamera("Canon PowerShot G1", 2144, 1560)};
  Records.insert(Records.end(), Extra, {Type, {}, {}});
  TBytes File = ciffbuilder::CiffFile(Records);
  for (std::uint32_t Record = 1; Record <= Extra; ++Record) {
    // Type, length and offset.
    const std::size_t Entry = ciffbuilder::CiffTopTable(File) + 2 + 10 * Record;
    PutLe32(File, Entry + 2, 16);
    PutLe32(File, Entry + 6, 0x7FFFFFF0 - 16 * Record);
  }
  return File;
}

// A heap file of 100 records, each a sub-heap at the heap's own offset but
// of a length of its own, whose last four bytes lead back to the one table:
// 100 heaps of 100 records if they were told apart by their lengths. The
// table and the sub-heaps' ends lie further apart than a reader's buffer.
TBytes HeapOfItselfAtManyLengths() {
  constexpr std::uint32_t Records = 100;
  constexpr std::uint32_t EndsAt = 1100;
  TBytes File = ciffbuilder::CiffFile({});
  File.resize(26);
  AppendLE16(File, Records);
  for (std::uint32_t Record = 0; Record < Records; ++Record) {
    AppendLE16(File, 0x300A);
    AppendLE32(File, EndsAt + 4 + 4 * Record);
    AppendLE32(File, 0);
  }
  // Zeros: every sub-heap's table, like the top heap's, is at its start.
  File.resize(26 + EndsAt + 4 * Records + 4, 0);
  return File;
}

TIdentified Identify(const TBytes& File) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TIdentified Identified;
  Identified.Context.Stream = &Stream;
  Identified.Result = IdentifyCameraRaw(Identified.Context);
  Identified.Context.Stream = nullptr;
  return Identified;
}

}  // namespace

TEST(CameraRawIdentification, FoveonSizesAndTheirMagnification) {
  // A sensor much wider than high is shown at twice its height.
  const TIdentified Wide = Identify(FoveonFile(2304, 763));
  ASSERT_EQ(Wide.Result, 0);
  EXPECT_EQ(Wide.Context.Make, "SIGMA");
  EXPECT_EQ(Wide.Context.Model, "SD9");
  EXPECT_EQ(Wide.Context.Height, 756);
  EXPECT_EQ(Wide.Context.Width, 2271);
  EXPECT_EQ(Wide.Context.YMagnification, 2);
  EXPECT_TRUE(Wide.Context.IsFoveon);
  // A hostile height as large as a 32-bit number holds: twice it is compared
  // without overflow, and the file stays a Foveon file (the decoder's limits
  // refuse the size).
  const TIdentified Tall = Identify(FoveonFile(2304, 0x7FFFFFFF));
  ASSERT_EQ(Tall.Result, 0);
  EXPECT_EQ(Tall.Context.Height, 0x7FFFFFFF);
  EXPECT_EQ(Tall.Context.YMagnification, 1);
  // Cut before its directory, the file names no camera.
  TBytes Cut = FoveonFile(2304, 763);
  Cut.resize(300);
  EXPECT_EQ(Identify(Cut).Result, 1);
}

TEST(CameraRawIdentification, SizesRoundedUpToEvenStayInRange) {
  const struct {
    const char* Name;
    TTiffBuilder File;
    std::int32_t RawWidth;
    std::int32_t RawHeight;
    std::int32_t Width;
    std::int32_t Height;
  } Cases[] = {
      {"Olympus", OlympusTiff(2000, 1501), 2000, 1502, 2000, 1502},
      {"Olympus of the largest height", OlympusTiff(2000, 0x7FFFFFFF), 2000, 0x7FFFFFFE, 2000, 0x7FFFFFFE},
      {"Kodak YCC", CameraTiff(true, "KODAK", "DCS Pro 14N", 3001, 2001, 65000, 6), 3001, 2001, 3002, 2002},
      {"Kodak YCC of the largest size", CameraTiff(true, "KODAK", "DCS Pro 14N", 0x7FFFFFFF, 0x7FFFFFFF, 65000, 6),
       0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFE, 0x7FFFFFFE},
      // Nikon files are big-endian. The D100's packed rows carry six more
      // samples than its picture, which is three wider.
      {"Nikon D100", CameraTiff(false, "NIKON", "NIKON D100", 3034, 2024, 34713, 32803), 3040, 2024, 3037, 2024},
      {"Nikon D100 of the largest width", CameraTiff(false, "NIKON", "NIKON D100", 0x7FFFFFFF, 2024, 34713, 32803),
       0x7FFFFFFF, 2024, 0x7FFFFFFF, 2024},
  };
  for (const auto& Case : Cases) {
    const TIdentified Identified = Identify(Case.File.Build());
    ASSERT_EQ(Identified.Result, 0) << Case.Name;
    EXPECT_EQ(Identified.Context.RawWidth, Case.RawWidth) << Case.Name;
    EXPECT_EQ(Identified.Context.RawHeight, Case.RawHeight) << Case.Name;
    EXPECT_EQ(Identified.Context.Width, Case.Width) << Case.Name;
    EXPECT_EQ(Identified.Context.Height, Case.Height) << Case.Name;
  }
}

namespace {

// A Fuji RAF file as identification reads it: "FUJIFILM", at byte 84 where
// (less 12 bytes) the camera's EXIF TIFF starts, at 100 the data offset.
TBytes FujiFile(const std::string& Model) {
  constexpr std::uint32_t TiffAt = 128;
  TTiffBuilder Exif(false);
  Exif.Ascii(0, 271, "FUJIFILM");
  Exif.Ascii(0, 272, Model);
  TBytes File = {'F', 'U', 'J', 'I', 'F', 'I', 'L', 'M'};
  File.resize(TiffAt, 0);
  const auto PutBe32 = [&File](std::size_t At, std::uint32_t Value) {
    for (int I = 0; I < 4; ++I)
      File[At + static_cast<std::size_t>(I)] = static_cast<std::uint8_t>(Value >> (24 - 8 * I));
  };
  PutBe32(84, TiffAt - 12);
  PutBe32(100, 0x1000);
  const TBytes Tiff = Exif.Build();
  File.insert(File.end(), Tiff.begin(), Tiff.end());
  return File;
}

}  // namespace

// The rows of these cameras name a decoder but no size, and their files
// give none that identification reads: they are not recognised.
TEST(CameraRawIdentification, CamerasWhoseRowsGiveNoSizeAreNotRecognised) {
  for (const char* Model : {"FinePix S5000", "FinePix S7000", "FinePix E550", "FinePix F700", "FinePix S20Pro"}) {
    EXPECT_EQ(Identify(FujiFile(Model)).Result, 1) << Model;
  }
  // The S2Pro's row gives its size.
  const TIdentified S2Pro = Identify(FujiFile("FinePixS2Pro"));
  EXPECT_EQ(S2Pro.Result, 0);
  EXPECT_EQ(S2Pro.Context.Loader, TCameraRawLoader::fuji_s2pro);
  // An Imacon Ixpress is known by its 680 x 680 preview directory alone.
  TTiffBuilder Ixpress;
  Ixpress.Long(0, 256, 680);
  Ixpress.Long(0, 257, 680);
  const TIdentified Imacon = Identify(Ixpress.Build());
  EXPECT_EQ(Imacon.Context.Model, "Ixpress");
  EXPECT_EQ(Imacon.Result, 1);
}

// Each table and each record of a heap file is read at most once, a record
// past the end costs no new reader, and the records read over all heaps are
// no more than the file's bytes hold: a few hundred bytes cannot make the
// walk read tens of thousands of records.
TEST(CameraRawIdentification, AHeapFileIsWalkedAtTheCostOfItsBytes) {
  const struct {
    const char* Name;
    TBytes File;
    const char* Make;
  } Cases[] = {
      {"a table that counts 65,535 records", hostileraw::CanonHeapCountingPastItsEnd(), "Canon"},
      {"records whose sizes lie past the end", HeapFileOfRecordsPastTheEnd(0x1031, 40), "Canon"},
      {"sub-heaps whose tables lie past the end", HeapFileOfRecordsPastTheEnd(0x300A, 40), "Canon"},
      {"one heap at many lengths", HeapOfItselfAtManyLengths(), ""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCountedStream Stream(Case.File);
    TCameraRawContext Context;
    Context.Stream = &Stream;
    IdentifyCameraRaw(Context);
    Context.Stream = nullptr;
    EXPECT_EQ(Context.Make, Case.Make);
    // A few readers over the file, and at most a fill of a buffer for each
    // record that the file can hold.
    EXPECT_LE(Stream.Openings, 8);
    EXPECT_LE(Stream.Reads, static_cast<std::int32_t>(Case.File.size() / 10));
  }
}

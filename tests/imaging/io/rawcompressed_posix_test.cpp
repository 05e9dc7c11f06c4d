// The compressed camera raw decoders against dcraw, on small camera files
// that the tests' encoders write: dcraw's raw values (-D -4) must be ours.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ieraw_compressed.h"
#include "jpegfiltfixtures.h"
#include "rawencoders.h"
#include "referencetools_posix.h"
#include "tiffbuilder.h"

namespace {

using namespace rawencoders;

// Difference lengths 0..12 in codes of 2 to 10 bits.
constexpr std::array<std::uint8_t, 29> ReferenceLengthTable = {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 0, 0,  0,  0, 0,
                                                               0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Values lie row by row and At checks no bounds, so callers stay inside Width and Height. A
// default picture is 0 x 0, which makes the size comparison in ExpectOursTimes fail.
struct TPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint16_t> Values;
  std::uint16_t At(std::int32_t Row, std::int32_t Column) const {
    return Values[static_cast<std::size_t>(Row) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(Column)];
  }
};

// dcraw's raw values of File: its 16-bit PGM of -D -4.
TPicture DcrawRawValues(const TBytes& File) {
  TScratchDirectory Scratch;
  const std::string Path = Scratch.File("camera.raw");
  // The stream is a temporary that closes at the end of this statement, so the file is complete on
  // disk before dcraw opens it.
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
  const std::string Pgm = RunReferenceTool("dcraw -D -4 -c " + ShellQuoted(Path));
  std::istringstream Header(Pgm);
  std::string Magic;
  std::int32_t Largest = 0;
  TPicture Picture;
  Header >> Magic >> Picture.Width >> Picture.Height >> Largest;
  EXPECT_EQ(Magic, "P5");
  // After the last number the stream stands on the one whitespace byte that ends a PGM header; the
  // samples start behind it.
  const auto Start = static_cast<std::size_t>(Header.tellg()) + 1;
  const std::size_t Count = static_cast<std::size_t>(Picture.Width) * static_cast<std::size_t>(Picture.Height);
  if (Pgm.size() < Start + 2 * Count) {
    ADD_FAILURE() << "dcraw gave " << Pgm.size() << " bytes";
    return {};
  }
  for (std::size_t Index = 0; Index < Count; ++Index) {
    // A 16-bit PGM has the high byte first. Each char goes through uint8_t so that bytes from 0x80
    // up do not spread their sign into the other half: 0x0F and 0xA0 give 4000.
    Picture.Values.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(Pgm[Start + 2 * Index]) << 8 |
                                                        static_cast<std::uint8_t>(Pgm[Start + 2 * Index + 1])));
  }
  return Picture;
}

// A big-endian camera TIFF: the names in the first IFD, the sensor data's
// IFD below it, the data itself at the end of the file (at DataOffset).
struct TCameraTiff {
  TBytes Bytes;
  std::uint32_t DataOffset;
};
// Lays the directories out around Data. The first IFD carries the camera's names, the one below it
// the size, depth, compression and place of the data; More can add further tags or IFDs just
// before the file is built.
TCameraTiff CompressedCameraTiff(const std::string& Make, const std::string& Model, std::int32_t Width,
                                 std::int32_t Height, std::uint16_t Bits, std::uint32_t Compression, const TBytes& Data,
                                 const std::function<void(TTiffBuilder&, int)>& More = {}) {
  const auto Build = [&](std::uint32_t DataOffset) {
    TTiffBuilder Tiff(false);
    Tiff.Ascii(0, 271, Make);
    Tiff.Ascii(0, 272, Model);
    const int Raw = Tiff.NewIfd();
    Tiff.Long(Raw, 254, 0);
    Tiff.Long(Raw, 256, static_cast<std::uint32_t>(Width));
    Tiff.Long(Raw, 257, static_cast<std::uint32_t>(Height));
    Tiff.Short(Raw, 258, Bits);
    Tiff.Long(Raw, 259, Compression);
    Tiff.Short(Raw, 262, 32803);
    Tiff.Long(Raw, 273, DataOffset);
    Tiff.Short(Raw, 277, 1);
    Tiff.Long(Raw, 279, static_cast<std::uint32_t>(Data.size()));
    Tiff.SubIfd(0, Raw);
    if (More) More(Tiff, Raw);
    return Tiff.Build();
  };
  // The data's offset depends on the length of the directories, so they are built twice: with 0 to
  // measure them, then with the real offset. The tag is a fixed 32-bit value, so the length stays
  // the same and Data lands exactly at DataOffset.
  TCameraTiff Camera{Build(0), 0};
  Camera.DataOffset = static_cast<std::uint32_t>(Camera.Bytes.size());
  Camera.Bytes = Build(Camera.DataOffset);
  Append(Camera.Bytes, Data);
  // dcraw reads a little past the data's end.
  Camera.Bytes.resize(Camera.Bytes.size() + 64, 0);
  return Camera;
}

// Our decode of a camera TIFF as dcraw sees it: no margins.
void DecodeRaw(TRawFile& File, std::uint32_t DataOffset, std::int32_t Width, std::int32_t Height,
               void (*Decoder)(TCameraRawContext&)) {
  // Identification is bypassed here, so what it would take from the file is set by hand.
  File.Context.DataOffset = DataOffset;
  File.Context.Order = RawOrderMM;
  File.Start(Height, Width);
  Decoder(File.Context);
}

// Our samples are dcraw's raw values times Scale: with a Scale of 4, its 1000 must be our 4000.
// The sizes are checked first because the loops run over dcraw's picture. A failed ASSERT ends
// this function, not the test that called it.
void ExpectOursTimes(const TRawFile& File, const TPicture& Dcraw, std::int32_t Scale) {
  ASSERT_EQ(Dcraw.Width, File.Context.Width);
  ASSERT_EQ(Dcraw.Height, File.Context.Height);
  for (std::int32_t Row = 0; Row < Dcraw.Height; ++Row) {
    for (std::int32_t Column = 0; Column < Dcraw.Width; ++Column) {
      ASSERT_EQ(File.Sample(Row, Column), Scale * Dcraw.At(Row, Column)) << Row << "," << Column;
    }
  }
}

TEST(CameraRawCompressedReference, NikonFilesDecodeAsDcrawDecodesThem) {
  constexpr std::int32_t Width = 64;
  constexpr std::int32_t Height = 32;
  constexpr std::array<std::int32_t, 4> Vertical = {300, 700, 1100, 1900};
  std::vector<std::uint16_t> Curve(4096);
  // A curve that bends, so that a wrong index shows: 1000 gives 488 + 500 = 988. The last entry,
  // 8188 + 2047 = 10235, still fits 16 bits after the factor 4.
  for (std::size_t Index = 0; Index < Curve.size(); ++Index)
    Curve[Index] = static_cast<std::uint16_t>(Index * Index / 2048 + Index / 2);
  std::vector<std::uint16_t> Sensor = RandomValues(Width * Height, 1);
  // 1100 is Vertical[2], the start value for column 0 of odd rows. With the same value there in
  // each odd row the difference is 0, which the encoder is told below to write in its special
  // form.
  for (std::int32_t Row = 1; Row < Height; Row += 2) Sensor[static_cast<std::size_t>(Row * Width)] = 1100;
  // The maker note: "Nikon", its own TIFF header, and tag 150 pointing at
  // the curve block (two version bytes, the start values, the curve).
  TBytes Note = {'N', 'i', 'k', 'o', 'n', 0, 2, 0x10, 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0, 150, 0, 7};
  TBytes Block = {0x44, 0x10};
  for (std::int32_t Value : Vertical) PutBE16(Block, static_cast<std::uint32_t>(Value));
  PutBE16(Block, static_cast<std::uint32_t>(Curve.size()));
  for (std::uint16_t Value : Curve) PutBE16(Block, Value);
  // Count and offset of tag 150 are 32-bit numbers written as halves. The offset counts from the
  // note's own TIFF header: 8 bytes of header, 2 of entry count, 12 of entry and 4 of next-IFD
  // link put the block at 26.
  PutBE16(Note, 0);
  PutBE16(Note, static_cast<std::uint32_t>(Block.size()));
  PutBE16(Note, 0);
  PutBE16(Note, 26);
  Note.insert(Note.end(), 4, 0);
  Append(Note, Block);
  const TBytes Data = EncodeNikonCompressed(Sensor, Height, Width, Vertical, [](std::int32_t Row, std::int32_t Column) {
    return Row % 2 == 1 && Column == 0;
  });
  const TCameraTiff Nef = CompressedCameraTiff(
      "NIKON CORPORATION", "NIKON D9", Width, Height, 12, 34713, Data, [&](TTiffBuilder& Tiff, int) {
        const int Exif = Tiff.NewIfd();
        Tiff.Raw(Exif, 37500, 7, static_cast<std::uint32_t>(Note.size()), std::string(Note.begin(), Note.end()));
        Tiff.IfdPointer(0, 34665, Exif);
      });
  const TPicture Dcraw = DcrawRawValues(Nef.Bytes);
  // Through our identification: the maker note gives the curve's place.
  TRawFile File(Nef.Bytes);
  // The order matters: identification fills the context from the file, AllocateImage makes the
  // picture of that size, and the loader writes into it.
  ASSERT_EQ(IdentifyCameraRaw(File.Context), 0);
  ASSERT_EQ(File.Context.Loader, TCameraRawLoader::nikon_compressed);
  File.Context.AllocateImage();
  nikon_compressed_load_raw(File.Context);
  ExpectOursTimes(File, Dcraw, 4);
}

TEST(CameraRawCompressedReference, LosslessJpegFilesDecodeAsDcrawDecodesThem) {
  const struct {
    const char* Make;
    const char* Model;
    std::uint32_t Compression;
    std::int32_t Width;
    std::int32_t Height;
  } Cases[] = {
      {"Canon", "Canon EOS D9", 6, 64, 32},
      {"KODAK", "DCS520C", 7, 64, 32},
      // dcraw learns the three slices from tag 50752; we know them by the width.
      {"Canon", "Canon EOS D9", 6, 5108, 24},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Model) + " " + std::to_string(Case.Width));
    const std::vector<std::uint16_t> Sensor = RandomValues(static_cast<std::size_t>(Case.Width * Case.Height), 2);
    std::vector<std::uint16_t> Stream;
    if (Case.Width == 5108) {
      // The encoder is fed slice after slice, each with its rows from top to bottom, as the stream
      // stores them. With 24 rows, stream value 1680 is row 1, column 0, and value 40320 is row 0,
      // column 1680.
      for (const auto& [Start, SliceWidth] : {std::pair{0, 1680}, std::pair{1680, 1680}, std::pair{3360, 1748}}) {
        for (std::int32_t Row = 0; Row < Case.Height; ++Row) {
          for (std::int32_t Column = Start; Column < Start + SliceWidth; ++Column) {
            Stream.push_back(Sensor[static_cast<std::size_t>(Row * Case.Width + Column)]);
          }
        }
      }
    } else {
      Stream = Sensor;
    }
    const TCameraTiff Tiff = CompressedCameraTiff(
        Case.Make, Case.Model, Case.Width, Case.Height, 12, Case.Compression,
        EncodeLosslessHuffman(Stream, Case.Height, Case.Width, ReferenceLengthTable, ReferenceLengthTable),
        [&](TTiffBuilder& Builder, int Raw) {
          if (Case.Width == 5108) Builder.Numbers(Raw, 50752, 3, {2, 1680, 1748});
        });
    TRawFile File(Tiff.Bytes);
    File.Context.Make = Case.Make;
    DecodeRaw(File, Tiff.DataOffset, Case.Width, Case.Height, lossless_huffman_load_raw);
    ExpectOursTimes(File, DcrawRawValues(Tiff.Bytes), 4);
  }
}

TEST(CameraRawCompressedReference, KodakDcrFilesDecodeAsDcrawDecodesThem) {
  // A block of 256 columns and one of 12 (count mod 8 = 4); blocks of the
  // second and fifth row stored uncompressed.
  constexpr std::int32_t Width = 268;
  constexpr std::int32_t Height = 24;
  std::vector<std::uint16_t> Sensor = RandomValues(Width * Height, 3);
  const auto Uncompressed = [](std::int32_t Row, std::int32_t) { return Row == 1 || Row == 4; };
  // A first value of 3328 or more marks a block as uncompressed, so 3900 goes to columns 0 and
  // 256, where the two blocks of a row start.
  for (std::int32_t Row : {1, 4}) {
    for (std::int32_t Start : {0, 256}) Sensor[static_cast<std::size_t>(Row * Width + Start)] = 3900;
  }
  const TCameraTiff Tiff = CompressedCameraTiff("KODAK", "DCS Pro 14N", Width, Height, 12, 65000,
                                                EncodeKodakDcr(Sensor, Height, Width, Uncompressed));
  TRawFile File(Tiff.Bytes);
  File.Context.Make = "KODAK";
  DecodeRaw(File, Tiff.DataOffset, Width, Height, kodak_dcr_load_raw);
  ExpectOursTimes(File, DcrawRawValues(Tiff.Bytes), 4);
}

TEST(CameraRawCompressedReference, KodakDc120JpegFilesDecodeAsDcrawDecodesThem) {
  // dcraw knows the DC120's size; its samples are ours over 32.
  constexpr std::int32_t Width = 848;
  constexpr std::int32_t Height = 976;
  // One JPEG line carries two sensor rows, hence half the height, 488. The decoder expects the
  // JPEG's bytes swapped in pairs.
  const TBytes Jpeg = SwappedPairs(jpegfixtures::GradientJpeg(Width, Height / 2));
  const TCameraTiff Tiff =
      CompressedCameraTiff("EASTMAN KODAK COMPANY", "KODAK DC120 ZOOM DIGITAL CAMERA", Width, Height, 8, 7, Jpeg);
  TRawFile File(Tiff.Bytes);
  File.Context.Filters = 0x61616161;
  DecodeRaw(File, Tiff.DataOffset, Width, Height, kodak_dc120_jpeg_load_raw);
  // A green of 100 is 100 x 64 = 6400 in ours and 200 in dcraw's.
  ExpectOursTimes(File, DcrawRawValues(Tiff.Bytes), 32);
}

}  // namespace

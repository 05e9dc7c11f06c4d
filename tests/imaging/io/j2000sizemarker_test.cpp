// The image and tile size marker is read and checked before the decoder is
// made: a header that the limits forbid, or that asks for the tables of more
// tiles than the code stream holds, never reaches the decoder.
#include "j2000sizemarker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "iebitmap.h"
#include "iej2000.h"
#include "iestreams.h"
#include "ioparams.h"
#include "j2000fixtures.h"

using namespace j2000fixtures;

namespace {

// An empty result means that no well-formed marker was found where Format says to look. Whether
// the marker's values are acceptable is a separate question, which Allowed asks.
std::optional<TJ2kSizeMarker> MarkerOf(const TBytes& File, std::int32_t Format) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  return ReadJ2kSizeMarker(Stream, Format);
}

// False for an unreadable marker as well as for a forbidden one, so a refusal in the table below
// does not tell which of the two checks made it.
bool Allowed(const TBytes& CodeStream) {
  const std::optional<TJ2kSizeMarker> Marker = MarkerOf(CodeStream, J2kFormatJ2K);
  return Marker && J2kSizeMarkerAllowed(*Marker);
}

// Goes through the codec's reader rather than the marker functions, with ParamsOnly set, so a
// refusal shows as the Aborting flag that ReadJ2k reports.
bool ParamsRead(const TBytes& File) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  return ReadJ2k(File, Bitmap, Params, true);
}

// The 40 x 24 size and the three channels of ie24RGB are what the first test expects to find in
// the marker, so they must change together.
TBytes Written(std::int32_t Format) {
  TIEBitmap Picture;
  PaintPattern(Picture, 40, 24);
  TIOParamsVals Params(nullptr);
  Params.J2000ColorSpace = 1;
  return WriteJ2k(Picture, Params, Format);
}

}  // namespace

TEST(J2kSizeMarker, IsReadFromACodeStreamAndFromAJp2FilesCodeStreamBox) {
  for (const std::int32_t Format : {J2kFormatJ2K, J2kFormatJP2}) {
    SCOPED_TRACE(Format);
    const TBytes File = Written(Format);
    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    Stream.SetPosition(0);
    const std::optional<TJ2kSizeMarker> Marker = ReadJ2kSizeMarker(Stream, Format);
    ASSERT_TRUE(Marker);
    // Reading the marker has to put the position back, since whoever reads the stream next starts
    // from the same place.
    EXPECT_EQ(Stream.Position(), 0);
    EXPECT_EQ(Marker->X1, 40u);
    EXPECT_EQ(Marker->Y1, 24u);
    EXPECT_EQ(Marker->X0, 0u);
    EXPECT_EQ(Marker->TileX0, 0u);
    ASSERT_EQ(Marker->Components.size(), 3u);
    EXPECT_EQ(Marker->Components[2].Precision, 8);
    EXPECT_EQ(Marker->Components[2].StepX, 1);
    EXPECT_TRUE(J2kSizeMarkerAllowed(*Marker));
    // Each sample counts four bytes although it has 8 bits: 40 * 24 * 3 * 4 = 11,520.
    EXPECT_EQ(J2kDecodedBytes(*Marker), 40 * 24 * 3 * 4);
  }
}

TEST(J2kSizeMarker, MalformedOrMissingMarkersAreNotRead) {
  TBytes WrongLength = HeaderCodeStream({32, 32, 32, 32});
  // The length 38 + 3 * 1 = 41 becomes 44, while the component count further on still says 1.
  WrongLength[5] += 3;  // the segment's length, one component more than it holds
  const TBytes Header = HeaderCodeStream({32, 32, 32, 32});
  // The start marker takes 2 bytes, the size marker 2 and its segment 41, 45 in all, so 44 bytes
  // lose just the last component's vertical step.
  const TBytes CutShort(Header.begin(), Header.begin() + 44);
  TBytes Jp2WithoutCodeStream = Written(J2kFormatJP2);
  // A box's four-letter type stands directly before its contents, so four bytes before the code
  // stream's FF 4F is the type's first letter.
  const auto Box = static_cast<std::size_t>(FindCodestreamMarker(Jp2WithoutCodeStream, 0x4F)) - 4;
  Jp2WithoutCodeStream[Box] = 'x';  // the code stream box's type
  EXPECT_FALSE(MarkerOf(WrongLength, J2kFormatJ2K));
  EXPECT_FALSE(MarkerOf(CutShort, J2kFormatJ2K));
  EXPECT_FALSE(MarkerOf(Jp2WithoutCodeStream, J2kFormatJP2));
  EXPECT_FALSE(MarkerOf(Written(J2kFormatJP2), J2kFormatJ2K));
}

TEST(J2kSizeMarker, PassesWhatTheLimitsAndTheCodeStreamAllow) {
  // TilePartBytes comes last so that rows without tile data can leave it out.
  struct TCase {
    const char* Name;
    TSizeFields Fields;
    std::uint32_t TileParts;
    bool Allowed;
    std::uint32_t TilePartBytes = 0;
  };
  // Components is the last member of TSizeFields, so setting it here spares a row from spelling
  // out the four origin fields before it.
  const auto Fields = [](TSizeFields Made, std::vector<std::array<std::uint8_t, 3>> Components) {
    Made.Components = std::move(Components);
    return Made;
  };
  const std::vector<std::array<std::uint8_t, 3>> ManyComponents(16384, {7, 1, 1});
  const std::vector<std::array<std::uint8_t, 3>> HundredsOfComponents(300, {7, 1, 1});
  // Tiles are counted from the tile origin: in the off-origin row (1032 - 992) / 16 rounds up to 3
  // and (2050 - 1990) / 16 to 4, hence 12 tile-parts. The 48 x 40 rows need 3 x 3 = 9, so 7 are
  // too few. At four bytes a sample, 16384 x 16384 decodes to 1 GiB, which passes with one
  // component and fails with two. A tile-part has 14 bytes of headers besides TilePartBytes, so 16
  // gives the 30 bytes that a row names and 42 gives 56.
  const TCase Cases[] = {
      {"one tile", {32, 32, 32, 32}, 1, true},
      {"a grid of tiles, each with its tile-part", {48, 40, 16, 16}, 9, true},
      {"tiles larger than the image", {32, 32, 1 << 20, 1 << 20}, 1, true},
      {"an image and tiles off the origin", {1032, 2050, 16, 16, 1000, 2000, 992, 1990}, 12, true},
      {"chroma on a coarser grid, signed 16-bit samples",
       Fields({32, 32, 32, 32}, {{15, 1, 1}, {0x8F, 2, 2}, {0x8F, 2, 2}}), 1, true},
      {"hundreds of components", Fields({32, 32, 32, 32}, HundredsOfComponents), 1, true},
      {"the largest image of the limits", {16384, 16384, 16384, 16384}, 1, true},
      {"no width", {32, 32, 32, 32, 32, 0}, 1, false},
      {"no height", {32, 32, 32, 32, 0, 32}, 1, false},
      {"no tile width", {32, 32, 0, 32}, 1, false},
      {"tiles that start after the image", {64, 64, 32, 32, 8, 8, 9, 0}, 4, false},
      {"a first tile that ends before the image", {64, 64, 8, 8, 16, 16, 0, 0}, 36, false},
      {"no components", Fields({32, 32, 32, 32}, {}), 1, false},
      {"a component of 32-bit samples", Fields({32, 32, 32, 32}, {{31, 1, 1}}), 1, false},
      {"a component without a sampling step", Fields({32, 32, 32, 32}, {{7, 0, 1}}), 1, false},
      {"a side beyond the limits", {(1 << 17) + 1, 1, 1 << 18, 1}, 1, false},
      {"more pixels than the limits", {16385, 16384, 16385, 16384}, 1, false},
      {"decoded samples beyond the limits", Fields({16384, 16384, 16384, 16384}, {{7, 1, 1}, {7, 1, 1}}), 1, false},
      {"more tiles than a code stream may have", {256, 256, 1, 1}, 0, false},
      {"more tiles than the code stream holds tile-parts for", {48, 40, 16, 16}, 7, false},
      {"tables for as many components as a code stream may have", Fields({32, 32, 32, 32}, ManyComponents), 1, false},
      {"tables for 1,000 tiles of little data", {1000, 1, 1, 1}, 1000, false},
      {"tables for 1,000 tiles of 200 bytes each", {1000, 1, 1, 1}, 1000, true, 200},
      // A flat page: its tiles take a few dozen bytes each.
      {"tables for 1,024 tiles of 128 x 128 samples, 30 bytes each", {4096, 4096, 128, 128}, 1024, true, 16},
      {"tables for 4,096 tiles of 128 x 128 samples, 56 bytes each", {8192, 8192, 128, 128}, 4096, true, 42},
      {"tables for 1,024 tiles of 128 x 128 samples without data", {4096, 4096, 128, 128}, 1024, false},
      {"tables for 4,096 tiles of 64 x 64 samples, 56 bytes each", {4096, 4096, 64, 64}, 4096, false, 42},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Allowed(HeaderCodeStream(Case.Fields, Case.TileParts, Case.TilePartBytes)), Case.Allowed);
  }
}

// The decoder would make the tables of 65,535 tiles from these few bytes
// before its header was read.
TEST(J2kSizeMarker, ManyTilesFromFewBytesAreRefusedBeforeTheDecoderReadsTheHeader) {
  EXPECT_FALSE(ParamsRead(CodeStreamOfTinyTiles(1)));
  // The same in a JP2 file: its code stream cut into 1 x 1 tiles.
  TBytes Jp2 = Written(J2kFormatJP2);
  // The untouched file must be read first, or the refusal below could have another cause than the
  // tiles.
  ASSERT_TRUE(ParamsRead(Jp2));
  // From the marker's FF, the marker, length and capabilities take 6 bytes and the four image area
  // fields 16, so the tile width is at 22 and the tile height at 26. Both become a big-endian 1,
  // which cuts the 40 x 24 picture into 960 tiles.
  const auto Size = static_cast<std::size_t>(FindCodestreamMarker(Jp2, 0x51));
  for (const std::size_t Field : {22, 26}) {
    Jp2[Size + Field] = 0;
    Jp2[Size + Field + 1] = 0;
    Jp2[Size + Field + 2] = 0;
    Jp2[Size + Field + 3] = 1;
  }
  EXPECT_FALSE(ParamsRead(Jp2));
  // A header whose tiles all have their tile-parts is read.
  EXPECT_TRUE(ParamsRead(HeaderCodeStream({48, 40, 16, 16}, 9)));
}

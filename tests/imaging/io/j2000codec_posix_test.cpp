// The JPEG 2000 codec against OpenJPEG's own tools: files that opj_compress
// writes are read as opj_decompress decodes them, and what we write decodes
// there to the samples we stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iej2000.h"
#include "iepixelhelpers.h"
#include "ioparams.h"
#include "j2000fixtures.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"

using namespace j2000fixtures;

namespace {

// A decoded picture as opj_decompress writes it (PGM, PPM or PAM, 8 or 16
// bits a sample): interleaved samples of Depth channels.
struct TReferencePicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Depth = 0;
  std::uint32_t MaxValue = 0;
  std::vector<std::uint32_t> Samples;

  // Samples run pixel by pixel, row by row: with a width of 47 and 4 channels, At(2, 1, 3) is
  // index (47 + 2) * 4 + 3 = 199. The arguments are not checked against the picture's size.
  std::uint32_t At(std::int32_t X, std::int32_t Y, std::int32_t Channel) const {
    return Samples[(static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(X)) *
                       static_cast<std::size_t>(Depth) +
                   static_cast<std::size_t>(Channel)];
  }
  // The top 8 bits of a sample of the picture's precision.
  std::uint8_t Top8(std::int32_t X, std::int32_t Y, std::int32_t Channel) const {
    // Counts the bits that MaxValue needs: 1 for 1, 8 for 255, 16 for 65535. MaxValue must be at
    // least 1, as the shift below would otherwise be by 32, which is undefined.
    std::int32_t Bits = 0;
    while ((MaxValue >> Bits) != 0) ++Bits;
    // The sample is moved up to bit 31 and its top byte taken, so 0x1234 of 16 bits gives 0x12.
    // Samples under 8 bits get zeros below them: a 1-bit sample of 1 gives 0x80, not 255.
    return static_cast<std::uint8_t>((At(X, Y, Channel) << (32 - Bits)) >> 24);
  }
};

// The next number of a PGM or PPM header, past blanks and comment lines.
template <typename TNumber>
void ReadHeaderNumber(std::istringstream& Header, TNumber& Number) {
  while (Header >> std::ws && Header.peek() == '#') Header.ignore(1 << 20, '\n');
  // A failed extraction leaves the stream failed, which ParseReference tests once after the whole
  // header.
  Header >> Number;
}

// Returns false for an unknown magic word, a broken header or too few sample bytes; bytes behind
// the samples are ignored. Samples are appended, so Picture must come in empty.
bool ParseReference(const std::string& Bytes, TReferencePicture& Picture) {
  std::istringstream Header(Bytes);
  std::string Magic;
  Header >> Magic;
  if (Magic == "P5" || Magic == "P6") {
    ReadHeaderNumber(Header, Picture.Width);
    ReadHeaderNumber(Header, Picture.Height);
    ReadHeaderNumber(Header, Picture.MaxValue);
    Picture.Depth = Magic == "P5" ? 1 : 3;
    // Exactly one whitespace byte ends the header. Skipping blanks freely would also swallow
    // leading samples whose value happens to be that of a blank.
    Header.get();
  } else if (Magic == "P7") {
    // PAM headers are keyword and value pairs in any order. Words that are not wanted, along with
    // their values, simply pass through the loop.
    for (std::string Word; Header >> Word && Word != "ENDHDR";) {
      if (Word == "WIDTH") Header >> Picture.Width;
      if (Word == "HEIGHT") Header >> Picture.Height;
      if (Word == "DEPTH") Header >> Picture.Depth;
      if (Word == "MAXVAL") Header >> Picture.MaxValue;
    }
    Header.get();
  } else {
    return false;
  }
  // On a failed stream tellg gives -1 and Start becomes a huge number, so the check below tests
  // the stream before it uses Start.
  const auto Start = static_cast<std::size_t>(Header.tellg());
  // Bytes per sample: Netpbm stores two as soon as the maximum exceeds 255.
  const std::size_t Bytes16 = Picture.MaxValue > 255 ? 2 : 1;
  const std::size_t Count = static_cast<std::size_t>(Picture.Width) * static_cast<std::size_t>(Picture.Height) *
                            static_cast<std::size_t>(Picture.Depth);
  if (!Header || Picture.Width < 1 || Bytes.size() < Start + Count * Bytes16) return false;
  for (std::size_t I = 0; I < Count; ++I) {
    const auto* Sample = reinterpret_cast<const std::uint8_t*>(Bytes.data() + Start + I * Bytes16);
    // Two-byte samples have the high byte first, so 0x12 0x34 is 0x1234.
    Picture.Samples.push_back(Bytes16 == 2 ? (std::uint32_t{Sample[0]} << 8) | Sample[1] : Sample[0]);
  }
  return true;
}

// Fetches the tool's output through cat and keeps the samples in memory, so the file is not needed
// afterwards. Output that does not parse fails the test but still returns a picture, whose size
// the callers go on to check. The output name is fixed: a second decode in the same Scratch
// replaces the first.
TReferencePicture ReferenceDecode(const std::string& File, const TScratchDirectory& Scratch) {
  const std::string Output = Scratch.File("reference.pnm");
  RunReferenceTool("opj_decompress -i " + ShellQuoted(File) + " -o " + ShellQuoted(Output));
  TReferencePicture Picture;
  EXPECT_TRUE(ParseReference(RunReferenceTool("cat " + ShellQuoted(Output)), Picture));
  return Picture;
}

TBytes ReadJ2kFile(const std::string& Path) { return ReadWholeFile(Path); }

// The temporary stream closes at the end of the statement, so a tool started next sees the whole
// file.
void WriteJ2kFile(const std::string& Path, const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }

// Our reading of File equals the reference's samples, grey or colour.
void ExpectReadsAsReference(const TBytes& File, const TReferencePicture& Reference) {
  TIEBitmap Read;
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadJ2k(File, Read, Params));
  ASSERT_EQ(Read.GetWidth(), Reference.Width);
  ASSERT_EQ(Read.GetHeight(), Reference.Height);
  // One channel is grey and two are grey with alpha; channel 0 then serves for red, green and
  // blue. Alpha channels are not compared.
  const bool Grey = Reference.Depth < 3;
  for (std::int32_t Y = 0; Y < Reference.Height; ++Y) {
    for (std::int32_t X = 0; X < Reference.Width; ++X) {
      const TIEColorBGR Pixel = Read.GetPixelBGR(X, Y);
      // Our bitmap holds 8 bits a channel, so deeper reference samples are compared by their top 8
      // bits.
      const std::uint8_t R = Reference.Top8(X, Y, 0);
      const std::uint8_t G = Reference.Top8(X, Y, Grey ? 0 : 1);
      const std::uint8_t B = Reference.Top8(X, Y, Grey ? 0 : 2);
      // Checked plainly first: pages of millions of pixels are compared too.
      if (Pixel.r == R && Pixel.g == G && Pixel.b == B) continue;
      ASSERT_EQ(Pixel.r, R) << X << "," << Y;
      ASSERT_EQ(Pixel.g, G) << X << "," << Y;
      ASSERT_EQ(Pixel.b, B) << X << "," << Y;
    }
  }
}

// A PGM (16 bits when Deep) or PPM of the test pattern.
std::string PatternNetpbm(std::int32_t Width, std::int32_t Height, bool Grey, bool Deep) {
  // Deep goes with Grey only: without it the header would announce three channels while the loop
  // writes one sample a pixel.
  TIEBitmap Pattern;
  PaintPattern(Pattern, Width, Height);
  std::string Bytes = std::string(Grey ? "P5\n" : "P6\n") + std::to_string(Width) + " " + std::to_string(Height) +
                      (Deep ? "\n65535\n" : "\n255\n");
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      const TIEColorBGR Pixel = Pattern.GetPixelBGR(X, Y);
      if (Deep) {
        // Fills both bytes, so a reader that confuses or drops one is caught. The value wraps
        // within a 75 pixel row: at Y = 0, X = 67 gives 65,459 plus red and X = 68 gives 66,436
        // plus red, which is 900 plus red after the modulo.
        const std::uint32_t Sample =
            (static_cast<std::uint32_t>(X) * 977 + static_cast<std::uint32_t>(Y) * 131 + Pixel.r) % 65536;
        Bytes += static_cast<char>(Sample >> 8);
        Bytes += static_cast<char>(Sample & 0xFF);
      } else if (Grey) {
        // Green alone will do as grey, because the expected samples come from the reference
        // decoder and not from the pattern.
        Bytes += static_cast<char>(Pixel.g);
      } else {
        Bytes += {static_cast<char>(Pixel.r), static_cast<char>(Pixel.g), static_cast<char>(Pixel.b)};
      }
    }
  }
  return Bytes;
}

// A PGM of a 4096 x 4096 white page with a row of dark bars every 512 rows:
// most of its 128 x 128 tiles are blank, so the reference encoder codes the
// tiles in under 100 bytes each on average.
std::string FlatPagePgm() {
  constexpr std::int32_t Side = 4096;
  std::string Bytes = "P5\n" + std::to_string(Side) + " " + std::to_string(Side) + "\n255\n";
  const std::string Blank(Side, static_cast<char>(255));
  std::string Bars = Blank;
  // Each 512 columns get one bar from 64 to 447, which makes eight bars a row with 64 white
  // columns on either side of each.
  for (std::size_t X = 0; X < Bars.size(); X += 512) Bars.replace(X + 64, 384, 384, '\0');
  // Rows 40 to 43 of every 512 lie within one row of tiles, so three of every four tile rows are
  // blank: 768 of the 1,024 tiles.
  for (std::int32_t Y = 0; Y < Side; ++Y) Bytes += Y % 512 >= 40 && Y % 512 < 44 ? Bars : Blank;
  return Bytes;
}

}  // namespace

// The same encoded file goes through ReadJ2k and through opj_decompress, and the two results must
// agree pixel by pixel.
TEST(Jpeg2000Reference, FilesOfTheReferenceEncoderReadAsItsDecoderDecodesThem) {
  struct TCase {
    const char* Name;
    bool Grey;
    bool Deep;
    const char* Options;
    const char* Extension;
  };
  // Lossy files too: the decoder is deterministic, so they match exactly.
  for (const TCase& Case : {
           TCase{"colour, lossless", false, false, "", "jp2"},
           TCase{"colour code stream, lossless", false, false, "", "j2k"},
           TCase{"grey, lossless", true, false, "", "j2k"},
           TCase{"16-bit grey", true, true, "", "jp2"},
           TCase{"16-bit grey, lossy", true, true, "-r 8", "j2k"},
           TCase{"colour, lossy", false, false, "-r 20", "j2k"},
           TCase{"colour, irreversible", false, false, "-I -r 10", "jp2"},
           TCase{"tiled, three levels", false, false, "-t 32,32 -n 3", "jp2"},
           TCase{"resolution first, two layers", false, false, "-p RPCL -r 30,1", "j2k"},
       }) {
    SCOPED_TRACE(Case.Name);
    TScratchDirectory Scratch;
    // The extensions matter: the tools choose the file format by them, for the input and for the
    // encoded file.
    const std::string Input = Scratch.File(Case.Grey ? "input.pgm" : "input.ppm");
    // 75 x 66 is no multiple of 32, so the tiled case has cut-off tiles at the right and bottom: 3
    // x 3 tiles, the last column 11 wide and the last row 2 high.
    WriteJ2kFile(Input, PatternNetpbm(75, 66, Case.Grey, Case.Deep));
    const std::string Encoded = Scratch.File(std::string("encoded.") + Case.Extension);
    RunReferenceTool("opj_compress -i " + ShellQuoted(Input) + " -o " + ShellQuoted(Encoded) + " " + Case.Options);
    ExpectReadsAsReference(ReadJ2kFile(Encoded), ReferenceDecode(Encoded, Scratch));
  }
}

// The decoder's tables for its 1,024 tiles take over a hundred times the
// code stream's bytes, as a flat page's do.
TEST(Jpeg2000Reference, AFlatPageOfManyTilesReadsAsTheReferenceDecodesIt) {
  TScratchDirectory Scratch;
  const std::string Input = Scratch.File("page.pgm");
  WriteJ2kFile(Input, FlatPagePgm());
  const std::string Encoded = Scratch.File("page.j2k");
  RunReferenceTool("opj_compress -i " + ShellQuoted(Input) + " -o " + ShellQuoted(Encoded) + " -t 128,128");
  const TBytes File = ReadJ2kFile(Encoded);
  // Guards the premise of this test: (4096 / 128) squared is 1,024 tiles, and at 102,400 bytes or
  // more the file would no longer be small for its number of tiles.
  ASSERT_LT(File.size(), 1024u * 100);
  ExpectReadsAsReference(File, ReferenceDecode(Encoded, Scratch));
}

TEST(Jpeg2000Reference, OurFilesDecodeThereToTheSamplesWeStored) {
  struct TCase {
    const char* Name;
    // 0 stores one grey component; 1 and 2 both come out as three colour components here.
    std::uint8_t ColorSpace;
    std::int32_t Bits;
    bool Bilevel;
    bool Alpha;
    std::int32_t Format;
  };
  for (const TCase& Case : {
           TCase{"colour JP2", 1, 8, false, false, J2kFormatJP2},
           TCase{"colour J2K", 2, 8, false, false, J2kFormatJ2K},
           TCase{"grey JP2", 0, 8, false, false, J2kFormatJP2},
           TCase{"16-bit grey J2K", 0, 16, false, false, J2kFormatJ2K},
           TCase{"bilevel JP2", 1, 8, true, false, J2kFormatJP2},
           TCase{"colour and alpha JP2", 1, 8, false, true, J2kFormatJP2},
       }) {
    SCOPED_TRACE(Case.Name);
    TIEBitmap Source;
    PaintPattern(Source, 47, 38);
    // Source itself is converted, so the comparison below reads the one-bit pixels that were
    // handed to the writer.
    if (Case.Bilevel) Source.ChangePixelFormat(ie1g);
    if (Case.Alpha) {
      for (std::int32_t Y = 0; Y < 38; ++Y) {
        for (std::int32_t X = 0; X < 47; ++X)
          Source.GetAlphaBitmap()->SetPixel8(X, Y, static_cast<std::uint8_t>(X * 5));
      }
      // The writer stores an alpha channel only if it is not marked solid.
      Source.GetAlphaBitmap()->Solid = false;
    }
    TIOParamsVals Params(nullptr);
    Params.J2000ColorSpace = Case.ColorSpace;
    Params.BitsPerSample = Case.Bits;
    bool Written = false;
    const TBytes File = WriteJ2k(Source, Params, Case.Format, &Written);
    ASSERT_TRUE(Written);
    TScratchDirectory Scratch;
    const std::string Path = Scratch.File(Case.Format == J2kFormatJP2 ? "ours.jp2" : "ours.j2k");
    WriteJ2kFile(Path, std::string(File.begin(), File.end()));
    const TReferencePicture Reference = ReferenceDecode(Path, Scratch);
    ASSERT_EQ(Reference.Width, 47);
    ASSERT_EQ(Reference.Height, 38);
    // A bilevel image becomes one component even though its case asks for colour space 1; alpha
    // adds a fourth to the three colours.
    ASSERT_EQ(Reference.Depth, Case.ColorSpace == 0 || Case.Bilevel ? 1 : (Case.Alpha ? 4 : 3));
    const std::uint32_t MaxValue = Case.Bilevel ? 1 : (1u << Case.Bits) - 1;
    ASSERT_EQ(Reference.MaxValue, MaxValue);
    for (std::int32_t Y = 0; Y < 38; ++Y) {
      for (std::int32_t X = 0; X < 47; ++X) {
        const TIEColorBGR Pixel = Source.GetPixelAsBGR(X, Y);
        // Follows the writer's arithmetic: divide by 255, scale to the maximum, then cut the
        // fraction off. Rounding, or another order or floating-point type, could differ by one
        // where the product falls just below a whole number.
        const auto Stored = [MaxValue](std::int32_t Value) {
          return static_cast<std::uint32_t>(static_cast<long double>(Value) / 255 * MaxValue);
        };
        if (Case.Bilevel) {
          // White is stored as 1 and black as 0, whatever the colour depth asked for.
          ASSERT_EQ(Reference.At(X, Y, 0), Pixel.r != 0 ? 1u : 0u);
        } else if (Case.ColorSpace == 0) {
          ASSERT_EQ(Reference.At(X, Y, 0), Stored(ColorBGRToGray(Pixel))) << X << "," << Y;
        } else {
          ASSERT_EQ(Reference.At(X, Y, 0), Pixel.r);
          ASSERT_EQ(Reference.At(X, Y, 1), Pixel.g);
          ASSERT_EQ(Reference.At(X, Y, 2), Pixel.b);
          if (Case.Alpha) ASSERT_EQ(Reference.At(X, Y, 3), static_cast<std::uint32_t>(X * 5 % 256));
        }
      }
    }
  }
}

// Y at full size, Cb and Cr at half size each way: every pixel takes the
// chroma sample of its 2 x 2 cell. (opj_decompress resamples and converts
// with its own coefficients, so the expectation is computed here from the
// planes given to the encoder, with the rounded terms of the single-precision
// weights.)
TEST(Jpeg2000Reference, SubsampledChromaIsRepeatedOverItsCells) {
  // Even sides: opj_compress reads a subsampled raw plane as a quarter of
  // the image's samples, which is the plane's size only then.
  constexpr std::int32_t Width = 44;
  constexpr std::int32_t Height = 30;
  // Rounded up as the code stream format does it; for 44 x 30 the chroma planes are 22 x 15.
  constexpr std::int32_t ChromaWidth = (Width + 1) / 2;
  constexpr std::int32_t ChromaHeight = (Height + 1) / 2;
  std::string Planes;
  // The sum reaches 43 * 5 + 29 * 3 + 20 = 322 and wraps in the cast. That does no harm, as the
  // planes and the expected pixels come from the same functions.
  const auto Luma = [](std::int32_t X, std::int32_t Y) { return static_cast<std::uint8_t>(X * 5 + Y * 3 + 20); };
  using TPlane = std::uint8_t (*)(std::int32_t X, std::int32_t Y);
  const TPlane Cb = [](std::int32_t X, std::int32_t Y) { return static_cast<std::uint8_t>(X * 11 + Y * 7); };
  const TPlane Cr = [](std::int32_t X, std::int32_t Y) { return static_cast<std::uint8_t>(255 - X * 9 - Y * 4); };
  // Raw input has no header and stores whole planes one after the other: 1,320 bytes of luma, then
  // 330 of Cb and 330 of Cr.
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) Planes += static_cast<char>(Luma(X, Y));
  }
  for (const TPlane Chroma : {Cb, Cr}) {
    for (std::int32_t Y = 0; Y < ChromaHeight; ++Y) {
      for (std::int32_t X = 0; X < ChromaWidth; ++X) Planes += static_cast<char>(Chroma(X, Y));
    }
  }
  TScratchDirectory Scratch;
  WriteJ2kFile(Scratch.File("planes.raw"), Planes);
  // Since the raw file says nothing about itself, -F gives its size, components, bits, sign and
  // subsampling. -mct 0 turns the encoder's own colour transform off, so the planes are coded as
  // they are.
  RunReferenceTool("opj_compress -i " + ShellQuoted(Scratch.File("planes.raw")) + " -o " +
                   ShellQuoted(Scratch.File("chroma.j2k")) + " -F " + std::to_string(Width) + "," +
                   std::to_string(Height) + ",3,8,u@1x1:2x2:2x2 -mct 0 -n 3");
  TIEBitmap Read;
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadJ2k(ReadJ2kFile(Scratch.File("chroma.j2k")), Read, Params));
  EXPECT_EQ(Params.SamplesPerPixel, 3);
  ASSERT_EQ(Read.GetWidth(), Width);
  // The float suffix is needed: the weights keep their single-precision values when widened, and
  // plain decimals could round a term the other way.
  const long double Red = 0.299f, Green = 0.587f, Blue = 0.114f;
  // Chroma is centred on 128, and each term is rounded by itself before it is added. A Cb of 145
  // adds to blue 1.772 * 17 = 30.124, hence 30.
  const auto Term = [](long double Coefficient, std::int32_t Value) {
    return static_cast<std::int32_t>(std::nearbyint(Coefficient * (Value - 128)));
  };
  const auto Clamp = [](std::int32_t V) { return static_cast<std::uint8_t>(std::min(255, std::max(0, V))); };
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      // Halving picks the cell: pixels 20 and 21 of rows 10 and 11 all take the chroma sample at
      // (10, 5).
      const std::int32_t L = Luma(X, Y), B = Cb(X / 2, Y / 2), R = Cr(X / 2, Y / 2);
      const TIEColorBGR Pixel = Read.GetPixelBGR(X, Y);
      ASSERT_EQ(Pixel.r, Clamp(L + Term(2 - 2 * Red, R))) << X << "," << Y;
      // Green loses two terms that are rounded separately; rounding their sum could differ by one.
      // At (20, 10) luma is 150 and both chroma samples are 145, so green is 150 - 6 - 12 = 132,
      // beside a red of 174 and a blue of 180.
      ASSERT_EQ(Pixel.g, Clamp(L - Term(Blue * (2 - 2 * Blue) / Green, B) - Term(Red * (2 - 2 * Red) / Green, R)));
      ASSERT_EQ(Pixel.b, Clamp(L + Term(2 - 2 * Blue, B)));
    }
  }
}

// Pillow's JPEG 2000 files, among them files that once crashed decoders.
TEST(Jpeg2000Reference, AParameterReadOfAPublicFileDescribesWhatItsLoadGives) {
  for (const char* Name :
       {"00r0_gray_l.jp2", "00r1_graya_la.jp2", "16bit.cropped.j2k", "16bit.cropped.jp2", "balloon.jpf",
        "crash-4fb027452e6988530aa5dabee76eecacb3b79f8a.j2k", "crash-d2c93af851d3ab9a19e34503626368b2ecde9c03.j2k",
        "invalid_header_length.jp2", "issue_6194.j2k", "rgb_trns_ycbc.j2k", "rgb_trns_ycbc.jp2",
        "test-card-lossless.jp2", "test-card-lossy-tiled.jp2", "zero_dpi.jp2"}) {
    SCOPED_TRACE(Name);
    const TBytes File = ReadJ2kFile(platform::WideToAnsi(TestDataPath("pillow-images", Name)));
    TIEBitmap Read;
    TIOParamsVals Loaded(nullptr);
    ASSERT_TRUE(ReadJ2k(File, Read, Loaded));
    TIOParamsVals Described(nullptr);
    // The last argument asks for the parameters alone, which are then found without decoding; they
    // must agree with those of the full load above.
    ASSERT_TRUE(ReadJ2k(File, Read, Described, true));
    EXPECT_EQ(Described.Width, Loaded.Width);
    EXPECT_EQ(Described.Height, Loaded.Height);
    EXPECT_EQ(Described.BitsPerSample, Loaded.BitsPerSample);
    EXPECT_EQ(Described.SamplesPerPixel, Loaded.SamplesPerPixel);
  }
}

TEST(Jpeg2000Reference, PublicFilesReadAsTheReferenceDecodesThem) {
  // Same compares every pixel with the reference. Reads wants a successful load with a consistent
  // size, Fails wants a refusal, and NoCrash accepts either result.
  enum TOutcome : std::uint8_t { Same, Reads, Fails, NoCrash };
  struct TCase {
    const char* File;
    TOutcome Outcome;
  };
  for (const TCase& Case : {
           TCase{"16bit.cropped.j2k", Same},
           TCase{"16bit.cropped.jp2", Same},
           TCase{"issue_6194.j2k", Same},
           TCase{"invalid_header_length.jp2", Same},
           TCase{"test-card-lossless.jp2", Same},
           TCase{"test-card-lossy-tiled.jp2", Same},
           TCase{"zero_dpi.jp2", Same},
           // Components on coarser grids than the image, which the reference
           // writes at their own sizes and we spread over the image.
           TCase{"00r0_gray_l.jp2", Reads},
           TCase{"00r1_graya_la.jp2", Reads},
           TCase{"crash-4fb027452e6988530aa5dabee76eecacb3b79f8a.j2k", Reads},
           TCase{"crash-d2c93af851d3ab9a19e34503626368b2ecde9c03.j2k", Reads},
           TCase{"rgb_trns_ycbc.j2k", Reads},
           TCase{"rgb_trns_ycbc.jp2", Reads},
           // Samples of 24 and 25 bits: what matters is that nothing breaks.
           TCase{"crash-7d4c83eb92150fb8f1653a697703ae06ae7c4998.j2k", NoCrash},
           TCase{"crash-ccca68ff40171fdae983d924e127a721cab2bd50.j2k", NoCrash},
           TCase{"zero_height.j2k", Fails},
           TCase{"balloon_eciRGBv2_aware.jp2", Fails},
           TCase{"expected_to_read.jp2", Fails},
           TCase{"not_enough_data.jp2", Fails},
           TCase{"unbound_variable.jp2", Fails},
       }) {
    SCOPED_TRACE(Case.File);
    const std::string Path = platform::WideToAnsi(TestDataPath("pillow-images", Case.File));
    const TBytes File = ReadJ2kFile(Path);
    // An empty file would let the Fails cases pass without testing anything.
    ASSERT_FALSE(File.empty());
    if (Case.Outcome == Same) {
      TScratchDirectory Scratch;
      ExpectReadsAsReference(File, ReferenceDecode(Path, Scratch));
      continue;
    }
    TIEBitmap Read;
    TIOParamsVals Params(nullptr);
    const bool Readable = ReadJ2k(File, Read, Params);
    // The result is ignored on purpose: getting this far is the test.
    if (Case.Outcome == NoCrash) continue;
    EXPECT_EQ(Readable, Case.Outcome == Reads);
    if (Readable) {
      EXPECT_EQ(Read.GetWidth(), Params.Width);
      EXPECT_EQ(Read.GetHeight(), Params.Height);
    }
  }
}

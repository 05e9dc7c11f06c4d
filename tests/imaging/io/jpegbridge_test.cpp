/*
 * Runs libjpeg through the bridge's wrappers, decoding and encoding real and damaged data, and
 * checks what comes out and how failures are reported. Decoding attaches a source first, then
 * reads the header, starts, takes the rows and finishes; TDecoder does this in one call and
 * reduces the rows to a hash that is compared with a known one. TEncoder goes the other way into a
 * stream, and its output is decoded again. Failures surface as an EIEJpegException, as a raised
 * abort flag or as a warning count, and the tests pin down which of these each kind of fault
 * gives.
 */
#include "jpegbridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bytehash.h"
#include "hostilefiles.h"
#include "jpegscandata.h"
#include "memorystream.h"
#include "stream.h"
#include "testdata.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes LoadTestOrig() {
  TFileStream File(TestDataPath("jpeg-testimages", "testorig.jpg"), fmOpenRead | fmShareDenyWrite);
  TBytes Data(static_cast<std::size_t>(File.Size()));
  File.ReadBuffer(Data.data(), static_cast<std::int32_t>(Data.size()));
  return Data;
}

// Writing leaves the position at the end, so the stream is rewound for its reader. Empty data
// skips the write, as an empty vector's data pointer may be null.
void Fill(TMemoryStream& Stream, const TBytes& Data) {
  Stream.Clear();
  if (!Data.empty()) Stream.WriteBuffer(Data.data(), static_cast<std::int32_t>(Data.size()));
  Stream.Seek(0, TSeekOrigin::soBeginning);
}

// A decompressor made and released through the bridge's wrappers.
class TDecoder {
 public:
  // The error manager is installed before the decompressor is created, because creation can
  // already report an error through it. FErrors is built from FInfo, so FInfo has to stay declared
  // first.
  TDecoder() : FInfo(JpegAllocDecompress()), FErrors(JpegCreateErrorMgr(FInfo)) { JpegCreateDecompress(FInfo); }
  // Takes things down in reverse: the source while the decompressor still exists, the error
  // manager once libjpeg has made its last call, and the structure last, since the other calls are
  // given it.
  ~TDecoder() {
    JpegFreeStreamSource(FInfo);
    JpegDestroyDecompress(FInfo);
    JpegFreeErrorMgr(FErrors);
    JpegFreeDecompress(FInfo);
  }
  TDecoder(const TDecoder&) = delete;
  TDecoder& operator=(const TDecoder&) = delete;

  j_decompress_ptr Info() const { return FInfo; }
  TJpegErrorMgr& Errors() const { return *FErrors; }

  // Decodes the whole image as B, G, R rows; the FNV-1a hash of the rows.
  std::uint64_t DecodeBgr() {
    // Reading the header chooses a default output colour space, so the BGR choice has to come
    // after it and before the start, which fixes the output format.
    JpegReadHeader(FInfo, true);
    FInfo->out_color_space = JCS_EXT_BGR;
    JpegStartDecompress(FInfo);
    EXPECT_EQ(JpegOutputComponents(FInfo), 3);
    // The row comes from the image pool, which libjpeg empties when the image is finished or
    // aborted. It therefore has to be allocated anew for each image and not used after
    // JpegFinishDecompress.
    const JSAMPARRAY Row =
        JpegAllocSampleRows(FInfo, JPOOL_IMAGE, static_cast<JDIMENSION>(JpegOutputWidth(FInfo) * 3), 1);
    // Each row's hash continues from the one before, so the result is that of all rows joined
    // together and depends on their order.
    std::uint64_t Hash = Fnv1aStart;
    while (JpegOutputScanline(FInfo) < JpegOutputHeight(FInfo)) {
      EXPECT_EQ(JpegReadScanlines(FInfo, Row, 1), 1);
      Hash = Fnv1a(Hash, Row[0], static_cast<std::size_t>(JpegOutputWidth(FInfo) * 3));
    }
    JpegFinishDecompress(FInfo);
    return Hash;
  }

 private:
  j_decompress_ptr FInfo;
  TJpegErrorMgr* FErrors;
};

// The rows of `djpeg -bmp testorig.jpg` (libjpeg-turbo 2.1.5), top row first,
// each the image's 227 B, G, R triples without the BMP's padding, hashed with
// FNV-1a 64 as above.
constexpr std::uint64_t DjpegRowsHash = 0x5bcf8f3ebe408f08ULL;

TEST(JpegBridge, DecodesTestImageAsDjpegDoes) {
  TMemoryStream Stream;
  Fill(Stream, LoadTestOrig());
  TDecoder Decoder;
  TIEAbortFlag Aborting = false;
  JpegSetStreamSource(Decoder.Info(), Stream, &Aborting);
  EXPECT_EQ(Decoder.DecodeBgr(), DjpegRowsHash);
  EXPECT_EQ(JpegOutputWidth(Decoder.Info()), 227);
  EXPECT_EQ(JpegOutputHeight(Decoder.Info()), 149);
  EXPECT_EQ(Decoder.Errors().Pub.num_warnings, 0);
  EXPECT_FALSE(Aborting);

  // The manager is kept for the next stream, read from its own start.
  TMemoryStream Again;
  // The second decode uses the same decompressor without any reset in between: finishing the first
  // image has made it ready for another header.
  Fill(Again, LoadTestOrig());
  JpegSetStreamSource(Decoder.Info(), Again, &Aborting);
  EXPECT_EQ(Decoder.DecodeBgr(), DjpegRowsHash);
}

TEST(JpegBridge, TheScanMonitorChargesEachScansWorkToItsData) {
  // Grey 4096 x 4096 of empty blocks: a DC scan, an AC scan and two
  // refinement scans, each of which visits 16.8 million coefficients.
  const TBytes File = hostilefiles::ProgressiveOfEmptyBlocks(4096, 4096, true, 2);
  // A scan visits 4096 * 4096 = 2^24 coefficients. Charged to 2^14 bytes that is 1,024 for each
  // byte, which passes; charged to a single byte it is the full 16.8 million, which does not.
  for (const std::uint64_t BytesPerScan : {std::uint64_t{1}, std::uint64_t{1} << 14}) {
    SCOPED_TRACE(BytesPerScan);
    TMemoryStream Stream;
    Fill(Stream, File);
    TDecoder Decoder;
    TJpegScanMonitor Monitor;
    JpegLimitDecompression(Decoder.Info(), Monitor);
    JpegSetStreamSource(Decoder.Info(), Stream, nullptr);
    JpegReadHeader(Decoder.Info(), true);
    // These four records, one for each scan, give the monitor made-up data sizes in place of the
    // file's own, so the same file can be tried on both sides of the limit. They are set before
    // decompression starts, as the scans are charged during the start.
    JpegChargeWorkToData(Monitor, std::vector<TJpegScanRecord>(4, TJpegScanRecord{.CodedBytes = BytesPerScan}));
    if (BytesPerScan == 1) {
      // For a progressive file libjpeg takes in all scans before jpeg_start_decompress returns, so
      // the exception comes from the start and no row needs to be read.
      EXPECT_THROW(JpegStartDecompress(Decoder.Info()), EIEJpegException);
      EXPECT_EQ(Monitor.ScansCharged, 3);
    } else {
      EXPECT_TRUE(JpegStartDecompress(Decoder.Info()));
    }
  }
}

TEST(JpegBridge, DecodesMemoryBlockWithoutStream) {
  const TBytes Data = LoadTestOrig();
  TDecoder Decoder;
  // No stream takes part here, yet TDecoder's destructor still calls JpegFreeStreamSource, which
  // thus has to cope with a source of this kind as well.
  JpegSetSourceBuffer(Decoder.Info(), Data.data(), Data.size());
  EXPECT_EQ(Decoder.DecodeBgr(), DjpegRowsHash);
}

TEST(JpegBridge, StreamCutInEntropyDataDecodesWithWarning) {
  TBytes Data = LoadTestOrig();
  // Half the file keeps the headers and loses the end of the entropy-coded data.
  Data.resize(Data.size() / 2);
  TMemoryStream Stream;
  Fill(Stream, Data);
  TDecoder Decoder;
  TIEAbortFlag Aborting = false;
  JpegSetStreamSource(Decoder.Info(), Stream, &Aborting);
  EXPECT_NO_THROW(Decoder.DecodeBgr());
  // Running out of data after the headers counts as a warning and leaves the flag clear, unlike
  // the stream without any data in the next test.
  EXPECT_GE(Decoder.Errors().Pub.num_warnings, 1);
  EXPECT_FALSE(Aborting);
}

TEST(JpegBridge, EmptyStreamSetsAbortFlagAndRaises) {
  TMemoryStream Stream;
  TDecoder Decoder;
  TIEAbortFlag Aborting = false;
  JpegSetStreamSource(Decoder.Info(), Stream, &Aborting);
  try {
    JpegReadHeader(Decoder.Info(), true);
    // FAIL returns from the test instead of throwing, so the handler below does not swallow it.
    FAIL() << "no exception";
  } catch (const EIEJpegException& Error) {
    EXPECT_EQ(Error.Message(), "Not a JPEG file: starts with ?");
  }
  EXPECT_TRUE(Aborting);
}

// Damaged data of each kind raises cleanly, leaks nothing (the sanitizers
// watch) and leaves the decompressor fit for the next image.
TEST(JpegBridge, DamagedDataRaisesAndDecoderRecovers) {
  const TBytes Good = LoadTestOrig();
  struct TCase {
    const char* Name;
    TBytes Data;
  };
  TBytes NotJpeg(64, 0x41);
  TBytes HeaderOnly(Good.begin(), Good.begin() + 2);
  TBytes BadPrecision = Good;
  TBytes ZeroWidth = Good;
  TBytes Scrambled = Good;
  // The frame header (FF C0): precision, height, width follow its length.
  for (std::size_t Index = 0; Index + 1 < Good.size(); ++Index) {
    // Counted from the marker's FF, the length is at 2, the precision at 4, the height at 5 and
    // the width at 7. The precision becomes 15 bits, which a baseline frame does not permit, and
    // both bytes of the width become 0.
    if (Good[Index] == 0xFF && Good[Index + 1] == 0xC0) {
      BadPrecision[Index + 4] = 12 + 3;
      ZeroWidth[Index + 7] = 0;
      ZeroWidth[Index + 8] = 0;
      break;
    }
  }
  // Starting a third of the way in spares the headers, and stopping two bytes early spares the end
  // marker. XOR with a value other than zero changes every byte it touches.
  for (std::size_t Index = Good.size() / 3; Index < Good.size() - 2; Index += 7) Scrambled[Index] ^= 0x5A;
  const TCase Cases[] = {{"not a JPEG", NotJpeg},
                         {"start of image only", HeaderOnly},
                         {"bad precision", BadPrecision},
                         {"zero width", ZeroWidth},
                         {"scrambled entropy data", Scrambled}};
  TDecoder Decoder;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TMemoryStream Stream;
    Fill(Stream, Case.Data);
    JpegSetStreamSource(Decoder.Info(), Stream, nullptr);
    // Scrambled entropy data may decode as noise with warnings; all else raises.
    try {
      Decoder.DecodeBgr();
      // Reached only when decoding did not raise, so any other case that gets here fails and shows
      // its name.
      EXPECT_STREQ(Case.Name, "scrambled entropy data");
    } catch (const EIEJpegException& Error) {
      EXPECT_FALSE(Error.Message().empty());
    }
    // An exception leaves the decompressor in the middle of an image, where libjpeg would refuse
    // the next header. Aborting returns it to idle and frees the image's memory while keeping the
    // object itself.
    jpeg_abort_decompress(Decoder.Info());
  }
  TMemoryStream Stream;
  Fill(Stream, Good);
  JpegSetStreamSource(Decoder.Info(), Stream, nullptr);
  EXPECT_EQ(Decoder.DecodeBgr(), DjpegRowsHash);
}

// Stands for both a broken input and a full disk: reading throws, while writing accepts no bytes
// and says so only through its result of 0.
class TFailingStream : public TStream {
 public:
  std::int32_t Read(void* /*Buffer*/, std::int32_t /*Count*/) override { throw EReadError("Stream read error"); }
  std::int32_t Write(const void* /*Buffer*/, std::int32_t /*Count*/) override { return 0; }
  using TStream::Seek;
  std::int64_t Seek(std::int64_t /*Offset*/, TSeekOrigin /*Origin*/) override { return 0; }
};

// The EReadError thrown while libjpeg asks for data must reach the caller as an EIEJpegException
// with libjpeg's own text for a failed read.
TEST(JpegBridge, StreamReadExceptionBecomesJpegException) {
  TFailingStream Stream;
  TDecoder Decoder;
  JpegAttachStreamSource(Decoder.Info(), Stream);
  EXPECT_THROW(
      {
        try {
          JpegReadHeader(Decoder.Info(), true);
        } catch (const EIEJpegException& Error) {
          // The message is checked here and the exception then passed on, so that EXPECT_THROW can
          // check its type too.
          EXPECT_EQ(Error.Message(), "Input file read error");
          throw;
        }
      },
      EIEJpegException);
}

TEST(JpegBridge, FinishingEarlyGoesOnAndSetsAbortFlag) {
  TMemoryStream Stream;
  Fill(Stream, LoadTestOrig());
  TDecoder Decoder;
  TIEAbortFlag Aborting = false;
  // The flag is attached to the error manager alone, as the stream source below is given none.
  Decoder.Errors().AbortFlag = &Aborting;
  JpegSetStreamSource(Decoder.Info(), Stream, nullptr);
  JpegReadHeader(Decoder.Info(), true);
  JpegStartDecompress(Decoder.Info());
  const JSAMPARRAY Row = JpegAllocSampleRows(Decoder.Info(), JPOOL_IMAGE, 227 * 3, 1);
  // One row of 149 is taken. libjpeg treats finishing before the last row as an error, which here
  // has to raise the flag instead of an exception.
  JpegReadScanlines(Decoder.Info(), Row, 1);
  EXPECT_NO_THROW(JpegFinishDecompress(Decoder.Info()));
  EXPECT_TRUE(Aborting);
}

TEST(JpegBridge, SkipRefillsAcrossBuffers) {
  TBytes Data(200000);
  for (std::size_t Index = 0; Index < Data.size(); ++Index)
    Data[Index] = static_cast<std::uint8_t>(Index * 7 + Index / 256);
  TMemoryStream Stream;
  Fill(Stream, Data);
  TDecoder Decoder;
  JpegAttachStreamSource(Decoder.Info(), Stream);
  // The source's callbacks are called by hand in libjpeg's order: initialise, fill, skip. The
  // first fill brings 65,536 bytes; skipping 100,000 uses them up and goes 34,464 into a second
  // fill, leaving 131,072 - 100,000 = 31,072 in the buffer. The stream itself stands at the end of
  // that second fill.
  jpeg_source_mgr& Source = *Decoder.Info()->src;
  (*Source.init_source)(Decoder.Info());
  (*Source.fill_input_buffer)(Decoder.Info());
  (*Source.skip_input_data)(Decoder.Info(), 100000);
  EXPECT_EQ(*Source.next_input_byte, Data[100000]);
  EXPECT_EQ(Source.bytes_in_buffer, 2 * 65536u - 100000u);
  EXPECT_EQ(Stream.Position(), 2 * 65536);
}

// The texts are fixed strings, with a question mark where libjpeg's own would print a number.
// Codes beyond the table at either end, here 124 and -1, give a general text instead of an access
// outside it.
TEST(JpegBridge, MessageTexts) {
  EXPECT_STREQ(JpegMessageText(JERR_BAD_STRUCT_SIZE),
               "JPEG parameter struct mismatch: library thinks size is ?, caller expects ?");
  EXPECT_STREQ(JpegMessageText(JWRN_HIT_MARKER), "Corrupt JPEG data: premature end of data segment");
  EXPECT_STREQ(JpegMessageText(123), "Application transferred too many scanlines");
  EXPECT_STREQ(JpegMessageText(124), "Corrupted");
  EXPECT_STREQ(JpegMessageText(-1), "Corrupted");
}

// A compressor writing through the stream destination.
class TEncoder {
 public:
  TEncoder() {
    // As with the decoder, the error manager has to be in place before the create call. This class
    // calls libjpeg directly, so the calls that can raise an error go through JpegGuarded.
    JpegInitErrorMgr(reinterpret_cast<j_common_ptr>(&FInfo), FErrors);
    JpegGuarded(Common(), [this] { jpeg_create_compress(&FInfo); });
  }
  ~TEncoder() {
    JpegFreeStreamDest(&FInfo);
    jpeg_destroy_compress(&FInfo);
  }
  TEncoder(const TEncoder&) = delete;
  TEncoder& operator=(const TEncoder&) = delete;

  // Writes a Width x Height grey ramp.
  void Write(TStream& Stream, TIEAbortFlag* AbortFlag, JDIMENSION Width, JDIMENSION Height) {
    JpegSetStreamDest(&FInfo, Stream, AbortFlag);
    FInfo.image_width = Width;
    FInfo.image_height = Height;
    FInfo.input_components = 1;
    FInfo.in_color_space = JCS_GRAYSCALE;
    // The order matters: the defaults depend on the input colour space set above and would
    // overwrite a quality chosen earlier, and starting fixes the parameters for the image.
    JpegGuarded(Common(), [this] {
      jpeg_set_defaults(&FInfo);
      jpeg_set_quality(&FInfo, 100, TRUE);
      jpeg_start_compress(&FInfo, TRUE);
    });
    std::vector<JSAMPLE> Row(Width);
    // The ramp wraps at 256, so sample 6 is 222 and sample 7 is 3. These jumps, at quality 100,
    // keep the compressed data large.
    for (JDIMENSION X = 0; X < Width; ++X) Row[X] = static_cast<JSAMPLE>(X * 37);
    JSAMPROW Rows[1] = {Row.data()};
    // libjpeg advances next_scanline itself with each row written, and the same row serves for the
    // whole height.
    while (FInfo.next_scanline < Height)
      JpegGuarded(Common(), [this, &Rows] { jpeg_write_scanlines(&FInfo, Rows, 1); });
    JpegGuarded(Common(), [this] { jpeg_finish_compress(&FInfo); });
  }

 private:
  // libjpeg's compressor and decompressor structures begin with the same common fields, which is
  // what makes this cast valid.
  j_common_ptr Common() { return reinterpret_cast<j_common_ptr>(&FInfo); }

  jpeg_compress_struct FInfo{};
  TJpegErrorMgr FErrors{};
};

TEST(JpegBridge, DestinationWritesDecodableData) {
  // Large enough to fill the buffer more than once.
  TMemoryStream Stream;
  TEncoder Encoder;
  TIEAbortFlag Aborting = false;
  Encoder.Write(Stream, &Aborting, 1024, 512);
  EXPECT_FALSE(Aborting);
  // More than 65,536 bytes show that data was also handed to the stream before the end of the
  // image.
  EXPECT_GT(Stream.Size(), 65536);
  // The manager and its buffer serve a second image.
  TMemoryStream Second;
  Encoder.Write(Second, &Aborting, 16, 8);
  Stream.Seek(0, TSeekOrigin::soBeginning);
  Second.Seek(0, TSeekOrigin::soBeginning);
  for (TMemoryStream* Written : {&Stream, &Second}) {
    TDecoder Decoder;
    JpegAttachStreamSource(Decoder.Info(), *Written);
    JpegReadHeader(Decoder.Info(), true);
    JpegStartDecompress(Decoder.Info());
    const JSAMPARRAY Row =
        JpegAllocSampleRows(Decoder.Info(), JPOOL_IMAGE, static_cast<JDIMENSION>(JpegOutputWidth(Decoder.Info())), 1);
    while (JpegOutputScanline(Decoder.Info()) < JpegOutputHeight(Decoder.Info()))
      JpegReadScanlines(Decoder.Info(), Row, 1);
    // Row holds the last row read, and its second sample was written as 1 * 37. JPEG is lossy even
    // at quality 100, hence the tolerance of 2.
    EXPECT_NEAR(Row[0][1], 37, 2);
    EXPECT_TRUE(JpegFinishDecompress(Decoder.Info()));
    EXPECT_EQ(Decoder.Errors().Pub.num_warnings, 0);
  }
}

// A caller that supplies a flag learns of the failed write from it and compression runs on to the
// end; without a flag the same failure has to raise, or it would go unnoticed.
TEST(JpegBridge, ShortWriteSetsAbortFlagOrRaisesWithoutOne) {
  TFailingStream Full;
  TIEAbortFlag Aborting = false;
  {
    TEncoder Encoder;
    EXPECT_NO_THROW(Encoder.Write(Full, &Aborting, 16, 8));
    EXPECT_TRUE(Aborting);
  }
  TEncoder Encoder;
  try {
    Encoder.Write(Full, nullptr, 16, 8);
    FAIL() << "no exception";
  } catch (const EIEJpegException& Error) {
    EXPECT_EQ(Error.Message(), "Output file write error --- out of disk space?");
  }
}

}  // namespace

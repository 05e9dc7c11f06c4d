// Small files made to cost a reader time or memory out of all proportion to
// their size: JPEG streams that declare sizes their data does not hold, many
// empty scans or markers, TIFF pages larger than their data and strips
// without byte counts. Each maker takes the measure of its bomb, so that
// tests build small ones and a measuring driver the full-sized ones.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "ioparams.h"
#include "jpegbridge.h"
#include "jpegfiltfixtures.h"
#include "tiffbuilder.h"

namespace hostilefiles {

using jpegfixtures::TBytes;

constexpr std::uint16_t TagImageWidth = 256;
constexpr std::uint16_t TagImageLength = 257;
constexpr std::uint16_t TagBitsPerSample = 258;
constexpr std::uint16_t TagCompression = 259;
constexpr std::uint16_t TagPhotometric = 262;
constexpr std::uint16_t TagStripOffsets = 273;
constexpr std::uint16_t TagSamplesPerPixel = 277;
constexpr std::uint16_t TagRowsPerStrip = 278;
constexpr std::uint16_t TagStripByteCounts = 279;
constexpr std::uint16_t TagJpegInterchangeFormat = 513;
constexpr std::uint16_t TagJpegInterchangeFormatLength = 514;

inline std::string AsString(const TBytes& Bytes) { return {Bytes.begin(), Bytes.end()}; }

// A TIFF whose directories Describe fills, followed by Data: Describe is
// called with the offset where Data will start (0 for a first pass that only
// measures the directories, whose layout must not depend on that offset).
inline TBytes TiffWithData(const std::function<void(TTiffBuilder&, std::uint32_t)>& Describe, const TBytes& Data,
                           bool LittleEndian = true) {
  TTiffBuilder Measure(LittleEndian);
  Describe(Measure, 0);
  const auto DataStart = static_cast<std::uint32_t>(Measure.Build().size());
  TTiffBuilder Tiff(LittleEndian);
  Describe(Tiff, DataStart);
  TBytes File = Tiff.Build();
  File.insert(File.end(), Data.begin(), Data.end());
  return File;
}

// Sets the size in the frame header of a baseline or progressive JPEG.
inline void DeclareJpegSize(TBytes& Jpeg, std::uint16_t Width, std::uint16_t Height) {
  std::size_t Frame = jpegfixtures::FindMarker(Jpeg, 0xC0);
  if (Frame == std::string::npos) Frame = jpegfixtures::FindMarker(Jpeg, 0xC2);
  Jpeg[Frame + 5] = static_cast<std::uint8_t>(Height >> 8);
  Jpeg[Frame + 6] = static_cast<std::uint8_t>(Height);
  Jpeg[Frame + 7] = static_cast<std::uint8_t>(Width >> 8);
  Jpeg[Frame + 8] = static_cast<std::uint8_t>(Width);
}

// A 16 x 16 JPEG of a few hundred bytes whose frame declares Width x Height:
// the library decodes the missing data as grey.
inline TBytes JpegDeclaring(std::uint16_t Width, std::uint16_t Height) {
  TBytes Jpeg = jpegfixtures::GradientJpeg(16, 16);
  DeclareJpegSize(Jpeg, Width, Height);
  return Jpeg;
}

// Where a JPEG carries bytes that code no block.
enum class TJpegFiller : std::uint8_t {
  AfterEnd,       // after its end of image
  InComments,     // in comment segments after its scan
  EmptyRestarts,  // in restart markers of an interval of one MCU, after its scan
  BeforeFrame,    // in comment segments before its frame header
};

// A 16 x 16 JPEG, grey or colour at 4:2:0, sequential or progressive, whose
// frame declares Width x Height and which carries FillerBytes (about) where
// Filler says: the library decodes the missing blocks as grey.
inline TBytes JpegDeclaringWithFiller(std::uint16_t Width, std::uint16_t Height, bool Grey, bool Progressive,
                                      TJpegFiller Filler, std::size_t FillerBytes) {
  TIEBitmap Bitmap;
  jpegfixtures::PaintGradient(Bitmap, 16, 16);
  TIOParamsVals Params(nullptr);
  if (Grey) Params.JpegColorSpace = JpegColorSpaceGrey;
  Params.JpegProgressive = Progressive;
  TBytes Jpeg = jpegfixtures::WriteJpeg(Bitmap, Params);
  DeclareJpegSize(Jpeg, Width, Height);
  const std::size_t EndOfImage = Jpeg.size() - 2;
  constexpr std::size_t LongestComment = 65533;
  TBytes Comments;
  for (std::size_t Done = 0; Done < FillerBytes; Done += LongestComment) {
    const TBytes Comment = jpegfixtures::Segment(0xFE, std::string(std::min(LongestComment, FillerBytes - Done), 'c'));
    Comments.insert(Comments.end(), Comment.begin(), Comment.end());
  }
  switch (Filler) {
    case TJpegFiller::AfterEnd: Jpeg.insert(Jpeg.end(), FillerBytes, 0x55); break;
    case TJpegFiller::InComments: jpegfixtures::Insert(Jpeg, EndOfImage, Comments); break;
    case TJpegFiller::BeforeFrame: jpegfixtures::Insert(Jpeg, 2, Comments); break;
    case TJpegFiller::EmptyRestarts: {
      TBytes Restarts(FillerBytes / 2 * 2);
      for (std::size_t At = 0; At < Restarts.size(); At += 2) {
        Restarts[At] = 0xFF;
        Restarts[At + 1] = static_cast<std::uint8_t>(0xD0 + At / 2 % 8);
      }
      jpegfixtures::Insert(Jpeg, EndOfImage, Restarts);
      jpegfixtures::Insert(Jpeg, jpegfixtures::FindMarker(Jpeg, 0xDA), {0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01});
      break;
    }
  }
  return Jpeg;
}

// A baseline grey JPEG of Width x Height whose every block is coded at the
// densest Huffman coding allows, two bits: a one-bit code for a DC term
// that stays the same, and another for the end of the block. It decodes to
// mid-grey.
inline TBytes JpegOfEveryBlockCoded(std::uint16_t Width, std::uint16_t Height) {
  TBytes Jpeg = {0xFF, 0xD8};
  const auto Append = [&Jpeg](const TBytes& Bytes) { Jpeg.insert(Jpeg.end(), Bytes.begin(), Bytes.end()); };
  Append(jpegfixtures::Segment(0xDB, std::string(1, '\0') + std::string(64, '\1')));
  Append(jpegfixtures::Segment(0xC0, {8, static_cast<char>(Height >> 8), static_cast<char>(Height & 0xFF),
                                      static_cast<char>(Width >> 8), static_cast<char>(Width & 0xFF), 1, 1, 0x11, 0}));
  // One code of one bit, for the symbol 0, in the DC table and the AC table.
  std::string OneCode(18, '\0');
  OneCode[1] = 1;
  Append(jpegfixtures::Segment(0xC4, OneCode));
  OneCode[0] = 0x10;
  Append(jpegfixtures::Segment(0xC4, OneCode));
  Append(jpegfixtures::Segment(0xDA, {1, 1, 0, 0, 63, 0}));
  const std::size_t Blocks = std::size_t{(Width + 7u) / 8} * ((Height + 7u) / 8);
  Jpeg.insert(Jpeg.end(), (Blocks * 2 + 7) / 8, 0);
  Append({0xFF, 0xD9});
  return Jpeg;
}

// An EXIF payload ("Exif", two zeros, a TIFF) whose second directory is the
// usual camera thumbnail: old-style JPEG data at an offset, with no size tags.
inline TBytes ExifWithJpegThumbnail(const TBytes& Thumbnail) {
  const TBytes Tiff = TiffWithData(
      [&](TTiffBuilder& Builder, std::uint32_t DataStart) {
        Builder.Ascii(0, 271, "Maker");
        const int Thumb = Builder.NewIfd();
        Builder.Chain(0, Thumb);
        Builder.Short(Thumb, TagCompression, 6);
        Builder.Long(Thumb, TagJpegInterchangeFormat, DataStart);
        Builder.Long(Thumb, TagJpegInterchangeFormatLength, static_cast<std::uint32_t>(Thumbnail.size()));
      },
      Thumbnail);
  TBytes Payload = {'E', 'x', 'i', 'f', 0, 0};
  Payload.insert(Payload.end(), Tiff.begin(), Tiff.end());
  return Payload;
}

// A JPEG file carrying Payload in an APP1 marker after its start of image.
inline TBytes JpegWithApp1(const TBytes& Payload) {
  TBytes Jpeg = jpegfixtures::GradientJpeg(16, 16);
  jpegfixtures::Insert(Jpeg, 2, jpegfixtures::Segment(0xE1, AsString(Payload)));
  return Jpeg;
}

// The tags of an 8-bit page of Samples samples per pixel.
inline void DescribePage(TTiffBuilder& Builder, std::uint32_t Width, std::uint32_t Height, std::uint16_t Samples,
                         std::uint16_t Compression) {
  Builder.Long(0, TagImageWidth, Width);
  Builder.Long(0, TagImageLength, Height);
  Builder.Numbers(0, TagBitsPerSample, 3, std::vector<std::uint32_t>(Samples, 8));
  Builder.Short(0, TagCompression, Compression);
  Builder.Short(0, TagPhotometric, Samples == 1 ? 1 : 2);
  Builder.Short(0, TagSamplesPerPixel, Samples);
}

// A JPEG-compressed page (compression 7) of Width x Height in one strip that
// holds Strip.
inline TBytes TiffJpegPage(std::uint32_t Width, std::uint32_t Height, const TBytes& Strip) {
  TTiffBuilder Builder;
  DescribePage(Builder, Width, Height, 3, 7);
  Builder.Short(0, TagPhotometric, 6);
  Builder.Long(0, TagRowsPerStrip, Height);
  Builder.Strip(0, AsString(Strip));
  return Builder.Build();
}

// An old-style JPEG page (compression 6) of grey strips, each the data of
// one of Strips (JPEG files of one width and the same tables) behind a
// shared header taken from the first, whose frame declares DeclaredWidth x
// DeclaredHeight.
inline TBytes OldStyleJpegPage(const std::vector<TBytes>& Strips, std::uint32_t Width, std::uint32_t RowsPerStrip,
                               std::uint16_t DeclaredWidth, std::uint16_t DeclaredHeight) {
  TBytes Header(Strips[0].begin(),
                Strips[0].begin() + static_cast<std::ptrdiff_t>(jpegfixtures::FindMarker(Strips[0], 0xDA)));
  DeclareJpegSize(Header, DeclaredWidth, DeclaredHeight);
  // The first strip starts with its scan header, the others with their data.
  TBytes Data = Header;
  std::vector<std::uint32_t> Offsets, Counts;
  for (std::size_t Index = 0; Index < Strips.size(); ++Index) {
    const TBytes& Jpeg = Strips[Index];
    std::size_t Start = jpegfixtures::FindMarker(Jpeg, 0xDA);
    if (Index > 0) Start += 2 + static_cast<std::size_t>((Jpeg[Start + 2] << 8) | Jpeg[Start + 3]);
    Offsets.push_back(static_cast<std::uint32_t>(Data.size()));
    Counts.push_back(static_cast<std::uint32_t>(Jpeg.size() - Start));
    Data.insert(Data.end(), Jpeg.begin() + static_cast<std::ptrdiff_t>(Start), Jpeg.end());
  }
  const auto HeaderLength = static_cast<std::uint32_t>(Header.size());
  return TiffWithData(
      [&](TTiffBuilder& Builder, std::uint32_t DataStart) {
        DescribePage(Builder, Width, RowsPerStrip * static_cast<std::uint32_t>(Strips.size()), 1, 6);
        Builder.Long(0, TagRowsPerStrip, RowsPerStrip);
        std::vector<std::uint32_t> Placed = Offsets;
        for (std::uint32_t& Offset : Placed) Offset += DataStart;
        Builder.Numbers(0, TagStripOffsets, 4, Placed);
        Builder.Numbers(0, TagStripByteCounts, 4, Counts);
        Builder.Long(0, TagJpegInterchangeFormat, DataStart);
        Builder.Long(0, TagJpegInterchangeFormatLength, HeaderLength);
      },
      Data);
}

// An uncompressed RGB page of Width x Height whose one strip holds a few bytes.
inline TBytes PageOfAFewBytes(std::uint32_t Width, std::uint32_t Height) {
  TTiffBuilder Builder;
  DescribePage(Builder, Width, Height, 3, 1);
  Builder.Long(0, TagRowsPerStrip, Height);
  Builder.Strip(0, std::string(12, '\x55'));
  return Builder.Build();
}

// A PackBits grey page Width pixels wide of Strips one-row strips, one after
// the other, without byte counts; row Y is of shade Y mod 256, in literal runs.
inline TBytes StripsWithoutByteCounts(std::uint32_t Strips, std::uint32_t Width) {
  TBytes Data;
  std::vector<std::uint32_t> Starts;
  for (std::uint32_t Strip = 0; Strip < Strips; ++Strip) {
    Starts.push_back(static_cast<std::uint32_t>(Data.size()));
    for (std::uint32_t Done = 0; Done < Width;) {
      const std::uint32_t Run = std::min<std::uint32_t>(128, Width - Done);
      Data.push_back(static_cast<std::uint8_t>(Run - 1));
      Data.insert(Data.end(), Run, static_cast<std::uint8_t>(Strip));
      Done += Run;
    }
  }
  return TiffWithData(
      [&](TTiffBuilder& Builder, std::uint32_t DataStart) {
        DescribePage(Builder, Width, Strips, 1, 32773);
        Builder.Long(0, TagRowsPerStrip, 1);
        std::vector<std::uint32_t> Offsets = Starts;
        for (std::uint32_t& Offset : Offsets) Offset += DataStart;
        Builder.Numbers(0, TagStripOffsets, 4, Offsets);
      },
      Data);
}

// A progressive JPEG of 8 x 8 pixels followed by Scans more scans without data.
inline TBytes ProgressiveWithEmptyScans(std::uint32_t Scans) {
  TIEBitmap Bitmap;
  jpegfixtures::PaintGradient(Bitmap, 8, 8);
  TIOParamsVals Params(nullptr);
  Params.JpegProgressive = true;
  TBytes Jpeg = jpegfixtures::WriteJpeg(Bitmap, Params);
  // The last scan's header, repeated before the end of image.
  std::size_t LastScan = 0;
  for (std::size_t At = 0; At + 1 < Jpeg.size(); ++At) {
    if (Jpeg[At] == 0xFF && Jpeg[At + 1] == 0xDA) LastScan = At;
  }
  const TBytes ScanHeader(
      Jpeg.begin() + static_cast<std::ptrdiff_t>(LastScan),
      Jpeg.begin() + static_cast<std::ptrdiff_t>(LastScan + 2 + ((Jpeg[LastScan + 2] << 8) | Jpeg[LastScan + 3])));
  TBytes Empty;
  for (std::uint32_t Scan = 0; Scan < Scans; ++Scan) Empty.insert(Empty.end(), ScanHeader.begin(), ScanHeader.end());
  jpegfixtures::Insert(Jpeg, Jpeg.size() - 2, Empty);
  return Jpeg;
}

// Entropy-coded bits, packed from the top bit, with a zero stuffed after
// every 0xFF byte; the last byte is filled with ones.
class TJpegBitWriter {
 public:
  void Put(std::uint32_t Bits, int Count) {
    for (int Bit = Count - 1; Bit >= 0; --Bit) {
      FByte = static_cast<std::uint8_t>((FByte << 1) | ((Bits >> Bit) & 1));
      if (++FFilled == 8) Flush();
    }
  }
  // Count zero bits, a byte at a time where it can.
  void Zeros(std::uint64_t Count) {
    while (Count != 0 && FFilled != 0) {
      Put(0, 1);
      --Count;
    }
    FBytes.insert(FBytes.end(), Count / 8, 0);
    Put(0, static_cast<int>(Count % 8));
  }
  TBytes Finish() {
    if (FFilled != 0) Put((1U << (8 - FFilled)) - 1, 8 - FFilled);
    return std::move(FBytes);
  }

 private:
  void Flush() {
    FBytes.push_back(FByte);
    if (FByte == 0xFF) FBytes.push_back(0);
    FByte = 0;
    FFilled = 0;
  }
  TBytes FBytes;
  std::uint8_t FByte = 0;
  int FFilled = 0;
};

// A progressive Huffman-coded JPEG of Width x Height, grey or colour at
// 4:2:0, whose every block is empty: a DC scan of one-bit codes, a scan of
// each component's AC band coded as runs of up to 32,767 empty blocks (18 bits
// a run), then Refinements refinement scans of the whole AC band, one
// component after another, coded the same way. The scans are those of a legal
// file, except that every refinement after a component's first repeats it.
inline TBytes ProgressiveOfEmptyBlocks(std::uint16_t Width, std::uint16_t Height, bool Grey,
                                       std::uint32_t Refinements) {
  const auto Append = [](TBytes& To, const TBytes& Bytes) { To.insert(To.end(), Bytes.begin(), Bytes.end()); };
  const int Components = Grey ? 1 : 3;
  const int Sampling = Grey ? 1 : 2;
  TBytes Jpeg = {0xFF, 0xD8};
  Append(Jpeg, jpegfixtures::Segment(0xDB, std::string(1, '\0') + std::string(64, '\1')));
  std::string Frame = {8,
                       static_cast<char>(Height >> 8),
                       static_cast<char>(Height & 0xFF),
                       static_cast<char>(Width >> 8),
                       static_cast<char>(Width & 0xFF),
                       static_cast<char>(Components)};
  for (int Component = 1; Component <= Components; ++Component) {
    const int Factor = Component == 1 ? Sampling : 1;
    Frame += {static_cast<char>(Component), static_cast<char>(Factor * 16 + Factor), 0};
  }
  Append(Jpeg, jpegfixtures::Segment(0xC2, Frame));
  // DC: the difference 0 as the code 0. AC: a run of 2^14 and more empty
  // blocks as the code 0, the shorter runs in five bits.
  std::string DcTable(17, '\0');
  DcTable[1] = 1;
  DcTable += '\0';
  Append(Jpeg, jpegfixtures::Segment(0xC4, DcTable));
  std::string AcTable(17, '\0');
  AcTable[0] = 0x10;
  AcTable[1] = 1;
  AcTable[5] = 14;
  AcTable += static_cast<char>(0xE0);
  for (int Size = 0; Size < 14; ++Size) AcTable += static_cast<char>(Size << 4);
  Append(Jpeg, jpegfixtures::Segment(0xC4, AcTable));

  const auto BlocksOf = [&](int Component, bool Interleaved) {
    const std::uint64_t Factor = Component == 1 ? static_cast<std::uint64_t>(Sampling) : 1;
    const std::uint64_t Across = (Width * Factor + 8 * Sampling - 1) / (8 * Sampling);
    const std::uint64_t Down = (Height * Factor + 8 * Sampling - 1) / (8 * Sampling);
    if (!Interleaved) return Across * Down;
    const std::uint64_t McuColumns = (Width + 8 * Sampling - 1) / (8 * Sampling);
    const std::uint64_t McuRows = (Height + 8 * Sampling - 1) / (8 * Sampling);
    return McuColumns * McuRows * Factor * Factor;
  };
  const auto Scan = [&](const std::string& Header, const TBytes& Data) {
    Append(Jpeg, jpegfixtures::Segment(0xDA, Header));
    Append(Jpeg, Data);
  };
  const auto EmptyRuns = [](std::uint64_t Blocks) {
    TJpegBitWriter Bits;
    while (Blocks != 0) {
      const std::uint64_t Run = std::min<std::uint64_t>(Blocks, 32767);
      int Size = 0;
      while ((Run >> (Size + 1)) != 0) ++Size;
      if (Size == 14) {
        Bits.Put(0, 1);
      } else {
        Bits.Put(0x10 + static_cast<std::uint32_t>(Size), 5);
      }
      Bits.Put(static_cast<std::uint32_t>(Run - (std::uint64_t{1} << Size)), Size);
      Blocks -= Run;
    }
    return Bits.Finish();
  };

  std::string DcHeader(1, static_cast<char>(Components));
  std::uint64_t DcBlocks = 0;
  for (int Component = 1; Component <= Components; ++Component) {
    DcHeader += {static_cast<char>(Component), 0};
    DcBlocks += BlocksOf(Component, Components > 1);
  }
  DcHeader += {0, 0, 0};
  TJpegBitWriter DcBits;
  DcBits.Zeros(DcBlocks);
  Scan(DcHeader, DcBits.Finish());
  for (int Component = 1; Component <= Components; ++Component)
    Scan({1, static_cast<char>(Component), 0, 1, 63, 1}, EmptyRuns(BlocksOf(Component, false)));
  for (std::uint32_t Refinement = 0; Refinement < Refinements; ++Refinement) {
    const int Component = static_cast<int>(Refinement % static_cast<std::uint32_t>(Components)) + 1;
    Scan({1, static_cast<char>(Component), 0, 1, 63, 0x10}, EmptyRuns(BlocksOf(Component, false)));
  }
  Append(Jpeg, {0xFF, 0xD9});
  return Jpeg;
}

// An arithmetic-coded progressive JPEG of Width x Height, grey or colour at
// 4:2:0, whose every block is empty, in the library's own script of scans:
// a few hundred bytes at any size.
inline TBytes ArithmeticProgressiveOfEmptyBlocks(std::uint16_t Width, std::uint16_t Height, bool Grey) {
  jpeg_compress_struct Info{};
  jpeg_error_mgr Errors{};
  Info.err = jpeg_std_error(&Errors);
  jpeg_create_compress(&Info);
  unsigned char* Output = nullptr;
  unsigned long OutputLength = 0;
  jpeg_mem_dest(&Info, &Output, &OutputLength);
  Info.image_width = Width;
  Info.image_height = Height;
  Info.input_components = Grey ? 1 : 3;
  Info.in_color_space = Grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&Info);
  Info.arith_code = TRUE;
  jpeg_simple_progression(&Info);
  const int Sampling = Grey ? 1 : 2;
  std::vector<jvirt_barray_ptr> Coefficients;
  for (int Index = 0; Index < Info.num_components; ++Index) {
    const unsigned Factor = Index == 0 ? static_cast<unsigned>(Sampling) : 1;
    const auto Blocks = [&](unsigned Side) {
      const unsigned InBlocks = (Side * Factor + 8 * Sampling - 1) / (8 * Sampling);
      return (InBlocks + Factor - 1) / Factor * Factor;
    };
    Coefficients.push_back((*Info.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&Info), JPOOL_IMAGE, TRUE,
                                                            Blocks(Width), Blocks(Height), static_cast<int>(Factor)));
  }
  jpeg_write_coefficients(&Info, Coefficients.data());
  jpeg_finish_compress(&Info);
  TBytes Jpeg(Output, Output + OutputLength);
  jpeg_destroy_compress(&Info);
  std::free(Output);
  return Jpeg;
}

// A baseline grey JPEG of Width x Height whose one scan holds a few bytes,
// followed by a second scan of ZeroBytes zeros, which the decoder of a
// one-scan frame never reads.
inline TBytes BaselineWithASecondScan(std::uint16_t Width, std::uint16_t Height, std::size_t ZeroBytes) {
  TBytes Jpeg = JpegOfEveryBlockCoded(Width, Height);
  const std::size_t Data = jpegfixtures::FindMarker(Jpeg, 0xDA) + 10;
  Jpeg.resize(Data + 8);
  const TBytes ScanHeader(Jpeg.end() - 18, Jpeg.end() - 8);
  Jpeg.insert(Jpeg.end(), ScanHeader.begin(), ScanHeader.end());
  Jpeg.insert(Jpeg.end(), ZeroBytes, 0);
  Jpeg.insert(Jpeg.end(), {0xFF, 0xD9});
  return Jpeg;
}

// Count marker segments of Code, each of PayloadLength bytes.
inline TBytes ManyMarkers(std::uint32_t Count, std::uint8_t Code, std::size_t PayloadLength) {
  const TBytes One = jpegfixtures::Segment(Code, std::string(PayloadLength, 'x'));
  TBytes Many;
  Many.reserve(One.size() * Count);
  for (std::uint32_t Index = 0; Index < Count; ++Index) Many.insert(Many.end(), One.begin(), One.end());
  return Many;
}

// A 16 x 16 JPEG whose start of image is followed by Count markers of Code,
// each of PayloadLength bytes, before its own markers.
inline TBytes JpegWithManyMarkers(std::uint32_t Count, std::uint8_t Code, std::size_t PayloadLength) {
  TBytes Jpeg = jpegfixtures::GradientJpeg(16, 16);
  jpegfixtures::Insert(Jpeg, 2, ManyMarkers(Count, Code, PayloadLength));
  return Jpeg;
}

}  // namespace hostilefiles

// The one gate that every allocation sized from file content or caller data
// passes: sizes beyond the library's limits are refused before anything is
// allocated, and so are sizes that the data present could not fill at their
// coding's densest. The limits are library-wide settings that any thread may
// read while another changes them; the library's start-up puts the defaults
// back.
#pragma once

#include <cstdint>
#include <limits>

// The longest side that any settings may allow: arithmetic on sides, rows and
// scale steps stays inside 32 bits whatever the settings say.
constexpr std::int32_t IEMaxImageSide = 1 << 22;

struct TIELimits {
  // Longest side of an image, in pixels.
  std::int32_t MaxSide;
  // Pixels of one image.
  std::int64_t MaxPixels;
  // Bytes of one pixel block, its rows' padding included.
  std::int64_t MaxImageBytes;
  // Bytes that the vector objects read from one stream, or the annotation
  // marks of one page, take in memory, their texts, points and pictures
  // included (see IEDefaultLimits).
  std::int64_t MaxObjectBytes = std::int64_t{1} << 28;

  bool operator==(const TIELimits&) const = default;
};

// Sized for a 32-bit process, whose user space (2 GiB, fragmented by the
// program, its DLLs and their heaps) rarely holds one free run much larger
// than 1 GiB:
// - a pixel block of at most 1 GiB, so that one image never asks for more than
//   the address space can give; a 100-megapixel photo (12,288 x 8,192) at 48
//   bits per pixel takes 576 MiB, and its alpha plane 96 MiB more apart;
// - at most 2^28 pixels (16,384 x 16,384), so that images of few bits per
//   pixel (1-bit scans) stay within what a conversion to 24 bits can hold;
// - at most 131,072 pixels a side, room for long panoramas, so that a row of
//   the widest samples stays a few megabytes;
// - at most 256 MiB of vector objects, a quarter of the largest pixel block,
//   so that the objects over an image of the largest size still fit beside
//   it: some 400,000 boxes, or a polyline of 30 million points.
constexpr TIELimits IEDefaultLimits{1 << 17, std::int64_t{1} << 28, std::int64_t{1} << 30, std::int64_t{1} << 28};

// The limits in force.
TIELimits IELimits();
// Replaces the limits in force. The side is kept within 1..IEMaxImageSide and
// the counts at least 1, so that no setting turns the gate off.
void SetIELimits(const TIELimits& Limits);
// Puts IEDefaultLimits back in force.
void ResetIELimits();

// Bytes per row of Width pixels of BitCount bits padded to AlignmentBits, or 0
// when the row would not fit in 31 bits (or the arguments make no row).
std::int32_t IERowLengthOrZero(std::int32_t Width, std::int32_t BitCount, std::int32_t AlignmentBits);

// Whether a size passes the limits in force on sides (each from 1 to MaxSide)
// and pixels (at most MaxPixels, and what the thread's charge ceilings leave),
// whatever the depth: for sizes that a file declares before it is known how
// they will be held.
bool IEPixelCountAllowed(std::int32_t Width, std::int32_t Height);

// Whether an image of that size and depth may be allocated under the limits
// in force: IEPixelCountAllowed, and at most MaxImageBytes bytes of rows (and
// what the thread's charge ceilings leave).
bool IEImageSizeAllowed(std::int32_t Width, std::int32_t Height, std::int32_t BitCount, std::int32_t AlignmentBits);

// Whether pixel blocks that are held at once, Bytes bytes together, may be
// allocated under the limits in force: at most MaxImageBytes, as for one
// block (and what the thread's charge ceilings leave). Admitted as one block
// of that size.
bool IEHeldBytesAllowed(std::int64_t Bytes);

// The largest pixel block, in bytes, that IEImageSizeAllowed or
// IEHeldBytesAllowed admitted, or the largest total that a TIEMemoryCharge
// reached, since the last ResetIELargestAdmittedBytes (0 for none): what a
// piece of work asked the gate for, whichever thread asked.
std::int64_t IELargestAdmittedBytes();
void ResetIELargestAdmittedBytes();

// Memory that a reader builds piece by piece and holds all at once (the
// objects of a vector stream with their pictures, the layers of a view):
// every piece is charged, and the total stays within a limit of bytes and
// one of pixels.
class TIEMemoryCharge {
 public:
  explicit TIEMemoryCharge(std::int64_t MaxBytes, std::int64_t MaxPixels = std::numeric_limits<std::int64_t>::max())
      : FBytesLeft(MaxBytes), FPixelsLeft(MaxPixels) {}
  // Adds a piece; false, charging nothing, when the total would pass a limit.
  bool Charge(std::uint64_t Bytes, std::uint64_t Pixels = 0);
  std::int64_t Charged() const { return FCharged; }
  std::int64_t BytesLeft() const { return FBytesLeft; }
  std::int64_t PixelsLeft() const { return FPixelsLeft; }

 private:
  std::int64_t FBytesLeft;
  std::int64_t FPixelsLeft;
  std::int64_t FCharged = 0;
};

// While one lives, the gate admits on its thread only images that also fit
// in what is left of a charge: a codec that reads one piece of the whole is
// refused before it allocates what the whole could not hold. Scopes nest;
// each lives on the stack of the thread that made it.
class TIEChargeCeiling {
 public:
  explicit TIEChargeCeiling(const TIEMemoryCharge& Charge);
  ~TIEChargeCeiling();
  TIEChargeCeiling(const TIEChargeCeiling&) = delete;
  TIEChargeCeiling& operator=(const TIEChargeCeiling&) = delete;

  // Whether Pixels and Bytes fit under this ceiling and every one outside it.
  bool Admits(std::int64_t Pixels, std::int64_t Bytes) const;

 private:
  const TIEMemoryCharge& FCharge;
  const TIEChargeCeiling* FOuter;
};

// The densest that a coding packs pixel data: at most Decoded bytes from
// every Coded bytes of coded data.
struct TIECodingDensity {
  std::uint64_t Decoded;
  std::uint64_t Coded;
};
// Samples stored as they are.
constexpr TIECodingDensity IERawCoding{1, 1};
// PackBits runs: a two-byte run gives 128 bytes.
constexpr TIECodingDensity IEPackBitsCoding{128, 2};
// Deflate: a match of 258 bytes takes under two bits.
constexpr TIECodingDensity IEDeflateCoding{1032, 1};
// LZW of codes up to 12 bits: a code gives at most the 4,096 bytes of a full
// table's longest entry.
constexpr TIECodingDensity IELzwCoding{8192, 3};

// The fewest bytes that DecodedBytes of pixel data can take coded at Density.
std::uint64_t IELeastCodedBytes(std::uint64_t DecodedBytes, TIECodingDensity Density);

// Images whose pixel data take at most this many bytes are read whatever
// their data hold, so that a damaged small file still shows what it has.
constexpr std::uint64_t IEImageBytesReadRegardless = std::uint64_t{4} << 20;

// Whether Present bytes of coded data (negative: not known) may be read into
// an image whose pixel data take ImageBytes bytes and, coded at their
// densest, at least LeastCodedBytes: always for images of up to
// IEImageBytesReadRegardless bytes; larger ones need at least half of
// LeastCodedBytes, so that a file declaring far more than it holds is refused
// before anything is allocated for it, while a truncated one still shows.
bool IECodedDataSuffices(std::uint64_t ImageBytes, std::uint64_t LeastCodedBytes, std::int64_t Present);

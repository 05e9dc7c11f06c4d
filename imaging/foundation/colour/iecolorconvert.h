// Conversion of pixel rows between the colour formats that codecs deliver and
// the B,G,R rows of TIEBitmap, and of single CMYK pixels to and from B,G,R.
#pragma once

#include <cstdint>

#include "iepixelhelpers.h"

class TIEICCProfiles;

// The colour format of one side of a row conversion, one byte code.
enum TIERowColorFormat : std::uint8_t {
  ierfRGB,               // 3 bytes: R, G, B
  ierfBGR,               // 3 bytes: B, G, R
  ierfCMYKInverted,      // 4 bytes: C, M, Y, K, each 255 - ink (255 = no ink)
  ierfCMYKPlainStride6,  // 4 ink bytes (0 = no ink) at the start of every 6 bytes
  ierfCIELab,            // 3 bytes: a TIELabColor
  ierfGray,              // 1 byte
  ierfRGB48,             // three 16-bit words R, G, B, little-endian
  ierfRGB48BigEndian,    // three 16-bit words R, G, B, big-endian
  ierfYCbCr              // 3 bytes: Y, Cb, Cr
};
constexpr int IERowColorFormatCount = ierfYCbCr + 1;

// Converts Count pixels from Src to Dst. Pairs that the conversion does not
// know (and Count of 0 or less) write nothing. From ierfCMYKPlainStride6 the
// ink bytes of Src are inverted in place. Profiles may be nil; with the input
// colour management switch on, an image's embedded profile converts the row.
void ConvertColorRow(void* Src, TIERowColorFormat SrcFormat, void* Dst, TIERowColorFormat DstFormat, std::int32_t Count,
                     TIEICCProfiles* Profiles);

using TIEConvertColorRowProc = void (*)(void* Src, TIERowColorFormat SrcFormat, void* Dst, TIERowColorFormat DstFormat,
                                        std::int32_t Count, TIEICCProfiles* Profiles);
// The row conversion that the codecs call. The I/O start-up installs
// ConvertColorRow; it starts there too, so that no codec finds it empty.
extern TIEConvertColorRowProc IEConvertColorRowHook;
// Whether IEConvertColorRowHook may convert rows with Profiles on several
// threads at once: ConvertColorRow's own conversions may; a hook installed in
// its place and an image's embedded profile, whose transform is shared, keep
// to one thread and to the order of the rows.
bool ColorRowsConvertOnThreads(TIEICCProfiles* Profiles);

// When on, single CMYK pixels are converted through the CMYK and sRGB
// profiles (when they open); the I/O start-up switches it on.
extern bool IECMYKColorManagement;
// When on, rows are converted through an image's embedded profile; the I/O
// start-up switches it off and nothing switches it on.
extern bool IEInputColorManagement;

// Single pixels; CMYK is stored as ierfCMYKInverted.
TIEColorBGR CMYKToRGB(TIEColorCMYK CMYK);
TIEColorCMYK RGBToCMYK(TIEColorBGR Color);
// The same on Count pixels, deciding between profiles and formulas once: CMYK
// pixels SrcStride bytes apart to B,G,R ones, and B,G,R to CMYK. Each source
// pixel is read before its destination is written.
void CMYKToBGRRow(const std::uint8_t* Src, std::int32_t SrcStride, std::uint8_t* Dst, std::int32_t Count);
void BGRToCMYKRow(const std::uint8_t* Src, std::uint8_t* Dst, std::int32_t Count);

// Opens the CMYK output profile and the system sRGB profile on first use and
// primes their transforms; true when both can convert. A profile that failed
// to open is not tried again until FreeCMYKProfiles. The first pixel
// converted each way samples that way's transform into the grid that
// converts every pixel.
bool InitCMYKProfiles();
// Frees the two profiles; the I/O shut-down calls it.
void FreeCMYKProfiles();
// The CMYK output profile is the library's built-in one (an offset press on
// coated paper). This puts the zlib-deflated profile Deflated (copied) in its
// place, or the built-in one back for nil or a Size of 0, and frees the
// profiles opened before.
void SetCMYKProfileData(const void* Deflated, std::int32_t Size);

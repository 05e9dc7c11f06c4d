// The one-line description of an image's file for the open dialog.
#include <array>
#include <string_view>

#include "formatregistry.h"
#include "ioparams.h"
#include "platform.h"

namespace {

// Indexed by TiffCompression.
constexpr std::array<std::wstring_view, 11> TiffCompressionNames = {
    L" Uncompressed", L" Huffman",      L" Group 3 Fax", L" Group 3 Fax 2D", L" Group 4 Fax", L" LZW", L" Jpeg v.5",
    L" Jpeg",         L" PackBits RLE", L" ZIP",         L" Deflate"};
// Indexed by JpegColorSpace - 1.
constexpr std::array<std::wstring_view, 4> JpegColorSpaceNames = {L" Gray level", L" YCbCr", L" CMYK", L" YCbCrK"};
// Indexed by BmpVersion.
constexpr std::array<std::wstring_view, 4> BmpVersionNames = {L" ver.1", L" ver.3", L" OS/2 v.1", L" OS/2 v.2"};
// Indexed by J2000ColorSpace.
constexpr std::array<std::wstring_view, 3> J2000ColorSpaceNames = {L" Gray level", L" RGB", L" YCbCr"};

// The name at Index, or nothing for a value that has none.
template <std::size_t Count>
std::wstring_view NameAt(const std::array<std::wstring_view, Count>& Names, std::int32_t Index) {
  // The sign is tested before the cast, so the -1 that comes from a JpegColorSpace of 0 gives an
  // empty text, as does an index of Count or more.
  return Index >= 0 && static_cast<std::size_t>(Index) < Count ? Names[static_cast<std::size_t>(Index)]
                                                               : std::wstring_view();
}

// Registered extensions are upper case already; a plug-in's may not be.
std::wstring UpperCaseAscii(std::wstring Text) {
  // Only a to z change, whatever the locale: "jpg" becomes "JPG", and an accented letter stays as
  // it is. Text is a copy, so the caller's string is not altered.
  for (wchar_t& Char : Text) {
    if (Char >= L'a' && Char <= L'z') Char = static_cast<wchar_t>(Char - L'a' + L'A');
  }
  return Text;
}

}  // namespace

std::wstring DescribeFileParams(const TIOParamsVals& Params) {
  std::wstring Text;
  if (const TIEFormatRow Row = FindFormatInfo(Params.FileType)) {
    Text = Row->Description + L" (" + UpperCaseAscii(GetFormatExtension(Params.FileType, 0)) + L")";
  }
  // Each option text brings its own leading space, so an empty name adds nothing and leaves no
  // trailing blank. Formats without a case keep just the description and extension.
  switch (Params.FileType) {
    case ioTIFF: Text += NameAt(TiffCompressionNames, Params.TiffCompression); break;
    case ioGIF:
      if (Params.GifInterlaced) Text += L" Interlaced";
      break;
    // The names start at colour space 1: a value of 2 looks up index 1 and adds " YCbCr".
    case ioJPEG: Text += NameAt(JpegColorSpaceNames, Params.JpegColorSpace - 1); break;
    case ioPCX:
      // PCX is mentioned only when uncompressed, whereas TGA below names either state.
      if (!Params.PcxCompression) Text += L" Uncompressed";
      break;
    case ioBMP: Text += NameAt(BmpVersionNames, Params.BmpVersion); break;
    case ioPNG:
      if (Params.PngInterlaced) Text += L" Interlaced";
      break;
    case ioTGA: Text += Params.TgaCompressed ? L" Compressed" : L" Uncompressed"; break;
    case ioJP2:
    // Both JPEG 2000 types share one colour space field, so they share the lookup.
    case ioJ2K: Text += NameAt(J2000ColorSpaceNames, Params.J2000ColorSpace); break;
    case ioRAW: Text += L" (" + platform::AnsiToWide(Params.CameraRawCameraName) + L")"; break;
    default: break;
  }
  return Text;
}

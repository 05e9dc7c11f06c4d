// Reading PBM, PGM and PPM images, plain (P1 to P3) and binary (P4 to P6).
#include <cmath>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitcopy.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iedefs.h"
#include "ielimits.h"
#include "ioparams.h"
#include "numtext.h"
#include "pxmfilt.h"
#include "stream.h"

namespace {

constexpr std::int32_t LargestMaxValue = 65535;
// Comments kept of one header: a hostile file cannot fill the memory with them.
constexpr std::int32_t MaxKeptComments = 4096;

// The defaults mark what the header did not supply: Kind stays 0 and the numbers stay -1, which
// ReadPxmStream refuses.
struct TPxmHeader {
  char Kind = 0;  // '1' to '6'
  std::int32_t Width = -1;
  std::int32_t Height = -1;
  std::int32_t MaxValue = -1;
};

// Collects tokens until the needed count is reached or the data ends. ReadPxmToken has by then
// consumed the one separator after the last number, so the reader stands at the image data; asking
// for one more token would eat binary samples.
TPxmHeader ReadPxmHeader(TIEByteReader& Data, TIOParamsVals& Params) {
  TPxmHeader Header;
  std::string Magic;
  // The magic, the width, the height and (except for bitmaps) the maximum.
  std::int32_t Needed = 4;
  std::int32_t Found = 0;
  while (Found < Needed && Data.Position() < Data.Size()) {
    const std::string Token = ReadPxmToken(Data);
    if (Token.empty()) break;
    if (Token.front() == '#') {
      if (Params.PxmComments.Count() < MaxKeptComments) Params.PxmComments.Add(Token.substr(1));
      continue;
    }
    switch (Found++) {
      case 0:
        if (Token.size() == 2 && Token[0] == 'P' && Token[1] >= '1' && Token[1] <= '6') Header.Kind = Token[1];
        if (Header.Kind == '1' || Header.Kind == '4') {
          Header.MaxValue = 1;
          // Bitmaps carry no maximum, so a fourth token would be taken from the pixels.
          Needed = 3;
        }
        break;
      case 1: Header.Width = StrToIntDef(Token, -1); break;
      case 2: Header.Height = StrToIntDef(Token, -1); break;
      default: Header.MaxValue = StrToIntDef(Token, -1); break;
    }
  }
  return Header;
}

// Whether Present bytes can be the data of the image, so that a size the
// data cannot fill is refused before its bitmap is allocated: a binary form
// holds its samples' bytes, a plain one at least a character a sample.
bool PxmDataMayFill(const TPxmHeader& Header, std::int64_t Present) {
  const bool Bilevel = Header.Kind == '1' || Header.Kind == '4';
  const bool Color = Header.Kind == '3' || Header.Kind == '6';
  // The caller has already refused sizes that are not positive; -1 would turn into a huge unsigned
  // number here.
  const auto Rows = static_cast<std::uint64_t>(Header.Height);
  const std::uint64_t RowSamples = static_cast<std::uint64_t>(Header.Width) * (Color ? 3 : 1);
  const std::uint64_t RowBytes =
      Bilevel ? (static_cast<std::uint64_t>(Header.Width) + 7) / 8 : RowSamples * (Header.MaxValue > 255 ? 2 : 1);
  // A P6 of 10 x 4 pixels needs 30 x 4 = 120 bytes with a maximum of 255 and 240 with 65535; a P4
  // of that size needs 2 x 4 = 8.
  const std::uint64_t ImageBytes = RowBytes * Rows;
  const bool Plain = Header.Kind <= '3';
  return IECodedDataSuffices(ImageBytes, Plain ? RowSamples * Rows : ImageBytes, Present);
}

// Trunc(Value / MaxValue x 255), kept to 8 bits: samples above the maximum wrap.
std::uint8_t ScaledToByte(std::int64_t Value, std::int32_t MaxValue) {
  // 50 of 100 gives 127.5 and so 127; 200 of 100 gives 510, which wraps to 254. The step through a
  // 64-bit integer is needed because converting an out-of-range floating value straight to a byte
  // is undefined.
  return static_cast<std::uint8_t>(
      static_cast<std::int64_t>(std::trunc(static_cast<long double>(Value) / MaxValue * 255)));
}

// Fills an already allocated bitmap from the reader, with one method for each data layout. It
// holds only references, so the reader, header, bitmap and progress must outlive it. A row is
// reported once it is complete, and the loops over the rows stop when the abort flag is set.
class TPxmDecoder {
 public:
  TPxmDecoder(TIEByteReader& Data, const TPxmHeader& Header, TIEBitmap& Bitmap, TCodecProgress& Progress)
      : FData(Data), FHeader(Header), FBitmap(Bitmap), FProgress(Progress) {
    FProgress.PercentPerRow = 100.0 / Header.Height;
    FProgress.RowsDone = 0;
  }

  // Takes one character a pixel, so digits may stand with or without separators: at width 3, "010
  // 110" fills two rows. A character other than 0 and 1 is passed over without moving X or Y.
  void DecodePlainBitmap() {
    std::int32_t X = 0;
    for (std::int32_t Y = 0; Y < FHeader.Height && !Stopped();) {
      const std::uint8_t Char = FData.ReadUInt8();
      if (FData.Failed()) return;
      if (Char != '0' && Char != '1') continue;
      SetRowBit(FBitmap.GetRow(Y), X, Char == '0');
      if (++X == FHeader.Width) {
        X = 0;
        ++Y;
        RowDone();
      }
    }
  }

  // Samples a pixel of 1 (grey) or 3 (red, green, blue) decimal tokens.
  void DecodePlainSamples(std::int32_t Samples) {
    for (std::int32_t Y = 0; Y < FHeader.Height && !Stopped(); ++Y) {
      auto* Pixel = reinterpret_cast<TIEColorBGR*>(FBitmap.GetRow(Y));
      for (std::int32_t X = 0; X < FHeader.Width; ++X) {
        std::uint8_t Values[3];
        for (std::int32_t S = 0; S < Samples; ++S) {
          std::string Token;
          // Comments may also stand between samples. An empty token means the data has ended, and
          // the pixel in progress is then not stored.
          do {
            Token = ReadPxmToken(FData);
            if (Token.empty()) return;
          } while (Token.front() == '#');
          Values[S] = ScaledToByte(StrToIntDef(Token, -1), FHeader.MaxValue);
        }
        // Grey repeats its one value in all three channels; colour arrives red first and is stored
        // blue first.
        Pixel[X] =
            Samples == 1 ? TIEColorBGR{Values[0], Values[0], Values[0]} : TIEColorBGR{Values[2], Values[1], Values[0]};
      }
      RowDone();
    }
  }

  void DecodeBinaryBitmap() {
    const auto RowBytes = static_cast<std::size_t>((FHeader.Width + 7) / 8);
    for (std::int32_t Y = 0; Y < FHeader.Height && !Stopped(); ++Y) {
      // Leaving by break, not return, still reaches the inversion below, without which the rows
      // already read would show as negatives.
      if (FData.ReadAvailable(FBitmap.GetRow(Y), RowBytes) < RowBytes) break;
      RowDone();
    }
    // The format's 1 is black, the bitmap's white.
    InvertBitmapData(FBitmap);
  }

  void DecodeBinaryGrey() {
    // Two bytes, most significant first, a sample above 255.
    const bool Wide = FHeader.MaxValue > 255;
    std::vector<std::uint8_t> Row(static_cast<std::size_t>(FHeader.Width) * (Wide ? 2 : 1));
    for (std::int32_t Y = 0; Y < FHeader.Height && !Stopped(); ++Y) {
      const std::size_t Got = FData.ReadAvailable(Row.data(), Row.size());
      auto* Pixel = reinterpret_cast<TIEColorBGR*>(FBitmap.GetRow(Y));
      for (std::int32_t X = 0; X < FHeader.Width; ++X) {
        std::uint8_t Grey = 0;
        if (Wide) {
          Grey = ScaledToByte(GetBE16(Row.data() + static_cast<std::size_t>(X) * 2), FHeader.MaxValue);
        } else {
          // With a maximum of 255 the bytes are the grey values already, so scaling is skipped.
          Grey = FHeader.MaxValue < 255 ? ScaledToByte(Row[static_cast<std::size_t>(X)], FHeader.MaxValue)
                                        : Row[static_cast<std::size_t>(X)];
        }
        Pixel[X] = {Grey, Grey, Grey};
      }
      if (Got < Row.size()) break;
      RowDone();
    }
  }

  void DecodeBinaryColor() {
    const auto RowBytes = static_cast<std::size_t>(FHeader.Width) * 3;
    for (std::int32_t Y = 0; Y < FHeader.Height && !Stopped(); ++Y) {
      std::uint8_t* Row = FBitmap.GetRow(Y);
      const std::size_t Got = FData.ReadAvailable(Row, RowBytes);
      // The samples were read straight into the bitmap's row in the order red, green, blue, so the
      // outer two are exchanged in place.
      for (std::size_t X = 0; X < RowBytes; X += 3) std::swap(Row[X], Row[X + 2]);
      if (Got < RowBytes) break;
      RowDone();
    }
  }

  // Samples of two bytes, most significant first: the words themselves into
  // an ieRGB48 bitmap, else their high bytes.
  void DecodeBinaryWideColor() {
    const bool Native = FBitmap.GetPixelFormat() == ieRGB48;
    std::vector<std::uint8_t> Row(static_cast<std::size_t>(FHeader.Width) * 6);
    for (std::int32_t Y = 0; Y < FHeader.Height && !Stopped(); ++Y) {
      const std::size_t Got = FData.ReadAvailable(Row.data(), Row.size());
      std::uint8_t* Target = FBitmap.GetRow(Y);
      for (std::int32_t X = 0; X < FHeader.Width; ++X) {
        const std::uint8_t* Source = Row.data() + static_cast<std::size_t>(X) * 6;
        if (Native) {
          reinterpret_cast<TIEColorRGB48*>(Target)[X] = {GetBE16(Source), GetBE16(Source + 2), GetBE16(Source + 4)};
        } else {
          // Offsets 0, 2 and 4 are the high bytes of red, green and blue: a sample of 4660
          // (0x1234) becomes 18 (0x12).
          reinterpret_cast<TIEColorBGR*>(Target)[X] = {Source[4], Source[2], Source[0]};
        }
      }
      if (Got < Row.size()) break;
      RowDone();
    }
  }

 private:
  bool Stopped() const { return FProgress.Aborting != nullptr && *FProgress.Aborting; }
  void RowDone() {
    ++FProgress.RowsDone;
    if (FProgress.OnProgress) {
      // With 8 rows each is worth 12.5, so the third reports 37.5 cut to 37.
      FProgress.OnProgress(FProgress.Sender, static_cast<std::int32_t>(FProgress.RowsDone * FProgress.PercentPerRow));
    }
  }

  TIEByteReader& FData;
  const TPxmHeader& FHeader;
  TIEBitmap& FBitmap;
  TCodecProgress& FProgress;
};

}  // namespace

void ReadPxmStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                   bool ParamsOnly) {
  // Cleared before reading, as ReadPxmHeader appends and the comments of an earlier image would
  // remain.
  Params.PxmComments.Clear();
  TIEByteReader Data(Stream);
  const TPxmHeader Header = ReadPxmHeader(Data, Params);
  if (Header.Kind == 0 || !IEPixelCountAllowed(Header.Width, Header.Height) || Header.MaxValue < 1 ||
      Header.MaxValue > LargestMaxValue) {
    *Progress.Aborting = true;
    return;
  }
  Params.Width = Header.Width;
  Params.Height = Header.Height;
  Params.OriginalWidth = Header.Width;
  Params.OriginalHeight = Header.Height;
  Params.SetDpiX(IEDefaultDpiX);
  Params.SetDpiY(IEDefaultDpiY);
  Params.ColorMap.clear();
  const bool Bilevel = Header.Kind == '1' || Header.Kind == '4';
  const bool Color = Header.Kind == '3' || Header.Kind == '6';
  // Only the binary pixmap can keep 16 bits; plain samples and binary grey ones above 255 are
  // scaled down to 8.
  const bool WideColor = Header.Kind == '6' && Header.MaxValue > 255;
  Params.BitsPerSample = Bilevel ? 1 : WideColor ? 16 : 8;
  Params.SamplesPerPixel = Color ? 3 : 1;
  // Params is filled from the header by now, and the bitmap has not been touched.
  if (ParamsOnly) return;

  const TIEBitmapPixelFormat Format = Bilevel ? ie1g : WideColor && Params.NativePixelFormat ? ieRGB48 : ie24RGB;
  // The order of the operands matters: the allocation stands last, so it is not tried when the
  // data falls short.
  if (!PxmDataMayFill(Header, Data.Remaining()) || !Bitmap.AllocatePixels(Header.Width, Header.Height, Format)) {
    *Progress.Aborting = true;
    return;
  }
  TPxmDecoder Decoder(Data, Header, Bitmap, Progress);
  switch (Header.Kind) {
    case '1': Decoder.DecodePlainBitmap(); break;
    case '2': Decoder.DecodePlainSamples(1); break;
    case '3': Decoder.DecodePlainSamples(3); break;
    case '4': Decoder.DecodeBinaryBitmap(); break;
    case '5': Decoder.DecodeBinaryGrey(); break;
    default:
      if (WideColor) {
        Decoder.DecodeBinaryWideColor();
      } else {
        Decoder.DecodeBinaryColor();
      }
      break;
  }
}

// What the JPEG reader and writer tests share: files as bytes, the PPM test
// image as a bitmap, one-call decodes and encodes, row hashes, and marker
// segments spliced into JPEG bytes.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "imaging/testbytes.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "memorystream.h"
#include "stream.h"

namespace jpegfixtures {

using TBytes = std::vector<std::uint8_t>;

inline TBytes LoadBytes(const std::wstring& Path) {
  TFileStream File(Path, fmOpenRead | fmShareDenyWrite);
  TBytes Data(static_cast<std::size_t>(File.Size()));
  if (!Data.empty()) File.ReadBuffer(Data.data(), static_cast<std::int32_t>(Data.size()));
  return Data;
}

// A binary PPM (P6, maxval 255, single whitespace after the header) as an
// ie24RGB bitmap.
inline void ReadPpm(const TBytes& Data, TIEBitmap& Bitmap) {
  std::size_t Position = 2;
  auto Number = [&] {
    while (Position < Data.size() && std::isspace(Data[Position]) != 0) ++Position;
    std::int32_t Value = 0;
    while (Position < Data.size() && std::isdigit(Data[Position]) != 0) Value = Value * 10 + (Data[Position++] - '0');
    return Value;
  };
  const std::int32_t Width = Number();
  const std::int32_t Height = Number();
  Number();  // maxval
  ++Position;
  Bitmap.AllocatePixels(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Width; ++X, Position += 3) {
      Row[X * 3] = Data[Position + 2];
      Row[X * 3 + 1] = Data[Position + 1];
      Row[X * 3 + 2] = Data[Position];
    }
  }
}

struct TReadResult {
  std::int32_t Rows = 0;
  bool Aborting = false;
};

// A read as the JPEG file loads and parameter-only reads make it, reporting
// to OnProgress when given.
inline TReadResult ReadJpeg(const TBytes& Data, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly = false,
                            std::int32_t MaxRows = -1, const TIEProgressEvent& OnProgress = {}) {
  TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
  TReadResult Result;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  Progress.OnProgress = OnProgress;
  Result.Rows = ReadJpegStream(Stream, nullptr, Bitmap, Params, Progress,
                               {.ParamsOnly = ParamsOnly,
                                .ReadMetadataMarkers = true,
                                .DropAppliedIccMarkers = true,
                                .GatherIcc = true,
                                .MaxRows = MaxRows,
                                .NativePixelFormat = Params.NativePixelFormat});
  Result.Aborting = Aborting;
  return Result;
}

inline TBytes WriteJpeg(TIEBitmap& Bitmap, TIOParamsVals& Params, bool* AbortingOut = nullptr) {
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WriteJpegStream(Stream, Bitmap, Params, Progress);
  if (AbortingOut != nullptr) *AbortingOut = Aborting;
  return StreamBytes(Stream);
}

// FNV-1a 64 over every row's pixel bytes, without row padding.
inline std::uint64_t RowsHash(TIEBitmap& Bitmap) {
  std::uint64_t Hash = 0xcbf29ce484222325ULL;
  const std::int32_t RowBytes = Bitmap.GetWidth() * Bitmap.GetBitCount() / 8;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < RowBytes; ++X) {
      Hash ^= Row[X];
      Hash *= 0x100000001b3ULL;
    }
  }
  return Hash;
}

inline std::uint64_t BytesHash(const TBytes& Data, std::size_t From) {
  std::uint64_t Hash = 0xcbf29ce484222325ULL;
  for (std::size_t Index = From; Index < Data.size(); ++Index) {
    Hash ^= Data[Index];
    Hash *= 0x100000001b3ULL;
  }
  return Hash;
}

// The offset of the first marker Code (FF Code) in the headers, or npos.
inline std::size_t FindMarker(const TBytes& Data, std::uint8_t Code) {
  std::size_t Position = 2;
  while (Position + 4 <= Data.size() && Data[Position] == 0xFF) {
    if (Data[Position + 1] == Code) return Position;
    if (Data[Position + 1] == 0xDA) break;
    Position += 2 + static_cast<std::size_t>((Data[Position + 2] << 8) | Data[Position + 3]);
  }
  return std::string::npos;
}

inline TBytes Segment(std::uint8_t Code, const std::string& Payload) {
  const std::size_t Length = Payload.size() + 2;
  // Sized once and filled in place: growing a vector from a brace list makes
  // GCC 12 warn of a bounds fault that cannot happen.
  TBytes Bytes(Payload.size() + 4);
  Bytes[0] = 0xFF;
  Bytes[1] = Code;
  Bytes[2] = static_cast<std::uint8_t>(Length >> 8);
  Bytes[3] = static_cast<std::uint8_t>(Length);
  std::copy(Payload.begin(), Payload.end(), Bytes.begin() + 4);
  return Bytes;
}

inline void Insert(TBytes& Data, std::size_t Position, const TBytes& Bytes) {
  Data.insert(Data.begin() + static_cast<std::ptrdiff_t>(Position), Bytes.begin(), Bytes.end());
}

// Removes the first segment of marker Code.
inline void RemoveSegment(TBytes& Data, std::uint8_t Code) {
  const std::size_t Position = FindMarker(Data, Code);
  const std::size_t Length = 2 + static_cast<std::size_t>((Data[Position + 2] << 8) | Data[Position + 3]);
  Data.erase(Data.begin() + static_cast<std::ptrdiff_t>(Position),
             Data.begin() + static_cast<std::ptrdiff_t>(Position + Length));
}

// A small colourful picture: red rising to the right, green downwards, blue
// a checker of 8-pixel squares.
inline void PaintGradient(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height) {
  Bitmap.AllocatePixels(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Width; ++X) {
      Row[X * 3] = ((X / 8 + Y / 8) % 2) != 0 ? 200 : 40;
      Row[X * 3 + 1] = static_cast<std::uint8_t>(Y * 255 / (Height > 1 ? Height - 1 : 1));
      Row[X * 3 + 2] = static_cast<std::uint8_t>(X * 255 / (Width > 1 ? Width - 1 : 1));
    }
  }
}

// A JPEG of PaintGradient written with default parameters but the colour
// space ColorSpace.
inline TBytes GradientJpeg(std::int32_t Width, std::int32_t Height, std::uint8_t ColorSpace = JpegColorSpaceYCbCr) {
  TIEBitmap Bitmap;
  PaintGradient(Bitmap, Width, Height);
  TIOParamsVals Params(nullptr);
  Params.JpegColorSpace = ColorSpace;
  return WriteJpeg(Bitmap, Params);
}

}  // namespace jpegfixtures

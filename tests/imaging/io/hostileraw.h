// Camera raw files made to cost the reader memory out of all proportion to
// the data they hold: sizes that a camera's row fixes over a stored row of
// one value, a Fuji picture far beyond what its sensor layout fills, a
// Canon heap whose data no decoder reads. Each maker takes the measure of
// its file, so that tests build small ones and the table of hostile files
// the ones that reach the library's default limits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ciffbuilder.h"
#include "hostilefiles.h"
#include "littleendianbytes.h"
#include "tiffbuilder.h"

namespace hostileraw {

using TBytes = std::vector<std::uint8_t>;

// Bytes in which neighbours differ, so that a decoder finds values in them.
inline TBytes NoiseBytes(std::size_t Count) {
  TBytes Bytes(Count);
  std::uint32_t State = 20261214;
  for (std::uint8_t& Byte : Bytes) {
    State = State * 1664525u + 1013904223u;
    Byte = static_cast<std::uint8_t>(State >> 24);
  }
  return Bytes;
}

// A Nikon D1X's NEF, whose camera row fixes the picture's width at 4024 and
// writes each of its rows twice. Its raw directory names RawWidth x Rows of
// Nikon's compressed data (with the tone curve they need) or of packed
// 12-bit values, and the file holds as many bytes of them as RawWidth x Rows
// take: one bit a value when compressed.
inline TBytes NikonD1xNef(std::uint32_t RawWidth, std::uint32_t Rows, bool Compressed) {
  // Four start values, then a curve of 16 steps.
  TBytes Curve;
  for (int Start = 0; Start < 4; ++Start) AppendLE16(Curve, 8);
  AppendLE16(Curve, 16);
  for (std::uint32_t Step = 0; Step < 16; ++Step) AppendLE16(Curve, Step * 256);
  const std::uint64_t Values = std::uint64_t{RawWidth} * Rows;
  TBytes Tail = Curve;
  const TBytes Data = NoiseBytes(static_cast<std::size_t>(Compressed ? (Values + 7) / 8 : (Values * 12 + 7) / 8));
  Tail.insert(Tail.end(), Data.begin(), Data.end());
  return hostilefiles::TiffWithData(
      [&](TTiffBuilder& Tiff, std::uint32_t DataStart) {
        Tiff.Ascii(0, 271, "NIKON CORPORATION");
        Tiff.Ascii(0, 272, "NIKON D1X");
        const int Raw = Tiff.NewIfd();
        Tiff.Long(Raw, 256, RawWidth);
        Tiff.Long(Raw, 257, Rows);
        Tiff.Short(Raw, 259, Compressed ? 34713 : 1);
        Tiff.Long(Raw, 273, DataStart + static_cast<std::uint32_t>(Curve.size()));
        Tiff.Long(Raw, 291, DataStart);
        Tiff.SubIfd(0, Raw);
      },
      Tail);
}

// A Fuji RAF of Model whose raw directory names a Width x Height picture,
// with DataBytes of sensor data: the camera's layout reads rows of a fixed
// length and count whatever the picture.
inline TBytes FujiRaf(const std::string& Model, std::uint32_t Height, std::uint32_t Width, std::size_t DataBytes) {
  TTiffBuilder Exif(false);
  Exif.Ascii(0, 271, "FUJIFILM");
  Exif.Ascii(0, 272, Model);
  const int Raw = Exif.NewIfd();
  Exif.Long(Raw, 256, Width);
  Exif.Long(Raw, 257, Height);
  Exif.SubIfd(0, Raw);
  const TBytes Tiff = Exif.Build();
  // "FUJIFILM", at 84 where (less 12 bytes) the TIFF starts, at 100 where the
  // sensor data start.
  constexpr std::uint32_t TiffAt = 128;
  const auto DataAt = static_cast<std::uint32_t>(TiffAt + Tiff.size());
  TBytes File = ciffbuilder::Text("FUJIFILM");
  File.resize(TiffAt, 0);
  for (int Byte = 0; Byte < 4; ++Byte) {
    File[84 + static_cast<std::size_t>(Byte)] = static_cast<std::uint8_t>((TiffAt - 12) >> (24 - 8 * Byte));
    File[100 + static_cast<std::size_t>(Byte)] = static_cast<std::uint8_t>(DataAt >> (24 - 8 * Byte));
  }
  File.insert(File.end(), Tiff.begin(), Tiff.end());
  const TBytes Data = NoiseBytes(DataBytes);
  File.insert(File.end(), Data.begin(), Data.end());
  return File;
}

// An Imacon Ixpress's TIFF (known by its 680 x 680 directory) whose raw
// directory names a Width x Height picture, with Rows rows of sensor data:
// the camera's rows are 4090 words long whatever the picture.
inline TBytes ImaconIxpress(std::uint32_t Height, std::uint32_t Width, std::size_t Rows) {
  constexpr std::size_t DataStart = 49384;
  TTiffBuilder Tiff;
  Tiff.Long(0, 256, 680);
  Tiff.Long(0, 257, 680);
  const int Raw = Tiff.NewIfd();
  Tiff.Long(Raw, 256, Width);
  Tiff.Long(Raw, 257, Height);
  Tiff.SubIfd(0, Raw);
  TBytes File = Tiff.Build();
  File.resize(DataStart, 0);
  const TBytes Data = NoiseBytes(Rows * 4090 * 2);
  File.insert(File.end(), Data.begin(), Data.end());
  return File;
}

// A Canon heap file of a camera without a row of its own, whose sensor
// (RawWidth x RawHeight, compressed) is followed by DataBytes of data.
inline TBytes CanonHeapRaw(std::uint16_t RawWidth, std::uint16_t RawHeight, std::size_t DataBytes) {
  return ciffbuilder::CiffFile(
      {ciffbuilder::CanonCamera("Canon PowerShot S45", RawWidth, RawHeight), {0x2005, NoiseBytes(DataBytes), {}}});
}

// A Canon heap file of a camera, a few hundred bytes, whose top table counts
// 65,535 records: all but the camera's lie past the end of the file.
inline TBytes CanonHeapCountingPastItsEnd() {
  TBytes File = ciffbuilder::CiffFile(
      {ciffbuilder::CanonCamera("Canon PowerShot S45", 2272, 1704), {0x2005, NoiseBytes(400), {}}});
  const std::size_t Table = ciffbuilder::CiffTopTable(File);
  File[Table] = 0xFF;
  File[Table + 1] = 0xFF;
  return File;
}

// A Phase One back whose raw height (4128) names the H20, whose row fixes
// a picture of 4098 x 4098 from column 26 and row 20 of the stored rows;
// the file's 4128 rows hold RawWidth words each.
inline TBytes PhaseOneH20(std::uint32_t RawWidth) {
  constexpr std::uint32_t RawHeight = 4128;
  // The sizes lie 136 bytes past an empty header, the decoder's two keys
  // 296 bytes past it; the stored rows count from byte 12, the header's
  // fields among them.
  TBytes File = ciffbuilder::Text("MMMMRawT");
  File.resize(12 + 136, 0);
  const auto PutBE32 = [&File](std::uint32_t Value) {
    for (int Byte = 0; Byte < 4; ++Byte) File.push_back(static_cast<std::uint8_t>(Value >> (24 - 8 * Byte)));
  };
  PutBE32(RawWidth);
  File.resize(File.size() + 12, 0);
  PutBE32(RawHeight);
  File.resize(12 + 296 + 4, 0);
  const TBytes Rows = NoiseBytes(std::size_t{RawWidth} * 2 * RawHeight);
  File.insert(File.end(), Rows.begin(), Rows.end());
  return File;
}

// A Leaf back's TIFF: a Width x Height sensor of 16 bits a sample, of which
// the file holds DataBytes.
inline TBytes LeafTiff(std::uint32_t Width, std::uint32_t Height, std::size_t DataBytes) {
  return hostilefiles::TiffWithData(
      [&](TTiffBuilder& Tiff, std::uint32_t DataStart) {
        Tiff.Ascii(0, 271, "Leaf");
        Tiff.Long(0, 256, Width);
        Tiff.Long(0, 257, Height);
        Tiff.Long(0, 324, DataStart);
      },
      TBytes(DataBytes, 0x5A), false);
}

}  // namespace hostileraw

// Camera raw files built in memory, and the packed decoders run over them as
// the reader runs them: identification (or a context set up by hand), the
// image allocated for the picture, the decoder from the data offset.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ieraw.h"
#include "ieraw_packed.h"
#include "iestreams.h"
#include "tiffbuilder.h"

using TRawBytes = std::vector<std::uint8_t>;
using TRawDecoder = void (*)(TCameraRawContext&);

// The packed decoder that identification chose; nil for the others.
inline TRawDecoder PackedDecoder(TCameraRawLoader Loader) {
  switch (Loader) {
    case TCameraRawLoader::canon_ps600: return canon_ps600_load_raw;
    case TCameraRawLoader::canon_packed10: return canon_packed10_load_raw;
    case TCameraRawLoader::nikon_packed12: return nikon_packed12_load_raw;
    case TCameraRawLoader::nikon_interlaced12: return nikon_interlaced12_load_raw;
    case TCameraRawLoader::nikon_packed10: return nikon_packed10_load_raw;
    case TCameraRawLoader::fuji_s2pro: return fuji_s2pro_load_raw;
    case TCameraRawLoader::fuji_s5000: return fuji_s5000_load_raw;
    case TCameraRawLoader::fuji_s7000: return fuji_s7000_load_raw;
    case TCameraRawLoader::fuji_dual: return fuji_dual_load_raw;
    case TCameraRawLoader::rollei_packed10: return rollei_packed10_load_raw;
    case TCameraRawLoader::phase_one_masked: return phase_one_masked_load_raw;
    case TCameraRawLoader::imacon_reversed: return imacon_reversed_load_raw;
    case TCameraRawLoader::bits12: return bits12_load_raw;
    case TCameraRawLoader::unpacked: return unpacked_load_raw;
    case TCameraRawLoader::olympus_interlaced: return olympus_interlaced_load_raw;
    case TCameraRawLoader::eight_bit: return eight_bit_load_raw;
    case TCameraRawLoader::casio_packed10: return casio_packed10_load_raw;
    case TCameraRawLoader::nucore: return nucore_load_raw;
    case TCameraRawLoader::kodak_dc120_plain: return kodak_dc120_plain_load_raw;
    case TCameraRawLoader::kodak_easy: return kodak_easy_load_raw;
    case TCameraRawLoader::sony_f828: return sony_f828_load_raw;
    default: return nullptr;
  }
}

// A camera's TIFF: its names in the first directory, the sensor data's
// directory below it with its sizes, compression, photometric value and
// where the data starts.
inline TTiffBuilder CameraRawTiff(bool LittleEndian, const std::string& Make, const std::string& Model,
                                  std::uint32_t Width, std::uint32_t Height, std::uint16_t Compression,
                                  std::uint16_t Photometric, std::uint32_t DataAt) {
  TTiffBuilder Tiff(LittleEndian);
  Tiff.Ascii(0, 271, Make);
  Tiff.Ascii(0, 272, Model);
  const int Raw = Tiff.NewIfd();
  Tiff.Long(Raw, 256, Width);
  Tiff.Long(Raw, 257, Height);
  Tiff.Short(Raw, 259, Compression);
  Tiff.Short(Raw, 262, Photometric);
  Tiff.Long(Raw, 273, DataAt);
  Tiff.SubIfd(0, Raw);
  return Tiff;
}

// A decoder context over a file in memory.
class TRawDecodeRun {
 public:
  explicit TRawDecodeRun(TRawBytes File)
      : FFile(std::move(File)), FStream(FFile.data(), static_cast<std::int64_t>(FFile.size())) {
    Context.Stream = &FStream;
    Context.File = TIEByteReader(FStream, 0, -1);
    Context.FileSize = Context.File.Size();
  }
  TRawDecodeRun(const TRawDecodeRun&) = delete;
  TRawDecodeRun& operator=(const TRawDecodeRun&) = delete;

  // Identification's answer; 0 when it recognised the file.
  std::int32_t Identify() { return IdentifyCameraRaw(Context); }

  // Runs Decoder on an image allocated for the context's picture, from the
  // data offset.
  void Decode(TRawDecoder Decoder) {
    Context.AllocateImage();
    Context.SeekTo(Context.DataOffset);
    Decoder(Context);
  }
  // Runs the decoder that identification chose.
  void Decode() {
    const TRawDecoder Decoder = PackedDecoder(Context.Loader);
    ASSERT_NE(Decoder, nullptr) << "not a packed decoder";
    Decode(Decoder);
  }

  // The sample stored for sensor position (Row, Column).
  std::uint16_t Sample(std::int32_t Row, std::int32_t Column) const {
    const auto& Pixel =
        Context.Image[static_cast<std::size_t>(Row >> Context.Shrink) * static_cast<std::size_t>(Context.ImageWidth) +
                      static_cast<std::size_t>(Column >> Context.Shrink)];
    return Pixel[static_cast<std::size_t>(Context.PatternColor(Row, Column))];
  }

  TCameraRawContext Context;

 private:
  TRawBytes FFile;
  TIEMemStream FStream;
};

// Values written most significant bit first, as the decoders' bit reader
// takes them.
class TRawBitWriter {
 public:
  void Put(std::uint32_t Value, int Bits) {
    for (int Bit = Bits - 1; Bit >= 0; --Bit) {
      if (FCount % 8 == 0) FBytes.push_back(0);
      if ((Value >> Bit & 1) != 0) FBytes.back() |= static_cast<std::uint8_t>(0x80 >> (FCount % 8));
      ++FCount;
    }
  }
  const TRawBytes& Bytes() const { return FBytes; }

 private:
  TRawBytes FBytes;
  std::size_t FCount = 0;
};

// A deterministic stream of bytes in which neighbours differ, so that a
// sample taken from the wrong place, row or bit shows.
class TRawNoise {
 public:
  explicit TRawNoise(std::uint32_t Seed) : FState(Seed) {}
  std::uint32_t Next() {
    FState = FState * 1664525u + 1013904223u;
    return FState >> 8;
  }
  void Fill(TRawBytes& Bytes, std::size_t From = 0) {
    // Three bytes a step, the state kept local: the dumps are megabytes long.
    std::uint32_t State = FState;
    for (std::size_t Index = From; Index < Bytes.size();) {
      State = State * 1664525u + 1013904223u;
      for (int Byte = 1; Byte <= 3 && Index < Bytes.size(); ++Byte) {
        Bytes[Index++] = static_cast<std::uint8_t>(State >> (8 * Byte));
      }
    }
    FState = State;
  }

 private:
  std::uint32_t FState;
};

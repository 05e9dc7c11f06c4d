// The camera raw decoders of sensor data stored without entropy coding:
// bit-packed rows of 8, 10, 12 or 16 bits, interlaced fields, the 45-degree
// sensors of Fuji cameras, masked and scrambled words, Kodak 8-bit data
// through the tone curve. Each fills the context's allocated image from the
// stream position that identification left (the data offset) unless it
// seeks itself; data that ends early leaves the rest of the image as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ieraw.h"

// Canon PowerShot 600: 10-bit values in 10-byte groups, the rows of two
// fields interleaved.
void canon_ps600_load_raw(TCameraRawContext& Context);
// Canon PowerShot A5, A50 and Pro70: 10-bit values in 10-byte groups.
void canon_packed10_load_raw(TCameraRawContext& Context);

// Nikon 12-bit rows through the bit reader; the E cameras store two fields.
void nikon_packed12_load_raw(TCameraRawContext& Context);
// Nikon E2100 and Minolta DiMAGE Z2: 12-bit values in 12-byte groups, even
// rows first.
void nikon_interlaced12_load_raw(TCameraRawContext& Context);
// Nikon E950: 10-bit rows through the bit reader, even rows first.
void nikon_packed10_load_raw(TCameraRawContext& Context);

// Fuji 45-degree sensors: each stored row runs diagonally across the picture.
void fuji_s2pro_load_raw(TCameraRawContext& Context);
void fuji_s5000_load_raw(TCameraRawContext& Context);
void fuji_s7000_load_raw(TCameraRawContext& Context);
// Rows of WordsPerRow little-endian words, of which words 0..LastWord are
// stored; Rows rows.
void fuji_diagonal_load_raw(TCameraRawContext& Context, std::int32_t WordsPerRow, std::int32_t LastWord,
                            std::int32_t Rows);
// Fuji F700 and S20Pro: two pixels per site, the second set with UseSecondary.
void fuji_dual_load_raw(TCameraRawContext& Context);

// What a Fuji decoder reads and fills, whatever sizes the file names:
// HeaderBytes skipped from the data offset, then Rows rows of RowWords
// 16-bit words, whose samples land in a picture of PictureHeight x
// PictureWidth. A larger picture has rows or columns that no sample reaches.
struct TFujiLayout {
  std::int64_t HeaderBytes;
  std::int32_t Rows;
  std::int32_t RowWords;
  std::int32_t PictureHeight;
  std::int32_t PictureWidth;
};
// The layout of a Fuji decoder; none for the other decoders.
std::optional<TFujiLayout> FujiLayout(TCameraRawLoader Loader);

// Rollei d530flex: the high 8 bits of every pixel first, their low bits after.
void rollei_packed10_load_raw(TCameraRawContext& Context);
// Phase One backs: 16-bit words whose bits are masked with two keys.
void phase_one_masked_load_raw(TCameraRawContext& Context);
// Imacon Ixpress: little-endian words, rows bottom up and mirrored. The rows
// start at ImaconDataStart, each ImaconRowWords words long whatever the
// picture's width.
constexpr std::int64_t ImaconDataStart = 49384;
constexpr std::int32_t ImaconRowWords = 4090;
void imacon_reversed_load_raw(TCameraRawContext& Context);
// 12-bit rows through the bit reader, padded to RawWidth bytes.
void bits12_load_raw(TCameraRawContext& Context);
// 16-bit words in the order and shift that LoaderBigEndian and LoaderShift
// name.
void unpacked_load_raw(TCameraRawContext& Context);
// Olympus C5050Z, C5060WZ and C8080WZ: 12-bit rows, two fields.
void olympus_interlaced_load_raw(TCameraRawContext& Context);
// One byte per sample.
void eight_bit_load_raw(TCameraRawContext& Context);
// Casio QV-5700: 10-bit values in 5-byte groups.
void casio_packed10_load_raw(TCameraRawContext& Context);
// Nucore: little-endian words.
void nucore_load_raw(TCameraRawContext& Context);
// Kodak DC120 without compression: the bytes of each row rotated.
void kodak_dc120_plain_load_raw(TCameraRawContext& Context);
// Kodak 8-bit data through the tone curve, which the caller has filled.
void kodak_easy_load_raw(TCameraRawContext& Context);

// Sony DSC-F828: 16-bit words scrambled with a key stream.
void sony_f828_load_raw(TCameraRawContext& Context);
// XORs Count big-endian 32-bit words at Data with the key stream of the
// context's pad; Start begins a new pad from Key, else the pad goes on.
void sony_f828_decrypt(TCameraRawContext& Context, std::uint8_t* Data, std::size_t Count, bool Start,
                       std::uint32_t Key);

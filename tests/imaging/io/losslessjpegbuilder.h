// Lossless JPEG frames (SOF3) made by hand for the decoder's tests: one
// Huffman table whose 17 codes are all 5 bits long (category S has code S),
// no restart interval unless asked for, the samples predicted as T.81 says.
#pragma once

#include <cstdint>
#include <vector>

// Turns raw samples into a complete JPEG byte stream. BuildLosslessJpeg writes the header
// segments, then walks the pixels in row order, subtracts what Predict derives from neighbouring
// samples and codes each difference as a category and extra bits. TBitSink packs those bits, and
// its bytes join the output just before the end marker. Samples must hold Width x Height x
// Components values, as it is indexed straight from those fields.
struct TLosslessJpegPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Components = 1;
  std::int32_t Precision = 8;
  std::int32_t Predictor = 1;
  // Restart interval in pixels; 0 for none.
  std::int32_t RestartInterval = 0;
  // Row-major, components interleaved.
  std::vector<std::uint16_t> Samples;
};

namespace losslessjpegbuilder {

// Bits enter from the most significant end. Bytes holds completed bytes only, so Finish must run
// before it is read or a marker is appended.
class TBitSink {
 public:
  void Put(std::uint32_t Value, std::int32_t Count) {
    for (std::int32_t I = Count - 1; I >= 0; --I) {
      FByte = static_cast<std::uint8_t>((FByte << 1) | ((Value >> I) & 1));
      if (++FBits == 8) Flush();
    }
  }
  // Pads the last byte with ones.
  void Finish() {
    while (FBits != 0) Put(1, 1);
  }
  std::vector<std::uint8_t> Bytes;

 private:
  void Flush() {
    Bytes.push_back(FByte);
    // Inside coded data a 0xFF would read as the start of a marker; the zero after it tells the
    // decoder that it is data.
    if (FByte == 0xFF) Bytes.push_back(0x00);
    FByte = 0;
    FBits = 0;
  }
  std::uint8_t FByte = 0;
  std::int32_t FBits = 0;
};

inline void PutBE16(std::vector<std::uint8_t>& Bytes, std::uint32_t Value) {
  Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
  Bytes.push_back(static_cast<std::uint8_t>(Value));
}

// FirstRow and FirstX name the pixel where the current restart interval began. Neighbours come
// from the source picture, which matches what a decoder holds because lossless decoding restores
// them exactly.
inline std::int32_t Predict(const TLosslessJpegPicture& P, std::int32_t X, std::int32_t Y, std::int32_t C,
                            std::int32_t FirstRow, std::int32_t FirstX) {
  const auto At = [&](std::int32_t AtX, std::int32_t AtY) {
    return static_cast<std::int32_t>(P.Samples[(static_cast<std::size_t>(AtY) * P.Width + AtX) * P.Components + C]);
  };
  // Nothing precedes this pixel, so half the range stands in: 128 at 8 bits.
  if (Y == FirstRow && X == FirstX) return 1 << (P.Precision - 1);
  if (Y == FirstRow) return At(X - 1, Y);
  if (X == 0) return At(X, Y - 1);
  const std::int32_t Ra = At(X - 1, Y);
  const std::int32_t Rb = At(X, Y - 1);
  const std::int32_t Rc = At(X - 1, Y - 1);
  switch (P.Predictor) {
    case 1: return Ra;
    case 2: return Rb;
    case 3: return Rc;
    case 4: return Ra + Rb - Rc;
    case 5: return Ra + ((Rb - Rc) >> 1);
    case 6: return Rb + ((Ra - Rc) >> 1);
    default: return (Ra + Rb) >> 1;
  }
}

}  // namespace losslessjpegbuilder

inline std::vector<std::uint8_t> BuildLosslessJpeg(const TLosslessJpegPicture& P) {
  using namespace losslessjpegbuilder;
  std::vector<std::uint8_t> Out = {0xFF, 0xD8};
  // Frame header.
  Out.insert(Out.end(), {0xFF, 0xC3});
  PutBE16(Out, static_cast<std::uint32_t>(8 + 3 * P.Components));
  Out.push_back(static_cast<std::uint8_t>(P.Precision));
  PutBE16(Out, static_cast<std::uint32_t>(P.Height));
  PutBE16(Out, static_cast<std::uint32_t>(P.Width));
  Out.push_back(static_cast<std::uint8_t>(P.Components));
  for (std::int32_t C = 0; C < P.Components; ++C) Out.insert(Out.end(), {static_cast<std::uint8_t>(C + 1), 0x11, 0});
  // One table: 17 codes of 5 bits.
  Out.insert(Out.end(), {0xFF, 0xC4});
  PutBE16(Out, 2 + 17 + 17);
  Out.push_back(0x00);
  for (std::int32_t Length = 1; Length <= 16; ++Length) Out.push_back(Length == 5 ? 17 : 0);
  // Codes of one length are assigned in list order, so ascending symbols let a category be written
  // as its own 5-bit value.
  for (std::uint8_t Symbol = 0; Symbol <= 16; ++Symbol) Out.push_back(Symbol);
  if (P.RestartInterval > 0) {
    Out.insert(Out.end(), {0xFF, 0xDD, 0x00, 0x04});
    PutBE16(Out, static_cast<std::uint32_t>(P.RestartInterval));
  }
  // Scan header.
  Out.insert(Out.end(), {0xFF, 0xDA});
  PutBE16(Out, static_cast<std::uint32_t>(6 + 2 * P.Components));
  Out.push_back(static_cast<std::uint8_t>(P.Components));
  for (std::int32_t C = 0; C < P.Components; ++C) Out.insert(Out.end(), {static_cast<std::uint8_t>(C + 1), 0x00});
  // In a lossless scan the first of these bytes selects the predictor.
  Out.insert(Out.end(), {static_cast<std::uint8_t>(P.Predictor), 0, 0});

  const std::int32_t Modulus = P.Precision > 8 ? 65536 : 256;
  TBitSink Bits;
  std::int32_t Restarts = 0;
  std::int32_t Pixel = 0;
  std::int32_t FirstRow = 0;
  std::int32_t FirstX = 0;
  for (std::int32_t Y = 0; Y < P.Height; ++Y) {
    for (std::int32_t X = 0; X < P.Width; ++X, ++Pixel) {
      if (P.RestartInterval > 0 && Pixel > 0 && Pixel % P.RestartInterval == 0) {
        Bits.Finish();
        // Goes straight into Bytes, since Put would stuff a zero after the 0xFF. The marker number
        // cycles through 0 to 7.
        Bits.Bytes.insert(Bits.Bytes.end(), {0xFF, static_cast<std::uint8_t>(0xD0 + (Restarts++ & 7))});
        FirstRow = Y;
        FirstX = X;
      }
      for (std::int32_t C = 0; C < P.Components; ++C) {
        const std::int32_t Sample = P.Samples[static_cast<std::size_t>(Pixel) * P.Components + C];
        // Wraps into -Modulus / 2 to Modulus / 2 - 1: at 8 bits, sample 250 predicted as 50 gives
        // 200, coded as -56.
        std::int32_t Difference = (Sample - Predict(P, X, Y, C, FirstRow, FirstX)) % Modulus;
        if (Difference < 0) Difference += Modulus;
        if (Difference >= Modulus / 2) Difference -= Modulus;
        // Category 16 stands for this one value and carries no extra bits.
        if (Difference == -32768) {
          Bits.Put(16, 5);
          continue;
        }
        const std::uint32_t Magnitude = static_cast<std::uint32_t>(Difference < 0 ? -Difference : Difference);
        std::int32_t Category = 0;
        while ((Magnitude >> Category) != 0) ++Category;
        Bits.Put(static_cast<std::uint32_t>(Category), 5);
        if (Category > 0) {
          // Negative values are shifted so that their top bit is 0: in category 3, 5 is written as
          // 101 and -5 as 2, or 010.
          const std::int32_t Extra = Difference > 0 ? Difference : Difference + (1 << Category) - 1;
          Bits.Put(static_cast<std::uint32_t>(Extra), Category);
        }
      }
    }
  }
  Bits.Finish();
  Out.insert(Out.end(), Bits.Bytes.begin(), Bits.Bytes.end());
  Out.insert(Out.end(), {0xFF, 0xD9});
  return Out;
}

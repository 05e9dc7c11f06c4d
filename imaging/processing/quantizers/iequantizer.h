// Reduces the colours of one image to a palette and tells, colour by colour,
// which palette entry stands for it. Cheap answers come first: the image's own
// colours when they fit, a grey ramp for grey images, the palette of a
// palette image; otherwise the box split or the neural net builds the palette.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "iebitmap.h"
#include "iequantcommon.h"
#include "object.h"

// Library-wide choice of the quantizer: -1 automatic (box split below 128
// colours, neural net from 128 up), 0 neural net, 1 box split; any other value
// selects the neural net. -1 until someone sets it.
extern std::int32_t QuantizerMethod;
// The neural net's quality: -1 chooses the sampling factor from the pixel
// count, 0 .. 100 from the quality (100 samples every pixel).
extern std::int32_t NeuQuantQuality;

class TIEExactColors;
struct TIEBoxSplitState;
struct TIENeuQuantState;

class TIEQuantizer : public TObject {
 public:
  // Decides how to quantize Bitmap to at most NumColors colours and writes the
  // palette into Palette from entry 0; entries it does not write keep their
  // values. Nothing is written for formats other than ie24RGB, ie8p and grey
  // ones (convert those to ie24RGB first). Raises Exception when NumColors is
  // outside 1 .. IEQuantizerMaxColors or Palette has fewer entries,
  // EOutOfMemory when memory or a row of the image cannot be had. No
  // reference to Bitmap is kept.
  TIEQuantizer(TIEBitmap& Bitmap, std::span<TIEColorBGR> Palette, std::int32_t NumColors);
  ~TIEQuantizer() override;

  // The palette index for a colour: its position among the exact colours (-1
  // when it is not one of them); for a palette image the first equal palette
  // entry (the palette size, 256, when none is equal); for a grey image
  // R x NumColors div 256; else the box split's or neural net's answer; 0
  // when no palette was made.
  std::int32_t ColorIndex(TIEColorBGR Color) const;

  // Whether every pixel (or palette entry) of the source has equal channels.
  bool Grey() const { return FGrey; }
  // The quantizer that ran: 0 neural net, 1 box split; 0 when neither ran.
  std::int32_t Method() const { return FMethod; }
  std::int32_t NumColors() const { return FNumColors; }

 private:
  void WriteGreyRamp(std::span<TIEColorBGR> Palette) const;
  void TakeSourcePalette(TIEBitmap& Bitmap, std::span<TIEColorBGR> Palette);
  void RunQuantizer(TIEBitmap& Bitmap, std::span<TIEColorBGR> Palette);

  std::int32_t FMethod = 0;
  std::unique_ptr<TIEBoxSplitState> FBoxSplit;
  std::unique_ptr<TIENeuQuantState> FNeuQuant;
  bool FGrey = false;
  std::unique_ptr<TIEExactColors> FExactColors;
  std::int32_t FNumColors;
  // The palette of an ie8p source, which ColorIndex searches.
  bool FUsesSourcePalette = false;
  std::vector<TIEColorBGR> FSourcePalette;
};

// Dest (ie8p, allocated at Source's size) gets a palette of at most
// Dest.UsedColors colours chosen for the ie24RGB Source, and its indexes. When
// the quantizer finds no memory the pixels stay as allocated.
void QuantizeToPalette(TIEBitmap& Source, TIEBitmap& Dest);

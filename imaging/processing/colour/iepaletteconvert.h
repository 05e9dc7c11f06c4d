// Mapping the colours of an image onto a palette: colour reduction of a
// true-colour image in place, and the nearest entry of a palette.
#pragma once

#include <cstdint>
#include <span>

#include "codecprogress.h"
#include "iebitmap.h"

// Reduces an ie24RGB bitmap to at most NumColors colours (1 .. the
// quantizer's limit): a quantizer builds the palette and every pixel takes its
// entry. Palette, when not empty, receives the palette and must hold at least
// NumColors entries. Other formats are left unchanged. Raises Exception for
// a NumColors or a Palette that the quantizer refuses, EOutOfMemory when its
// memory cannot be had; the pixels are then unchanged.
void QuantizeBitmap(TIEBitmap& Bitmap, std::int32_t NumColors, std::span<TIEColorBGR> Palette = {},
                    TObject* Sender = nullptr, const TIEProgressEvent& OnProgress = {});

// The index of the palette entry nearest to Color by the sum of the channel
// differences; the lowest such index on ties, 0 for an empty palette.
std::int32_t NearestPaletteIndex(std::span<const TIEColorBGR> Palette, TIEColorBGR Color);

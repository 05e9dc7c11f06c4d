// Kernels that paint one colour into a bitmap or set its alpha values: the
// work behind the processing component's fill and transparency operations,
// and the transparency helpers that the resampling and the thumbnail store
// call directly.
#pragma once

#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"

// Paints Color into the rectangle X1..X2-1, Y1..Y2-1 (X2 and Y2 are limited
// to the bitmap; X1 and Y1 must lie inside it). ie24RGB takes the colour;
// ie1g takes white when Color's red is not 0, else black. Other formats are
// left unchanged. OnProgress hears the ie24RGB rows.
void FillBitmapArea(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                    TIEColorBGR Color, const TIEProgressEvent& OnProgress = {}, TObject* Sender = nullptr);

// Gives Alpha to every pixel of the rectangle whose colour lies in
// MinColor..MaxColor, channel by channel, inclusive (the alpha channel is
// created when missing). An ie1g bitmap matches its white pixels when
// MinColor's red is not 0, else its black ones; other formats match nothing.
// The alpha channel's Solid flag is recomputed.
void ApplyTransparentColors(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                            TIEColorBGR MinColor, TIEColorBGR MaxColor, std::uint8_t Alpha,
                            const TIEProgressEvent& OnProgress = {}, TObject* Sender = nullptr);

// Turns ink drawn in black on white (a text whose edges the renderer
// smoothed) into ink of Color over transparency: each pixel of an ie24RGB
// bitmap gets its darkness (255 less the mean of its channels, rounded) as
// alpha, and Color where that is not 0, so that a smoothed edge blends Color
// into whatever lies under it rather than white. The pixels too light to
// give any alpha keep their colour. The alpha channel is created when
// missing and its Solid flag recomputed. Other formats are left unchanged.
void ColorInkOnWhite(TIEBitmap& Bitmap, TIEColorBGR Color);

// Gives Color to every fully transparent pixel of an ie24RGB bitmap, so that
// hidden pixels do not bleed into their neighbours when the image is scaled.
// Other formats are left unchanged.
void FillTransparentPixels(TIEBitmap& Bitmap, TIEColorBGR Color);

// Makes the four corners transparent along a curve of RX by RY pixels.
// Nothing happens when the bitmap is empty or RX or RY is 0.
void RoundBitmapCorners(TIEBitmap& Bitmap, std::int32_t RX, std::int32_t RY);

// Small colour routines that other subsystems call directly: conversion
// between 24-bit colours and hue, saturation and lightness, reordering the
// bytes of 24-bit pixels, and matching channel histograms to a reference.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iepixelhelpers.h"

// Counts of the 256 values of one 8-bit channel.
using TIEChannelHistogram = std::array<std::int64_t, 256>;

// Hue, saturation and lightness of Color, each in 0..1; a grey gives H = S = 0.
void RGBToHSL(TIEColorBGR Color, double& H, double& S, double& L);
// One channel of an HSL colour at hue T (wrapped once into 0..1) between the
// levels M1 and M2.
double HueToRGBComponent(double T, double M1, double M2);
// H is wrapped once into 0..1, S and L are limited to 0..1 (NaN counts as 0);
// every channel is rounded, halves to even.
TIEColorBGR HSLToRGB(double H, double S, double L);

// Rewrites the three bytes of every pixel of a 3-byte-per-pixel bitmap after
// Order (upper-cased): its letters name, for destination bytes 0, 1 and 2,
// the source byte (B 0, G 1, R 2; any other or missing letter 0), so "RGB"
// swaps red and blue. Bitmaps of other pixel sizes are left unchanged.
// OnProgress hears Trunc(y / height × 100) after row y.
void ReorderChannels(TIEBitmap& Bitmap, std::string_view Order, TObject* Sender = nullptr,
                     const TIEProgressEvent& OnProgress = {});

// Remaps each channel of Target (ie24RGB or ieRGB48) so that its histogram
// follows that of Reference (ie24RGB). Nothing happens for another Reference
// format or when either bitmap is empty. Target may be Reference itself.
void MatchHistograms(TIEBitmap& Reference, TIEBitmap& Target);
// Matches channel Channel (0 blue, 1 green, 2 red) of Target to the histogram
// ReferenceHistogram of ReferencePixelCount samples: the channel is equalised,
// then mapped to the nearest level of the reference's cumulative histogram.
// ieRGB48 samples are matched by their high byte and store the 8-bit result
// × 257. Other formats, an empty Target, a Channel outside 0..2 and a
// ReferencePixelCount below 1 leave Target unchanged.
void HistogramMatchChannel(TIEBitmap& Target, std::int32_t Channel, const TIEChannelHistogram& ReferenceHistogram,
                           std::int64_t ReferencePixelCount);

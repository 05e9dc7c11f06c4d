// A bell curve sampled into a table, the grey profile of the background textures.
#pragma once

#include <cstdint>

// Values[i] for i = 0 .. Count - 1 samples v(t) = exp(-Sigma² t² / 2) /
// (Sigma sqrt(2 pi)) at t = 2 i / Count - 1 (from -1 up to, but not reaching,
// 1), scaled so that the largest sample becomes High and v = 0 Low: a larger
// Sigma gives a narrower bell. Nothing for a Count that is not positive;
// raises for a Sigma that is not positive and for one so large that every
// sample underflows to 0. Spare is not used.
void BellCurveTable(std::int32_t Count, double Low, double High, double Sigma, double* Values, std::int32_t Spare = 0);

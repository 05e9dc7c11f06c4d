// Joins the image view layer, and the I/O and processing layers beneath it,
// to the library: their start-up rows.
#pragma once

// Call once while composing the program, before the library starts.
void InstallImagingViews();

// Joins the image I/O layer, and the processing layer beneath it, to the
// library: their start-up rows and the hooks through which lower layers reach
// them.
#pragma once

// Call once while composing the program, before the library starts.
void InstallImagingIO();

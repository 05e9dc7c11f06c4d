// Joins the processing layer to the library: the foundation's own operations
// reach the processing kernels through what this registers, and the
// library's start-up runs the processing module's own hooks.
#pragma once

// Call once while composing the program, before the library starts.
void InstallImagingProcessing();

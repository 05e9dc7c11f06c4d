// Rotation of a bitmap of any pixel format by nearest pixels: exact for whole
// quarter and half turns, else each result pixel takes the source pixel
// nearest to its inverse-mapped position. Angles are in degrees, positive
// counter-clockwise as seen on screen.
#pragma once

#include "codecprogress.h"
#include "iebitmap.h"

// Target receives Source turned by Angle. A whole multiple of 90 degrees
// moves pixels (and 1-bit bits) exactly, into the turned size; 0 copies.
// Any other angle gives the bounding size Round(|cos θ|·W + |sin θ|·H) ×
// Round(|sin θ|·W + |cos θ|·H), filled with Background (a framework colour
// for colour formats, a value for grey ones; 0 for ie1g) where no source
// pixel lands. Target is in Source's format with its palette; Source's alpha
// channel is turned the same way into Target's (transparent where no source
// pixel lands), and a Target alpha channel is dropped when Source has none.
// An empty Source leaves Target alone. OnProgress, when set, hears Sender and
// Trunc(j × 100 / target height) after each target row j of the general case.
// Raises Exception for an angle that is not a finite number, EOutOfMemory when
// Target cannot be allocated.
void RotateInto(TIEBitmap& Source, TIEBitmap& Target, double Background, double Angle, TObject* Sender = nullptr,
                const TIEProgressEvent& OnProgress = {});

// Turns Bitmap in place as RotateInto would turn it into another bitmap; its
// alpha channel is kept as it is. Angle 0 and empty bitmaps leave it alone;
// on failure it is unchanged.
void RotateAnyFormat(TIEBitmap& Bitmap, double Background, double Angle, TObject* Sender = nullptr,
                     const TIEProgressEvent& OnProgress = {});

// The stamp font taken from a framework font and given to one: the preview's
// labels, the font dialog and the batch's canvas all build it here, so that
// the copy is drawn in the font that the preview shows.
#pragma once

#include <string>

#include "graphics.h"
#include "stampsettings.h"

TStampFontValues StampFontValues(const TFont& Font);
// The height goes in pixels, as it is held: a size in points would round.
void ApplyStampFont(const TStampFontValues& Values, TFont& Font);
// The extent of Text in the stamp font, as the canvas of any bitmap measures it.
TSize StampTextExtent(const TStampFontValues& Values, const std::wstring& Text);

/*
 * Holds the id under which formatted text is copied and pasted; start-up sets it.
 */
#include <windows.h>

#include "ietextcontrolunit.h"

namespace {

std::uint32_t TextMemoFormat = 0;

}  // namespace

void InitTextControlUnit() { TextMemoFormat = RegisterClipboardFormatA("IMAGING TEXTMEMO"); }

void DoneTextControlUnit() {}

std::uint32_t TextMemoClipboardFormat() { return TextMemoFormat; }

/*
 * Keeps the registered format's id for later queries and leaves the registry itself to the custom
 * parts' functions.
 */
#include <windows.h>

#include "ievectcustomparts.h"
#include "ievectunit.h"

namespace {

std::uint32_t VectFormat = 0;

}  // namespace

void InitVectUnit() {
  VectFormat = RegisterClipboardFormatA("IMAGING VECT");
  CreateCustomPartRegistry();
}

void DoneVectUnit() { FreeCustomPartRegistry(); }

std::uint32_t VectClipboardFormat() { return VectFormat; }

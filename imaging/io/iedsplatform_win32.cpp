/*
 * Frees media types, clearing the fields as it goes so that a second FreeIEMediaType finds nothing
 * to release.
 */
#include "iedsplatform_win32.h"

void FreeIEMediaType(AM_MEDIA_TYPE& Type) {
  if (Type.cbFormat != 0) CoTaskMemFree(Type.pbFormat);
  Type.cbFormat = 0;
  Type.pbFormat = nullptr;
  if (Type.pUnk != nullptr) Type.pUnk->Release();
  Type.pUnk = nullptr;
}

void DeleteIEMediaType(AM_MEDIA_TYPE* Type) {
  if (Type == nullptr) return;
  FreeIEMediaType(*Type);
  CoTaskMemFree(Type);
}

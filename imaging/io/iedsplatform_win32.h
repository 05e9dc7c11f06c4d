// The platform's DirectShow interfaces as the video source uses them, with
// the class identifiers of the editing filters that the platform's headers
// leave out, and the reference-holding pointer that keeps each interface.
#pragma once

#include <windows.h>
// windows.h first: the DirectShow headers need its types.
#include <strmif.h>
// strmif.h next: the others need its types (the reference time among them).
#include <amvideo.h>
#include <control.h>
#include <evcode.h>
#include <qedit.h>
#include <uuids.h>
#include <vfwmsgs.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

// The editing library's Sample Grabber and Null Renderer filters.
constexpr CLSID CLSID_IESampleGrabber = {0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr CLSID CLSID_IENullRenderer = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

// Frees a media type's format block and object reference (the record itself
// stays the caller's).
void FreeIEMediaType(AM_MEDIA_TYPE& Type);
// The same, and the record, for one the platform allocated.
void DeleteIEMediaType(AM_MEDIA_TYPE* Type);

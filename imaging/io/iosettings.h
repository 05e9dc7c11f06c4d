// The I/O module's library-wide settings, which exist once per process and
// are set by its start-up hook, and the module's start-up and shut-down.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ielogfile.h"
#include "platform.h"

class TStream;

// The LZW coders that GIF and TIFF data go through. Codecs never call a coder
// by name: every new parameters object copies the library-wide hooks below,
// and a nil hook means that such data can be neither read nor written.
//
// GIF: Stream stands at the minimum code size byte (decoder) or where the
// image data go (encoder); Destination and Pixels hold Width x Height bytes.
using TGifLzwDecoder = void (*)(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                                std::uint8_t* Destination);
using TGifLzwEncoder = void (*)(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                                const std::uint8_t* Pixels, std::int32_t BitsPerPixel);
// TIFF: the coder makes its state on the first call of a strip (State nil)
// and frees it when called with nil data. The decoder answers its output
// buffer, or nil for bad data; Strip is the whole strip, which bounds every
// read of the decoder however damaged its codes are.
struct TTiffLzwDecoderState;
struct TTiffLzwEncoderState;
using TTiffLzwDecoder = std::uint8_t* (*)(std::span<const std::uint8_t> Strip, std::int32_t ByteCount,
                                          TTiffLzwDecoderState*& State, std::int32_t FillOrder);
using TTiffLzwEncoder = void (*)(const std::uint8_t* Row, std::int32_t ByteCount, TStream& Stream,
                                 TTiffLzwEncoderState*& State);

extern TGifLzwDecoder IEGifLzwDecoder;
extern TGifLzwEncoder IEGifLzwEncoder;
extern TTiffLzwDecoder IETiffLzwDecoder;
extern TTiffLzwEncoder IETiffLzwEncoder;

// Set by the AVI reader when it starts the platform's AVI library; the
// shut-down then ends that library.
extern bool IEAviLibraryStarted;

// Whether the TIFF, DICOM and camera-raw readers make the position where
// they find their data the origin of their buffered read stream.
extern bool IEBufferedReadRelativeOrigin;

// Neither side of a rasterized metafile may exceed this many pixels.
constexpr std::int32_t IEDefaultMetafileSizeLimit = 8000;
extern std::int32_t IEMetafileSizeLimit;

// Host settings: nothing in the library changes them after start-up. An
// empty name writes no log.
extern std::wstring IEIODebugLogFileName;
extern std::wstring TwainLogFileName;
// The open log files; each stays open from one line to the next.
extern TIELogFile IEIODebugLog;
extern TIELogFile IETwainLog;

// Appends "<date> <time> : Text" to the debug log when IEIODebugLogFileName
// is set; nothing otherwise. Raises EInOutError when the log cannot be
// opened or written.
void WriteIODebugLog(std::string_view Text);

// Removes the format of every plug-in of IEIOPlugins from the registry,
// frees its library and its record, and empties the list.
void UnloadIOPlugins();

// Sets every setting above, and the foundation's settings that the I/O
// module owns (temporary directory, row conversion, colour management,
// quantizer choice), to its start-up value; builds the format registry,
// registers the built-in codecs, binds WinINet and makes the plug-in list.
// Run by the library start-up.
void ImageIOLibraryInit();
// Frees the cached CMYK profiles, the plug-ins, the format registry and the
// built-in codecs, the AVI library, the WinINet binding, the open logs and
// the plug-in list. Run by the library shut-down.
void ImageIOLibraryDone();

// The platform's part of the shut-down; nothing where the platform has no
// AVI library or loads no libraries. EndAviLibrary ends one start of the AVI
// library on the calling thread (the AVI files' own starts end with it too).
void EndAviLibrary();
void FreeIOPluginLibrary(platform::THandle Library);

/*
 * Defines the library-wide I/O settings and takes the module up and down. Start-up sets the LZW
 * hooks, then builds the registry, adds the codecs and makes an empty plug-in list. Shut-down
 * releases the plug-ins while the registry still exists, because unloading each one unregisters
 * its format there.
 */
#include "iosettings.h"

#include "builtincodecs.h"
#include "formatregistry.h"
#include "iecolorconvert.h"
#include "iefilebuffer.h"
#include "iequantizer.h"
#include "iewininet.h"
#include "ioplugins.h"
#include "lzwcoders.h"

TGifLzwDecoder IEGifLzwDecoder = nullptr;
TGifLzwEncoder IEGifLzwEncoder = nullptr;
TTiffLzwDecoder IETiffLzwDecoder = nullptr;
TTiffLzwEncoder IETiffLzwEncoder = nullptr;

bool IEAviLibraryStarted = false;
bool IEBufferedReadRelativeOrigin = false;
std::int32_t IEMetafileSizeLimit = IEDefaultMetafileSizeLimit;
std::wstring IEIODebugLogFileName;
std::wstring TwainLogFileName;
TIELogFile IEIODebugLog;
TIELogFile IETwainLog;

void WriteIODebugLog(std::string_view Text) { IEIODebugLog.WriteLine(IEIODebugLogFileName, Text); }

void UnloadIOPlugins() {
  if (IEIOPlugins == nullptr) return;
  for (std::unique_ptr<TIEIOPlugin>& Plugin : *IEIOPlugins) {
    UnregisterFormat(Plugin->FileType);
    // Copied out because the reset below destroys the record that holds the handle.
    const platform::THandle Library = Plugin->LibraryHandle;
    // The record and its lock go before the library that may have made them.
    Plugin.reset();
    FreeIOPluginLibrary(Library);
  }
  // Drops the null entries that the loop left, which a second call would dereference.
  IEIOPlugins->clear();
}

void ImageIOLibraryInit() {
  // Set before the registry is built: its GIF row follows the GIF coders.
  IEGifLzwDecoder = DecodeGifLzw;
  IEGifLzwEncoder = EncodeGifLzw;
  IETiffLzwDecoder = DecodeTiffLzw;
  IETiffLzwEncoder = EncodeTiffLzw;
  IETempDirectory.clear();
  BuildFormatRegistry();
  RegisterBuiltinCodecs();
  IEAviLibraryStarted = false;
  TwainLogFileName.clear();
  BindWinInet();
  IEConvertColorRowHook = ConvertColorRow;
  IEInputColorManagement = false;
  IEIOPlugins = std::make_unique<TIEIOPluginList>();
  QuantizerMethod = -1;
  NeuQuantQuality = -1;
  IEBufferedReadRelativeOrigin = false;
  IECMYKColorManagement = true;
  FreeCMYKProfiles();
  IEMetafileSizeLimit = IEDefaultMetafileSizeLimit;
}

void ImageIOLibraryDone() {
  FreeCMYKProfiles();
  UnloadIOPlugins();
  FreeFormatRegistry();
  UnregisterBuiltinCodecs();
  // Ends the library only if a start was recorded; clearing the flag keeps a repeated shut-down
  // from ending it twice.
  if (IEAviLibraryStarted) {
    EndAviLibrary();
    IEAviLibraryStarted = false;
  }
  UnbindWinInet();
  IETwainLog.Close();
  IEIODebugLog.Close();
  IEIOPlugins.reset();
}

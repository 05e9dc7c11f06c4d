// The codecs behind the I/O component's load and save wrappers, by file type.
// Each codec family registers its reader and writer here, so that the
// wrappers reach every format the same way. They are kept in the format table
// (formattable.h) beside the registry's rows, under its rule: registered and
// removed under its lock, looked up from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TStream;
class TIEBitmap;
class TIEMask;
class TIOParamsVals;
struct TCodecProgress;

struct TIECodec {
  // Reads the image at the stream's position into Bitmap and Params (only
  // Params when ParamsOnly); a format with transparency may hand back a mask,
  // which the loader turns into the alpha channel. Failure sets the flag of
  // Progress.Aborting.
  using TReader = std::function<void(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params,
                                     TCodecProgress& Progress, bool ParamsOnly, std::unique_ptr<TIEMask>& Mask)>;
  // Writes Bitmap at the stream's position; failure sets the flag of Progress.Aborting.
  using TWriter =
      std::function<void(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress)>;

  // Empty: the format cannot be read (written).
  TReader Read;
  TWriter Write;
  // After a load the resolution goes to an attached image view once more,
  // inside the view's update lock.
  bool PassesDpiToView = false;
  // A load with the component's AutoAdjustDPI on resamples an image of
  // unequal resolutions to square pixels.
  bool AdjustsToSquarePixels = true;
  // The writer takes 24-bit and 1-bit pixels only: the saver converts any
  // other format of the working bitmap to ie24RGB first.
  bool WritesRGBOrBilevel = false;
};

// Registers Codec for FileType in place of an earlier one.
void RegisterCodec(std::int32_t FileType, TIECodec Codec);
void UnregisterCodec(std::int32_t FileType);
// A copy of the codec of FileType, valid whatever other threads register
// meanwhile; none when the type has no codec.
std::optional<TIECodec> FindCodec(std::int32_t FileType);

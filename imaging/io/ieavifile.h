// The first video stream of an AVI file, read frame by frame through the
// platform's AVI file library (Video for Windows) and its installed frame
// decoders. Where the platform has no such library, no file opens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TIEBitmap;

// What the stream's header says of its timing: Rate / Scale frames a
// second, Length frames.
struct TIEAviStreamTiming {
  std::uint32_t Rate = 0;
  std::uint32_t Scale = 0;
  std::uint32_t Length = 0;
};

// Milliseconds per frame of a stream, cut toward zero; 0 when the rate or the
// scale is 0 (the header names no speed), and at most the 32-bit maximum.
std::int32_t AviFrameDelay(const TIEAviStreamTiming& Timing);
// The stream's frame count, at most the 32-bit maximum: no caller takes a
// negative count for frames.
std::int32_t AviFrameCount(const TIEAviStreamTiming& Timing);

class TIEAviFile {
 public:
  // The file's first video stream with a decoder for its frames; nil when
  // the file does not open, holds no video stream, declares frames beyond
  // the limits, or the platform has no decoder for it. The name reaches the
  // library wide.
  static std::unique_ptr<TIEAviFile> Open(const std::wstring& FileName);
  // Releases the decoder, the stream and the file, on the thread that
  // opened it.
  virtual ~TIEAviFile() = default;
  TIEAviFile(const TIEAviFile&) = delete;
  TIEAviFile& operator=(const TIEAviFile&) = delete;

  const TIEAviStreamTiming& Timing() const { return FTiming; }
  // Decodes frame Index into Target (24 bits a pixel, or 1 for a 1-bit
  // stream) and answers the bits per pixel of the decoded frame; 0, with
  // Target left as it was, when the frame cannot be decoded.
  virtual std::int32_t DrawFrame(std::uint32_t Index, TIEBitmap& Target) = 0;

 protected:
  TIEAviFile() = default;

  TIEAviStreamTiming FTiming;
};

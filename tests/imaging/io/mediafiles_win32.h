// Test videos made by ffmpeg: 30 frames of 64 x 48 at 25 frames a second,
// MJPEG or uncompressed (bottom-up BGR) in AVI files. Each frame's left half
// has a colour of its own; the right half is red above and blue below, so
// that a picture upside down shows.
#pragma once

#include <cstdint>
#include <string>

#include "referencetools_win32.h"

constexpr std::int32_t MediaFileWidth = 64;
constexpr std::int32_t MediaFileHeight = 48;
constexpr std::int32_t MediaFileFrames = 30;
constexpr std::int32_t MediaFileRate = 25;

enum class TMediaFileCodec { Mjpeg, Uncompressed };

// Writes the video as Name in Folder and answers its Windows path.
inline std::wstring MakeMediaFile(const TUnixScratchFolder& Folder, const std::string& Name, TMediaFileCodec Codec) {
  const std::string Source =
      "color=c=black:s=64x48:r=25:d=1.2,format=rgb24,geq=r='if(lt(X,32),8*N+8,if(lt(Y,24),240,16))'"
      ":g='if(lt(X,32),200-4*N,16)':b='if(lt(X,32),64,if(lt(Y,24),16,240))'";
  const std::string Encoder =
      Codec == TMediaFileCodec::Mjpeg ? "-c:v mjpeg -q:v 1 -pix_fmt yuvj420p" : "-c:v rawvideo -pix_fmt bgr24";
  RunUnixTool(Folder, "ffmpeg -v error -f lavfi -i " + ShellQuoted(Source) + " -frames:v 30 " + Encoder + " -y " +
                          ShellQuoted(Folder.UnixPath(Name)));
  return Folder.Path(Name);
}

// Blue, green and red of pixel (X, Y) of frame Frame, Y 0 the top line.
inline void MediaFilePixel(std::int32_t Frame, std::int32_t X, std::int32_t Y, std::uint8_t (&BGR)[3]) {
  if (X < MediaFileWidth / 2) {
    BGR[0] = 64;
    BGR[1] = static_cast<std::uint8_t>(200 - 4 * Frame);
    BGR[2] = static_cast<std::uint8_t>(8 * Frame + 8);
  } else if (Y < MediaFileHeight / 2) {
    BGR[0] = 16;
    BGR[1] = 16;
    BGR[2] = 240;
  } else {
    BGR[0] = 240;
    BGR[1] = 16;
    BGR[2] = 16;
  }
}

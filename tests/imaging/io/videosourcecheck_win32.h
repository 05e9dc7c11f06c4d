// Checks of a grabbed frame against the test video source's pattern, and a
// bounded wait for a graph event.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "iebitmap.h"
#include "ieds_win32.h"
#include "testvideosource_win32.h"

// Whether Bitmap holds frame Frame of a Width x Height test video exactly,
// row 0 the picture's top line.
inline testing::AssertionResult HoldsTestFrame(TIEBitmap& Bitmap, std::int32_t Frame, std::int32_t Width,
                                               std::int32_t Height) {
  if (Bitmap.GetPixelFormat() != ie24RGB || Bitmap.GetWidth() != Width || Bitmap.GetHeight() != Height) {
    return testing::AssertionFailure() << "format " << Bitmap.GetPixelFormat() << ", " << Bitmap.GetWidth() << " x "
                                       << Bitmap.GetHeight();
  }
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Width; ++X) {
      std::uint8_t Expected[3];
      TestVideoPixel(Frame, X, Y, Expected);
      for (int C = 0; C < 3; ++C) {
        if (Row[X * 3 + C] != Expected[C]) {
          return testing::AssertionFailure() << "pixel " << X << ", " << Y << " channel " << C << ": "
                                             << int(Row[X * 3 + C]) << " for " << int(Expected[C]);
        }
      }
    }
  }
  return testing::AssertionSuccess();
}

// Takes the graph's events until Code comes, for at most 10 s.
inline bool WaitForGraphEvent(TIEDirectShow& Video, long Code) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < Deadline) {
    long Event = 0;
    while (Video.GetEvent(Event)) {
      if (Event == Code) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A thumbnail view of one row of 100-pixel cells for the frames of a file:
// unreadable images are drawn in WrongMark, and each frame that playback
// shows is recorded with its time.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "iebitmap.h"
#include "mviewfixture_win32.h"

class MViewFramesFixture : public MViewFixture {
 protected:
  static constexpr std::int32_t Thumb = 100;
  static constexpr TIEColorBGR WrongMark{255, 0, 255};
  static constexpr TIEColorBGR NoImage{1, 2, 3};

  void SetUp() override {
    MViewFixture::SetUp();
    View->SetScrollBars(ssNone);
    View->SetBounds(0, 0, 3 * (Thumb + 8) + 8, Thumb + 16);
    View->HandleNeeded();
    View->SetThumbWidth(Thumb);
    View->SetThumbHeight(Thumb);
    View->SetStyle(iemsFlat);
    View->OnWrongImage = [](TObject*, TIEBitmap& Bitmap, std::int32_t, bool& Handled) {
      for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
        for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Bitmap.SetPixelBGR(X, Y, WrongMark);
      }
      Handled = true;
    };
    View->OnPlayFrame = [this](TObject*, std::int32_t Frame) { RecordPlayed(Frame); };
  }

  void RecordPlayed(std::int32_t Frame) {
    Played.push_back(Frame);
    PlayedAt.push_back(std::chrono::steady_clock::now());
  }

  // The centre of the stored image of an entry; NoImage when none.
  TIEColorBGR StoredCentre(std::int32_t Index) {
    TIEBitmap* Bitmap = View->GetEntryBitmap(Index);
    if (Bitmap == nullptr) return NoImage;
    const TIEColorBGR Centre = Bitmap->GetPixelAsBGR(Bitmap->GetWidth() / 2, Bitmap->GetHeight() / 2);
    View->ReleaseEntryBitmap(Bitmap, false);
    return Centre;
  }

  // What the last painting shows at the middle of the single cell.
  TIEColorBGR ShownCentre() {
    const auto* Row = static_cast<const std::uint8_t*>(View->GetBackBufferTBitmap()->ScanLine(Thumb / 2));
    const std::uint8_t* P = Row + static_cast<std::ptrdiff_t>(Thumb / 2) * 3;
    return TIEColorBGR{P[0], P[1], P[2]};
  }

  std::vector<std::int32_t> Played;
  std::vector<std::chrono::steady_clock::time_point> PlayedAt;
};

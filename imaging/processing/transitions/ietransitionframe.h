// The frames of a transition between two pictures: the start and the end
// picture and the frame being built, all of one size in 24 bits per pixel,
// with tables of their rows, and the drawing of one frame of any transition
// at a progress from 0 to 1024. A frame builds on the one before it (wipes
// paint only what changed since), so the frames of one transition are drawn
// in order of progress, starting at 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graphics.h"
#include "ietransitiontypes.h"

class TIEBitmap;

// What the pan and zoom draws from: a rectangle of Source moving from Start
// to End (left, top, right, bottom in Source pixels). ClearFrame paints the
// frame's background where the rectangle does not cover it.
struct TIEPanZoom {
  TIEBitmap* Source = nullptr;
  TRect Start{};
  TRect End{};
  std::function<void(TCanvas& Frame)> ClearFrame;
};

class TIETransitionFrame {
 public:
  // Three 1 x 1 bitmaps and no row tables.
  TIETransitionFrame();
  ~TIETransitionFrame();
  TIETransitionFrame(const TIETransitionFrame&) = delete;
  TIETransitionFrame& operator=(const TIETransitionFrame&) = delete;

  TBitmap& StartBitmap() { return *FStart; }
  TBitmap& EndBitmap() { return *FEnd; }
  TBitmap& FrameBitmap() { return *FFrame; }
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  // Random points or boxes drawn so far.
  std::int32_t RandomCount() const { return FRandomCount; }

  // Sizes the three bitmaps to Width x Height (at least 1 x 1), draws the
  // two pictures into the start and end bitmap at their top-left corner over
  // Background, makes the frame the start picture and builds the row tables.
  void Prepare(const TBitmap& StartPicture, const TBitmap& EndPicture, std::int32_t Width, std::int32_t Height,
               TColor Background);
  // Back to three 1 x 1 bitmaps, with row tables of theirs in place of those
  // that pointed into the larger ones.
  void Release();

  // Draws the frame of Transition at Progress (0 .. 1024). The fades fade to
  // and from Background; the pan and zoom draws from PanZoom. iettNone and
  // values without a drawing leave the frame as it is.
  void Draw(TIETransitionType Transition, std::int32_t Progress, TColor Background, const TIEPanZoom& PanZoom);

 private:
  void BuildRowTables();
  void CopyStartToFrame();
  void BlendFrame(std::int32_t Progress);
  void FadeFrame(const std::vector<std::uint8_t*>& Rows, std::int32_t Weight, TColor Colour);
  // Each frame row: Count pixels of First from column FirstFrom, then the
  // row's remaining pixels from Second's first columns.
  void JoinColumns(const std::vector<std::uint8_t*>& First, std::int32_t FirstFrom, std::int32_t Count,
                   const std::vector<std::uint8_t*>& Second);
  // Frame rows 0 .. Count - 1: First's rows from FirstFrom; each row r
  // after them: Second's row r - SecondShift.
  void StackRows(const std::vector<std::uint8_t*>& First, std::int32_t FirstFrom, std::int32_t Count,
                 const std::vector<std::uint8_t*>& Second, std::int32_t SecondShift);
  void DrawPush(TIETransitionType Transition, std::int32_t Progress);
  void DrawWipe(TIETransitionType Transition, std::int32_t Progress);
  void DrawCentred(TIETransitionType Transition, std::int32_t Progress);
  void DrawRandomPoints(std::int32_t Progress);
  void DrawRandomBoxes(std::int32_t Progress);
  void DrawPanZoom(std::int32_t Progress, TColor Background, const TIEPanZoom& PanZoom);
  void DrawExtra(TIETransitionType Transition, std::int32_t Progress);
  void RedLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);

  std::unique_ptr<TBitmap> FStart;
  std::unique_ptr<TBitmap> FEnd;
  std::unique_ptr<TBitmap> FFrame;
  // Row 0 is the top row.
  std::vector<std::uint8_t*> FStartRows;
  std::vector<std::uint8_t*> FEndRows;
  std::vector<std::uint8_t*> FFrameRows;
  std::int32_t FWidth = 1;
  std::int32_t FHeight = 1;
  std::int32_t FRandomCount = 0;
};

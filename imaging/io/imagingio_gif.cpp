// The I/O component's GIF wrappers: the loader composes animation frames up
// to the wanted one, the savers quantize whatever the working bitmap holds.
#include <algorithm>
#include <cmath>
#include <memory>

#include "formatregistry.h"
#include "giffilt.h"
#include "iebitmap.h"
#include "iebufferedstream.h"
#include "iemask.h"
#include "iepixelhelpers.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "safesave.h"

namespace {

// Loads GIF animations into the working bitmap and saves that bitmap as GIF. The loaders meet in
// ComposeGifFrames, which reads frames one by one from index 0, draws them over a single canvas
// and copies the picture so far into FWorkingBitmap, so that the wanted frame is in place when the
// loop ends. The savers hand the working bitmap and the parameters to WriteGifStream. FAborting
// carries cancellation and failure alike, so the order in which it is set and reset matters.
constexpr std::int32_t GifReadBufferSize = 8192;

// Where the previous frame stood and how it leaves the canvas.
struct TGifPreviousFrame {
  std::uint8_t Disposal = 0;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// Draws Frame onto the canvas of the logical screen (Width x Height at
// least), after the previous frame's disposal. Disposal 3 (restore to
// previous) leaves the previous frame in place. False when the canvas cannot
// be had at that size.
bool ComposeGifFrame(TIEBitmap& Canvas, TIEBitmap& Frame, const TIOParamsVals& Params,
                     const TGifPreviousFrame& Previous, std::int32_t Width, std::int32_t Height) {
  const double Background = ColorBGRToTColor(Params.GifBackground);
  // FillBox takes inclusive corners, hence the - 1: a frame at Left 10 with Width 5 clears columns
  // 10 to 14. Clearing the alpha as well makes the box transparent again, not just
  // background-coloured.
  if (Previous.Disposal == 2 && !Canvas.IsVoid()) {
    Canvas.FillBox(Previous.Left, Previous.Top, Previous.Left + Previous.Width - 1, Previous.Top + Previous.Height - 1,
                   Background);
    Canvas.GetAlphaBitmap()->FillBox(Previous.Left, Previous.Top, Previous.Left + Previous.Width - 1,
                                     Previous.Top + Previous.Height - 1, 0);
  }
  // The first composed frame finds the canvas void. Alpha starts at 0, so places that no frame
  // covers stay transparent.
  if (Canvas.IsVoid()) {
    Canvas.AllocatePixels(Width, Height, ie24RGB);
    Canvas.FillAll(Background);
    Canvas.GetAlphaBitmap()->FillAll(0);
  } else if (Canvas.GetPixelFormat() != ie24RGB) {
    Canvas.ConvertPixelsTo(ie24RGB);
  }
  // The canvas only grows: one of 100 x 50 asked for 80 x 60 becomes 100 x 60.
  if (Canvas.GetWidth() < Width || Canvas.GetHeight() < Height) {
    Canvas.ResizeCanvas(std::max(Width, Canvas.GetWidth()), std::max(Height, Canvas.GetHeight()), Background, 0, 0, 0);
  }
  if (Canvas.GetWidth() < Width || Canvas.GetHeight() < Height) return false;
  const std::int32_t FrameWidth = Frame.GetWidth();
  const std::int32_t FrameHeight = Frame.GetHeight();
  Frame.DrawScaledToIEBitmap(Canvas, Params.GifLeft, Params.GifTop, FrameWidth, FrameHeight, 0, 0, FrameWidth,
                             FrameHeight);
  Frame.MaxAlphaRectInto(Canvas, 0, 0, Params.GifLeft, Params.GifTop, FrameWidth, FrameHeight);
  Canvas.GetAlphaBitmap()->Solid = false;
  return true;
}

}  // namespace

std::int32_t GetGifFrameCountOfFile(const std::wstring& FileName) {
  try {
    // Index -1 is no frame's index; the call is made for its return value, the count. An
    // exception, as from a file that cannot be opened, gives 0.
    return DeleteGifFileImage(FileName, -1, false);
  } catch (...) {
    return 0;
  }
}

std::int32_t TImagingIO::ComposeGifFrames(TStream& Stream) {
  if (!PrepareBitmap(0)) return 0;
  FParams->ResetForLoad();
  TCodecProgress Progress = NewCodecProgress();
  FWorkingBitmap->DropAlpha(false, 0);
  const std::int64_t Start = Stream.Position();
  TIEBitmap Canvas;
  Canvas.SetLocation(ieInMemory);
  TGifPreviousFrame Previous;
  // Read before the loop, because SetImageIndex overwrites it on every pass; it is put back after
  // the loop.
  const std::int32_t Target = FParams->ImageIndex();
  // Past the first frame the progress counts frames, not rows.
  TCodecProgress FrameProgress;
  FrameProgress.Aborting = &FAborting;
  TCodecProgress& ReaderProgress = Target < 1 ? Progress : FrameProgress;
  std::int32_t Count = 0;
  long double PerFrame = 0;
  for (std::int32_t Index = 0;; ++Index) {
    TIEBitmap Frame;
    // Each pass rereads the stream from where the GIF began, so wanting index 4 takes five reads.
    Stream.SetPosition(Start);
    FParams->SetImageIndex(Index);
    std::unique_ptr<TIEMask> Mask;
    ReadGifStream(Stream, Frame, Count, *FParams, ReaderProgress, false, Mask, false);
    const TIEBitmapPixelFormat FrameFormat = Frame.GetPixelFormat();
    ApplyDefaultDpi();
    const std::int32_t Width = std::max(FParams->GifScreenWidth, Frame.GetWidth());
    const std::int32_t Height = std::max(FParams->GifScreenHeight, Frame.GetHeight());
    // A mask of another size than the frame is ignored, and the frame keeps the alpha it has.
    if (Mask && Mask->Width() == Frame.GetWidth() && Mask->Height() == Frame.GetHeight()) {
      Frame.GetAlphaBitmap()->CopyPlaneFromMask(Mask.get());
    }
    // Leaving before Assign keeps the picture of the previous pass in the working bitmap. The
    // steps after the loop still run.
    if (FAborting) break;
    TIEBitmap* Result = &Frame;
    if (Count > 1) {
      // A screen too large for the limits fails like a frame too large.
      if (!ComposeGifFrame(Canvas, Frame, *FParams, Previous, Width, Height)) {
        FAborting = true;
        break;
      }
      // Must come before the resets below: the next pass needs this frame's own disposal and
      // place, not those of the composed picture.
      Previous = {FParams->GifDisposal, FParams->GifLeft, FParams->GifTop, Frame.GetWidth(), Frame.GetHeight()};
      // The parameters describe the composed picture.
      FParams->GifDisposal = 2;
      FParams->GifLeft = 0;
      FParams->GifTop = 0;
      Result = &Canvas;
    }
    if (Count > 0) {
      FWorkingBitmap->Assign(Result);
      // Only the working bitmap returns to the frame's format; the canvas stays ie24RGB for the
      // next frame to be drawn on.
      FWorkingBitmap->ChangePixelFormat(FrameFormat);
      PerFrame = 100.0L / Count;
    }
    // With 4 frames PerFrame is 25, so the passes report 0, 25, 50 and 75.
    ReportProgress(this, static_cast<std::int32_t>(std::nearbyint(static_cast<long double>(Index) * PerFrame)));
    // A Target below 0 or past the end matches no Index, so the last frame is the one kept. A
    // Count of 0 ends the loop after one pass.
    if (Index + 1 >= Count || Index == Target) break;
  }
  FParams->SetImageIndex(Target);
  if (FAutoAdjustDPI) AdjustDpiToSquarePixels();
  SetBackground(ColorBGRToTColor(FParams->GifTransparent ? FParams->GifTransparentColor : FParams->GifBackground));
  FParams->FileType = ioGIF;
  FParams->FileName.clear();
  UpdateAttached();
  return Count;
}

std::int32_t TImagingIO::LoadGifStreamEx(TStream& Stream) {
  ResetAborting();
  std::int32_t Count = 0;
  FinishAfter([&] { Count = ComposeGifFrames(Stream); });
  return Count;
}

std::int32_t TImagingIO::LoadGifStream(TStream& Stream) {
  // The count is not known yet when the work is handed off, hence -1. Stream is captured by
  // reference and must outlive that work.
  if (HandOffToWorker([this, &Stream] { LoadGifStream(Stream); })) return -1;
  return LoadGifStreamEx(Stream);
}

std::int32_t TImagingIO::LoadGifFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { LoadGifFile(FileName); })) return -1;
  // Stays set when the file cannot be opened.
  FAborting = true;
  std::int32_t Count = 0;
  FinishAfter([&] {
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    TIEBufferedReadStream Buffered(File, GifReadBufferSize, false);
    ResetAborting();
    Count = ComposeGifFrames(Buffered);
    // Has to follow ComposeGifFrames, which clears the name.
    FParams->FileName = FileName;
  });
  return Count;
}

void TImagingIO::SaveGifFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { SaveGifFile(FileName); })) return;
  // Stays set until the file exists.
  FAborting = true;
  FinishAfter([&] {
    ResetAborting();
    SaveFileSafely(FileName, FAborting, [this](TStream& File) {
      if (!PrepareBitmap(0)) {
        // SaveFileSafely was given the same flag, so setting it here marks the save as failed
        // although nothing was thrown.
        FAborting = true;
        return;
      }
      TCodecProgress Progress = NewCodecProgress();
      WriteGifStream(File, *FWorkingBitmap, *FParams, Progress);
    });
    FParams->FileName = FileName;
    FParams->FileType = ioGIF;
  });
}

// Unlike SaveGifFile, this leaves FileName and FileType as they were.
void TImagingIO::SaveGifStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { SaveGifStream(Stream); })) return;
  ResetAborting();
  FinishAfter([&] {
    if (!PrepareBitmap(0)) {
      FAborting = true;
      return;
    }
    TCodecProgress Progress = NewCodecProgress();
    WriteGifStream(Stream, *FWorkingBitmap, *FParams, Progress);
  });
}

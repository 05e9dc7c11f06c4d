// Flattening: the objects painted at their own size into a bitmap of any
// pixel format. The drawing needs 24-bit framework pixels, so other formats
// are painted on a 24-bit copy; only the pixels the objects changed come
// back, so that the rest of a deep image keeps its precision.
#include <cstring>
#include <memory>

#include "iebitmap.h"
#include "ievect.h"

namespace {

// Restores a flag when the scope ends, however it ends.
class TFlagRestorer {
 public:
  explicit TFlagRestorer(bool& Flag) : FFlag(Flag), FSaved(Flag) {}
  ~TFlagRestorer() { FFlag = FSaved; }
  TFlagRestorer(const TFlagRestorer&) = delete;
  TFlagRestorer& operator=(const TFlagRestorer&) = delete;
  bool Saved() const { return FSaved; }

 private:
  bool& FFlag;
  bool FSaved;
};

// Whether a pixel written back in Format can be taken from a 24-bit copy
// byte by byte: whole bytes a pixel, without a palette of its own.
bool CopiesPixelBytes(TIEBitmapPixelFormat Format) {
  return Format != ie8p && IEBitmapBitCount[Format] % 8 == 0 && IEBitmapBitCount[Format] > 0;
}

}  // namespace

bool TImagingVect::RenderObjectsToBitmap(TIEBitmap& Bitmap, bool Antialias, std::int32_t hobj) {
  const TFlagRestorer RenderFlag(FObjectsRenderFlag);
  const TFlagRestorer FastDrag(FFastDrag);
  if (Antialias) FObjectsRenderFlag = true;
  FFastDrag = false;
  if (Bitmap.GetWidth() == 0 || Bitmap.GetHeight() == 0) return FastDrag.Saved();
  if (Bitmap.Location() == ieTBitmap && Bitmap.GetPixelFormat() == ie24RGB) {
    PaintShapes(false, hobj, Antialias, *Bitmap.AsTBitmap());
    return FastDrag.Saved();
  }
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  TIEBitmap Painted;
  Painted.CopyImageKeepAlpha(Bitmap);
  Painted.ConvertPixelsTo(ie24RGB);
  Painted.SetLocation(ieTBitmap);
  if (!CopiesPixelBytes(Format) || Format == ie24RGB) {
    PaintShapes(false, hobj, Antialias, *Painted.AsTBitmap());
    Painted.SetLocation(ieInMemory);
    Painted.ConvertPixelsTo(Format);
    Bitmap.CopyImageKeepAlpha(Painted);
    return FastDrag.Saved();
  }
  // The 24-bit pixels before the painting tell which pixels it changed.
  TIEBitmap Before;
  Before.CopyImageKeepAlpha(Painted);
  Before.SetLocation(ieInMemory);
  PaintShapes(false, hobj, Antialias, *Painted.AsTBitmap());
  Painted.SetLocation(ieInMemory);
  TIEBitmap Converted;
  Converted.CopyImageKeepAlpha(Painted);
  Converted.ConvertPixelsTo(Format);
  const std::size_t PixelBytes = static_cast<std::size_t>(IEBitmapBitCount[Format] / 8);
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const std::uint8_t* Old = Before.GetRow(Y);
    const std::uint8_t* New = Painted.GetRow(Y);
    const std::uint8_t* Written = Converted.GetRow(Y);
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      const std::size_t At = static_cast<std::size_t>(X) * 3;
      if (std::memcmp(Old + At, New + At, 3) == 0) continue;
      std::memcpy(Row + X * PixelBytes, Written + X * PixelBytes, PixelBytes);
    }
  }
  return FastDrag.Saved();
}

void TImagingVect::RenderObjectsToImage(bool Antialias) {
  RenderObjectsToBitmap(*GetDisplayedBitmap(), Antialias);
  Update();
  NotifyImageChanged();
}

bool FlattenObjectsStream(TStream& Stream, bool WithLayers, TIEBitmap& Bitmap) {
  const auto View = std::make_unique<TImagingVect>(nullptr);
  if (WithLayers) {
    if (!View->ReadAllStream(Stream)) return false;
    View->FlattenLayers();
  } else {
    if (!View->ReadObjectsOnBlankImage(Stream)) return false;
    // The picture of an objects file is the objects on white paper.
    View->GetDisplayedBitmap()->DropAlpha(false, 0);
  }
  View->RenderObjectsToImage(true);
  Bitmap.Assign(View->GetDisplayedBitmap());
  return true;
}

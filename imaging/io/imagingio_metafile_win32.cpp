// The I/O component's metafile rasterizer.
#include <algorithm>
#include <cstdint>

#include "formatregistry.h"
#include "graphics.h"
#include "iebitmap.h"
#include "iedefs.h"
#include "iedibbitmap.h"
#include "imagingio.h"
#include "ioparams.h"
#include "iosettings.h"
#include "metafile.h"

namespace {

// The colour that the alpha pass fills with: what the picture leaves in it is untouched.
constexpr TColor AlphaKeyColor = 0x010203;
constexpr std::uint8_t AlphaKeyBlue = 1, AlphaKeyGreen = 2, AlphaKeyRed = 3;

// The raster size for the requested one: a negative side follows the
// picture's aspect ratio, and neither side exceeds Limit. Computed wide, as
// a large request times a large picture does not fit 32 bits; 0 x 0 when
// the picture has no area to scale from.
struct TRasterSize {
  std::int64_t Width;
  std::int64_t Height;
};

TRasterSize RasterSize(const TMetafile& Metafile, std::int32_t Width, std::int32_t Height, std::int32_t Limit) {
  std::int64_t W = Metafile.Width(), H = Metafile.Height();
  if (Width >= 0 && Height >= 0) {
    W = Width;
    H = Height;
  } else if (Width < 0 && Height >= 0) {
    W = H > 0 ? std::int64_t{Height} * W / H : 0;
    H = Height;
  } else if (Height < 0 && Width >= 0) {
    H = W > 0 ? H * Width / W : 0;
    W = Width;
  }
  if (W <= 0 || H <= 0) return {0, 0};
  if (W > Limit || H > Limit) {
    // A side scaled below one pixel keeps one.
    if (W < H) {
      W = std::max<std::int64_t>(1, W * Limit / H);
      H = Limit;
    } else {
      H = std::max<std::int64_t>(1, H * Limit / W);
      W = Limit;
    }
  }
  return {W, H};
}

// A 24-bit section of the metafile's size, filled with Color, the picture played onto it.
bool PlayOnto(TIEDibbitmap& Dib, const TMetafile& Metafile, TColor Color) {
  if (!Dib.AllocatePixels(Metafile.Width(), Metafile.Height(), ie24RGB)) return false;
  TCanvas Canvas(static_cast<HDC>(Dib.DeviceContext()));
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(TRect{0, 0, Metafile.Width(), Metafile.Height()});
  Metafile.Draw(Canvas, 0, 0);
  return true;
}

}  // namespace

void TImagingIO::RasterizeMetafile(TMetafile& Metafile, std::int32_t Width, std::int32_t Height, bool WithAlpha) {
  ResetAborting();
  if (Width == 0 || Height == 0 || !PrepareBitmap(0)) return;
  FParams->ResetForLoad();
  const TRasterSize Size = RasterSize(Metafile, Width, Height, IEMetafileSizeLimit);
  if (Size.Width == 0) {
    FAborting = true;
    return;
  }
  Metafile.SetWidth(static_cast<std::int32_t>(Size.Width));
  Metafile.SetHeight(static_cast<std::int32_t>(Size.Height));
  TIEDibbitmap Picture;
  if (!PlayOnto(Picture, Metafile, GetBackground())) {
    // The system refused a bitmap of that size.
    FAborting = true;
    return;
  }
  FParams->FileName.clear();
  FParams->FileType = Metafile.Enhanced() ? ioEMF : ioWMF;
  FParams->BitsPerSample = 8;
  FParams->SamplesPerPixel = 3;
  FParams->Width = Picture.GetWidth();
  FParams->Height = Picture.GetHeight();
  FParams->SetDpiX(IEDefaultDpiX);
  FParams->SetDpiY(IEDefaultDpiY);
  FParams->ColorMap.clear();
  PassDpiToView();
  FWorkingBitmap->ImportDibPixels(&Picture);
  Picture.DeleteSection();
  FWorkingBitmap->DropAlpha(false, 0);
  if (WithAlpha) {
    TIEDibbitmap Keyed;
    if (PlayOnto(Keyed, Metafile, AlphaKeyColor)) {
      TIEBitmap& Alpha = *FWorkingBitmap->GetAlphaBitmap();
      for (std::int32_t Y = 0; Y < Keyed.GetHeight(); ++Y) {
        const std::uint8_t* Pixel = Keyed.GetRow(Y);
        std::uint8_t* AlphaRow = Alpha.GetRow(Y);
        for (std::int32_t X = 0; X < Keyed.GetWidth(); ++X, Pixel += 3) {
          const bool Untouched = Pixel[0] == AlphaKeyBlue && Pixel[1] == AlphaKeyGreen && Pixel[2] == AlphaKeyRed;
          AlphaRow[X] = Untouched ? 0 : 255;
        }
      }
      Alpha.UpdateSolid();
    } else {
      FAborting = true;
    }
  }
  UpdateAttached();
}

void TImagingIO::LoadMetafileFile(const std::wstring& FileName, std::int32_t Width, std::int32_t Height,
                                  bool WithAlpha) {
  if (HandOffToWorker(
          [this, FileName, Width, Height, WithAlpha] { LoadMetafileFile(FileName, Width, Height, WithAlpha); })) {
    return;
  }
  FinishAfter([&] {
    // Stays set when the file does not load.
    FAborting = true;
    TMetafile Metafile;
    Metafile.LoadFromFile(FileName);
    RasterizeMetafile(Metafile, Width, Height, WithAlpha);
    FParams->FileName = FileName;
  });
}

// The image buffer of the library: a rectangle of pixels in one of ten pixel
// formats, with an optional palette and alpha channel, held in memory, in a
// temporary file or in a framework bitmap. Rows are addressed by index, row 0
// at the top, whatever the storage.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "iepixelhelpers.h"
#include "ieresamplefilter.h"
#include "iescaleddrawing.h"
#include "object.h"

class TBitmap;
class TCanvas;
class TStream;
class TIEFileBuffer;
class TIEMask;
class TIEDibbitmap;
struct TRect;

enum TIEBitmapPixelFormat : std::uint8_t {
  ieNoFormat,
  ie1g,
  ie8p,
  ie8g,
  ieGray16,
  ie24RGB,
  ie32f,
  ieCMYK,
  ieRGB48,
  ieCIELab,
  ieRGB32
};
constexpr int IEPixelFormatCount = ieRGB32 + 1;

// A set of pixel formats: bit 1 << format; empty stands for every format.
using TIEPixelFormatSet = std::uint16_t;
// The set of the given pixel formats.
constexpr TIEPixelFormatSet IEPixelFormats(std::initializer_list<TIEBitmapPixelFormat> Formats) {
  TIEPixelFormatSet Set = 0;
  for (TIEBitmapPixelFormat Format : Formats) Set = static_cast<TIEPixelFormatSet>(Set | (1u << Format));
  return Set;
}

// Bits per pixel and channels of each format.
constexpr std::int32_t IEBitmapBitCount[IEPixelFormatCount] = {0, 1, 8, 8, 16, 24, 32, 32, 48, 24, 32};
constexpr std::int32_t IEBitmapChannelCount[IEPixelFormatCount] = {0, 1, 1, 1, 1, 3, 1, 4, 3, 3, 4};

enum TIEBitmapLocation : std::uint8_t { ieInMemory, ieTempFile, ieTBitmap };

// RowAccess flags: fill a file-backed row from the file when it is mapped,
// write it back when it is released.
constexpr std::uint8_t ieraRead = 1;
constexpr std::uint8_t ieraWrite = 2;

// The abstract bitmap that the library's bitmap types share.
class TIEBaseBitmap : public TObject {
 public:
  virtual std::uint8_t* GetRow(std::int32_t Row) = 0;
  virtual std::int32_t GetBitCount() const = 0;
  virtual std::int32_t GetHeight() const = 0;
  virtual std::int32_t GetWidth() const = 0;
  virtual TIEBitmapPixelFormat GetPixelFormat() const = 0;
  virtual std::int32_t GetRowLength() const = 0;
  virtual TIEColorBGR GetPaletteColor(std::int32_t Index) const = 0;
  virtual void SetPaletteColor(std::int32_t Index, TIEColorBGR Color) = 0;
  virtual std::int32_t GetPaletteCount() const = 0;
  virtual bool AllocatePixels(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat) = 0;
  // Source: an object of a class this bitmap knows; anything else is ignored.
  virtual void Assign(TObject* Source) = 0;
  virtual void ClonePaletteInto(TIEBaseBitmap& Dest) = 0;

  std::uint8_t RowAccess = ieraRead | ieraWrite;
};

// Sets a bitmap's RowAccess for a scope and restores it afterwards.
class TIERowAccessScope {
 public:
  TIERowAccessScope(TIEBaseBitmap& Bitmap, std::uint8_t Access) : FBitmap(Bitmap), FSaved(Bitmap.RowAccess) {
    Bitmap.RowAccess = Access;
  }
  ~TIERowAccessScope() { FBitmap.RowAccess = FSaved; }
  TIERowAccessScope(const TIERowAccessScope&) = delete;
  TIERowAccessScope& operator=(const TIERowAccessScope&) = delete;

 private:
  TIEBaseBitmap& FBitmap;
  std::uint8_t FSaved;
};

// Images larger than this go to a temporary file; -1 means automatic (a share
// of the physical memory). Copied into every new bitmap.
extern std::int64_t IEFileThreshold;

class TIEBitmap : public TIEBaseBitmap {
 public:
  TIEBitmap();
  TIEBitmap(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat);
  // An alpha channel: ie8g, fully opaque, never in a framework bitmap.
  static std::unique_ptr<TIEBitmap> CreateAlpha(std::int32_t Width, std::int32_t Height, TIEBitmapLocation Location);
  ~TIEBitmap() override;

  // Geometry; with framework-bitmap storage each first re-reads the host.
  std::int32_t GetWidth() const override;
  std::int32_t GetHeight() const override;
  std::int32_t GetBitCount() const override;
  TIEBitmapPixelFormat GetPixelFormat() const override;
  std::int32_t GetRowLength() const override;
  std::int32_t GetChannelCount() const;
  TIEBitmapLocation Location() const { return FLocation; }
  // Whether GetRow may run on several threads at once: rows in memory and in
  // a framework bitmap stay where they are, while those of a temporary file
  // are mapped one at a time.
  bool RowsReachableFromAnyThread() const { return FLocation != ieTempFile; }
  bool ServesAsAlpha() const { return FServesAsAlpha; }
  std::int32_t RowAlignment() const { return FRowAlignment; }
  std::uint8_t* Memory() const { return FMemory; }
  bool IsFragmented() const { return !FFragments.empty(); }
  bool WrapsHostBitmap() const { return FWrapsHostBitmap; }
  bool WrapsMemory() const { return FWrapsMemory; }
  TIEFileBuffer& FileStore() { return *FFileStore; }

  // Storage. Answers false and leaves the bitmap empty (0 × 0) when the size
  // or format is empty or no storage can be had; never raises.
  bool AllocatePixels(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat) override;
  // The same for a caller that writes every pixel itself (a decoder, which
  // fills the rows it could not decode): a block of the library allocator's
  // kept blocks is then not zeroed first, as no one would see the zeros.
  bool AllocatePixelsToOverwrite(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat);
  void ReleasePixels(bool FreeAlpha);
  bool IsVoid() const;
  // Hands the whole image to Dest without copying pixels; this bitmap becomes empty.
  void MoveTo(TIEBitmap& Dest);
  void SetLocation(TIEBitmapLocation Value);
  TBitmap* AsTBitmap();
  TCanvas* AsCanvas();
  // Uses caller storage without copying; ReleasePixels leaves it to its owner.
  void WrapTBitmap(TBitmap* Bitmap, bool FreeFirst);
  // Buffer holds bottom-up rows, as a single block does.
  void WrapMemory(void* Buffer, std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat PixelFormat,
                  bool FreeFirst);
  // Change the size keeping the left columns / top rows; added ones are undefined.
  void SetWidth(std::int32_t NewWidth);
  void SetHeight(std::int32_t NewHeight);
  void SetRowAlignment(std::int32_t Bits);

  // Rows. Row must lie in 0 .. Height - 1 (not tested). With temporary-file
  // storage the row of GetRow stays valid until the next GetRow (of either
  // kind); pinned rows until they are unpinned. Reading a row of a file or
  // the description of a host updates caches, so a const bitmap too has one
  // reader at a time.
  std::uint8_t* GetRow(std::int32_t Row) override;
  const std::uint8_t* GetRow(std::int32_t Row) const;
  std::uint8_t* GetRowPinned(std::int32_t Row);
  void UnpinRow(std::int32_t Row);
  void UnpinAllRows();
  void SyncFromTBitmap() const;
  void BuildHostRowTable() const;
  void FreeHostRowTable() const;

  // Palette (ie8p has 256 entries, other formats none).
  TIEColorBGR GetPaletteColor(std::int32_t Index) const override;
  void SetPaletteColor(std::int32_t Index, TIEColorBGR Color) override;
  std::int32_t GetPaletteCount() const override { return FPaletteLength; }
  void ClonePaletteInto(TIEBaseBitmap& Dest) override;
  void UpdateTBitmapPalette();

  // Alpha channel.
  TIEBitmap* GetAlphaBitmap();
  // Installs Alpha; a previous channel must have been dropped by the caller.
  void SetAlphaBitmap(std::unique_ptr<TIEBitmap> Alpha);
  bool HasAlpha() const { return FAlphaBitmap != nullptr; }
  // The bytes of its pixel rows and of its alpha plane's: what it holds.
  std::int64_t HeldBytes() const;
  void DropAlpha(bool Merge, std::int32_t Background);
  std::uint8_t GetAlphaAt(std::int32_t X, std::int32_t Y);
  void SetAlphaAt(std::int32_t X, std::int32_t Y, std::uint8_t Value);

  // Pixel accessors; X and Y are not range-tested.
  std::uint8_t GetPixel8(std::int32_t X, std::int32_t Y) const;
  void SetPixel8(std::int32_t X, std::int32_t Y, std::uint8_t Value);
  std::uint16_t GetPixel16(std::int32_t X, std::int32_t Y) const;
  void SetPixel16(std::int32_t X, std::int32_t Y, std::uint16_t Value);
  float GetPixelFloat(std::int32_t X, std::int32_t Y) const;
  void SetPixelFloat(std::int32_t X, std::int32_t Y, float Value);
  std::uint32_t GetPixelCMYK(std::int32_t X, std::int32_t Y) const;
  void SetPixelCMYK(std::int32_t X, std::int32_t Y, std::uint32_t Value);
  TIEColorBGR GetPixelBGR(std::int32_t X, std::int32_t Y) const;
  void SetPixelBGR(std::int32_t X, std::int32_t Y, TIEColorBGR Color);
  TIEColorBGR* GetPixelBGRPtr(std::int32_t X, std::int32_t Y);
  TIEColorRGB48 GetPixelBGR48(std::int32_t X, std::int32_t Y) const;
  void SetPixelBGR48(std::int32_t X, std::int32_t Y, TIEColorRGB48 Color);
  TIEColorBGR GetPixelAsBGR(std::int32_t X, std::int32_t Y) const;

  // Copying and filling.
  // Source: a TIEBitmap or a framework bitmap.
  void Assign(TObject* Source) override;
  void CopyImageKeepAlpha(TIEBitmap& Source);
  void BlitRectTo(TIEBitmap& Dest, std::int32_t SrcX, std::int32_t SrcY, std::int32_t DstX, std::int32_t DstY,
                  std::int32_t Width, std::int32_t Height);
  void MaxAlphaRectInto(TIEBitmap& Dest, std::int32_t SrcX, std::int32_t SrcY, std::int32_t DstX, std::int32_t DstY,
                        std::int32_t Width, std::int32_t Height);
  void FillAll(double Value);
  void FillBox(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, double Value);
  // Alignments: 0 left/top, 1 centre, 2 right/bottom.
  void ResizeCanvas(std::int32_t NewWidth, std::int32_t NewHeight, double FillValue, std::int32_t AlphaFill,
                    std::int32_t HorzAlign, std::int32_t VertAlign);
  void ShiftRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t DestX,
                 std::int32_t DestY, double FillValue);
  void ShrinkAligned(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t HorzAlign, std::int32_t VertAlign,
                     double FillValue);
  void GrowAligned(std::int32_t OldWidth, std::int32_t OldHeight, std::int32_t HorzAlign, std::int32_t VertAlign,
                   double FillValue);
  void UpdateSolid();
  bool IsAllZero();
  bool HasEqualChannels();

  // The raw dump "TIEBITMAPRAW": into memory at Buffer when it is not null
  // (the caller provides RawDumpSize bytes), else into Stream at its position.
  void WriteRawDump(void* Buffer, TStream* Stream);
  std::int64_t RawDumpSize();
  // Answers false for a foreign or damaged dump and raises the stream's read
  // error for a truncated one; BufferSize bounds a dump read from memory.
  bool ReadRawDump(const void* Buffer, std::int64_t BufferSize, TStream* Stream);

  // Pixel-format conversion.
  void CopyConverted(TIEBitmap& Source);
  void ConvertPixelsTo(TIEBitmapPixelFormat PixelFormat);
  void ChangePixelFormat(TIEBitmapPixelFormat PixelFormat);
  void AssignTBitmap(TBitmap* Bitmap);
  void ImportDibPixels(TIEDibbitmap* Dib);
  void CopyPlaneFromMask(TIEMask* Mask);
  void CopyPlaneToMask(TIEMask& Mask);

  // Scaled drawing into an ie24RGB Dest (any other Dest is left alone),
  // nearest pixel or after a resampling pre-pass by Filter (ie1g and ie24RGB
  // sources), with opacity, the alpha channel when UseAlpha and the blend
  // Operation (0..37). The tables are the caller's when not empty: XTable and
  // YTable indexed from DestX and DestY, DestRowTable by every row of Dest;
  // one that does not cover the drawing or names pixels outside the source
  // is not used. Tables built here are handed back unless FreeTables (XTable
  // and YTable then start at the first drawn column and row). ClipRect (null
  // for none) bounds the drawn columns Left .. Right and rows Top .. Bottom.
  void DrawScaledToIEBitmapFull(TIEBitmap& Dest, TIEDestRowTable& DestRowTable, TIEScaleTable& XTable,
                                TIEScaleTable& YTable, const TRect* ClipRect, std::int32_t DestX, std::int32_t DestY,
                                std::int32_t DestWidth, std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY,
                                std::int32_t SrcWidth, std::int32_t SrcHeight, bool UseAlpha, bool ReuseRows,
                                std::uint8_t Opacity, TResampleFilter Filter, bool FreeTables, std::int32_t Operation);
  // Windows only: Dest is a pf24bit framework bitmap.
  void DrawScaledToTBitmapFull(TBitmap& Dest, TIEDestRowTable& DestRowTable, TIEScaleTable& XTable,
                               TIEScaleTable& YTable, const TRect* ClipRect, std::int32_t DestX, std::int32_t DestY,
                               std::int32_t DestWidth, std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY,
                               std::int32_t SrcWidth, std::int32_t SrcHeight, bool UseAlpha, bool ReuseRows,
                               std::uint8_t Opacity, TResampleFilter Filter, bool FreeTables, std::int32_t Operation);
  // The full drawing with private tables, no clip rectangle, the alpha
  // channel used and no reused rows.
  void DrawScaledToIEBitmap(TIEBitmap& Dest, std::int32_t DestX, std::int32_t DestY, std::int32_t DestWidth,
                            std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                            std::int32_t SrcHeight, std::uint8_t Opacity = 255, TResampleFilter Filter = rfNone,
                            std::int32_t Operation = 0);
  // Windows only.
  void DrawScaledToTBitmap(TBitmap& Dest, std::int32_t DestX, std::int32_t DestY, std::int32_t DestWidth,
                           std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                           std::int32_t SrcHeight, std::uint8_t Opacity = 255, TResampleFilter Filter = rfNone,
                           std::int32_t Operation = 0);
  // Stretches a rectangle of an ie1g or ie24RGB bitmap onto an ie24RGB Dest
  // in 14-bit fixed point (other formats draw no pixels), after a resampling
  // pre-pass by Filter; Dest's alpha channel receives the source's alpha
  // limited to Alpha, or Alpha itself.
  void StretchBoxTo(TIEBitmap& Dest, std::int32_t DestX, std::int32_t DestY, std::int32_t DestWidth,
                    std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                    std::int32_t SrcHeight, TResampleFilter Filter, std::uint8_t Alpha);

  // The row renderers of scaled drawing, a plain and an alpha variant per
  // source format, called by DrawScaledToIEBitmapFull.
  virtual void RenderRowsRGB24(const TIERenderRowsArgs& Args);
  virtual void RenderRowsRGB24Alpha(const TIERenderRowsArgs& Args);
  virtual void RenderRowsRGB32(const TIERenderRowsArgs& Args);
  virtual void RenderRowsRGB32Alpha(const TIERenderRowsArgs& Args);
  virtual void RenderRowsGray1(const TIERenderRowsArgs& Args);
  virtual void RenderRowsGray1Alpha(const TIERenderRowsArgs& Args);
  virtual void RenderRowsGray8(const TIERenderRowsArgs& Args);
  virtual void RenderRowsGray8Alpha(const TIERenderRowsArgs& Args);
  virtual void RenderRowsPalette8(const TIERenderRowsArgs& Args);
  virtual void RenderRowsPalette8Alpha(const TIERenderRowsArgs& Args);
  virtual void RenderRowsGray16(const TIERenderRowsArgs& Args);
  virtual void RenderRowsGray16Alpha(const TIERenderRowsArgs& Args);
  virtual void RenderRowsFloat(const TIERenderRowsArgs& Args);
  virtual void RenderRowsFloatAlpha(const TIERenderRowsArgs& Args);
  virtual void RenderRowsCMYK(const TIERenderRowsArgs& Args);
  virtual void RenderRowsCMYKAlpha(const TIERenderRowsArgs& Args);
  virtual void RenderRowsCIELab(const TIERenderRowsArgs& Args);
  virtual void RenderRowsCIELabAlpha(const TIERenderRowsArgs& Args);
  virtual void RenderRowsRGB48(const TIERenderRowsArgs& Args);
  virtual void RenderRowsRGB48Alpha(const TIERenderRowsArgs& Args);

  // Settings.
  bool Solid = false;
  std::uint8_t DitherMethod = 1;  // for ie1g targets: 0 ordered dither, 1 threshold
  std::int32_t UsedColors = 256;  // palette entries the quantizer may fill
  double DisplayBlack = 0;
  double DisplayWhite = 0;
  std::int32_t ChannelOffsets[4] = {0, 0, 0, 0};
  bool ChannelOffsetsEnabled = false;
  std::int32_t Contrast = 0;
  std::int64_t FileThreshold;
  // How the single block is obtained: 0 the heap, 1 zero-filled global memory,
  // 2 the library allocator.
  std::uint8_t MemoryAllocator = 2;

 protected:
  // Chooses the storage kind by size and allocates it; false on failure.
  bool AllocateStorage();

 private:
  friend class TIEBitmapTestAccess;

  void ComputeDerivedFields() const;
  // Size, row length and depth all 0.
  void ClearGeometry();
  // This bitmap after its fields have followed a framework-bitmap host.
  const TIEBitmap& Synced() const;
  // The address of a row, mapped from the file with temporary-file storage.
  std::uint8_t* RowAddress(std::int32_t Row) const;
  bool AllocateBlock(std::int64_t Size);
  bool AllocateFragments();
  void FreeFragments();
  bool AllocateTempFile(std::int64_t Size);
  // Framework-bitmap storage (not available in the native build).
  bool AllocateHost(std::int64_t Size);
  // The in-place format change of framework-bitmap storage; the fields then
  // follow the host.
  void ConvertHostPixelsTo(TIEBitmapPixelFormat PixelFormat);
  // Assign from an object that is not a TIEBitmap (a framework bitmap).
  void AssignForeign(TObject* Source);
  // Sets the host to the size and framework format of a pixel format (a host
  // is created when missing); false when there is no host to be had.
  bool AdoptHostFormat(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat Format, std::int32_t RowAlignment);
  void ReleaseHost();
  std::uint8_t* HostRow(std::int32_t Row) const;
  void ResizeHost(std::int32_t NewWidth, std::int32_t NewHeight);
  void SetSizeKeepingContent(std::int32_t NewWidth, std::int32_t NewHeight, bool HasOtherDimension);
  // Copies min(Height) rows of min(RowLength) bytes.
  void CopyRowsFrom(TIEBitmap& Source);
  // After this bitmap was reallocated from an image moved into Temporary: the
  // rows and palette entries are copied and the alpha channel comes back.
  void RebuildFrom(TIEBitmap& Temporary);
  // Copies the pixels of a bitmap of the same size and format (whole files
  // between two file-backed bitmaps).
  void CopyPixelsFrom(TIEBitmap& Source);
  bool AllPixelBytesAre(std::uint8_t Value);

  std::unique_ptr<TIEFileBuffer> FFileStore;
  // The row that GetRow mapped last from the temporary file: a cache that
  // reading a row replaces too.
  mutable void* FWorkingRow = nullptr;
  // With framework-bitmap storage the description, the palette and the row
  // table follow the host, which may change under them (drawing on its
  // canvas, a new size); every reader, const or not, brings them up to date.
  mutable std::unique_ptr<TIEColorBGR[]> FPalette;
  mutable std::int32_t FPaletteLength = 0;
  std::unique_ptr<TIEBitmap> FAlphaBitmap;
  std::uint8_t* FMemory = nullptr;
  void* FRawMemory = nullptr;
  TBitmap* FHostBitmap = nullptr;
  mutable std::vector<std::uint8_t*> FHostRowTable;
  std::vector<void*> FPinnedRowBuffers;
  std::vector<std::int32_t> FPinnedRowIndexes;
  mutable std::int32_t FWidth = 0;
  mutable std::int32_t FHeight = 0;
  mutable std::int32_t FBitCount = 0;
  mutable std::int32_t FChannelCount = 0;
  mutable std::int32_t FRowLength = 0;
  mutable TIEBitmapPixelFormat FPixelFormat = ieNoFormat;
  bool FServesAsAlpha = false;
  TIEBitmapLocation FLocation = ieTempFile;
  bool FWrapsHostBitmap = false;
  bool FWrapsMemory = false;
  std::int32_t FRowAlignment = 32;
  bool FReallocPending = true;
  // Whether the storage being allocated must come zeroed from the library
  // allocator; false only within AllocatePixelsToOverwrite.
  bool FClearedStorage = true;
  std::int32_t FRowsPerFragment = 0;
  std::vector<std::uint8_t*> FFragments;
};

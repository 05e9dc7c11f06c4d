// The PSD reader: header, colour table, image resources, layers and the
// merged image. Every length, count and run is held to the part of the file
// that holds it, so that a damaged document ends as a failed read.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "codecprogress.h"
#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iebits.h"
#include "iebytereader.h"
#include "iecolorconvert.h"
#include "iedefs.h"
#include "ieicc.h"
#include "ielimits.h"
#include "iepsd.h"
#include "iepsdformat.h"
#include "iestreams.h"
#include "ioparams.h"
#include "jpegfilt.h"

namespace {

// What a channel of a document holds in its bitmap.
enum TChannelRole : std::int8_t { RoleNone = -1, RoleAlpha = -2 };

// The colour channel (0, 1, ...), RoleAlpha, or RoleNone for a channel that the
// document's bitmap has no place for.
std::int32_t ChannelRole(const psd::TFormat& Format, std::int32_t ChannelId) {
  if (ChannelId >= 0 && ChannelId < Format.ColorChannels) return ChannelId;
  // Layers give transparency the id -1, while the merged image numbers it behind the colours: with
  // three colour channels, 3 is alpha there and 4 has no place.
  if (Format.HasAlpha && (ChannelId == -1 || ChannelId == Format.ColorChannels)) return RoleAlpha;
  return RoleNone;
}

// One channel's coded rows: the compression and, for PackBits, the byte count
// of every row.
struct TChannelRows {
  std::uint16_t Compression = psd::Raw;
  // Empty for raw data. For the merged image it runs through all channels: in an image of 100
  // rows, row 5 of channel 2 is entry 205.
  std::vector<std::uint16_t> Counts;

  // Whether Data can fill Height rows of RowLength bytes: raw rows must all be
  // there, and PackBits counts must be able to make them and must lie within
  // Data.
  bool CanFill(const TIEByteReader& Data, std::int64_t Rows, std::int64_t RowLength) const {
    const auto Bytes = static_cast<std::uint64_t>(Rows * RowLength);
    if (Compression != psd::PackBits) return Data.CanRead(Bytes);
    const auto Coded = std::accumulate(Counts.begin(), Counts.end(), std::uint64_t{0});
    // PackBits makes at most 128 bytes from 2, so counts whose sum is too small for the rows are
    // refused before a large bitmap is allocated for little data.
    return Data.CanRead(Coded) && Coded >= IELeastCodedBytes(Bytes, IEPackBitsCoding);
  }
};

// Reads one document from front to back. FFile moves past a section as soon as Slice has cut it
// out, so what a section leaves unread cannot shift the next one. Failures set the shared abort
// flag, which Read tests before it goes on to the layers and the merged image.
class TPsdReader {
 public:
  TPsdReader(TStream& Stream, TIOParamsVals& Params, TCodecProgress& Progress, TIEAbortFlag& Aborting)
      : FFile(Stream, Stream.Position(), -1, false), FParams(Params), FProgress(Progress), FAborting(Aborting) {}

  void Read(TIEBitmap* Bitmap, TIEPsdLayerList* Layers, bool LoadLayers);

 private:
  bool ReadHeader();
  void ReadImageResources();
  void HandleResource(std::uint16_t Id, const std::vector<std::uint8_t>& Data);
  void ReadThumbnail(const std::vector<std::uint8_t>& Data);
  void ReadLayerSection(TIEPsdLayerList* Layers, bool LoadLayers);
  void ReadLayerRecords(TIEByteReader& Info, std::int32_t Count, TIEPsdLayerList& Layers,
                        std::vector<std::vector<psd::TChannelInfo>>& Channels, std::vector<TRect>& MaskRects);
  void ReadLayerPixels(TIEByteReader& Info, TIEPsdLayerList& Layers,
                       const std::vector<std::vector<psd::TChannelInfo>>& Channels,
                       const std::vector<TRect>& MaskRects);
  void ReadMergedImage();
  // Reads the rows of one channel from Data into Bitmap, allocated Width ×
  // Height in the document's format first. Alpha goes into the alpha plane,
  // an 8-bit mask (AsMask) into an ie8g bitmap. False when the data ran out.
  bool DecodeChannel(TIEByteReader& Data, const TChannelRows& Rows, std::size_t FirstCount, TIEBitmap& Bitmap,
                     std::int32_t Width, std::int32_t Height, std::int32_t ChannelId, bool AsMask);
  void PlaceRow(TIEBitmap& Bitmap, std::int32_t Role, std::int32_t Y, const std::uint8_t* Row, std::int32_t Width,
                bool AsMask);
  void ConvertToRGB(TIEBitmap& Bitmap);
  // Only sets the flag; the caller has to return by itself.
  void Fail() { FAborting = true; }

  TIEByteReader FFile;
  TIOParamsVals& FParams;
  TCodecProgress& FProgress;
  TIEAbortFlag& FAborting;
  psd::THeader FHeader;
  psd::TFormat FFormat;
  // Stays empty unless the colour data has exactly the size of a palette.
  std::vector<std::uint8_t> FColorTable;
  // -1 while no resource has named a transparent colour.
  std::int32_t FTransparentIndex = -1;
  bool FHasIcc = false;
  bool FThumbnailUsed = false;
  // Not owned: the caller's bitmap or the temporary inside Read, null when no image is wanted.
  TIEBitmap* FDest = nullptr;
  std::vector<std::uint8_t> FCoded;
  std::vector<std::uint8_t> FRow;
};

bool TPsdReader::ReadHeader() {
  FHeader.Signature = FFile.ReadMatches("8BPS");
  FHeader.Version = FFile.ReadUInt16();
  FFile.Skip(6);
  FHeader.Channels = FFile.ReadUInt16();
  FHeader.Height = FFile.ReadUInt32();
  FHeader.Width = FFile.ReadUInt32();
  FHeader.Depth = FFile.ReadUInt16();
  FHeader.Mode = FFile.ReadUInt16();
  return !FFile.Failed() && FHeader.Valid();
}

// Takes the sections in the order of the file. A failure in the header or the colour data returns
// at once and leaves the bitmap and the list as they were; a later one skips the remaining
// sections but still passes through the conversion and the copy at the end.
void TPsdReader::Read(TIEBitmap* Bitmap, TIEPsdLayerList* Layers, bool LoadLayers) {
  if (FProgress.OnProgress) FProgress.OnProgress(FProgress.Sender, 0);
  if (!ReadHeader()) {
    Fail();
    return;
  }
  // A bitmap over a framework bitmap is filled through a copy.
  TIEBitmap Temporary;
  FDest = Bitmap != nullptr && Bitmap->Location() == ieTBitmap ? &Temporary : Bitmap;
  FFormat = psd::FormatOf(FHeader.Depth, FHeader.Mode);
  // The header's sizes are unsigned; without the cap, one above 2147483647 would not fit the
  // signed field.
  FParams.Width = FParams.OriginalWidth = static_cast<std::int32_t>(std::min<std::uint32_t>(FHeader.Width, INT32_MAX));
  FParams.Height = FParams.OriginalHeight =
      static_cast<std::int32_t>(std::min<std::uint32_t>(FHeader.Height, INT32_MAX));
  FParams.BitsPerSample = FHeader.Depth;
  FParams.SamplesPerPixel = FHeader.Channels;
  FParams.SetDpiX(psd::DefaultDpi);
  FParams.SetDpiY(psd::DefaultDpi);

  const std::uint32_t ColorDataLength = FFile.ReadUInt32();
  if (ColorDataLength == psd::ColorTableSize) {
    FColorTable = FFile.ReadBytes(psd::ColorTableSize);
  } else {
    FFile.Skip(ColorDataLength);
  }
  if (FFile.Failed()) {
    Fail();
    return;
  }
  ReadImageResources();
  if (!FAborting) ReadLayerSection(Layers, LoadLayers);
  // A single layer can be in the list without LoadLayers. It does not count here, so the merged
  // image is read as well.
  const bool LayersLoaded = LoadLayers && Layers != nullptr && !Layers->empty();
  if (!FAborting && !LayersLoaded && FDest != nullptr && !(FParams.JpegLoadExifThumbnail() && FThumbnailUsed)) {
    ReadMergedImage();
  }
  if (!FParams.NativePixelFormat) {
    if (Layers != nullptr) {
      for (TIEPsdLayer& Layer : *Layers) {
        if (!Layer.MasksLayerBelow && !Layer.Bitmap().IsVoid()) ConvertToRGB(Layer.Bitmap());
      }
    }
    if (FDest != nullptr && !FDest->IsVoid()) ConvertToRGB(*FDest);
  }
  if (FDest == &Temporary) Bitmap->Assign(&Temporary);
}

// Prefers the document's own profile and falls back to a plain change of format when a condition
// or the conversion fails. The order of the tests matters: ConvertBitmap works on the pixels and
// may run only after the others have passed. Bilevel bitmaps stay as they are.
void TPsdReader::ConvertToRGB(TIEBitmap& Bitmap) {
  if (Bitmap.GetPixelFormat() == ie1g) return;
  TIEICC& Input = FParams.GetInputICC();
  if (FHasIcc && IEInputColorManagement && Input.IsValid() && !Input.Applied() && FParams.GetDefaultICC().IsValid() &&
      Input.ConvertBitmap(Bitmap, ie24RGB, FParams.GetDefaultICC())) {
    return;
  }
  Bitmap.ChangePixelFormat(ie24RGB);
}

// A section longer than the file fails the document, but a damaged block inside it only ends the
// loop: FFile already stands behind the section, so layers and image can still be read.
void TPsdReader::ReadImageResources() {
  const std::uint32_t Length = FFile.ReadUInt32();
  TIEByteReader Section = FFile.Slice(Length);
  if (Section.Failed()) {
    Fail();
    return;
  }
  // Blocks start at even offsets of the file.
  const std::int64_t SectionStart = FFile.Position() - Length;
  while (Section.Remaining() > 0) {
    // A block with an odd amount of data leaves a pad byte, which is passed here. If nothing
    // follows it, the signature test ends the loop.
    if ((SectionStart + Section.Position()) % 2 != 0 && !Section.Skip(1)) break;
    if (!Section.ReadMatches("8BIM")) break;
    const std::uint16_t Id = Section.ReadUInt16();
    Section.ReadPascalString();
    const std::uint32_t Size = Section.ReadUInt32();
    if (Size == 0 || !Section.CanRead(Size)) break;
    HandleResource(Id, Section.ReadBytes(Size));
  }
}

void TPsdReader::HandleResource(std::uint16_t Id, const std::vector<std::uint8_t>& Data) {
  const auto Size = static_cast<std::int32_t>(Data.size());
  switch (Id) {
    case psd::ResolutionResource:
      if (Size >= 12) {
        // Resolutions are 16.16 fixed-point numbers: 0x00480000 shifted by 16 gives 72, and a
        // fraction is dropped. The vertical one starts at byte 8.
        FParams.SetDpiX(static_cast<std::int32_t>(GetBE32(Data.data()) >> 16));
        FParams.SetDpiY(static_cast<std::int32_t>(GetBE32(Data.data() + 8) >> 16));
      }
      break;
    case psd::IptcResource: FParams.IptcInfoList.LoadFromBuffer(Data.data(), Size); break;
    case psd::ThumbnailResource: ReadThumbnail(Data); break;
    case psd::IccResource:
      FParams.GetInputICC().LoadFromBuffer(Data.data(), Size);
      // ConvertToRGB uses the input profile only with this flag, so one that Params held before
      // does not count as the document's.
      FHasIcc = true;
      break;
    case psd::TransparentIndexResource:
      if (Size >= 2) FTransparentIndex = GetBE16(Data.data());
      break;
    case psd::XmpResource: FParams.XmpPacket.assign(Data.begin(), Data.end()); break;
    default: break;
  }
}

// Decodes the JPEG behind the resource's own header with separate parameters and a separate abort
// flag, so that the thumbnail's values do not replace the document's and its failure does not end
// the reading.
void TPsdReader::ReadThumbnail(const std::vector<std::uint8_t>& Data) {
  if (Data.size() <= psd::ThumbnailHeaderSize) return;
  TIEMemStream Jpeg(Data.data() + psd::ThumbnailHeaderSize,
                    static_cast<std::int64_t>(Data.size() - psd::ThumbnailHeaderSize));
  if (!FParams.ExifThumbnail) FParams.ExifThumbnail = std::make_unique<TIEBitmap>();
  TIOParamsVals ThumbnailParams(nullptr);
  TIEAbortFlag ThumbnailAborting = false;
  TCodecProgress ThumbnailProgress;
  ThumbnailProgress.Aborting = &ThumbnailAborting;
  try {
    ReadJpegStream(Jpeg, nullptr, *FParams.ExifThumbnail, ThumbnailParams, ThumbnailProgress, {});
  } catch (...) {
    // A thumbnail that does not decode is no failure of the document.
    return;
  }
  if (FParams.JpegLoadExifThumbnail() && FDest != nullptr && !ThumbnailAborting) {
    FDest->Assign(FParams.ExifThumbnail.get());
    FThumbnailUsed = true;
  }
}

// Decodes into a local list and hands the layers over at the end, so a failure in the records
// leaves the caller's list untouched. New layers go behind those already in it.
void TPsdReader::ReadLayerSection(TIEPsdLayerList* Layers, bool LoadLayers) {
  const std::uint32_t Length = FFile.ReadUInt32();
  if (Length == 0) return;
  TIEByteReader Section = FFile.Slice(Length);
  if (Section.Failed()) {
    Fail();
    return;
  }
  // A thumbnail taken in place of the document stands for its layers too.
  if (FThumbnailUsed) return;
  const std::uint32_t InfoLength = Section.ReadUInt32();
  TIEByteReader Info = Section.Slice(InfoLength);
  const auto Declared = static_cast<std::int16_t>(Info.ReadUInt16());
  // The sign is a mark about the merged image's alpha, so only the amount counts: -3 means three
  // layers. The wider type also holds 32768, the amount of the lowest value.
  const std::int32_t Count = Declared < 0 ? -std::int32_t{Declared} : Declared;
  // InfoLength is tested before Info.Failed(), since reading a count from an empty block fails
  // although a document without layers is valid.
  if ((Count > 1 && !LoadLayers) || Layers == nullptr || InfoLength == 0) return;
  if (Info.Failed() || !Info.CanRead(static_cast<std::uint64_t>(Count), psd::MinLayerRecordSize)) {
    Fail();
    return;
  }
  std::vector<std::vector<psd::TChannelInfo>> Channels;
  std::vector<TRect> MaskRects;
  TIEPsdLayerList Records;
  ReadLayerRecords(Info, Count, Records, Channels, MaskRects);
  if (FAborting) return;
  ReadLayerPixels(Info, Records, Channels, MaskRects);
  // Layers without pixels go, each with a mask that follows it.
  for (std::size_t Index = 0; Index < Records.size();) {
    if (!Records[Index].Bitmap().IsVoid()) {
      ++Index;
      continue;
    }
    // The next record moves into this place, so Index stays. Of a layer without pixels, its mask
    // and a layer with pixels, just the last remains.
    Records.erase(Records.begin() + static_cast<std::ptrdiff_t>(Index));
    if (Index < Records.size() && Records[Index].MasksLayerBelow) {
      Records.erase(Records.begin() + static_cast<std::ptrdiff_t>(Index));
    }
  }
  for (TIEPsdLayer& Layer : Records) Layers->push_back(std::move(Layer));
}

// Adds one entry per record to all three lists, so an index means the same layer in each until
// ReadLayerPixels inserts masks into Layers. On failure the lists are incomplete and the caller
// drops them.
void TPsdReader::ReadLayerRecords(TIEByteReader& Info, std::int32_t Count, TIEPsdLayerList& Layers,
                                  std::vector<std::vector<psd::TChannelInfo>>& Channels,
                                  std::vector<TRect>& MaskRects) {
  for (std::int32_t Index = 0; Index < Count; ++Index) {
    TIEPsdLayer Layer;
    TRect Rect{};
    Rect.Top = Info.ReadInt32();
    Rect.Left = Info.ReadInt32();
    Rect.Bottom = Info.ReadInt32();
    Rect.Right = Info.ReadInt32();
    const auto ChannelCount = static_cast<std::int16_t>(Info.ReadUInt16());
    if (ChannelCount < 0 || !Info.CanRead(static_cast<std::uint64_t>(ChannelCount), psd::ChannelInfoSize)) {
      Fail();
      return;
    }
    std::vector<psd::TChannelInfo>& LayerChannels = Channels.emplace_back();
    for (std::int32_t Channel = 0; Channel < ChannelCount; ++Channel) {
      const auto Id = static_cast<std::int16_t>(Info.ReadUInt16());
      LayerChannels.push_back({Id, Info.ReadUInt32()});
    }
    Info.Skip(8);  // "8BIM" and the blend mode key
    Layer.Opacity = Info.ReadUInt8();
    const std::uint8_t Clipping = Info.ReadUInt8();
    const std::uint8_t Flags = Info.ReadUInt8();
    Info.Skip(1);
    // The slice holds the variable part of the record, so the next record is found however much of
    // this one is read.
    TIEByteReader Extra = Info.Slice(Info.ReadUInt32());
    if (Info.Failed()) {
      Fail();
      return;
    }
    Layer.LeftPos = Rect.Left;
    Layer.TopPos = Rect.Top;
    Layer.Shown = (Flags & psd::HiddenFlag) == 0;
    Layer.ClipToBackground = Clipping == 0;
    // The layer's rectangle travels in the override fields until its pixels come.
    Layer.WidthOverride =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{Rect.Right} - Rect.Left, 0, INT32_MAX));
    // As with the width, the difference is taken in 64 bits and held at 0 or more: edges -10 and
    // 90 give 100, reversed edges give an empty layer.
    Layer.HeightOverride =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{Rect.Bottom} - Rect.Top, 0, INT32_MAX));
    // Made for each record, with or without a mask, to keep the index in step; without one the
    // rectangle stays empty.
    TRect& Mask = MaskRects.emplace_back();
    const std::uint32_t MaskLength = Extra.ReadUInt32();
    TIEByteReader MaskBlock = Extra.Slice(MaskLength);
    if (MaskLength >= psd::MaskBlockSize) {
      Mask.Top = MaskBlock.ReadInt32();
      Mask.Left = MaskBlock.ReadInt32();
      Mask.Bottom = MaskBlock.ReadInt32();
      Mask.Right = MaskBlock.ReadInt32();
    }
    Extra.Skip(Extra.ReadUInt32());  // blending ranges
    Layer.Name = Extra.ReadString(Extra.ReadUInt8());
    // The additional information blocks after the padded name are not used.
    Layers.push_back(std::move(Layer));
  }
}

// The channel data follows the records, layer by layer in the same order. Record counts the file's
// layers, while Position walks through Layers, which grows by the masks. For A with a mask and
// then B, the mask goes in at 1, the end of A moves Position from 0 to 1, and B's first colour
// channel moves it on to 2.
void TPsdReader::ReadLayerPixels(TIEByteReader& Info, TIEPsdLayerList& Layers,
                                 const std::vector<std::vector<psd::TChannelInfo>>& Channels,
                                 const std::vector<TRect>& MaskRects) {
  const auto Records = static_cast<std::int32_t>(Channels.size());
  std::size_t Position = 0;
  for (std::int32_t Record = 0; Record < Records && !FAborting; ++Record) {
    for (const psd::TChannelInfo& Channel : Channels[Record]) {
      // Taking the slice moves Info on by the declared length, so each continue below still leaves
      // it at the next channel.
      TIEByteReader Data = Info.Slice(Channel.Length);
      if (Data.Failed()) {
        Fail();
        return;
      }
      // A channel too short for its compression word holds nothing.
      if (Channel.Length < 2) continue;
      TIEBitmap* Target;
      std::int32_t Width, Height;
      const bool IsMask = Channel.Id == psd::UserMaskChannel;
      if (IsMask) {
        const TRect& Rect = MaskRects[static_cast<std::size_t>(Record)];
        TIEPsdLayer Mask;
        Mask.LeftPos = Rect.Left;
        Mask.TopPos = Rect.Top;
        Mask.MasksLayerBelow = true;
        Mask.Shown = false;
        Width = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{Rect.Right} - Rect.Left, 0, INT32_MAX));
        Height =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{Rect.Bottom} - Rect.Top, 0, INT32_MAX));
        // Directly behind its layer, where MasksLayerBelow needs it to be.
        const std::size_t At = std::min(Position + 1, Layers.size());
        Target = &Layers.insert(Layers.begin() + static_cast<std::ptrdiff_t>(At), std::move(Mask))->Bitmap();
      } else {
        if (Position < Layers.size() && Layers[Position].MasksLayerBelow) ++Position;
        if (Position >= Layers.size()) continue;
        Target = &Layers[Position].Bitmap();
        Width = Layers[Position].WidthOverride;
        Height = Layers[Position].HeightOverride;
      }
      // With an empty rectangle the bitmap stays void, and ReadLayerSection removes the entry
      // later.
      if (Width == 0 || Height == 0) continue;
      TChannelRows Rows;
      Rows.Compression = Data.ReadUInt16();
      if (Rows.Compression == psd::PackBits) {
        if (!Data.CanRead(static_cast<std::uint64_t>(Height), 2)) {
          Fail();
          return;
        }
        Rows.Counts.resize(static_cast<std::size_t>(Height));
        for (std::uint16_t& Count : Rows.Counts) Count = Data.ReadUInt16();
      }
      if (!DecodeChannel(Data, Rows, 0, *Target, Width, Height, IsMask ? 0 : Channel.Id, IsMask)) {
        Fail();
        return;
      }
    }
    if (Position < Layers.size()) ++Position;
    if (FProgress.OnProgress) FProgress.OnProgress(FProgress.Sender, Record * 100 / Records);
  }
  // 0 means the bitmap's own size; left in place, the rectangles would act as a size to show the
  // layer in.
  for (TIEPsdLayer& Layer : Layers) Layer.WidthOverride = Layer.HeightOverride = 0;
}

// FFile stands behind the layer section here, and Read has made sure of a destination. All
// channels share one compression word and one table of counts, and their rows follow channel by
// channel.
void TPsdReader::ReadMergedImage() {
  if (FFormat.PixelFormat == ieNoFormat) {
    Fail();
    return;
  }
  const auto Width = static_cast<std::int32_t>(FHeader.Width);
  const auto Height = static_cast<std::int32_t>(FHeader.Height);
  if (!IEPixelCountAllowed(Width, Height)) {
    Fail();
    return;
  }
  TChannelRows Rows;
  Rows.Compression = FFile.ReadUInt16();
  // Nothing can be decoded from an unknown compression.
  if (Rows.Compression > psd::PackBits) {
    Fail();
    return;
  }
  // One count for each row of each channel: 3 channels of 100 rows have 300 counts in 600 bytes.
  const std::int64_t TableRows = std::int64_t{FHeader.Channels} * Height;
  if (Rows.Compression == psd::PackBits) {
    if (!FFile.CanRead(static_cast<std::uint64_t>(TableRows), 2)) {
      Fail();
      return;
    }
    Rows.Counts.resize(static_cast<std::size_t>(TableRows));
    for (std::uint16_t& Count : Rows.Counts) Count = FFile.ReadUInt16();
  }
  // Bytes in one channel's row, rounded up: 10 pixels take 2 bytes at depth 1 and 20 at depth 16.
  const std::int64_t RowLength = CalcRowLength(Width, FHeader.Depth, 8);
  if (FFile.Failed() || !Rows.CanFill(FFile, TableRows, RowLength)) {
    Fail();
    return;
  }
  TCodecRowProgress RowProgress(FProgress, FHeader.Channels);
  for (std::int32_t Channel = 0; Channel < FHeader.Channels && !FAborting; ++Channel) {
    if (!DecodeChannel(FFile, Rows, static_cast<std::size_t>(Channel) * static_cast<std::size_t>(Height), *FDest, Width,
                       Height, Channel, false)) {
      Fail();
    }
    RowProgress.Advance(1);
  }
}

bool TPsdReader::DecodeChannel(TIEByteReader& Data, const TChannelRows& Rows, std::size_t FirstCount, TIEBitmap& Bitmap,
                               std::int32_t Width, std::int32_t Height, std::int32_t ChannelId, bool AsMask) {
  // In the merged image the channels without a place come last, so returning without reading their
  // rows shifts nothing that is still needed.
  const std::int32_t Role = AsMask ? 0 : ChannelRole(FFormat, ChannelId);
  const std::int64_t RowLength = AsMask ? Width : CalcRowLength(Width, FHeader.Depth, 8);
  // The rows of a channel without a place are passed over with the data.
  if (Role == RoleNone || Rows.Compression > psd::PackBits) return true;
  if (RowLength <= 0) return false;
  const std::size_t TableEnd = FirstCount + static_cast<std::size_t>(Height);
  if (Rows.Compression == psd::PackBits && Rows.Counts.size() < TableEnd) return false;
  // Later channels of the merged image start at a count above 0; ReadMergedImage has already
  // tested all of them together.
  if (FirstCount == 0 && !Rows.CanFill(Data, Height, RowLength)) return false;
  const TIEBitmapPixelFormat Format = AsMask ? ie8g : FFormat.PixelFormat;
  // Called for each channel, so a bitmap that already has this size and format must keep its
  // pixels, or the channels placed earlier would be lost.
  if (!Bitmap.AllocatePixels(Width, Height, Format)) return false;
  if (Format == ie8p && ChannelId == 0) {
    for (std::int32_t Index = 0; Index < 256 && FColorTable.size() == psd::ColorTableSize; ++Index) {
      // The table holds all reds, then all greens, then all blues: entry 5 takes bytes 5, 261 and
      // 517.
      Bitmap.SetPaletteColor(Index,
                             MakeColorBGR(FColorTable[Index], FColorTable[256 + Index], FColorTable[512 + Index]));
    }
  }
  FRow.assign(static_cast<std::size_t>(RowLength), 0);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    if (Rows.Compression == psd::PackBits) {
      const std::uint16_t Count = Rows.Counts[FirstCount + static_cast<std::size_t>(Y)];
      FCoded.resize(Count);
      if (!Data.ReadBytes(FCoded.data(), Count)) return false;
      DecodePsdPackBits(FCoded.data(), FCoded.size(), FRow.data(), static_cast<std::int32_t>(RowLength));
    } else if (!Data.ReadBytes(FRow.data(), FRow.size())) {
      return false;
    }
    PlaceRow(Bitmap, Role, Y, FRow.data(), Width, AsMask);
  }
  return true;
}

void TPsdReader::PlaceRow(TIEBitmap& Bitmap, std::int32_t Role, std::int32_t Y, const std::uint8_t* Row,
                          std::int32_t Width, bool AsMask) {
  const bool Wide = FHeader.Depth == 16;
  if (Role == RoleAlpha) {
    std::uint8_t* Alpha = Bitmap.GetAlphaBitmap()->GetRow(Y);
    // Alpha has 8 bits, so of a 16-bit sample only the first byte, the high one, is kept: 0x1234
    // gives 0x12.
    for (std::int32_t X = 0; X < Width; ++X) Alpha[X] = Row[Wide ? 2 * X : X];
    return;
  }
  std::uint8_t* Pixels = Bitmap.GetRow(Y);
  if (AsMask) {
    std::memcpy(Pixels, Row, static_cast<std::size_t>(Width));
    return;
  }
  switch (FFormat.PixelFormat) {
    case ie1g:
      // The file marks black with 1 where the bitmap marks white, so the bits are turned over.
      for (std::int32_t Byte = 0; Byte < (Width + 7) / 8; ++Byte) Pixels[Byte] = static_cast<std::uint8_t>(~Row[Byte]);
      break;
    case ie8p:
      std::memcpy(Pixels, Row, static_cast<std::size_t>(Width));
      if (FTransparentIndex >= 0) {
        std::uint8_t* Alpha = Bitmap.GetAlphaBitmap()->GetRow(Y);
        // Alpha comes from the palette index itself: the transparent one gives 0, any other 255.
        for (std::int32_t X = 0; X < Width; ++X) Alpha[X] = Row[X] == FTransparentIndex ? 0 : 255;
      }
      break;
    case ieGray16:
      for (std::int32_t X = 0; X < Width; ++X) {
        const std::uint16_t Sample = GetBE16(Row + 2 * X);
        std::memcpy(Pixels + 2 * X, &Sample, 2);
      }
      break;
    case ieRGB48:
      for (std::int32_t X = 0; X < Width; ++X) {
        const std::uint16_t Sample = GetBE16(Row + 2 * X);
        // Six bytes per pixel with red first: green, role 1, of pixel 2 goes to byte 14.
        std::memcpy(Pixels + 6 * X + 2 * Role, &Sample, 2);
      }
      break;
    default: {
      // ie8g, ie24RGB (red first in the file, last in the pixel), ieCMYK and
      // ieCIELab (signed a and b): one byte of each pixel.
      const std::int32_t Step = FFormat.ColorChannels;
      // In ie24RGB red, role 0, goes to offset 2, so the red of pixel 4 is byte 14.
      const std::int32_t Offset = FFormat.PixelFormat == ie24RGB ? 2 - Role : Role;
      // The file stores a and b with 128 added: 100 becomes -28, kept as the byte 228.
      const std::uint8_t Shift = FFormat.PixelFormat == ieCIELab && Role > 0 ? 128 : 0;
      for (std::int32_t X = 0; X < Width; ++X) {
        Pixels[X * Step + Offset] = static_cast<std::uint8_t>(Row[Wide ? 2 * X : X] - Shift);
      }
    }
  }
}

}  // namespace

void ReadPsdStream(TStream& Stream, TIEBitmap* Bitmap, TIOParamsVals& Params, TIEPsdLayerList* Layers, bool LoadLayers,
                   TCodecProgress& Progress) {
  // Stands in when Progress brings no flag, since the reader stops itself through the flag it
  // sets.
  TIEAbortFlag NoFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, NoFlag);
  TPsdReader(Stream, Params, Progress, Aborting).Read(Bitmap, Layers, LoadLayers);
}

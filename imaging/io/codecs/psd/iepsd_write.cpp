// The PSD writer: one colour mode for the document from the merged image's
// pixel format, the resources of the parameters, a layer record for every
// layer and the merged image, every channel PackBits-coded.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "codecprogress.h"
#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "ieicc.h"
#include "iepsd.h"
#include "iepsdformat.h"
#include "iestreams.h"
#include "imagingproc.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "memorystream.h"

namespace {

// A document's colour mode and bits per channel; no mode for pixel formats
// that have none.
struct TWriteMode {
  // Stays false for a pixel format without a mode, and Write then refuses the document.
  bool Valid = false;
  std::uint16_t Mode = 0;
  std::int32_t Bits = 0;
};

// The bits per channel come from dividing the pixel's bits by its channels, so 48 bits over 3
// channels give 16. A bitmap without channels gives 0 instead of a division by zero.
TWriteMode WriteModeOf(const TIEBitmap& Bitmap) {
  const std::int32_t Channels = Bitmap.GetChannelCount();
  const std::int32_t Bits = Channels > 0 ? Bitmap.GetBitCount() / Channels : 0;
  switch (Bitmap.GetPixelFormat()) {
    case ie1g: return {true, psd::BitmapMode, Bits};
    case ie8p: return {true, psd::IndexedMode, Bits};
    case ie8g:
    case ieGray16: return {true, psd::GreyMode, Bits};
    case ie24RGB:
    case ieRGB48:
    case ieRGB32: return {true, psd::RGBMode, Bits};
    case ieCMYK: return {true, psd::CMYKMode, Bits};
    case ieCIELab: return {true, psd::LabMode, Bits};
    default: return {};
  }
}

// The pixel format that a layer takes in a document of Mode.
TIEBitmapPixelFormat LayerFormatOf(const TWriteMode& Mode) {
  // Only grey and RGB have a 16-bit layer format here. A 32-bit RGB document has 8 bits per
  // channel, so its layers become ie24RGB.
  switch (Mode.Mode) {
    case psd::BitmapMode: return ie1g;
    case psd::GreyMode: return Mode.Bits == 16 ? ieGray16 : ie8g;
    case psd::IndexedMode: return ie8p;
    case psd::RGBMode: return Mode.Bits == 16 ? ieRGB48 : ie24RGB;
    case psd::CMYKMode: return ieCMYK;
    default: return ieCIELab;
  }
}

// Converts every layer to the document's format, resamples it to its shown
// size and gives it an alpha plane. Bitmap nil: the mode of the first layer.
void PreparePsdLayers(TIEBitmap* Bitmap, TIEPsdLayerList& Layers) {
  if (Bitmap == nullptr && Layers.empty()) return;
  // The merged image decides the mode whenever there is one, so every colour layer ends up with
  // the channel layout and depth that WriteChannels reads through FMode.
  const TWriteMode Mode = WriteModeOf(Bitmap != nullptr ? *Bitmap : Layers.front().Bitmap());
  if (!Mode.Valid) return;
  TImagingProc Resampler(nullptr);
  for (TIEPsdLayer& Layer : Layers) {
    TIEBitmap& Pixels = Layer.Bitmap();
    // A mask entry keeps its own pixel format, because its rows are copied out as they are and not
    // split into the document's colour channels.
    if (!Layer.MasksLayerBelow) Pixels.ChangePixelFormat(LayerFormatOf(Mode));
    // Without an override the shown size is the bitmap's own, so only layers with a differing
    // override are resampled. The change is made in the caller's layer itself.
    const std::int32_t Width = Layer.ShownWidth();
    const std::int32_t Height = Layer.ShownHeight();
    if (Width != Pixels.GetWidth() || Height != Pixels.GetHeight()) {
      Resampler.SetAttachedBitmap(&Pixels);
      Resampler.Resample(Width, Height, Layer.UseOwnFilter ? Layer.OwnFilter : rfNone);
    }
    // Called for its effect alone: the layer has an alpha plane afterwards, which the layer
    // records then count and write as a channel.
    Pixels.GetAlphaBitmap();
  }
}

class TPsdWriter {
 public:
  TPsdWriter(TStream& Stream, TIOParamsVals& Params, TCodecProgress& Progress, TIEAbortFlag& Aborting)
      : FStream(Stream), FParams(Params), FProgress(Progress), FAborting(Aborting) {}

  void Write(TIEPsdLayerList& Layers, TIEBitmap& Bitmap);

 private:
  void Bytes(const void* Data, std::size_t Count) {
    StreamWriteChecked(FStream, FAborting, Data, static_cast<std::int32_t>(Count));
  }
  void U8(std::uint8_t Value) { Bytes(&Value, 1); }
  // PSD numbers are big-endian whatever the machine, so 0x1234 goes out as 12 34. U32 builds on
  // this by writing its high half first.
  void U16(std::uint16_t Value) {
    const std::uint8_t Out[2] = {static_cast<std::uint8_t>(Value >> 8), static_cast<std::uint8_t>(Value)};
    Bytes(Out, 2);
  }
  void U32(std::uint32_t Value) {
    U16(static_cast<std::uint16_t>(Value >> 16));
    U16(static_cast<std::uint16_t>(Value));
  }
  void I32(std::int32_t Value) { U32(static_cast<std::uint32_t>(Value)); }
  void Text(const char* Value) { Bytes(Value, std::strlen(Value)); }
  // A length field written as 0 now; Fill writes what the stream holds
  // behind it, or Value.
  std::int64_t Placeholder() {
    const std::int64_t At = FStream.Position();
    U32(0);
    return At;
  }
  // The 4 subtracted bytes are the length field itself, which its value does not count: a field at
  // 100 with the stream now at 130 gets 26.
  void FillLength(std::int64_t At) { FillAt(At, static_cast<std::uint32_t>(FStream.Position() - At - 4)); }
  // Patches a field already written and returns to the old position, so that later writes go on
  // where they left off. The stream must therefore be seekable.
  void FillAt(std::int64_t At, std::uint32_t Value) {
    const std::int64_t End = FStream.Position();
    FStream.SetPosition(At);
    U32(Value);
    FStream.SetPosition(End);
  }

  void WriteColorModeData(TIEBitmap& Bitmap);
  void WriteImageResources(TIEBitmap& Bitmap);
  void WriteResourceBlock(std::uint16_t Id, const void* Data, std::size_t Size);
  std::vector<std::uint8_t> BuildThumbnailResource(TIEBitmap& Thumbnail);
  void WriteLayerSection(TIEPsdLayerList& Layers, TIEBitmap& Bitmap);
  void WriteLayerRecords(TIEPsdLayerList& Layers);
  // The channels of Bitmap (and of Mask) as layer data, each with its own
  // compression word, row table and length field from Lengths, or, without
  // Lengths, as the merged image under one compression word and one table.
  void WriteChannels(TIEBitmap& Bitmap, TIEBitmap* Mask, bool Progress, std::vector<std::int64_t>* Lengths);
  // PackBits rows of one channel, their byte counts into the table at Table
  // from slot FirstSlot on.
  template <typename TRowOf>
  void WriteRows(std::int32_t Height, std::int64_t Table, std::int32_t FirstSlot, TRowOf&& RowOf);

  TStream& FStream;
  TIOParamsVals& FParams;
  TCodecProgress& FProgress;
  TIEAbortFlag& FAborting;
  // Set by Write before any section is written; WriteChannels takes the sample depth from it for
  // layers and merged image alike.
  TWriteMode FMode;
  // One uncoded row of one channel. The row callbacks of WriteChannels fill it and WriteRows codes
  // it, so its contents last for a single row.
  std::vector<std::uint8_t> FRow;
  std::vector<std::uint8_t> FCoded;
};

// Layers are converted first, then the sections follow in the fixed order of the format: header,
// colour mode data, image resources, layers, merged image.
void TPsdWriter::Write(TIEPsdLayerList& Layers, TIEBitmap& Bitmap) {
  PreparePsdLayers(&Bitmap, Layers);
  FMode = WriteModeOf(Bitmap);
  if (!FMode.Valid) {
    // Nothing has been written at this point, and PreparePsdLayers has left the layers alone for
    // the same reason.
    FAborting = true;
    return;
  }
  Text("8BPS");
  U16(1);
  Bytes(std::array<std::uint8_t, 6>{}.data(), 6);
  // Counts the channels that the merged image is written with at the end; its alpha plane is not
  // among them.
  U16(static_cast<std::uint16_t>(Bitmap.GetChannelCount()));
  U32(static_cast<std::uint32_t>(Bitmap.GetHeight()));
  U32(static_cast<std::uint32_t>(Bitmap.GetWidth()));
  U16(static_cast<std::uint16_t>(FMode.Bits));
  U16(FMode.Mode);
  WriteColorModeData(Bitmap);
  WriteImageResources(Bitmap);
  WriteLayerSection(Layers, Bitmap);
  // Layers is empty again here if the section wrote a temporary layer, so the merged image reports
  // progress only for a document that came with layers.
  WriteChannels(Bitmap, nullptr, !Layers.empty(), nullptr);
}

void TPsdWriter::WriteColorModeData(TIEBitmap& Bitmap) {
  if (Bitmap.GetPixelFormat() != ie8p) {
    // The section is present in every mode; outside indexed colour it is just a zero length.
    U32(0);
    return;
  }
  U32(psd::ColorTableSize);
  std::vector<std::uint8_t> Table(psd::ColorTableSize);
  // The table is planar, with 256 reds, then 256 greens, then 256 blues, so the green of index 5
  // lies at 261.
  for (std::int32_t Index = 0; Index < 256; ++Index) {
    const TIEColorBGR Color = Bitmap.GetPaletteColor(Index);
    Table[Index] = Color.r;
    Table[256 + Index] = Color.g;
    Table[512 + Index] = Color.b;
  }
  Bytes(Table.data(), Table.size());
}

void TPsdWriter::WriteImageResources(TIEBitmap& Bitmap) {
  const std::int64_t Length = Placeholder();
  std::uint8_t Resolution[16] = {};
  // Writes one resolution as 16.16 fixed point, high byte first: 300 dpi becomes 01 2C 00 00. The
  // horizontal entry starts at byte 0 and the vertical one at byte 8.
  const auto Fixed = [&](std::int32_t At, std::int32_t Dpi) {
    const auto Value = static_cast<std::uint32_t>(Dpi) << 16;
    for (std::int32_t Byte = 0; Byte < 4; ++Byte)
      Resolution[At + Byte] = static_cast<std::uint8_t>(Value >> (24 - 8 * Byte));
    // Pixels per inch, shown in inches.
    Resolution[At + 5] = 1;
    Resolution[At + 7] = 1;
  };
  Fixed(0, FParams.DpiX());
  Fixed(8, FParams.DpiY());
  WriteResourceBlock(psd::ResolutionResource, Resolution, sizeof Resolution);
  if (Bitmap.GetPixelFormat() == ie8p) {
    // Index 255 is the transparent one.
    const std::uint8_t Index[2] = {0, 255};
    WriteResourceBlock(psd::TransparentIndexResource, Index, sizeof Index);
  }
  // IPTC, ICC, thumbnail and XMP blocks are written only when there is data for them, so no empty
  // block appears.
  const std::vector<std::uint8_t> Iptc = FParams.IptcInfoList.SaveToBuffer(false);
  if (!Iptc.empty()) WriteResourceBlock(psd::IptcResource, Iptc.data(), Iptc.size());
  const std::vector<std::uint8_t>& Icc = FParams.GetInputICC().Raw();
  if (!Icc.empty()) WriteResourceBlock(psd::IccResource, Icc.data(), Icc.size());
  if (FParams.ExifThumbnail && !FParams.ExifThumbnail->IsVoid()) {
    const std::vector<std::uint8_t> Thumbnail = BuildThumbnailResource(*FParams.ExifThumbnail);
    WriteResourceBlock(psd::ThumbnailResource, Thumbnail.data(), Thumbnail.size());
  }
  if (!FParams.XmpPacket.empty()) {
    WriteResourceBlock(psd::XmpResource, FParams.XmpPacket.data(), FParams.XmpPacket.size());
  }
  // WriteResourceBlock pads only ahead of a block, so the last block's odd byte is evened here.
  // This must come before FillLength for the section's length to include it.
  if (FStream.Position() % 2 != 0) U8(0);
  FillLength(Length);
}

void TPsdWriter::WriteResourceBlock(std::uint16_t Id, const void* Data, std::size_t Size) {
  // Evens out the data of the block before this one. The size field of that block keeps the
  // unpadded count, so 3 bytes of data are stated as 3 and occupy 4.
  if (FStream.Position() % 2 != 0) U8(0);
  Text("8BIM");
  U16(Id);
  U16(0);  // an empty name
  U32(static_cast<std::uint32_t>(Size));
  Bytes(Data, Size);
}

std::vector<std::uint8_t> TPsdWriter::BuildThumbnailResource(TIEBitmap& Thumbnail) {
  TMemoryStream Jpeg;
  // Reserves room for the header so that the JPEG data lands right behind it. The fields are
  // filled in later, once the coded size is known.
  const std::array<std::uint8_t, psd::ThumbnailHeaderSize> Header{};
  Jpeg.WriteBuffer(Header.data(), static_cast<std::int32_t>(Header.size()));
  TIOParamsVals JpegParams(nullptr);
  // The thumbnail is coded with parameters and an abort flag of its own, so the document's
  // settings and flag take no part in it.
  TIEAbortFlag JpegAborting = false;
  TCodecProgress JpegProgress;
  JpegProgress.Aborting = &JpegAborting;
  WriteJpegStream(Jpeg, Thumbnail, JpegParams, JpegProgress);
  std::vector<std::uint8_t> Data(static_cast<std::size_t>(Jpeg.Size()));
  std::memcpy(Data.data(), Jpeg.Memory(), Data.size());
  const auto Put32 = [&](std::size_t At, std::uint32_t Value) {
    for (std::size_t Byte = 0; Byte < 4; ++Byte) Data[At + Byte] = static_cast<std::uint8_t>(Value >> (24 - 8 * Byte));
  };
  const auto Width = static_cast<std::uint32_t>(Thumbnail.GetWidth());
  const auto Height = static_cast<std::uint32_t>(Thumbnail.GetHeight());
  Put32(0, 1);
  Put32(4, Width);
  Put32(8, Height);
  Put32(12, Width * 3);
  Put32(16, Width * Height * 3);
  // The coded size leaves out the header: a buffer of 5028 bytes states 5000.
  Put32(20, static_cast<std::uint32_t>(Data.size() - psd::ThumbnailHeaderSize));
  // The low bytes of two big-endian 16-bit fields, 24 bits per pixel and one plane; their high
  // bytes are still zero from the reserved header.
  Data[25] = 24;
  Data[27] = 1;
  return Data;
}

void TPsdWriter::WriteLayerSection(TIEPsdLayerList& Layers, TIEBitmap& Bitmap) {
  const std::int64_t Length = Placeholder();
  // Without layers the document has one, holding the image.
  const bool Temporary = Layers.empty();
  // The temporary layer borrows the merged bitmap instead of copying it, and is removed after the
  // records so that the caller's list is empty again.
  if (Temporary) Layers.emplace_back(Bitmap);
  WriteLayerRecords(Layers);
  if (Temporary) Layers.clear();
  U32(0);  // no global layer mask
  FillLength(Length);
}

// Works in two passes, since the format puts all records ahead of all channel data. The first pass
// leaves a placeholder for each channel length and notes its position in Lengths; the second
// writes the data and fills the placeholders.
void TPsdWriter::WriteLayerRecords(TIEPsdLayerList& Layers) {
  const std::int64_t Length = Placeholder();
  const auto Masks =
      std::count_if(Layers.begin(), Layers.end(), [](const TIEPsdLayer& L) { return L.MasksLayerBelow; });
  // A mask entry has no record of its own but becomes a channel of the layer before it in the
  // list, so four entries with one mask count as 3.
  U16(static_cast<std::uint16_t>(static_cast<std::int64_t>(Layers.size()) - Masks));
  std::vector<std::vector<std::int64_t>> Lengths(Layers.size());
  for (std::size_t Index = 0; Index < Layers.size(); ++Index) {
    const TIEPsdLayer& Layer = Layers[Index];
    if (Layer.MasksLayerBelow) continue;
    TIEBitmap& Pixels = Layer.Bitmap();
    // Only the entry directly behind a layer can be its mask.
    const TIEPsdLayer* Mask =
        Index + 1 < Layers.size() && Layers[Index + 1].MasksLayerBelow ? &Layers[Index + 1] : nullptr;
    // The rectangle is top, left, bottom, right, with the far edges exclusive: top 10 and height
    // 50 give bottom 60. Positions may be negative.
    I32(Layer.TopPos);
    I32(Layer.LeftPos);
    I32(Pixels.GetHeight() + Layer.TopPos);
    I32(Pixels.GetWidth() + Layer.LeftPos);
    const std::int32_t ColorChannels = Pixels.GetChannelCount();
    // Must equal the number of Channel calls below, as a reader takes this many channel entries
    // before the blend mode.
    U16(static_cast<std::uint16_t>(ColorChannels + (Pixels.HasAlpha() ? 1 : 0) + (Mask != nullptr ? 1 : 0)));
    const auto Channel = [&](std::int16_t Id) {
      U16(static_cast<std::uint16_t>(Id));
      Lengths[Index].push_back(Placeholder());
    };
    // The order alpha, colours, mask must match the order in which WriteChannels writes the data,
    // because it takes the noted positions one after another.
    if (Pixels.HasAlpha()) Channel(psd::AlphaChannel);
    for (std::int32_t Color = 0; Color < ColorChannels; ++Color) Channel(static_cast<std::int16_t>(Color));
    if (Mask != nullptr) Channel(psd::UserMaskChannel);
    Text("8BIMnorm");
    U8(static_cast<std::uint8_t>(std::clamp(Layer.Opacity, 0, 255)));
    U8(0);
    U8(Layer.Shown ? 0 : psd::HiddenFlag);
    U8(0);
    // Cut to 255 bytes because the name's length is stored in a single byte.
    const std::string Name = Layer.Name.substr(0, 255);
    // Sums the mask block with its length field (24, or 4 for the zero length alone), the blending
    // ranges' length, the name's length byte and the name. The name "Background" without a mask
    // gives 4 + 4 + 1 + 10 = 19, rounded up to 20, so one pad byte follows.
    const std::uint32_t Unpadded = (Mask != nullptr ? 24 : 4) + 4 + 1 + static_cast<std::uint32_t>(Name.size());
    const std::uint32_t Extra = (Unpadded + 3) / 4 * 4;
    U32(Extra);
    if (Mask != nullptr) {
      TIEBitmap& MaskPixels = Mask->Bitmap();
      U32(psd::MaskBlockSize);
      I32(Mask->TopPos);
      I32(Mask->LeftPos);
      I32(MaskPixels.GetHeight() + Mask->TopPos);
      I32(MaskPixels.GetWidth() + Mask->LeftPos);
      U32(0);  // default colour, flags and two filler bytes
    } else {
      U32(0);
    }
    U32(0);  // no blending ranges
    U8(static_cast<std::uint8_t>(Name.size()));
    Bytes(Name.data(), Name.size());
    for (std::uint32_t Pad = Unpadded; Pad < Extra; ++Pad) U8(1);
  }
  // Goes through the layers in the order of the records, as the format links data to channels by
  // order alone. An abort ends the loop before the next layer.
  for (std::size_t Index = 0; Index < Layers.size() && !FAborting; ++Index) {
    if (!Layers[Index].MasksLayerBelow) {
      TIEBitmap* Mask =
          Index + 1 < Layers.size() && Layers[Index + 1].MasksLayerBelow ? &Layers[Index + 1].Bitmap() : nullptr;
      WriteChannels(Layers[Index].Bitmap(), Mask, false, &Lengths[Index]);
    }
    if (FProgress.OnProgress) {
      // Reports the share by list index, so four entries give 0, 25, 50 and 75.
      FProgress.OnProgress(FProgress.Sender, static_cast<std::int32_t>(Index * 100 / Layers.size()));
    }
  }
  FillLength(Length);
}

template <typename TRowOf>
void TPsdWriter::WriteRows(std::int32_t Height, std::int64_t Table, std::int32_t FirstSlot, TRowOf&& RowOf) {
  // Two bytes per row, high byte first. Rows not reached because of an abort keep a count of 0.
  std::vector<std::uint8_t> Counts(static_cast<std::size_t>(Height) * 2);
  for (std::int32_t Y = 0; Y < Height && !FAborting; ++Y) {
    // The encoder appends, so the buffer is emptied to make its size the count of this row alone.
    FCoded.clear();
    const std::int32_t Length = RowOf(Y);
    EncodePsdPackBits(FRow.data(), Length, FCoded);
    Bytes(FCoded.data(), FCoded.size());
    Counts[2 * Y] = static_cast<std::uint8_t>(FCoded.size() >> 8);
    Counts[2 * Y + 1] = static_cast<std::uint8_t>(FCoded.size());
  }
  const std::int64_t End = FStream.Position();
  // The counts are known only after coding, so they are written back into the zeros reserved
  // earlier, and the stream then returns to the end of the rows.
  FStream.SetPosition(Table + std::int64_t{FirstSlot} * 2);
  Bytes(Counts.data(), Counts.size());
  FStream.SetPosition(End);
}

void TPsdWriter::WriteChannels(TIEBitmap& Bitmap, TIEBitmap* Mask, bool Progress, std::vector<std::int64_t>* Lengths) {
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  const std::int32_t Channels = Bitmap.GetChannelCount();
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  const std::int32_t Bits = FMode.Bits;
  std::size_t NextLength = 0;
  // One layer channel: compression, a row table, the rows, its length.
  const auto LayerChannel = [&](std::int32_t RowsHigh, auto&& RowOf) {
    // Taken before the compression word because a channel's length includes that word and the row
    // table: 10 rows coded in 35 bytes give 2 + 20 + 35 = 57.
    const std::int64_t Start = FStream.Position();
    U16(psd::PackBits);
    const std::int64_t Table = FStream.Position();
    const std::vector<std::uint8_t> Zeros(static_cast<std::size_t>(RowsHigh) * 2);
    Bytes(Zeros.data(), Zeros.size());
    WriteRows(RowsHigh, Table, 0, RowOf);
    FillAt((*Lengths)[NextLength++], static_cast<std::uint32_t>(FStream.Position() - Start));
  };
  // Two bytes per pixel are enough for every depth, and the minimum width of 1 keeps the buffer
  // from being empty.
  FRow.resize(static_cast<std::size_t>(std::max(Width, 1)) * 2);
  if (Lengths != nullptr && Bitmap.HasAlpha()) {
    TIEBitmap& Alpha = *Bitmap.GetAlphaBitmap();
    LayerChannel(Height, [&](std::int32_t Y) -> std::int32_t {
      if (Bits == 1) return 0;
      const std::uint8_t* Source = Alpha.GetRow(Y);
      if (Bits == 8) {
        std::memcpy(FRow.data(), Source, static_cast<std::size_t>(Width));
        return Width;
      }
      // Repeating the byte widens 8-bit alpha over the full 16-bit range: 0x80 becomes 0x8080 and
      // 255 becomes 65535.
      for (std::int32_t X = 0; X < Width; ++X) FRow[2 * X] = FRow[2 * X + 1] = Source[X];
      return 2 * Width;
    });
  }
  std::int64_t MergedTable = 0;
  if (Lengths == nullptr) {
    U16(psd::PackBits);
    MergedTable = FStream.Position();
    // The merged image has the counts of all channels ahead of its first row, so 100 rows in 3
    // channels reserve 600 bytes.
    const std::vector<std::uint8_t> Zeros(static_cast<std::size_t>(Height) * static_cast<std::size_t>(Channels) * 2);
    Bytes(Zeros.data(), Zeros.size());
  }
  const bool RedFirst = Format == ie24RGB || Format == ieRGB32;
  for (std::int32_t Channel = 0; Channel < Channels && !FAborting; ++Channel) {
    const auto RowOf = [&](std::int32_t Y) -> std::int32_t {
      const std::uint8_t* Source = Bitmap.GetRow(Y);
      if (Bits == 1) {
        // In bitmap mode a set PSD bit is black, so the bits are inverted. Rows are whole bytes:
        // 10 pixels take 2.
        const std::int32_t Length = (Width + 7) / 8;
        for (std::int32_t Byte = 0; Byte < Length; ++Byte) FRow[Byte] = static_cast<std::uint8_t>(~Source[Byte]);
        return Length;
      }
      if (Bits == 16) {
        for (std::int32_t X = 0; X < Width; ++X) {
          // Samples lie in the bitmap in the machine's own byte order and leave high byte first.
          const std::uint16_t Sample = IELoadUnsigned<std::uint16_t>(Source + 2 * (X * Channels + Channel),
                                                                     std::endian::native == std::endian::little);
          FRow[2 * X] = static_cast<std::uint8_t>(Sample >> 8);
          FRow[2 * X + 1] = static_cast<std::uint8_t>(Sample);
        }
        return 2 * Width;
      }
      // The 8-bit RGB formats hold blue first while PSD wants red first, so channel 0 reads offset
      // 2 and channel 2 reads offset 0. A fourth channel keeps its place.
      const std::int32_t Offset = RedFirst && Channel < 3 ? 2 - Channel : Channel;
      // The a and b channels are signed in the bitmap and offset by 128 in the file. The sum wraps
      // within a byte: -5, stored as 251, becomes 123.
      const std::uint8_t Shift = Format == ieCIELab && Channel > 0 ? 128 : 0;
      for (std::int32_t X = 0; X < Width; ++X) {
        FRow[X] = static_cast<std::uint8_t>(Source[X * Channels + Offset] + Shift);
      }
      return Width;
    };
    if (Lengths != nullptr) {
      LayerChannel(Height, RowOf);
    } else {
      // Each channel's counts follow those of the channel before, so with 100 rows channel 2
      // starts at slot 200.
      WriteRows(Height, MergedTable, Channel * Height, RowOf);
    }
    if (Progress && FProgress.OnProgress) FProgress.OnProgress(FProgress.Sender, Channel * 100 / Channels);
  }
  // Written last because the record lists the mask channel last.
  if (Mask != nullptr && Lengths != nullptr && !FAborting) {
    const std::int32_t MaskWidth = Mask->GetWidth();
    // The mask has a size of its own and may be wider than its layer, so the row buffer may have
    // to grow.
    FRow.resize(std::max<std::size_t>(FRow.size(), static_cast<std::size_t>(MaskWidth)));
    LayerChannel(Mask->GetHeight(), [&](std::int32_t Y) -> std::int32_t {
      std::memcpy(FRow.data(), Mask->GetRow(Y), static_cast<std::size_t>(MaskWidth));
      return MaskWidth;
    });
  }
}

}  // namespace

void WritePsdStream(TStream& Stream, TIOParamsVals& Params, TCodecProgress& Progress, TIEPsdLayerList& Layers,
                    TIEBitmap& Bitmap) {
  // The writer keeps a reference to the flag, so this local is declared here to outlive it.
  TIEAbortFlag NoFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, NoFlag);
  TPsdWriter(Stream, Params, Progress, Aborting).Write(Layers, Bitmap);
}

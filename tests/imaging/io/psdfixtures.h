// Hand-made PSD documents, described field by field, and the PSD codec run
// on bytes in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bigendianbytes.h"
#include "codecprogress.h"
#include "iebitmap.h"
#include "iepsd.h"
#include "iestreams.h"
#include "imaging/testbytes.h"
#include "ioparams.h"
#include "memorystream.h"

namespace psdfixtures {

using TBytes = std::vector<std::uint8_t>;

// Adds the characters alone, with no length and no terminator, so a caller that needs a length
// writes it first.
inline void AppendText(TBytes& Bytes, const std::string& Text) { Bytes.insert(Bytes.end(), Text.begin(), Text.end()); }

// Channel data: raw rows after their compression word.
inline TBytes RawChannel(const TBytes& Rows) {
  TBytes Data;
  // A compression word of 0 marks the rows as uncompressed.
  AppendBE16(Data, 0);
  Append(Data, Rows);
  return Data;
}

// Channel data: PackBits rows, each with its byte count in front.
inline TBytes PackBitsChannel(const std::vector<TBytes>& CodedRows) {
  TBytes Data;
  AppendBE16(Data, 1);
  // The counts of the whole channel come before the first row, hence two loops. Rows of 3 and 5
  // bytes give 00 01, 00 03, 00 05 and then 8 bytes of data.
  for (const TBytes& Row : CodedRows) AppendBE16(Data, static_cast<std::uint32_t>(Row.size()));
  for (const TBytes& Row : CodedRows) Append(Data, Row);
  return Data;
}

// One channel of a layer. LayerRecords puts Id and length into the layer's record and Data, which
// includes its compression word, behind the last record.
struct TPsdChannel {
  std::int16_t Id;
  TBytes Data;
  // The length the record declares; the data's own length when absent.
  std::optional<std::uint32_t> DeclaredLength;
};

// By default an opaque layer of one pixel without channels: Bottom and Right lie one past the last
// row and column.
struct TPsdLayer {
  std::int32_t Top = 0, Left = 0, Bottom = 1, Right = 1;
  std::vector<TPsdChannel> Channels;
  std::uint8_t Opacity = 255;
  std::uint8_t Flags = 0;
  std::string Name;
  // The rectangle of a user mask (channel -2); no mask block when absent.
  std::optional<TRect> Mask;
};

struct TPsdDocument {
  std::uint16_t Channels = 3;
  std::uint32_t Width = 1, Height = 1;
  std::uint16_t Depth = 8;
  // Mode 3 is RGB, which matches the three channels above.
  std::uint16_t Mode = 3;
  TBytes ColorData;
  TBytes Resources;
  std::vector<TPsdLayer> Layers;
  // The layer count field; the number of layers when absent.
  std::optional<std::int16_t> LayerCount;
  // The merged image: compression word and data.
  TBytes Merged;
};

// One image resource block with an empty name.
inline TBytes ResourceBlock(std::uint16_t Id, const TBytes& Data) {
  TBytes Block;
  AppendText(Block, "8BIM");
  AppendBE16(Block, Id);
  AppendBE16(Block, 0);
  AppendBE32(Block, static_cast<std::uint32_t>(Data.size()));
  Append(Block, Data);
  // The padding byte is not part of the size field: 3 bytes of data make a block of 15, padded to
  // 16, while the field still says 3.
  if (Block.size() % 2 != 0) Block.push_back(0);
  return Block;
}

// Writes the layer count, then the records, then the channel data in the same order. Nothing but
// that order and the declared lengths ties data to its channel.
inline TBytes LayerRecords(const TPsdDocument& Document) {
  TBytes Info;
  // The cast keeps the bits of a negative count: -1 is written as FF FF.
  AppendBE16(Info, static_cast<std::uint16_t>(
                       Document.LayerCount.value_or(static_cast<std::int16_t>(Document.Layers.size()))));
  for (const TPsdLayer& Layer : Document.Layers) {
    for (const std::int32_t Edge : {Layer.Top, Layer.Left, Layer.Bottom, Layer.Right}) {
      AppendBE32(Info, static_cast<std::uint32_t>(Edge));
    }
    AppendBE16(Info, static_cast<std::uint16_t>(Layer.Channels.size()));
    for (const TPsdChannel& Channel : Layer.Channels) {
      AppendBE16(Info, static_cast<std::uint16_t>(Channel.Id));
      // A declared length changes this field only; the data below is still written in full.
      AppendBE32(Info, Channel.DeclaredLength.value_or(static_cast<std::uint32_t>(Channel.Data.size())));
    }
    AppendText(Info, "8BIMnorm");
    Info.push_back(Layer.Opacity);
    Info.push_back(0);
    Info.push_back(Layer.Flags);
    Info.push_back(0);
    TBytes Extra;
    if (Layer.Mask) {
      // 16 bytes of rectangle and the 4 zero bytes after it make the 20.
      AppendBE32(Extra, 20);
      for (const std::int32_t Edge : {Layer.Mask->Top, Layer.Mask->Left, Layer.Mask->Bottom, Layer.Mask->Right}) {
        AppendBE32(Extra, static_cast<std::uint32_t>(Edge));
      }
      AppendBE32(Extra, 0);
    } else {
      AppendBE32(Extra, 0);
    }
    AppendBE32(Extra, 0);
    // The length takes one byte, so a name can have at most 255 characters. What precedes it is 8
    // or 28 bytes, so the padding depends on the name alone: "Ink" needs none, "Inks" needs three
    // bytes.
    Extra.push_back(static_cast<std::uint8_t>(Layer.Name.size()));
    AppendText(Extra, Layer.Name);
    while (Extra.size() % 4 != 0) Extra.push_back(0);
    // Extra is built apart because its size has to stand in front of it.
    AppendBE32(Info, static_cast<std::uint32_t>(Extra.size()));
    Append(Info, Extra);
  }
  for (const TPsdLayer& Layer : Document.Layers) {
    for (const TPsdChannel& Channel : Layer.Channels) Append(Info, Channel.Data);
  }
  return Info;
}

inline TBytes BuildPsd(const TPsdDocument& Document) {
  TBytes File;
  AppendText(File, "8BPS");
  AppendBE16(File, 1);
  File.insert(File.end(), 6, 0);
  AppendBE16(File, Document.Channels);
  AppendBE32(File, Document.Height);
  AppendBE32(File, Document.Width);
  AppendBE16(File, Document.Depth);
  AppendBE16(File, Document.Mode);
  AppendBE32(File, static_cast<std::uint32_t>(Document.ColorData.size()));
  Append(File, Document.ColorData);
  AppendBE32(File, static_cast<std::uint32_t>(Document.Resources.size()));
  Append(File, Document.Resources);
  // A LayerCount of 0 still writes the section, so a test can tell an empty layer list from an
  // absent one.
  if (Document.Layers.empty() && !Document.LayerCount) {
    AppendBE32(File, 0);
  } else {
    const TBytes Info = LayerRecords(Document);
    // The 8 covers the two length fields around Info, each 4 bytes. A count of 0 without layers
    // makes Info 2 bytes and the section 10.
    AppendBE32(File, static_cast<std::uint32_t>(Info.size() + 8));
    AppendBE32(File, static_cast<std::uint32_t>(Info.size()));
    Append(File, Info);
    AppendBE32(File, 0);
  }
  Append(File, Document.Merged);
  return File;
}

// The outcome of one codec call: whether it left Aborting clear.
struct TPsdRun {
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  // Progress points into this same object, so a copied run would still refer to the flag of the
  // original.
  TPsdRun() { Progress.Aborting = &Aborting; }
};

inline bool ReadPsd(const TBytes& File, TIEBitmap* Bitmap, TIOParamsVals& Params, TIEPsdLayerList* Layers = nullptr,
                    bool LoadLayers = false) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TPsdRun Run;
  ReadPsdStream(Stream, Bitmap, Params, Layers, LoadLayers, Run.Progress);
  return !Run.Aborting;
}

// The bytes written so far come back even after an abort; only Written tells the two cases apart.
inline TBytes WritePsd(TIEBitmap& Bitmap, TIOParamsVals& Params, TIEPsdLayerList& Layers, bool* Written = nullptr) {
  TMemoryStream Stream;
  TPsdRun Run;
  WritePsdStream(Stream, Params, Run.Progress, Layers, Bitmap);
  if (Written != nullptr) *Written = !Run.Aborting;
  const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
  // The pointers select the iterator constructor, so the result is a copy that outlives Stream.
  return {Data, Data + Stream.Size()};
}

}  // namespace psdfixtures

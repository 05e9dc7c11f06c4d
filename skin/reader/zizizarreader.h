// One skin container read whole into memory. Every part of the skin engine
// asks the reader for its values by name (letter case ignored, the first entry
// of a name in chain order) and never touches the file again. A missing value
// reads as -1 (integers and colours), false (booleans) or no bitmap, and so
// does every value while no skin is loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "object.h"
#include "skincontainer.h"

class TBitmap;
class TStream;

class TzizIzarReader : public TObject {
 public:
  // Loads FileName unless it is empty.
  explicit TzizIzarReader(const std::wstring& FileName = std::wstring());

  // Whether a load has completed since the last load of a missing file.
  bool Loaded() const { return FLoaded; }

  // Reads the container FileName (opened for reading, shared with other
  // readers and writers). A file that does not exist unloads the reader. A
  // container that cannot be read raises (the file stream's errors, and those
  // of ReadSkinContainer) and leaves the reader as it was, its skin whole.
  void Load(const std::wstring& FileName);
  // Reads a container from the stream's position to its end, as Load does.
  void LoadFromStream(TStream& Stream);

  // Loads the named bitmap into Bitmap and answers true; false, with Bitmap
  // as it was, when no skin is loaded, the name is missing or its bytes are
  // not a bitmap file the framework reads. (Windows builds.)
  bool GetBitmap(const std::string& Name, TBitmap& Bitmap) const;
  // Frame Index (from 1) of Count frames of equal width laid side by side in
  // the named bitmap; answers as GetBitmap. A missing bitmap leaves Bitmap
  // empty, unless no skin is loaded. (Windows builds.)
  bool GetBitmapFrame(const std::string& Name, TBitmap& Bitmap, std::int32_t Index, std::int32_t Count) const;
  // The file bytes of the named bitmap; none when no skin is loaded or the
  // name is missing.
  std::optional<std::span<const std::uint8_t>> BitmapBytes(const std::string& Name) const;
  // -1 when missing.
  std::int32_t GetInteger(const std::string& Name) const;
  // Whether the stored byte is not 0; false when missing.
  bool GetBoolean(const std::string& Name) const;

  // Called after every completed load, with the reader as the sender.
  std::function<void(TObject* Sender)> OnLoad;

 private:
  bool FLoaded = false;
  TSkinTables FTables;
};

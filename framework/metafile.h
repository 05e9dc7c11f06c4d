// A vector picture: an enhanced metafile, or a Windows metafile converted to
// one. It is played at its width and height, which start as the picture's
// own size in screen pixels and can be changed to scale the playback.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class TCanvas;

class TMetafile {
 public:
  TMetafile() = default;
  ~TMetafile();
  TMetafile(const TMetafile&) = delete;
  TMetafile& operator=(const TMetafile&) = delete;

  // Reads an enhanced metafile, a Windows metafile with or without the
  // placeable header, or raises EInvalidGraphic "Invalid metafile"; a file
  // that cannot be opened raises the file stream's error. The picture held
  // before is dropped either way.
  void LoadFromFile(const std::wstring& FileName);

  std::int32_t Width() const { return FWidth; }
  void SetWidth(std::int32_t Value) { FWidth = Value; }
  std::int32_t Height() const { return FHeight; }
  void SetHeight(std::int32_t Value) { FHeight = Value; }
  // True for a picture read from an enhanced metafile.
  bool Enhanced() const { return FEnhanced; }
  HENHMETAFILE Handle() const { return FHandle; }

  // Plays the picture into the Width x Height rectangle at (X, Y); nothing
  // without a picture.
  void Draw(TCanvas& Canvas, std::int32_t X, std::int32_t Y) const;

 private:
  void Clear();
  // The picture's own size in pixels; negative sides become 0.
  void SetSize(std::int32_t Width, std::int32_t Height);

  HENHMETAFILE FHandle = nullptr;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  bool FEnhanced = false;
};

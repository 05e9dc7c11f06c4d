// Removing one image from a GIF file on disk.
#include <cstring>
#include <vector>

#include "gifblocks.h"
#include "giffilt.h"
#include "iestreams.h"
#include "memorystream.h"
#include "safesave.h"

namespace {

// Copies the file's blocks into a memory stream, leaving one image out.
class TGifImageRemover {
 public:
  TGifImageRemover(TStream& Source, TStream& Copy, std::int32_t ImageIndex)
      : FSource(Source), FCopy(Copy), FImageIndex(ImageIndex) {}

  // False when the file is no GIF.
  bool Run() {
    std::uint8_t Header[GifHeaderSize];
    if (FSource.Read(Header, GifHeaderSize) != GifHeaderSize || std::memcmp(Header, "GIF", 3) != 0) return false;
    std::memcpy(Header + 3, "89a", 3);
    FCopy.WriteBuffer(Header, GifHeaderSize);
    CopyBytes(GifColorTableEntries(Header[10]) * 3);
    for (;;) {
      const std::uint8_t Byte = ReadGifBlockByte(FSource);
      if (Byte == GifTrailer) break;
      if (Byte == GifExtensionIntroducer) {
        Extension();
      } else if (Byte == GifImageSeparator) {
        Image();
      }
    }
    Put(GifTrailer);
    return true;
  }

  std::int32_t Copied() const { return FCopied; }
  // Whether a kept block ran past the end of the file.
  bool CutShort() const { return FCutShort; }

 private:
  void Put(std::uint8_t Byte) { FCopy.WriteBuffer(&Byte, 1); }

  void CopyBytes(std::int32_t Count) {
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Count));
    const std::int32_t Got = Count > 0 ? FSource.Read(Bytes.data(), Count) : 0;
    if (Got > 0) FCopy.WriteBuffer(Bytes.data(), Got);
    if (Got != Count) FCutShort = true;
  }

  // Sub-blocks with their length bytes, and the terminator.
  void CopySubBlocks() {
    for (;;) {
      std::uint8_t Length = 0;
      if (FSource.Read(&Length, 1) != 1) {
        FCutShort = true;
        return;
      }
      Put(Length);
      if (Length == 0) return;
      CopyBytes(Length);
      if (FCutShort) return;
    }
  }

  void Extension() {
    const std::uint8_t Label = ReadGifBlockByte(FSource);
    if (Label == GifGraphicControlLabel && FImageIndex == FImage) {
      SkipGifSubBlocks(FSource);
      return;
    }
    Put(GifExtensionIntroducer);
    Put(Label);
    CopySubBlocks();
  }

  void Image() {
    std::uint8_t Descriptor[GifDescriptorSize];
    const std::int32_t Got = FSource.Read(Descriptor, GifDescriptorSize);
    const bool Removed = FImage++ == FImageIndex;
    if (Got != GifDescriptorSize) {
      if (!Removed) FCutShort = true;
      return;
    }
    const std::int32_t TableBytes = GifColorTableEntries(Descriptor[8]) * 3;
    if (Removed) {
      FSource.SetPosition(FSource.Position() + TableBytes);
      ReadGifBlockByte(FSource);
      SkipGifSubBlocks(FSource);
      return;
    }
    Put(GifImageSeparator);
    FCopy.WriteBuffer(Descriptor, GifDescriptorSize);
    CopyBytes(TableBytes + 1);
    if (!FCutShort) CopySubBlocks();
    ++FCopied;
  }

  TStream& FSource;
  TStream& FCopy;
  const std::int32_t FImageIndex;
  std::int32_t FImage = 0;
  std::int32_t FCopied = 0;
  bool FCutShort = false;
};

}  // namespace

std::int32_t DeleteGifFileImage(const std::wstring& FileName, std::int32_t ImageIndex, bool SaveBack) {
  TMemoryStream Copy;
  std::int32_t Copied = 0;
  bool Complete = false;
  {
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    TGifImageRemover Remover(File, Copy, ImageIndex);
    if (!Remover.Run()) return 0;
    Copied = Remover.Copied();
    Complete = !Remover.CutShort();
  }
  // A copy that lost part of a kept image would cost the file that image:
  // the file stays as it was.
  if (!SaveBack || !Complete) return Copied;
  TIEAbortFlag Aborting = false;
  SaveFileSafely(FileName, Aborting, [&Copy](TStream& Target) {
    Copy.SetPosition(0);
    Target.CopyFrom(Copy, Copy.Size());
  });
  return Copied;
}

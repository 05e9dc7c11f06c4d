/*
 * Recognises a PSD document by its header alone: the fields are read in file order, a short read
 * shows in the one check at the end, and the keeper restores the position.
 */
#include "iepsd.h"

#include "iebytereader.h"
#include "iepsdformat.h"
#include "streamprobe.h"

bool IsPsdStream(TStream& Stream) {
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Header(Stream, false);
  psd::THeader Fields;
  Fields.Signature = Header.ReadMatches("8BPS");
  Fields.Version = Header.ReadUInt16();
  // Six reserved bytes.
  Header.Skip(6);
  Fields.Channels = Header.ReadUInt16();
  Fields.Height = Header.ReadUInt32();
  Fields.Width = Header.ReadUInt32();
  Fields.Depth = Header.ReadUInt16();
  Fields.Mode = Header.ReadUInt16();
  return !Header.Failed() && Fields.Valid();
}

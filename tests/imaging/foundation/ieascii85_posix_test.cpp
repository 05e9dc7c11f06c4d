/*
 * Encodes a block with ASCII85Encode, writes it to a scratch file and has Python decode it, so
 * that the encoder is checked against a decoder other than our own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ieascii85.h"
#include "referencetools_posix.h"

// Python's Adobe ASCII85 decoder reads our blocks back to the bytes encoded,
// "z" groups, line breaks and a last short group included.
TEST(ASCII85, PythonDecodesBlocksBack) {
  TScratchDirectory Scratch;
  std::vector<std::uint8_t> Bytes;
  for (std::uint32_t Index = 0; Index < 1001; ++Index) {
    // Twelve zeros in a row cover at least two whole groups; 1001 bytes leave one over.
    Bytes.push_back(Index % 97 < 12 ? 0 : static_cast<std::uint8_t>(Index * 2654435761u >> 24));
  }
  std::vector<std::uint8_t> Out(Bytes.size() * 2 + 16);
  const std::uint8_t* Src = Bytes.data();
  std::uint8_t* Dst = Out.data();
  std::int32_t Written = 0;
  const std::int32_t Length = ASCII85Encode(Src, static_cast<std::int32_t>(Bytes.size()), Dst, Written);
  const std::string Path = Scratch.File("block.a85");
  // The temporary stream closes here, before Python reads the file.
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Out.data()), Length);

  const std::string Decoded = RunReferenceTool(
      "python3 -c 'import base64,sys; sys.stdout.buffer.write(base64.a85decode(open(sys.argv[1],\"rb\").read().strip(),"
      " adobe=True))' " +
      ShellQuoted(Path));
  EXPECT_EQ(std::vector<std::uint8_t>(Decoded.begin(), Decoded.end()), Bytes);
}

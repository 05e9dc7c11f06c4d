#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "iebase64.h"
#include "memorystream.h"
#include "referencetools_posix.h"

// The same text as coreutils' base64 with 76-character lines, but for our
// CR LF line ends, for lengths that end on every kind of group and line.
TEST(Base64, AgreesWithCoreutils) {
  TScratchDirectory Scratch;
  for (const std::size_t Length : {1u, 2u, 3u, 56u, 57u, 58u, 114u, 1000u}) {
    std::string Bytes;
    for (std::size_t Index = 0; Index < Length; ++Index) Bytes += static_cast<char>(Index * 37 + Length);
    const std::string Path = Scratch.File("bytes.bin");
    std::ofstream(Path, std::ios::binary) << Bytes;
    std::string Expected = RunReferenceTool("base64 -w 76 " + ShellQuoted(Path));

    TMemoryStream Source;
    Source.Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
    Source.SetPosition(0);
    TMemoryStream Text;
    WriteBase64Text(Source, Text, 76);
    std::string Ours(static_cast<const char*>(Text.Memory()), static_cast<std::size_t>(Text.Size()));
    std::erase(Ours, '\r');
    EXPECT_EQ(Ours, Expected) << Length << " bytes";
  }
}

// Metafile signature tests; the platform renders the metafiles themselves.
#pragma once

class TStream;

// An enhanced metafile header: record type 1 and the " EMF" signature at
// byte 40. The position is restored.
bool IsEmfStream(TStream& Stream);
// A Windows metafile header (after the 22-byte placeable header when there is
// one): type 1, header size 9 words, no parameters. The position is restored.
bool IsWmfStream(TStream& Stream);

// Signature test of the vector-objects stream.
#pragma once

class TStream;

// "IEV" and a version character from '1' to 'Q'. The position is restored.
bool IsVectObjectsStream(TStream& Stream);

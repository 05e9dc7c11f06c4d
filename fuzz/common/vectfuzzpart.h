// A custom object class for the harnesses of object streams, registered
// once: its data is a length-prefixed text, so that custom records reach a
// part's own reader.
#pragma once

#include <memory>
#include <string>

#include "iestreams.h"
#include "ievectcustomparts.h"

class TFuzzedCustomPart : public TVectCustomPart {
 public:
  void WriteToStream(TStream& Stream) const override { WriteStringToStream(Stream, FData); }
  void ReadFromStream(TStream& Stream) override { ReadStringFromStream(Stream, FData); }
  std::unique_ptr<TVectCustomPart> Clone() const override { return std::make_unique<TFuzzedCustomPart>(*this); }

 private:
  std::string FData;
};

inline void RegisterFuzzedCustomPart() {
  static const bool Registered = [] {
    CreateCustomPartRegistry();
    RegisterVectCustomPartClass<TFuzzedCustomPart>("part");
    return true;
  }();
  (void)Registered;
}

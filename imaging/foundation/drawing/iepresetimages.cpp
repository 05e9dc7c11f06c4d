/*
 * Builds the in-memory list of preset pictures by pairing each embedded file with its image area
 * by index, so both tables must keep the same order.
 */
#include "iepresetimages.h"

#include "iepresetimagedata.h"

namespace {

std::vector<std::unique_ptr<TIEPresetImage>> PresetImages;

// Where an image goes in each picture, in the pictures' order.
constexpr TRect PresetAreas[IEPresetImageCount] = {
    {18, 29, 140, 119}, {13, 1, 95, 98}, {30, 14, 147, 92}, {17, 17, 131, 131}};

}  // namespace

void BuildPresetImages() {
  // Makes a repeated call rebuild the list instead of appending; earlier record pointers become
  // invalid.
  PresetImages.clear();
  for (std::size_t I = 0; I < IEPresetImageCount; ++I) {
    auto Image = std::make_unique<TIEPresetImage>();
    Image->DataSize = static_cast<std::uint32_t>(IEPresetImageFiles[I].size());
    Image->Data = IEPresetImageFiles[I].data();
    Image->Area = PresetAreas[I];
    PresetImages.push_back(std::move(Image));
  }
}

void FreePresetImages() { PresetImages.clear(); }

const std::vector<std::unique_ptr<TIEPresetImage>>& IEPresetImages() { return PresetImages; }

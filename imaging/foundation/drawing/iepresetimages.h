// The list that describes the built-in preset pictures: built by the
// library's start-up and freed by its shut-down.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "object.h"
#include "types.h"

// The file type id of PNG, the format of every preset picture.
constexpr std::int32_t IEPresetImageFileType = 8;

// One built-in picture: its embedded file and the area inside the picture
// where an image goes.
class TIEPresetImage : public TObject {
 public:
  std::uint32_t DataSize = 0;
  // The program's static data, not owned.
  const std::uint8_t* Data = nullptr;
  std::int32_t FileType = IEPresetImageFileType;
  TRect Area{0, 0, 0, 0};
};

// Start-up hook: the list of the four pictures in their fixed order.
void BuildPresetImages();
// Shut-down hook: frees every record and the list.
void FreePresetImages();
// The list; empty while the library is not started.
const std::vector<std::unique_ptr<TIEPresetImage>>& IEPresetImages();

#include <algorithm>

#include "scenes.h"

namespace {

const TScene SceneTable[] = {
    {"controls", "a form with each standard control of the framework", BuildControlsScene},
    {"palette", "the palette dialog with a 256-colour palette", BuildPaletteScene},
    {"cursors", "the image views' cursors 1778-1814, each with its number", BuildCursorsScene},
    {"view", "the image view at fit zoom with a photo, a second layer, a magnifier and a selection", BuildViewScene},
    {"thumbnails", "the thumbnail view: 12 photos captioned with their file names, three of them selected",
     BuildThumbnailsScene},
    {"opendialog", "the image open dialog in a folder of test photos, one selected: its preview and file information",
     BuildOpenDialogScene},
};

}  // namespace

std::span<const TScene> Scenes() { return SceneTable; }

const TScene* FindScene(std::string_view Name) {
  const auto Found = std::ranges::find(SceneTable, Name, &TScene::Name);
  return Found == std::end(SceneTable) ? nullptr : &*Found;
}

// The thumbnail view listing the frames of a short video, each captioned
// with its number, and after them two frames of a video that cannot be
// played, which show the placeholder of an unreadable file.
#include <filesystem>
#include <fstream>
#include <string>

#include "iemview.h"
#include "scenephotos.h"
#include "scenes.h"
#include "scenevideo.h"

namespace {

constexpr TSceneGrid VideoFramesGrid{7, 4, 100, 96, 8};

}  // namespace

TCustomForm* BuildVideoFramesScene(TComponent* Owner) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"Video frames");
  TImagingMView* View = SceneThumbnailGrid(Form, VideoFramesGrid);
  const std::filesystem::path Folder = ScenePhotoFolder(L"videoframes");
  View->LoadAllFrames(WriteSceneVideo(Folder).wstring());
  for (std::int32_t I = 0; I < View->GetEntryCount(); ++I) SetSceneCaption(*View, I, L"frame " + std::to_wstring(I));
  const std::filesystem::path Broken = Folder / L"broken.wmv";
  std::ofstream(Broken, std::ios::binary) << "not a video";
  for (const int Frame : {0, 1}) {
    const std::int32_t Index = View->GetEntryCount();
    View->InsertImageEntry(Index);
    View->SetEntryFileName(Index, Broken.wstring() + TImagingMView::FrameNameSeparator + std::to_wstring(Frame));
    SetSceneCaption(*View, Index, L"broken.wmv " + std::to_wstring(Frame));
  }
  return Form;
}

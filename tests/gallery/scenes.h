// The gallery's scenes: each builds one window to look at, owned by the
// application, for a person to check from a screenshot.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "component.h"
#include "forms.h"

class TImagingMView;
class TImagingView;

// Builds the scene's window, not yet shown; its owner frees it.
using TSceneBuilder = TCustomForm* (*)(TComponent* Owner);

struct TScene {
  std::string_view Name;
  std::string_view Description;
  TSceneBuilder Build;
};

std::span<const TScene> Scenes();
// nullptr when no scene has the name.
const TScene* FindScene(std::string_view Name);

TCustomForm* BuildControlsScene(TComponent* Owner);
TCustomForm* BuildPaletteScene(TComponent* Owner);
TCustomForm* BuildCursorsScene(TComponent* Owner);
TCustomForm* BuildViewScene(TComponent* Owner);
// A 570 x 453 form filled by an image view that shows the public test photo
// at fit zoom; View receives the view.
TForm* PhotoViewForm(TComponent* Owner, const wchar_t* Caption, TImagingView*& View);
TCustomForm* BuildTransitionScene(TComponent* Owner);
TCustomForm* BuildThumbnailsScene(TComponent* Owner);
// The look of the scenes' thumbnail grids: light cells on a dark ground.
struct TSceneGrid {
  std::int32_t Columns, Rows, CellWidth, CellHeight, Spacing;
};
// A borderless thumbnail view filling Form, which is sized to hold Grid.
TImagingMView* SceneThumbnailGrid(TForm* Form, const TSceneGrid& Grid);
// Entry Index's bottom caption, on a light band.
void SetSceneCaption(TImagingMView& View, std::int32_t Index, const std::wstring& Caption);
TCustomForm* BuildVideoFramesScene(TComponent* Owner);
TCustomForm* BuildOpenDialogScene(TComponent* Owner);
TCustomForm* BuildOpenDialogVideoScene(TComponent* Owner);
TCustomForm* BuildOpenDialogManyScene(TComponent* Owner);
// The main form's standard positions: 0 top left, 1 top right, 2 centre, 3
// bottom left, 4 bottom right.
TCustomForm* BuildStampScene(TComponent* Owner, std::int32_t Position);
// A photo stored sideways with orientation 6, the stamp at the top left.
TCustomForm* BuildSidewaysStampScene(TComponent* Owner);
TCustomForm* BuildPhotoListScene(TComponent* Owner);
TCustomForm* BuildFontDialogScene(TComponent* Owner);
TCustomForm* BuildFontDialogFaceFixedScene(TComponent* Owner);
TCustomForm* BuildStampOtherFaceScene(TComponent* Owner);
TCustomForm* BuildPositionKeysScene(TComponent* Owner);
TCustomForm* BuildOnePixelPhotoScene(TComponent* Owner);
// The save-options dialog opened on the page of FileType.
TCustomForm* BuildSaveOptionsScene(TComponent* Owner, std::int32_t FileType);
TCustomForm* BuildMemoScene(TComponent* Owner);
TCustomForm* BuildVectorScene(TComponent* Owner);
// A form skinned with each of the skins the tests draw.
TCustomForm* BuildLightSkinScene(TComponent* Owner);
TCustomForm* BuildDarkSkinScene(TComponent* Owner);
TCustomForm* BuildBorderedSkinScene(TComponent* Owner);
TCustomForm* BuildColoursOnlySkinScene(TComponent* Owner);
// The platform's message box and open dialog over the light skin's form,
// skinned with their plain controls.
TCustomForm* BuildSkinnedMessageBoxScene(TComponent* Owner);
TCustomForm* BuildSkinnedOpenDialogScene(TComponent* Owner);
// The light skin's form with the second item of its menu bar hot.
TCustomForm* BuildMenuSkinScene(TComponent* Owner);
// A skinned pop-up menu open over the light skin's form.
TCustomForm* BuildPopupMenuSkinScene(TComponent* Owner);
TCustomForm* BuildRightToLeftPopupMenuSkinScene(TComponent* Owner);
// The program's about box with its engine switched on and the light skin.
TCustomForm* BuildSkinnedAboutScene(TComponent* Owner);
// A grid of 60 rows and a frame holding a button, a check box, an edit box
// and two small grids, skinned with the light skin.
TCustomForm* BuildGridSkinScene(TComponent* Owner);
// An MDI frame with a menu and two children with menus of their own, the
// second maximized, skinned with the light skin.
TCustomForm* BuildMDISkinScene(TComponent* Owner);

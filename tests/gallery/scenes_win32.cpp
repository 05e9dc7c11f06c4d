/*
 * Keeps the gallery's catalogue: one constant table that ties a scene's short name and its
 * description to the function that builds its window. A caller can walk the whole table through a
 * span or look up one entry by name, and both ways lead to the same entries, not to copies.
 * Looking up a scene creates no window; that happens when the caller calls the entry's Build with
 * an owner. There is no registration step, so a new scene needs its builder declared in scenes.h
 * and a row here.
 */
#include <algorithm>

#include "scenes.h"

namespace {

// Build is a plain function pointer, so a lambda in this table can capture nothing: a builder with
// a second argument gets it as a literal in the lambda's body. For example, "stamp-centre" calls
// BuildStampScene(Owner, 2), and "saveoptions-tiff" passes 1, which becomes the FileType of the
// dialog's parameters. Nothing checks that such a number agrees with the name and description
// beside it, so change them together. Order matters too: descriptions such as "the same on its GIF
// page" or "in that dialog" lean on the rows above them, and moving a row alone changes what they
// say.
const TScene SceneTable[] = {
    {"controls", "a form with each standard control of the framework", BuildControlsScene},
    {"palette", "the palette dialog with a 256-colour palette", BuildPaletteScene},
    {"cursors", "the image views' cursors 1778-1814, each with its number", BuildCursorsScene},
    {"view", "the image view at fit zoom with a photo, a second layer, a magnifier and a selection", BuildViewScene},
    {"transition",
     "the image view playing a circular wipe from its photo to the photo's negative, from 0.5 to 3.5 seconds after "
     "it shows",
     BuildTransitionScene},
    {"thumbnails",
     "the thumbnail view: 16 photos captioned with their file names, four in CJK and Arabic, three selected",
     BuildThumbnailsScene},
    {"videoframes",
     "the thumbnail view with the 24 frames of a video captioned with their numbers, then two frames of a video that "
     "cannot be played",
     BuildVideoFramesScene},
    {"opendialog", "the image open dialog in a folder of photos named in nine scripts, the Japanese one selected",
     BuildOpenDialogScene},
    {"opendialog-many", "the same folder with 500 more photos, all selected: every name in the file-name box",
     BuildOpenDialogManyScene},
    {"opendialog-video", "the same folder with a video, which is selected and plays in the preview",
     BuildOpenDialogVideoScene},
    {"stamp-top-left",
     "the program with a photo, the stamp at the top left; the batch's copy in gallery-files\\stamp-*\\stamped",
     [](TComponent* Owner) { return BuildStampScene(Owner, 0); }},
    {"stamp-top-right", "the same with the stamp at the top right",
     [](TComponent* Owner) { return BuildStampScene(Owner, 1); }},
    {"stamp-centre", "the same with the stamp in the centre",
     [](TComponent* Owner) { return BuildStampScene(Owner, 2); }},
    {"stamp-bottom-left", "the same with the stamp at the bottom left",
     [](TComponent* Owner) { return BuildStampScene(Owner, 3); }},
    {"stamp-bottom-right", "the same with the stamp at the bottom right",
     [](TComponent* Owner) { return BuildStampScene(Owner, 4); }},
    {"stamp-sideways", "the same with a photo stored sideways and tagged to show upright, the stamp at the top left",
     BuildSidewaysStampScene},
    {"photolist", "the program with the photos named in nine scripts added at once: the list's captions",
     BuildPhotoListScene},
    {"fontdialog", "the program with a photo added and the font dialog that its \"Font\" button opens",
     BuildFontDialogScene},
    {"fontdialog-face", "the same dialog as a double-click on the stamp opens it: the face shown, not offered",
     BuildFontDialogFaceFixedScene},
    {"stamp-courier",
     "the program after \"Courier New\" was clicked in that dialog and \"OK\" pressed, the size box left as the "
     "dialog leaves it: the stamp in that face at its size",
     BuildStampOtherFaceScene},
    {"stamp-keys",
     "the program after the Right arrow on the focused top-left position square: the top-right square focused and "
     "lowered, the stamp at the top right",
     BuildPositionKeysScene},
    {"one-pixel", "the program with a photo of one green pixel: the preview filled with it", BuildOnePixelPhotoScene},
    {"saveoptions-jpeg", "the save-options dialog on a photo, its JPEG page with the preview and the sizes",
     [](TComponent* Owner) { return BuildSaveOptionsScene(Owner, 3); }},
    {"saveoptions-tiff", "the same on its TIFF page",
     [](TComponent* Owner) { return BuildSaveOptionsScene(Owner, 1); }},
    {"saveoptions-gif", "the same on its GIF page", [](TComponent* Owner) { return BuildSaveOptionsScene(Owner, 2); }},
    {"saveoptions-bmp", "the same on its BMP page", [](TComponent* Owner) { return BuildSaveOptionsScene(Owner, 5); }},
    {"saveoptions-pcx", "the same on its PCX page", [](TComponent* Owner) { return BuildSaveOptionsScene(Owner, 4); }},
    {"saveoptions-png", "the same on its PNG page", [](TComponent* Owner) { return BuildSaveOptionsScene(Owner, 8); }},
    {"saveoptions-tga", "the same on its TGA page", [](TComponent* Owner) { return BuildSaveOptionsScene(Owner, 11); }},
    {"saveoptions-j2k", "the same on its JPEG 2000 page",
     [](TComponent* Owner) { return BuildSaveOptionsScene(Owner, 14); }},
    {"memo",
     "the rich text control with a formatted memo: three fonts, two colours, each paragraph alignment, a word on a "
     "yellow background and \"quick\" selected",
     BuildMemoScene},
    {"vectors",
     "the vector view over the photo at fit zoom with an object of every kind: arrows, a shadowed box, a translucent "
     "ellipse, an arc, a framed picture, rotated, curved and translucent texts, a memo, two rulers, an angle, a "
     "labelled line and a mask; the box selected",
     BuildVectorScene},
    {"skin-light",
     "the form of every standard control skinned with the tests' light skin: title bar, buttons, caption and "
     "bitmap borders, corners rounded, the controls painted from the skin",
     BuildLightSkinScene},
    {"skin-dark", "the same with the dark skin", BuildDarkSkinScene},
    {"skin-bordered", "the same with the bordered skin, rounded at the top and the bottom, without control bitmaps",
     BuildBorderedSkinScene},
    {"skin-colours", "the same with the skin of colours only: no title bar, borders in the border colour",
     BuildColoursOnlySkinScene},
    {"skin-messagebox",
     "over the light skin's form, the platform's message box skinned: title bar, borders and push buttons from the "
     "skin",
     BuildSkinnedMessageBoxScene},
    {"skin-opendialog",
     "the same with the platform's open dialog: its push buttons, read-only check box and combo boxes from the skin",
     BuildSkinnedOpenDialogScene},
    {"skin-menu", "the light skin's form with the second item of its menu bar hot, in the menu's selected colours",
     BuildMenuSkinScene},
    {"skin-popupmenu",
     "over the light skin's form, a pop-up menu drawn by the engine, its second item selected: pictures in the gutter, "
     "the default item in bold, a check mark, a checked item's picture framed, disabled items faded",
     BuildPopupMenuSkinScene},
    {"skin-popupmenu-rtl", "the same menu in right-to-left reading order: every part mirrored, the gutter at the right",
     BuildRightToLeftPopupMenuSkinScene},
    {"skin-about", "the program's about box with its engine switched on with the light skin", BuildSkinnedAboutScene},
    {"skin-mdi",
     "an MDI frame with a menu and two children with menus of their own skinned with the light skin: the maximized "
     "child's menu in the frame's bar, its minimize, restore and close buttons at the bar's right end",
     BuildMDISkinScene},
    {"skin-grid",
     "a grid and a frame skinned with the light skin: the grids' fixed cells in the form's colour, their borders and "
     "scroll bars from the skin; the frame's button, check box, edit box and grids skinned as the form's own",
     BuildGridSkinScene},
};

}  // namespace

// The span takes its length from the array, so an added row shows up here with no count to update.
// It points at the table itself, which lives as long as the program, so callers may keep the span
// or addresses of its entries.
std::span<const TScene> Scenes() { return SceneTable; }

// The match is exact and case-sensitive: "memo" finds its scene, while "Memo", "mem" and an empty
// name give nullptr. Callers must test the result before they use Build. The pointer refers to the
// table's own entry, so nobody frees it.
const TScene* FindScene(std::string_view Name) {
  // The projection compares Name alone, by its characters rather than by address. The search runs
  // from the top and stops at the first match, so names must stay unique: a second row with a used
  // name would still be listed by Scenes() but could not be reached here.
  const auto Found = std::ranges::find(SceneTable, Name, &TScene::Name);
  // A failed search yields the position past the last row, which must not be dereferenced, so it
  // is turned into nullptr first.
  return Found == std::end(SceneTable) ? nullptr : &*Found;
}

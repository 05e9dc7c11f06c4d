// The thumbnail view with a grid of public test photos and of a photo named
// in Japanese, Chinese, Korean and Arabic, stored into its entries, their
// file names as bottom captions, and three cells selected; and the grid that
// the scenes of thumbnails share.
#include <filesystem>
#include <string>

#include "iemview.h"
#include "imagingio.h"
#include "scenephotos.h"
#include "scenes.h"
#include "testdata.h"

namespace {

struct TPhoto {
  const char* Set;
  const char* File;
};

const TPhoto Photos[] = {
    {"jpeg-testimages", "testorig.jpg"},       {"exiftool-images", "NikonD70.jpg"},
    {"jpeg-testimages", "testimgint.jpg"},     {"tiff-images", "rgb-3c-8b.tiff"},
    {"tiff-images", "minisblack-1c-16b.tiff"}, {"tiff-images", "ojpeg_chewey_subsamp21_multi_strip.tiff"},
    {"tiff-images", "minisblack-1c-8b.tiff"},  {"jpeg-testimages", "testimgari.jpg"},
    {"tiff-images", "palette-1c-8b.tiff"},     {"tiff-images", "quad-tile.jpg.tiff"},
    {"tiff-images", "miniswhite-1c-1b.tiff"},  {"tiff-images", "rgb-3c-16b.tiff"},
};

// The photos named in other scripts that follow the public ones.
constexpr std::size_t NamedPhotos = 4;
constexpr std::int32_t Columns = 4, Rows = 4;
constexpr std::int32_t CellWidth = 132, CellHeight = 118, Spacing = 8;

}  // namespace

TImagingMView* SceneThumbnailGrid(TForm* Form, const TSceneGrid& Grid) {
  Form->SetClientWidth(Grid.Columns * (Grid.CellWidth + Grid.Spacing) + Grid.Spacing);
  Form->SetClientHeight(Grid.Rows * (Grid.CellHeight + Grid.Spacing) + Grid.Spacing);
  auto* View = new TImagingMView(Form);
  View->SetParent(Form);
  View->SetAlign(alClient);
  View->SetBorderStyle(bsNone);
  View->SetScrollBars(ssNone);
  View->HandleNeeded();
  View->SetThumbWidth(Grid.CellWidth);
  View->SetThumbHeight(Grid.CellHeight);
  View->SetHorizBorder(Grid.Spacing);
  View->SetVertBorder(Grid.Spacing);
  View->SetGridWidth(Grid.Columns);
  View->SetBackground(0x404040);
  View->SetThumbnailsBackground(0xE8E8E8);
  return View;
}

void SetSceneCaption(TImagingMView& View, std::int32_t Index, const std::wstring& Caption) {
  TIEMText& Text = *View.GetEntryBottomCaption(Index);
  Text.AssignText(Caption);
  Text.Background = 0xF0F0F0;
}

TCustomForm* BuildThumbnailsScene(TComponent* Owner) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"Thumbnails");
  TImagingMView* View = SceneThumbnailGrid(Form, {Columns, Rows, CellWidth, CellHeight, Spacing});
  View->SetStoreType(ietThumb);
  // The highlighted cells of the program's photo list.
  View->SetSelectionStyle(iessACD);
  View->SetEnableMultiSelect(true);
  TIEBitmap Photo;
  TImagingIO Reader(nullptr);
  Reader.BindBitmap(&Photo);
  const auto Add = [&](const std::wstring& Path, const std::wstring& Caption) {
    Reader.LoadImageFile(Path);
    // A photo this build cannot read is left out rather than shown empty.
    if (Reader.Aborting()) return;
    const std::int32_t Index = View->GetEntryCount();
    View->InsertImageEntry(Index);
    View->StoreEntryImage(Index, &Photo);
    SetSceneCaption(*View, Index, Caption);
  };
  for (const TPhoto& Source : Photos) {
    Add(TestDataPath(Source.Set, Source.File),
        std::wstring(Source.File, Source.File + std::char_traits<char>::length(Source.File)));
  }
  const std::filesystem::path Folder = ScenePhotoFolder(L"thumbnails");
  for (const std::wstring_view Name : ScenePhotoNames().first(NamedPhotos))
    Add((Folder / Name).wstring(), std::wstring(Name));
  View->Refresh(false);
  for (const std::int32_t Index : {1, 6, 8}) {
    const TIEMViewEntry* Entry = View->GetEntry(Index);
    if (Entry != nullptr) View->SelectAtPos(Entry->CellX + 2, Entry->CellY + 2, ShiftBit(ssCtrl));
  }
  return Form;
}

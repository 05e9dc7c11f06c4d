// The main form's photo list, the preview of the selected photo, and the
// stamp text that the date source gives it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "aframek.h"
#include "application.h"
#include "autosizelabel.h"
#include "dialogs.h"
#include "iememory.h"
#include "iemview.h"
#include "ieopensavedlg.h"
#include "iesystem.h"
#include "imagingio.h"
#include "imagingproc.h"
#include "imagingview.h"
#include "ioparams.h"
#include "leftoutfiles.h"
#include "mainform.h"
#include "photoorientation.h"
#include "platform.h"
#include "stampdate.h"
#include "stdctrls.h"
#include "textsplit.h"

namespace {

// The background of a thumbnail's file name band.
constexpr TColor CaptionBandColor = 0x00EFEFD0;
// The stamp texts the date-source buttons keep as they are: the placeholder
// date, with and without its time.
const std::wstring PlaceholderDate = L"0000:00:00";
const std::wstring PlaceholderDateTime = L"0000:00:00 00:00:00";

std::wstring FileNameWithoutDirectory(const std::wstring& Path) {
  const std::size_t Slash = Path.find_last_of(L"\\/");
  return Slash == std::wstring::npos ? Path : Path.substr(Slash + 1);
}

// "640x480x24b": the size and the bits per pixel.
std::wstring SizeCaption(const TIOParamsVals& Params) {
  return std::to_wstring(Params.Width) + L"x" + std::to_wstring(Params.Height) + L"x" +
         std::to_wstring(Params.BitsPerSample * Params.SamplesPerPixel) + L"b";
}

// Switches a load over to the picture a file embeds (a camera raw file's
// preview, the EXIF thumbnail) for the object's life, and puts both switches
// back as they were when it goes, also when the load raises.
class TEmbeddedPictureLoad {
 public:
  explicit TEmbeddedPictureLoad(TIOParamsVals& Params)
      : FParams(Params), FRawPreview(Params.CameraRawLoadPreview()), FExifThumbnail(Params.JpegLoadExifThumbnail()) {
    FParams.SetLoadRawPreview(true);
    FParams.SetLoadExifThumbnail(true);
  }
  ~TEmbeddedPictureLoad() {
    FParams.SetLoadRawPreview(FRawPreview);
    FParams.SetLoadExifThumbnail(FExifThumbnail);
  }
  TEmbeddedPictureLoad(const TEmbeddedPictureLoad&) = delete;
  TEmbeddedPictureLoad& operator=(const TEmbeddedPictureLoad&) = delete;

 private:
  TIOParamsVals& FParams;
  bool FRawPreview;
  bool FExifThumbnail;
};

// Holds off the list's layout and painting for the object's life, and lays
// the list out and paints it once when it goes, also when adding raises:
// laid out after each entry, a long list costs more to add than to stamp.
class TListPaintLock {
 public:
  explicit TListPaintLock(TImagingMView& List) : FList(List) { FList.BeginPaintLock(); }
  ~TListPaintLock() { FList.EndPaintLock(); }
  TListPaintLock(const TListPaintLock&) = delete;
  TListPaintLock& operator=(const TListPaintLock&) = delete;

 private:
  TImagingMView& FList;
};

}  // namespace

void TForm1::AddPhotos() {
  if (OpenImagingDialog1->Execute()) {
    std::vector<TLeftOutFile> LeftOut;
    const TListPaintLock Lock(*ImagingMView1);
    for (const std::wstring& Path : OpenImagingDialog1->ChosenFiles()) {
      // Any picture the library reads, whatever its name says: its copy is a
      // JPEG anyway.
      ImagingIO1->ReadFileParamsSniffed(Path);
      const TIOParamsVals& Params = ImagingIO1->Params();
      if (Params.FileType == 0 || !PictureReadsForStamping(Path, Params.FileType)) {
        LeftOut.push_back({LeftOutName(Path), LeftOutReason(Path)});
        continue;
      }
      const std::int32_t Index = ImagingMView1->AddImageEntry();
      ImagingMView1->SetEntryFileName(Index, Path);
      TIEMText* Name = ImagingMView1->GetEntryBottomCaption(Index);
      Name->AssignText(FileNameWithoutDirectory(Path));
      Name->Background = CaptionBandColor;
      ImagingMView1->GetEntryInfoCaption(Index)->AssignText(SizeCaption(Params));
    }
    // One message names every file left out; adding the others went on.
    if (!LeftOut.empty()) ShowMessage(LeftOutFilesMessage(LeftOut));
  }
  Application->ProcessMessages();
  ImagingView1->FillWithBackground();
  ShowPhoto(ImagingMView1->SelectedImage());
}

TStampDateSource TForm1::DateSource() const {
  return RadioButton6->Checked() ? sdsOwnText : RadioButton1->Checked() ? sdsFromFileWithTime : sdsFromFile;
}

std::wstring TForm1::PhotoStampText(const std::wstring& FileName) const {
  return ::PhotoStampText(DateSource(), ImagingIO1->Params().ExifDateTimeOriginal, FileName, Edit1->Text());
}

std::optional<std::wstring> TForm1::CurrentStampText() {
  if (ImagingMView1->GetEntryCount() == 0 || CurrentPhotoIndex == -1) return std::nullopt;
  const std::wstring FileName = ImagingMView1->GetEntryFileName(CurrentPhotoIndex);
  ImagingIO1->ReadFileParamsSniffed(FileName);
  return PhotoStampText(FileName);
}

void TForm1::ShowPhoto(std::int32_t Index) {
  if (ImagingMView1->GetEntryCount() == 0 || Index == -1) return;
  const std::wstring FileName = ImagingMView1->GetEntryFileName(Index);
  CurrentPhotoIndex = Index;
  LoadPhotoIntoPreview(FileName);
  SetStampText(PhotoStampText(FileName));
  LayoutPreview();
}

void TForm1::LoadPhotoIntoPreview(const std::wstring& FileName) {
  // By content, as the photo was listed.
  ImagingIO1->ReadFileParamsSniffed(FileName);
  // Shown as viewers show it, turned by its orientation: the frame is placed
  // on that picture, and the copy's stamp reads across it.
  const TPoint Viewed = ViewedSize(TPoint{ImagingIO1->Params().OriginalWidth, ImagingIO1->Params().OriginalHeight},
                                   ViewedOrientation(ImagingIO1->Params()));
  PictureWidth = Viewed.X;
  PictureHeight = Viewed.Y;
  TImagingIO& IO = ImagingView1->GetIOCompanion();
  IO.Params().SetAutoOrientation(true);
  IO.LoadImageFileSniffed(FileName);
  if (!IO.Aborting()) {
    FitSinglePixelPhoto();
    return;
  }
  // A listed picture that no longer decodes (its file changed since it was
  // added) is shown by the picture the file embeds, as its thumbnail is; the
  // batch still says that it cannot be read.
  const TEmbeddedPictureLoad EmbeddedPicture(IO.Params());
  IO.LoadImageFileSniffed(FileName);
}

void TForm1::FitSinglePixelPhoto() {
  // The view takes a picture of 1 x 1 pixels for its empty one and shows it
  // unzoomed. As a square of its colour it fills the preview as any other
  // photo does, 16 pixels wide so that the view's largest zoom reaches
  // across any screen.
  constexpr std::int32_t FilledSide = 16;
  const TIEBitmap& Shown = *ImagingView1->GetDisplayedBitmap();
  if (Shown.GetWidth() == 1 && Shown.GetHeight() == 1) {
    ImagingView1->GetProcCompanion().Resample(FilledSide, FilledSide, rfNone);
  }
}

void TForm1::SetStampText(const std::wstring& Text) {
  AutoSizeLabel2->SetText(Text);
  Label2->SetCaption(Text);
}

void TForm1::RemoveSelectedPhotos() {
  if (ImagingMView1->GetEntryCount() == 0) return;
  std::vector<std::int32_t> Selected;
  for (std::int32_t I = 0; I < ImagingMView1->GetSelectionListCount(); ++I) {
    Selected.push_back(ImagingMView1->GetSelectionListItem(I));
  }
  // Highest first, by number, so that the indexes not yet removed stay valid.
  std::sort(Selected.begin(), Selected.end(), std::greater<>());
  Selected.erase(std::unique(Selected.begin(), Selected.end()), Selected.end());
  for (const std::int32_t Index : Selected) temlist->Items().Add(std::to_wstring(Index));
  for (int I = 0; I < temlist->Items().Count(); ++I) {
    ImagingMView1->RemoveImage(std::stoi(temlist->Items().Strings(I)));
  }
  temlist->Items().Clear();
  ImagingView1->FillWithBackground();
  ShowPhoto(ImagingMView1->SelectedImage());
}

void TForm1::SelectAll() {
  if (ImagingMView1->GetEntryCount() != 0) ImagingMView1->SelectAllImages();
}

void TForm1::Deselect() {
  if (ImagingMView1->GetEntryCount() == 0) return;
  ImagingMView1->ClearImageSelection();
  ImagingView1->FillWithBackground();
}

void TForm1::ClearAll() {
  ClearList();
  Aframe1->SetVisible(false);
  ShowStampPlaceholder(209);
}

void TForm1::ClearList() {
  ImagingMView1->RemoveAllImages();
  CurrentPhotoIndex = -1;
  // Blank, and no larger than blank: with no photo left to show, what the
  // last one's preview held goes back to the system, the blocks kept for a
  // next photo of its size too.
  ImagingView1->ResetToEmpty();
  IEReleaseRecycledMemory();
}

std::optional<std::wstring> TForm1::ReloadCurrentPhoto() {
  if (ImagingMView1->GetEntryCount() == 0 || CurrentPhotoIndex == -1) return std::nullopt;
  const std::wstring FileName = ImagingMView1->GetEntryFileName(CurrentPhotoIndex);
  LoadPhotoIntoPreview(FileName);
  return PhotoStampText(FileName);
}

void TForm1::FromFileClick() {
  if (AutoSizeLabel2->Text() == PlaceholderDateTime) {
    SetStampText(PlaceholderDate);
    LayoutPreview();
    return;
  }
  Edit1->SetColor(clBtnFace);
  Edit1->SetEnabled(false);
  if (const auto Text = ReloadCurrentPhoto()) SetStampText(*Text);
  LayoutPreview();
}

void TForm1::FromFileWithTimeClick() {
  if (AutoSizeLabel2->Text() == PlaceholderDate) {
    SetStampText(PlaceholderDateTime);
    LayoutPreview();
    return;
  }
  Edit1->SetColor(clBtnFace);
  Edit1->SetEnabled(false);
  if (const auto Text = ReloadCurrentPhoto()) SetStampText(*Text);
  LayoutPreview();
}

void TForm1::OwnTextClick() {
  // An emptied box starts again from the current stamp text.
  if (IETrim(Edit1->Text()).empty()) Edit1->SetText(Label2->Caption());
  Edit1->SetColor(clWhite);
  Edit1->SetEnabled(true);
  SetStampText(Edit1->Text());
}

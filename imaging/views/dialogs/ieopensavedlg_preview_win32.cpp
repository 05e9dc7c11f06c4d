// The image open dialog's added area: the picture panel that previews the
// selected file (one image, or every frame as thumbnails) and the labels
// that describe it.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "application.h"
#include "buttons.h"
#include "comctrls.h"
#include "exceptions.h"
#include "formatdetection.h"
#include "formatregistry.h"
#include "forms.h"
#include "iemio.h"
#include "iemview.h"
#include "ieopensavedlg.h"
#include "iesystem.h"
#include "ievect.h"
#include "imagingio.h"
#include "ioparams.h"
#include "screen.h"
#include "timer.h"

namespace {

// Extensions previewed as video frames.
constexpr const wchar_t* VideoExtensions[] = {L"mpg", L"mpeg", L"wmv", L"avi"};
// PreviewFrames sets these sizes again for every file, because playback widens the cells to fill
// the view.
constexpr std::int32_t FrameThumbWidth = 175, FrameThumbHeight = 189, FrameThumbBorder = 4;
constexpr std::int32_t ChessboardSquare = 12;
// Room above the previews (zoom choice and buttons) and below (three labels).
constexpr std::int32_t ViewTop = 36;
// Quiet time after a selection change before the preview loads: longer than
// the gap between the changes of a held arrow key, short enough not to be
// noticed.
constexpr std::uint32_t SettleMilliseconds = 150;

std::wstring LowerExtension(const std::wstring& FileName) {
  std::wstring Extension = IEGetFileExtW(FileName, false);
  for (wchar_t& C : Extension) C = static_cast<wchar_t>(std::towlower(C));
  return Extension;
}

}  // namespace

// Runs once, from the constructor, so the controls outlive a single run of the dialog and must be
// reset between runs. Both views get the same bounds: they lie on top of each other, and the
// preview methods show one and hide the other.
void TOpenImagingDialog::CreatePreviewControls() {
  CreatePanelControls();
  ImagingView = new TImagingVect(this);
  ImagingView->SetParent(PictureHost());
  ImagingView->SetBounds(IEOpenDialogPanelMargin, ViewTop, 233, 217);
  ImagingView->SetLegacyBitmap(false);
  ImagingView->SetBorderStyle(bsSingle);
  ImagingView->SetMouseInteract(MouseInteractBit(miScroll));
  ImagingView->OnDblClick = [this](TObject* Sender) { ShowLargePreview(Sender); };
  ImagingView->SetCenter(true);
  ImagingView->SetZoomFilter(rfFastLinear);
  ImagingView->SetDelayZoomFilter(false);
  ImagingView->SetEnableAlphaChannel(true);
  ImagingView->GetIOCompanion().Params().GetDefaultICC().Clear();
  // The progress bar is created further down. The callback reads the member when it is called, so
  // it needs the bar only once something loads.
  ImagingView->SetOnProgress([this](TObject*, std::int32_t Percent) { ProgressBar->SetPosition(Percent); });

  ImagingMView = new TImagingMView(this);
  ImagingMView->SetParent(PictureHost());
  ImagingMView->SetBounds(IEOpenDialogPanelMargin, ViewTop, 233, 217);
  ImagingMView->SetBorderStyle(bsSingle);
  ImagingMView->SetMouseInteract(MViewMouseBit(mmiScroll) | MViewMouseBit(mmiSelect));
  ImagingMView->SetScrollBars(ssHorizontal);
  ImagingMView->SetKeyInteract(MViewKeyBit(mkiMoveSelected));
  ImagingMView->SetThumbWidth(FrameThumbWidth);
  ImagingMView->SetThumbHeight(FrameThumbHeight);
  ImagingMView->SetHorizBorder(FrameThumbBorder);
  ImagingMView->SetVertBorder(FrameThumbBorder);
  ImagingMView->SetVisible(false);
  ImagingMView->SetFillCells(false);
  ImagingMView->SetStyle(iemsFlat);
  ImagingMView->OnImageSelect = [this](TObject*, std::int32_t Index) { ShowFrameInfo(Index); };
  // Describes the selected frame again once the view has finished displaying; a negative index
  // means that no frame is selected.
  ImagingMView->OnAllDisplayed = [this](TObject*) {
    if (ImagingMView->SelectedImage() >= 0) ShowFrameInfo(ImagingMView->SelectedImage());
  };
  ImagingMView->SetOnProgress([this](TObject*, std::int32_t Percent) { ProgressBar->SetPosition(Percent); });
  ApplyPreviewBackground();

  // Both views share this one bar. Its parent is changed before each load, since a child of a
  // hidden view would not be seen.
  ProgressBar = new TProgressBar(this);
  ProgressBar->SetParent(ImagingView);
  ProgressBar->SetBounds(0, 90, 227, 19);
  ProgressBar->SetMin(0);
  ProgressBar->SetMax(100);
  ProgressBar->SetVisible(false);

  // The timer starts switched off. A selection change arms it, and its tick leads to the preview
  // of the file then selected.
  FSettleTimer = new TTimer(this);
  FSettleTimer->SetEnabled(false);
  FSettleTimer->SetInterval(SettleMilliseconds);
  FSettleTimer->SetOnTimer([this](TObject* Sender) { PreviewSettledSelection(Sender); });
}

// Gives both views the same look. SetPreviewBorderStyle later changes the single-image view alone.
void TOpenImagingDialog::ApplyPreviewBackground() {
  ImagingView->SetBackground(IEDialogPreviewBackground);
  ImagingView->SetBackgroundStyle(IEDialogPreviewBackgroundStyle);
  ImagingView->SetChessboardLook(ChessboardSquare, bsSolid);
  ImagingMView->SetBackground(IEDialogPreviewBackground);
  ImagingMView->SetBackgroundStyle(IEDialogPreviewBackgroundStyle);
  ImagingMView->SetChessboardLook(ChessboardSquare, bsSolid);
}

// Value is used directly as an index into the table, so the table must keep the order of the
// enumeration and Value must lie between 0 and 3. The plain border stays only with the default
// style; the others draw their own edge as part of the background.
void TOpenImagingDialog::SetPreviewBorderStyle(TIEDBorderStyle Value) {
  FPreviewBorderStyle = Value;
  const TIEBackgroundStyle Styles[] = {iebsSolid, iebsCropped, iebsCropShadow, iebsSoftShadow};
  ImagingView->SetBackgroundStyle(Styles[Value]);
  ImagingView->SetBorderStyle(Value == iepsDefault ? bsSingle : bsNone);
}

TResampleFilter TOpenImagingDialog::ZoomFilter() const { return ImagingView->ZoomFilter(); }

void TOpenImagingDialog::SetZoomFilter(TResampleFilter Value) { ImagingView->SetZoomFilter(Value); }

// The layout comes before the inherited call, which fires OnShow, so a handler finds the controls
// at their final sizes.
void TOpenImagingDialog::DoShow() {
  const HWND Window = Handle();
  if (Window != nullptr) LayoutPanels();
  TIECommonDialog::DoShow();
}

// Places the panels around the platform's own controls, then fits the views into the picture
// panel. It also puts playback back to its idle state, because the same controls serve each run of
// the dialog.
void TOpenImagingDialog::LayoutPanels() {
  RECT Client{};
  GetClientRect(Handle(), &Client);
  PlacePanels(Client, GetStaticRect());
  // The previews take what the buttons above and the labels below leave.
  const TWinControl* Host = PictureHost();
  // The lower limit of 32 keeps the size positive when the panel is narrower than its two margins.
  const std::int32_t ViewWidth = std::max(Host->Width() - 2 * IEOpenDialogPanelMargin, 32);
  const std::int32_t ViewHeight =
      std::max(Host->Height() - ViewTop - 3 * IEOpenDialogLabelHeight - IEOpenDialogPanelMargin, 32);
  ImagingView->SetBounds(IEOpenDialogPanelMargin, ViewTop, ViewWidth, ViewHeight);
  ImagingMView->SetBounds(IEOpenDialogPanelMargin, ViewTop, ViewWidth, ViewHeight);
  ImagingView->SetBackground(IEDialogPreviewBackground);
  ImagingView->SetCenter(true);
  PlayButton->SetDown(false);
  ImagingMView->SetPlaybackActive(false);
  PlayButton->SetEnabled(false);
}

// The timer stops first, so that no tick starts a preview for a dialog that is going away. The
// pictures are released here because the views themselves live on until the next run, and OnClose
// fires last, from the inherited call.
void TOpenImagingDialog::DoClose() {
  FSettleTimer->SetEnabled(false);
  ImagingMView->SetPlaybackActive(false);
  ImagingMView->RemoveAllImages();
  ImagingView->ResetToEmpty();
  if (Application != nullptr) Application->CancelHint();
  TIECommonDialog::DoClose();
}

// Decides between the thumbnail view and the single-image view. The extension is tested before the
// detected type, so a video file goes to the frame view without its frames being counted.
bool TOpenImagingDialog::UsesFrameView(const std::wstring& FileName, std::int32_t FileType) const {
  if (!ShowAllFrames) return false;
  const std::wstring Extension = LowerExtension(FileName);
  if (std::find(std::begin(VideoExtensions), std::end(VideoExtensions), Extension) != std::end(VideoExtensions)) {
    return true;
  }
  switch (FileType) {
    case ioAVI:
    case ioDCX: return true;
    // The page count is read from the file: a TIFF with one page is shown as a single image, one
    // with two or more as thumbnails.
    case ioTIFF: return GetTiffPageCountOfFile(FileName) > 1;
    case ioGIF: {
      // A GIF needs a registered reader as well as several images; without the reader it is left
      // to the single-image view.
      const TIEFormatRow Gif = FindFormatInfo(ioGIF);
      return Gif != nullptr && Gif->ReadHook != nullptr && GetFileImageCount(FileName) > 1;
    }
    case ioDICOM: return GetFileImageCount(FileName) >= 2;
    default: return false;
  }
}

// Empties both views, whichever is visible, and repaints them at once, so that the old picture
// does not stay on screen while the next file loads.
void TOpenImagingDialog::ClearPreview() {
  ImagingView->SetBackground(IEDialogPreviewBackground);
  ImagingView->ResetToEmpty();
  ImagingView->Update();
  ImagingMView->SetBackground(IEDialogPreviewBackground);
  ImagingMView->RemoveAllImages();
  ImagingMView->Update();
  PlayButton->SetDown(false);
}

// Loads the preview, or only the file's parameters when the preview box is not ticked. An
// OnPreviewFile handler may let messages in, so the busy flag turns away a second call that
// arrives during the first.
void TOpenImagingDialog::PreviewSelectedFile() {
  if (FPreviewBusy) return;
  FPreviewBusy = true;
  // Remembers which selection this load belongs to. If the count is 7 here and a selection change
  // makes it 8 during the load, the two differ at the end and the result is dropped.
  const std::uint32_t Generation = FSelectionGeneration;
  const std::wstring Name = SelectedFileName();
  bool Shown = false;
  std::error_code Error;
  // With the error argument this test reports a failure as false instead of throwing, so a folder,
  // a missing file or an unreachable path ends in ShowNoPreview.
  if (!Name.empty() && std::filesystem::is_regular_file(Name, Error)) {
    const HCURSOR Before = GetCursor();
    try {
      // Sizes past 4 GB are read whole.
      FFileSize = std::filesystem::file_size(Name);
      if (PreviewChecked()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        ClearPreview();
        const std::int32_t FileType = DetectFileFormat(Name, false);
        if (UsesFrameView(Name, FileType)) {
          PreviewFrames(Name);
        } else {
          PreviewSingleImage(Name, FileType);
        }
        ProgressBar->SetVisible(false);
        ApplyZoomCombo();
        SetCursor(Before);
      } else {
        ReadParamsOnly(Name);
      }
      Shown = true;
    } catch (...) {
      // Exceptions end here: the cursor and the bar are put back, and Shown stays false, which
      // clears the preview below. PreviewFrames and PreviewSingleImage rely on this when they
      // throw for a file they cannot show.
      SetCursor(Before);
      ProgressBar->SetVisible(false);
    }
  }
  // Cleared before the handler below is called, so that the handler can itself ask for a preview.
  FPreviewBusy = false;
  if (Generation != FSelectionGeneration) {
    // The selection or the folder changed while this file loaded: it is not
    // what the user sees selected any more. The change restarted the wait,
    // after which the new selection is previewed.
    ShowNoPreview();
    return;
  }
  if (!Shown) ShowNoPreview();
  // Fires for a file that could not be shown too, but not for a load that a newer selection has
  // overtaken.
  if (OnSelectionChange) OnSelectionChange(this);
}

// The common state for no file, a failed load, an overtaken load and a changed folder: labels
// without a file, both views empty, and the buttons and zoom choice that need a picture disabled.
void TOpenImagingDialog::ShowNoPreview() {
  PlayButton->SetDown(false);
  ImagingMView->SetPlaybackActive(false);
  ShowFileInfo(nullptr);
  PreviewButton->SetEnabled(false);
  SetZoomChoiceEnabled(false);
  ImagingView->ResetToEmpty();
  ImagingMView->RemoveAllImages();
  PlayButton->SetEnabled(false);
}

// Shows the file as a row of thumbnails. The view is made visible and given the progress bar
// before loading, so that progress can be seen. A failure leaves by exception, to be handled in
// PreviewSelectedFile.
void TOpenImagingDialog::PreviewFrames(const std::wstring& FileName) {
  // A file played earlier has left cells as large as the view, so the small thumbnail layout is
  // set again.
  ImagingMView->SetThumbWidth(FrameThumbWidth);
  ImagingMView->SetThumbHeight(FrameThumbHeight);
  ImagingMView->SetHorizBorder(FrameThumbBorder);
  ImagingMView->SetVertBorder(FrameThumbBorder);
  PlayButton->SetEnabled(true);
  SetZoomChoiceEnabled(false);
  ImagingMView->SetVisible(true);
  ImagingView->SetVisible(false);
  ProgressBar->SetParent(ImagingMView);
  ProgressBar->SetPosition(0);
  ProgressBar->SetVisible(true);
  TImagingMIO& Frames = ImagingMView->GetMIOCompanion();
  Frames.SetAutoAdjustDPI(AutoAdjustDPI);
  Frames.SetFilteredAdjustDPI(FilteredAdjustDPI);
  // A handler takes over the loading completely. It gets the view to fill and a 0, which asks for
  // a picture; ReadParamsOnly passes 1 instead.
  if (OnPreviewFile) {
    OnPreviewFile(this, ImagingMView, 0, FileName);
  } else {
    ImagingMView->LoadAllFrames(FileName);
    // The first frame is read before it is described; a video that plays at
    // once is never selected, which would describe it after painting.
    if (ImagingMView->GetEntryCount() > 0) ImagingMView->LoadImageNow(0);
  }
  // Without frames there is nothing to show, nor to describe: the labels
  // must not go on describing the file selected before.
  if (ImagingMView->GetEntryCount() == 0) throw Exception("The file has no frames to show");
  // Counts the parameter sets, which is why the description below has its own test for zero
  // although the view is known to have entries.
  FFrameCount = Frames.GetParamsCount();
  ImagingMView->SelectImageInternal(0);
  PreviewButton->SetEnabled(true);
  if (FFrameCount > 0) ShowFileInfo(Frames.GetParams(0));
  const std::wstring Extension = LowerExtension(FileName);
  const TIEFormatRow Gif = FindFormatInfo(ioGIF);
  const bool GifReadable = Gif != nullptr && Gif->ReadHook != nullptr;
  // Goes by the extension, not the detected type. AVI and readable GIF files start playing at
  // once; mpg, mpeg and wmv files wait for the button unless FAlwaysAnimate is set.
  if (FAlwaysAnimate || Extension == L"avi" || (Extension == L"gif" && GifReadable)) {
    // As a press of the button: one frame fills the view.
    PlayButton->SetDown(true);
    // TogglePlayback takes its state from the button, so the button has to be down before this
    // call.
    TogglePlayback(PlayButton);
  }
}

// Shows one picture in the single-image view, and counts the file's images separately, because the
// load itself brings in just one.
void TOpenImagingDialog::PreviewSingleImage(const std::wstring& FileName, std::int32_t FileType) {
  PlayButton->SetEnabled(false);
  SetZoomChoiceEnabled(true);
  ImagingView->SetVisible(true);
  ImagingMView->SetVisible(false);
  ProgressBar->SetParent(ImagingView);
  ProgressBar->SetPosition(0);
  ProgressBar->SetVisible(true);
  TImagingIO& IO = ImagingView->GetIOCompanion();
  TIOParamsVals& Params = IO.Params();
  // A quick preview: decoded near the view's size, from embedded previews
  // where the file has them.
  Params.Width = ImagingView->ClientWidth();
  // The client area is measured after the view has been laid out, so the requested size follows
  // the dialog's present size.
  Params.Height = ImagingView->ClientHeight();
  Params.JpegScale = 0;
  Params.CameraRawHalfSize = true;
  Params.SetLoadExifThumbnail(true);
  Params.SetLoadRawPreview(true);
  IO.SetAutoAdjustDPI(AutoAdjustDPI);
  IO.SetFilteredAdjustDPI(FilteredAdjustDPI);
  ImagingView->RemoveAllShapes();
  ImagingView->RemoveAllLayers();
  if (OnPreviewFile) {
    OnPreviewFile(this, ImagingView, 0, FileName);
  } else {
    IO.LoadImageFileSniffed(FileName);
    // An aborted load is turned into an exception, so that it takes the same path as any other
    // failed preview.
    if (IO.Aborting()) throw Exception("The file cannot be previewed");
  }
  // The count covers the whole file even though one image is shown: a five-page TIFF with
  // ShowAllFrames off gives 5. For the GIF, icon, DCX and DICOM cases a count of 0 is raised to 1.
  switch (FileType) {
    case ioAVI: FFrameCount = Params.ImageCount(); break;
    case ioTIFF: FFrameCount = GetTiffPageCountOfFile(FileName); break;
    case ioGIF:
    case ioICO:
    case ioDCX:
    case ioDICOM: FFrameCount = std::max(GetFileImageCount(FileName), 1); break;
    default: FFrameCount = 1; break;
  }
  ShowFileInfo(&Params);
  PreviewButton->SetEnabled(true);
  SetZoomChoiceEnabled(true);
}

// Used while the preview box is not ticked. A handler has to leave its findings in the parameters
// of ImagingView, because the labels are filled from there in both cases. The frame count is set
// to 1 without looking for further images.
void TOpenImagingDialog::ReadParamsOnly(const std::wstring& FileName) {
  TImagingIO& IO = ImagingView->GetIOCompanion();
  if (OnPreviewFile) {
    OnPreviewFile(this, ImagingView, 1, FileName);
  } else {
    IO.ReadFileParams(FileName);
  }
  FFrameCount = 1;
  // An unknown file type means that nothing usable was read, so null is passed, as it is when
  // there is no file.
  ShowFileInfo(IO.Params().FileType != ioUnknown ? &IO.Params() : nullptr);
}

// A negative index, meaning no selection, is stored as frame 0 and leaves the labels alone. An
// index past the parameter sets leaves them alone too.
void TOpenImagingDialog::ShowFrameInfo(std::int32_t Index) {
  FCurrentFrame = std::max(Index, 0);
  TImagingMIO& Frames = ImagingMView->GetMIOCompanion();
  if (Index >= 0 && Index < Frames.GetParamsCount()) ShowFileInfo(Frames.GetParams(Index));
}

// Item 0 fits the picture to the view, and the later items are fixed percentages. The table has no
// entry for the fit item, hence the shift by one: item 3 uses entry 2. A negative item means that
// nothing is chosen.
void TOpenImagingDialog::ApplyZoomCombo() {
  const int Item = ZoomChoice();
  if (Item < 0) return;
  if (Item == 0) {
    ImagingView->SetAutoFit(true);
    ImagingView->Update();
    return;
  }
  ImagingView->SetAutoFit(false);
  ImagingView->SetZoomPercent(IEOpenDialogZoomChoices[Item - 1]);
}

// Ticking the box previews the current file at once, without the settling time. Clearing it
// empties both views and disables what needs a picture.
void TOpenImagingDialog::PreviewCheckClick(TObject*) {
  if (PreviewChecked()) {
    PreviewSelectedFile();
    return;
  }
  ShowFileInfo(nullptr);
  ImagingView->SetBackground(IEDialogPreviewBackground);
  ImagingView->ResetToEmpty();
  ImagingView->SetZoomPercent(100);
  ImagingMView->RemoveAllImages();
  ImagingMView->SetVisible(false);
  ImagingMView->SetBackground(IEDialogPreviewBackground);
  PreviewButton->SetEnabled(false);
  SetZoomChoiceEnabled(false);
}

// Serves both the user's click and the automatic start in PreviewFrames, and reads the button's
// state instead of keeping one of its own. The large preview is not offered while frames are
// playing.
void TOpenImagingDialog::TogglePlayback(TObject*) {
  const bool Playing = PlayButton->Down();
  ImagingMView->SetPlaybackActive(Playing);
  PreviewButton->SetEnabled(!Playing);
  if (!Playing) return;
  // One frame fills the view.
  ImagingMView->SetThumbWidth(ImagingMView->Width() - 2 * GetSystemMetrics(SM_CXEDGE));
  // The edges are taken off both sides: with a 2-pixel edge, a view 217 high gives cells 213 high.
  ImagingMView->SetThumbHeight(ImagingMView->Height() - 2 * GetSystemMetrics(SM_CYEDGE));
  ImagingMView->SetHorizBorder(0);
  ImagingMView->SetVertBorder(0);
}

// Opens a modal window with a copy of the picture. The form is destroyed when the pointer leaves
// scope after ShowModal, and the view, which the form owns, goes with it.
void TOpenImagingDialog::ShowLargePreview(TObject*) {
  auto Form = std::make_unique<TForm>(this);
  Form->SetName("PreviewForm");
  Form->SetCaption(FileName());
  Form->SetBorderStyle(bsSizeToolWin);
  // Lets the form see keys before the focused view does, so that Escape closes the window.
  Form->SetKeyPreview(true);
  Form->SetPosition(poScreenCenter);
  // The key handler captures a plain pointer. It is stored in the form it points to, so it does
  // not outlive it.
  TForm* Shown = Form.get();
  Form->OnKeyDown = [Shown](TObject*, WORD& Key, TShiftState) {
    if (Key == VK_ESCAPE) Shown->Close();
  };
  auto* View = new TImagingVect(Form.get());
  View->SetName("ImagingView");
  View->SetParent(Form.get());
  View->SetAlign(alClient);
  View->SetMouseInteract(MouseInteractBit(miZoom) | MouseInteractBit(miScroll));
  View->SetBackground(IEDialogPreviewBackground);
  View->SetBackgroundStyle(IEDialogPreviewBackgroundStyle);
  View->SetEnableAlphaChannel(true);
  View->SetCenter(true);
  View->SetScrollBars(ssBoth);
  // The visible view is the one holding the current picture. With no displayed frame in the
  // thumbnail view the large view stays empty and the form gets its smallest size.
  if (ImagingView->Visible()) {
    View->Assign(ImagingView);
  } else if (TIEBitmap* Frame = ImagingMView->GetDisplayedBitmap(); Frame != nullptr) {
    View->GetDisplayedBitmap()->Assign(Frame);
    View->Update();
  }
  // Limits one side to between 100 pixels and the screen: on a screen 1920 wide, 64 becomes 100,
  // 800 stays 800, and 4000 becomes 1920. Each side is limited by itself.
  const auto Side = [](std::int32_t Picture, std::int32_t Screen) {
    return Picture <= 100 ? 100 : std::min(Picture, Screen);
  };
  Form->SetClientWidth(Side(View->ImageWidth(), Screen->Width()));
  Form->SetClientHeight(Side(View->ImageHeight(), Screen->Height()));
  Form->ShowModal();
}

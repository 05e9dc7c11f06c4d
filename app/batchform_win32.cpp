#include <windows.h>
// The shell's declarations need the base ones first.
#include <shellapi.h>

#include <algorithm>
#include <new>

#include "application.h"
#include "batchform.h"
#include "copynotwritten.h"
#include "exceptions.h"
#include "formatregistry.h"
#include "formbuilding.h"
#include "iebits.h"
#include "iefill.h"
#include "iepixelhelpers.h"
#include "iesystem.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "photoorientation.h"
#include "platform.h"
#include "stampdate.h"
#include "stampfont.h"
#include "stampoutput.h"
#include "textsplit.h"
#include "zizizarengine.h"

namespace {

// Where each control sits in the dialog's client area; a size of -1 keeps
// the control's own.
struct TPlacement {
  TControl* Control;
  std::int32_t Left, Top, Width, Height;
  const wchar_t* Caption;
  bool Visible;
};

const wchar_t* const BesideThePhotos =
    L"The output files have the name format '*-dated.jpg' and are stored in the same directory.";

const wchar_t* const UnreadablePicture = L"the picture could not be read";

// Why reading a photo raised, called in the catch handler: the message of
// the system's own exceptions, words of the batch for the others, whose texts
// are not meant for the user.
std::wstring LoadFailureReason() {
  try {
    throw;
  } catch (const Exception& E) {
    return platform::AnsiToWide(E.Message());
  } catch (const std::bad_alloc&) {
    return L"there is not enough memory to read the picture";
  } catch (...) {
    return UnreadablePicture;
  }
}

// Why a JPEG that loaded is still no photo to stamp: its decoder warned that
// its data ended early or was corrupt, so part of the picture is missing or
// wrong. Empty for a whole picture.
std::wstring DamageReason(const TIOParamsVals& Params) {
  if (Params.FileType != ioJPEG) return std::wstring();
  switch (JpegWarningDamage(Params.JpegWarningTotal, Params.JpegWarningCode, Params.JpegDataEnded)) {
    case jwdDataEndsEarly: return L"the picture is damaged: its data ends early";
    case jwdCorruptData: return L"the picture is damaged: its data is corrupt";
    default: return std::wstring();
  }
}

// Windows compares file names without regard to case.
std::wstring FileNameKey(const std::wstring& FileName) {
  std::wstring Key = platform::ExpandFileName(FileName);
  if (!Key.empty()) CharUpperBuffW(Key.data(), static_cast<DWORD>(Key.size()));
  return Key;
}

}  // namespace

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetUpDialogForm(*this, L"Processing", 457, 176);
  SetBorderIcons(BorderIconBit(biSystemMenu));
  OnShow = [this](TObject* Sender) { FormShow(Sender); };

  Label1 = new TLabel(this);
  ProgressBar1 = new TProgressBar(this);
  Button1 = new TButton(this);
  Button1->SetModalResult(mrOk);
  // The dialog's one way out: Enter and Esc close it once the batch ended.
  Button1->SetDefault(true);
  Button1->SetCancel(true);
  Button2 = new TButton(this);
  Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };
  SkippedList = new TListBox(this);
  ImagingView1 = new TImagingView(this);
  ImagingView1->SetAutoStretch(true);
  // The photos are held in the library's memory rather than in a framework
  // bitmap: memory that a batch frees comes back to the next one, without a
  // page fault for every 4 KB of a photo, and a large photo can be held in
  // pieces where a 32-bit address space has no run long enough.
  ImagingView1->SetLegacyBitmap(false);
  // Nothing is ever undone here: a copy of each photo before every step would only cost time.
  ImagingView1->GetProcCompanion().SetAutoUndo(false);
  const TPlacement Layout[] = {
      {Label1, 24, 8, -1, -1, nullptr, false},         {ProgressBar1, 24, 32, 417, 17, nullptr, true},
      {Button1, 344, 64, 89, 25, L"Done", true},       {Button2, 160, 64, 137, 25, L"Launch Output Directory", false},
      {SkippedList, 24, 100, 417, 68, nullptr, false}, {ImagingView1, 72, 128, 241, 97, nullptr, false},
  };
  for (const TPlacement& Place : Layout) {
    Place.Control->SetParent(this);
    Place.Control->SetBounds(Place.Left, Place.Top, Place.Width < 0 ? Place.Control->Width() : Place.Width,
                             Place.Height < 0 ? Place.Control->Height() : Place.Height);
    if (Place.Caption != nullptr) Place.Control->SetCaption(Place.Caption);
    Place.Control->SetVisible(Place.Visible);
  }

  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(100);
  Timer1->SetOnTimer([this](TObject* Sender) { Timer1Timer(Sender); });
  ImagingIO1 = new TImagingIO(this);
  ImagingIO1->SetBackground(clBtnFace);
  zizIzarEngine1 = new TzizIzarEngine(this);
  zizIzarEngine1->SetActive(false);
  EndLoading();
}

void TForm2::FormShow(TObject*) {
  FClosed = false;
  Timer1->SetEnabled(true);
  Button2->SetVisible(false);
}

void TForm2::Timer1Timer(TObject*) {
  // Both off before the pending messages are processed: a tick that is
  // among them would run the batch again inside this one, and "Done" would
  // let the dialog close under it.
  Timer1->SetEnabled(false);
  Button1->SetEnabled(false);
  Label1->SetCaption(FSettings.SaveToNewDirectory ? L"" : BesideThePhotos);
  Application->ProcessMessages();
  const auto Count = static_cast<std::int32_t>(FSettings.FileNames.size());
  ProgressBar1->SetMax(Count);
  StartBatch();
  for (std::int32_t Index = 0; Index < Count && !FClosed; ++Index) {
    ProgressBar1->SetPosition(Index + 1);
    const std::wstring Reason = StampPhoto(Index);
    if (!Reason.empty()) ListPhoto(FSettings.FileNames[static_cast<std::size_t>(Index)], Reason);
    // Between photos, with the last copy whole: a close of the dialog from
    // its title bar is heard here and stops the batch.
    Application->ProcessMessages();
  }
  // Closed during the batch: the dialog goes, with the copies written.
  if (FClosed) return;
  Button2->SetVisible(FSettings.SaveToNewDirectory);
  Button1->SetEnabled(true);
  Button1->SetFocus();
}

void TForm2::Dispatch(TMessage& Message) {
  // The user who closes the dialog while the batch runs means to stop it.
  if (Message.Msg == WM_CLOSE) FClosed = true;
  TForm::Dispatch(Message);
}

void TForm2::Button2Click(TObject*) {
  ShellExecuteW(Handle(), L"open", FSettings.OutputDirectory.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::wstring TForm2::StampPhoto(std::int32_t Index) {
  const std::wstring& FileName = FSettings.FileNames.at(static_cast<std::size_t>(Index));
  const std::wstring PlainOutputName =
      StampOutputFileName(FileName, FSettings.SaveToNewDirectory, FSettings.OutputDirectory);
  // A stamped copy never takes a photo's place, its own or another's.
  if (ReplacesListedPhoto(PlainOutputName)) {
    return L"its output " + PlainOutputName + L" would replace a listed photo";
  }
  const std::wstring OutputName = UnwrittenOutputName(PlainOutputName);

  ImagingIO1->ReadFileParamsSniffed(FileName);
  TImagingIO& IO = ImagingView1->GetIOCompanion();
  // A CMYK photo is held in its ink, so that its copy keeps it, and without
  // a conversion of the whole picture each way.
  IO.SetNativePixelFormat(StampedInInk(ImagingIO1->Params().FileType, ImagingIO1->Params().JpegColorSpace));
  // What the view holds after a failed load is another photo's picture, or
  // part of this one: nothing to write under this photo's name. Whatever the
  // load raises, running out of memory included, skips only this photo.
  try {
    // By content, as the photo was listed: a picture named for another
    // format is still stamped.
    IO.LoadImageFileSniffed(FileName);
  } catch (...) {
    return LoadFailureReason();
  }
  if (IO.Aborting()) return UnreadablePicture;
  if (std::wstring Damage = DamageReason(IO.Params()); !Damage.empty()) return Damage;
  StepDone(ssLoad);

  const std::wstring Text =
      PhotoStampText(FSettings.DateSource, ImagingIO1->Params().ExifDateTimeOriginal, FileName, FSettings.OwnText);
  StepDone(ssDate);

  // Every photo gets the stamp where the preview put it on the picture as
  // viewers show it, unless the stamp would cross an edge of this photo, or
  // of its safety area when that is on: then it moves inside.
  TIEBitmap& Photo = *ImagingView1->GetDisplayedBitmap();
  std::int32_t Orientation = ViewedOrientation(IO.Params());
  // A copy carries its orientation in its EXIF data only: without that, it
  // is turned as it is viewed.
  if (!IO.Params().ExifHasData && Orientation != IEOrientationTopLeft) {
    ApplyExifOrientation(Photo, Orientation);
    Orientation = IEOrientationTopLeft;
  }
  const TPoint StoredSize{Photo.GetWidth(), Photo.GetHeight()};
  const TPoint PhotoSize = ViewedSize(StoredSize, Orientation);
  const TSize Extent = StampTextExtent(FSettings.Font, Text);
  const TPoint TextSize{Extent.cx, Extent.cy};
  const TPoint Position =
      KeepStampInside(MapFrameToPicture(FSettings), TextSize, StampArea(PhotoSize, FSettings.SafetyAreaOn),
                      StandardMarginOnPicture(FSettings));
  // The layer covers the text rather than the photo: the rest of a layer of
  // white would only be keyed away again, after costing a photo's memory and
  // three passes over it. Under a photo's fully transparent pixels, though,
  // the merge leaves the layer's white, so such a photo gets a whole layer.
  const TRect Area =
      Photo.HasAlpha() ? TRect{0, 0, PhotoSize.X, PhotoSize.Y} : StampLayerArea(Position, TextSize, PhotoSize);
  // The copy keeps the photo's stored pixels and its orientation tag.
  const TRect StoredArea = StoredRect(Area, StoredSize, Orientation);
  ImagingView1->AddLayer(StoredArea.Left, StoredArea.Top, StoredArea.Right - StoredArea.Left,
                         StoredArea.Bottom - StoredArea.Top);
  // The text is drawn in colour over ink too: the merge separates its pixels.
  if (TIEBitmap& Layer = *ImagingView1->GetDisplayedBitmap(); Layer.GetPixelFormat() != ie24RGB) {
    Layer.AllocatePixels(Layer.GetWidth(), Layer.GetHeight(), ie24RGB);
  }
  StepDone(ssAddLayer);
  ImagingView1->GetProcCompanion().Fill(MakeColorBGR(255, 255, 255));
  StepDone(ssFill);

  TIEBitmap& Layer = *ImagingView1->GetDisplayedBitmap();
  // The text goes on in black: how dark each pixel comes out is how much of
  // it the text covers.
  TStampFontValues InkFont = FSettings.Font;
  InkFont.Color = clBlack;
  DrawAsViewed(Layer, Orientation, [&] {
    TCanvas& Canvas = *Layer.AsCanvas();
    ApplyStampFont(InkFont, Canvas.Font());
    Canvas.TextOut(Position.X - Area.Left, Position.Y - Area.Top, Text);
    // The pixels that GDI drew are read directly from here on.
    GdiFlush();
  });
  StepDone(ssText);

  // The layer's white goes and the text takes the stamp's colour, as much of
  // it at each pixel as the text covers: the smoothed edges blend into the
  // photo, as on the preview, rather than into the layer's white.
  ColorInkOnWhite(Layer, TColorToColorBGR(FSettings.Font.Color));
  StepDone(ssKey);
  ImagingView1->MergeLayers(0, 1, true);
  StepDone(ssMerge);

  if (FSettings.SaveToNewDirectory) Label1->SetCaption(OutputName);
  // A coloured stamp on a grey photo would come out grey in a grey copy.
  IO.Params().JpegColorSpace = StampedCopyColorSpace(IO.Params().JpegColorSpace, ColorToRGB(FSettings.Font.Color));
  // A copy that cannot be written stops the batch with a message that names
  // it and says why, in words the user can act on.
  try {
    IO.SaveJpegFile(OutputName);
  } catch (const EFileSaveError& E) {
    throw EFCreateError(platform::WideToAnsi(
        CopyNotWrittenMessage(platform::ExpandFileName(OutputName), E.Cause(), platform::AnsiToWide(E.Message()))));
  }
  // An encoder that fails says so only through Aborting; the batch stops as
  // for any other failed save.
  if (IO.Aborting()) throw EFCreateError("Cannot create file \"" + platform::WideToAnsi(OutputName) + "\".");
  FWrittenCopies.insert(FileNameKey(OutputName));
  if (OutputName != PlainOutputName) {
    ListPhoto(FileName, L"written as " + OutputName + L", as " + PlainOutputName + L" holds another photo's copy");
  }
  StepDone(ssSave);
  return std::wstring();
}

bool TForm2::ReplacesListedPhoto(const std::wstring& OutputName) const {
  const std::wstring Output = FileNameKey(OutputName);
  for (const std::wstring& Photo : FSettings.FileNames) {
    if (FileNameKey(Photo) == Output) return true;
  }
  return false;
}

// Photos whose names differ only after their first "." share a copy's name:
// a later one must not replace the copy of an earlier one.
std::wstring TForm2::UnwrittenOutputName(const std::wstring& OutputName) const {
  return DistinctOutputFileName(OutputName, [this](const std::wstring& Name) {
    return FWrittenCopies.count(FileNameKey(Name)) != 0 || ReplacesListedPhoto(Name);
  });
}

void TForm2::StepDone(TStampStep Step) {
  if (OnStampStep) OnStampStep(this, Step);
}

void TForm2::ListPhoto(const std::wstring& FileName, const std::wstring& Note) {
  const std::wstring Line = FileName + L": " + Note;
  SkippedList->Items().Add(Line);
  // Full paths run past the list's right edge: it scrolls across to its
  // longest line, measured in its own font with a blank's room either side
  // for the margin it draws lines with.
  TBitmap Measure;
  Measure.Canvas().Font().Assign(&SkippedList->Font());
  const int Width = Measure.Canvas().TextWidth(L" " + Line + L" ");
  SkippedList->SetScrollWidth(std::max(SkippedList->ScrollWidth(), Width));
  SkippedList->SetVisible(true);
}

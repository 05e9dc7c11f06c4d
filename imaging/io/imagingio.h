// The I/O component: every image of the system is read or written through
// one. It holds a working bitmap (its own, an attached view's, or one bound
// by the caller), the parameters of the image, and the abort flag. Every load
// and save follows one wrapper pattern: prepare the bitmap and the
// parameters, call the codec, fix the resolution and the file type, refresh
// the attached view and end with the finish step (progress 100, then
// OnFinishWork), also after a failure or an exception: whatever goes wrong
// sets Aborting before the finish step, so that OnFinishWork always sees how
// the work ended. With AsyncMode on, a wrapper working on a bitmap it does
// not own hands itself to a worker thread and returns at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "codecprogress.h"
#include "codectable.h"
#include "color.h"
#include "component.h"
#include "ieattachableview.h"
#include "iebitmap.h"
#include "iedefs.h"
#include "iedownload.h"
#include "ieiothread.h"
#include "ioparamspages.h"
#include "pdfdocumenthandle.h"
#include "thread.h"

class TBitmap;
class TFont;
class TImage;
class TStream;
class TIOParamsVals;
class TIETWainParams;
class TIEMask;
struct TIOPrintPreviewParams;
class TIEWia;
class TIEAviFile;
class TIEDirectShow;
class TMetafile;
struct TIEPsDocument;
struct TIEFileFormatInfo;
struct TIEPsdLayer;

// Options of the save-parameters dialog.
enum TIOPreviewsParamsItems : std::uint8_t {
  ioppDefaultLockPreview,  // the dialog starts with its preview locked
  ioppApplyButton          // its Apply button is visible
};
using TIOPreviewsParams = std::uint8_t;
constexpr TIOPreviewsParams PreviewsParamsBit(TIOPreviewsParamsItems Item) {
  return static_cast<TIOPreviewsParams>(1u << Item);
}

// The measuring unit of the print dialogs.
enum TIEDialogsMeasureUnit : std::uint8_t { ieduInches };

// Events: the parameters dialog's first hook (Handled ends the dialog there),
// the dialog about to be shown, and each acquired bitmap.
using TIEDoPreviewsEvent = std::function<void(TObject* Sender, bool& Handled)>;
using TIEIOPreviewEvent = std::function<void(TObject* Sender, TObject* Dialog)>;
using TIEAcquireBitmapEvent = std::function<void(TObject* Sender, TIEBitmap* Bitmap, bool& Handled)>;

// The number of images of a file by its extension: pages of a TIFF or DCX,
// frames of a GIF, a DICOM or an AVI file, images of an icon, 1 for every
// other known format that holds one image; 0 when the file cannot be counted.
std::int32_t GetFileImageCount(const std::wstring& FileName);
// The pages of a TIFF file; a file that cannot be opened raises its error.
std::int32_t GetTiffPageCountOfFile(const std::wstring& FileName);
// The pages of a DCX file; a file that cannot be opened raises its error.
std::int32_t GetDcxPageCountOfFile(const std::wstring& FileName);
// The images of a GIF file; 0 when it cannot be read.
std::int32_t GetGifFrameCountOfFile(const std::wstring& FileName);
// The images of an icon file; a file that cannot be opened raises its error.
std::int32_t GetIcoImageCountOfFile(const std::wstring& FileName);
// The frames of an AVI file's first video stream; 0 when it cannot be read.
std::int32_t GetAviFrameCountOfFile(const std::wstring& FileName);
// The frames of a video file through DirectShow (TImagingIO::OpenMediaFile);
// 0 for a file it cannot play, on a thread that cannot hold a graph, and
// where there is no DirectShow.
std::int32_t GetMediaFileFrameCount(const std::wstring& FileName);

// The same adjustment on a free bitmap, through the resolution setters of
// Params: Bitmap itself when nothing is to be done (nil for nil), else a new
// bitmap that the caller owns and frees (Bitmap stays the caller's, and may
// have been converted to ie24RGB when Filtered). The new bitmap has no alpha
// channel.
TIEBitmap* AdjustBitmapDpi(TIEBitmap* Bitmap, TIOParamsVals& Params, bool Filtered);

class TImagingIO : public TComponent {
 public:
  // Owner may be nil.
  explicit TImagingIO(TComponent* AOwner);
  // Waits until no worker runs, serving their calls for the main thread
  // meanwhile (see WaitWorkerThreads), then detaches from the view.
  ~TImagingIO() override;

  // Attachment. A view: the working bitmap is the view's current TIEBitmap
  // (or, when the view offers only a framework bitmap, an own bitmap that
  // wraps it), kept in step through the view's change listener. Nil: a new
  // empty bitmap of its own; the view's bitmap is never freed. Whatever
  // changes the view or the working bitmap (these setters, the listener, the
  // view's removal) first stops the running workers and waits for them, so
  // that none goes on writing into a bitmap that is no longer the
  // component's; their work ends aborted.
  TIEAttachableView* AttachedImaging() const { return FAttachedImaging; }
  void SetAttachedImaging(TIEAttachableView* Value);
  // Detaches from the view and works on the caller's bitmap, without owning
  // it. Nil keeps an existing attachment.
  void BindBitmap(TIEBitmap* Bitmap);
  // The caller's bitmap becomes the working bitmap (an own one is freed).
  void ReplaceBitmap(TIEBitmap* Bitmap);
  // Windows only: works on the picture of a framework image control, through
  // an own bitmap that wraps it (so a bitmap of a view or of a caller is
  // never altered); an attached view is left, and a load repaints the
  // control. Nil lets go of the control's picture, leaving an empty bitmap of
  // the component's own; a view attached meanwhile stays attached. A control
  // that goes away is let go of the same way.
  TImage* AttachedTImage() const;
  void SetAttachedTImage(TImage* Image);
  // The listener registered with an attached view.
  void ViewChangeListener(TIEAttachableView* Sender, std::int32_t Kind);

  // The bitmap that every load writes into and every save reads from.
  TIEBitmap* WorkingBitmap() const { return FWorkingBitmap; }
  bool OwnsWorkingBitmap() const { return FOwnedBitmap != nullptr; }
  // The framework bitmap behind the working bitmap: its storage when that is
  // a framework bitmap, else the wrapped one; nil when none.
  virtual TBitmap* GetTBitmap();
  // False without a working bitmap or when its format is not in
  // AllowedFormats (empty: any). A wrapped framework bitmap is wrapped again
  // first, so that changes made to it since are seen.
  bool PrepareBitmap(TIEPixelFormatSet AllowedFormats);
  // A codec load's first steps: the working bitmap prepared and without
  // alpha, the parameters reset for the load. False, with Aborting set, when
  // there is no bitmap to load into.
  bool PrepareLoad();

  // The attached view's background, else the component's own.
  TColor GetBackground() const;
  // Without a view the component's own; with one the view's only when the
  // change-background flag is on.
  void SetBackground(TColor Value);
  bool ChangeBackground() const { return FChangeBackground; }
  void SetChangeBackground(bool Value) { FChangeBackground = Value; }
  std::uint8_t DefaultDitherMethod() const { return FDefaultDitherMethod; }
  // Also given to the working bitmap.
  void SetDefaultDitherMethod(std::uint8_t Value);

  TIOParamsVals& Params() { return *FParams; }
  // Acquisition and printing settings, created with the component.
  TIETWainParams& TWainParams() { return *FTWainParams; }
  TIOPrintPreviewParams& PrintPreviewParams() { return *FPrintPreviewParams; }
  // Windows only: the WIA device manager object, created on first use with
  // WiaProgress as its progress, and freed with the component.
  TIEWia* GetWia();
  // The progress of a WIA acquisition through ReportProgress; false (stop)
  // once Aborting is set.
  bool WiaProgress(std::int32_t Percent);

  // Windows only: video files as images, through a DirectShow graph of their
  // own. OpenMediaFile closes a file opened before and answers the frame
  // count; Aborting tells the outcome (a file that cannot be played, or
  // whose frames cannot be counted, answers 0 and stays open). Params then
  // hold the count (ImageCount, MediaFrameCount), the size, FileName and
  // FileType 0. LoadMediaFrame seeks to a frame and copies it into the
  // working bitmap (ie24RGB), setting ImageIndex and MediaFrameDelay; a
  // frame that cannot be had (no file open, an index out of range, a seek
  // that does not settle) sets Aborting and leaves the bitmap as it was. The
  // destructor closes the file.
  std::int32_t OpenMediaFile(const std::wstring& FileName);
  void LoadMediaFrame(std::int32_t Index);
  void CloseMediaFile();
  bool IsMediaFileOpen() const { return FMediaFile != nullptr; }
  // Windows only: the component's own video source for playback and
  // capture in the attached view, created on first use with the view's
  // window as its notify window (IEM_NEWFRAME, IEM_VIDEOEVENT), and freed
  // with the component.
  TIEDirectShow* GetDirectShow();
  bool HasDirectShow() const { return FDirectShow != nullptr; }
  // Gives that object the view's window again when the view's window changed.
  void SyncVideoNotifyWindow();
  // Cleared by every wrapper at its start and set by a codec that failed (or
  // by a caller to stop a codec early); stays set for the caller to test.
  bool Aborting() const { return FAborting; }
  void SetAborting(bool Value) { FAborting = Value; }
  // Wrappers on a bitmap the component does not own run on a worker thread.
  bool AsyncMode() const { return FAsyncMode; }
  void SetAsyncMode(bool Value) { FAsyncMode = Value; }

  // Stored settings.
  bool GetNativePixelFormat() const;
  void SetNativePixelFormat(bool Value);
  TMsgLanguage MsgLanguage() const { return FMsgLanguage; }
  void SetMsgLanguage(TMsgLanguage Value) { FMsgLanguage = Value; }
  TIOPreviewsParams PreviewsParams() const { return FPreviewsParams; }
  void SetPreviewsParams(TIOPreviewsParams Value) { FPreviewsParams = Value; }
  // JPEG, TIFF and PCX streams carry a 12-byte header.
  bool StreamHeaders() const { return FStreamHeaders; }
  void SetStreamHeaders(bool Value) { FStreamHeaders = Value; }
  // The parameters dialog's font (nil where there are no fonts); the setter copies.
  TFont* PreviewFont() const;
  void SetPreviewFont(const TFont& Value);
  TIEDialogsMeasureUnit DialogsMeasureUnit() const { return FDialogsMeasureUnit; }
  void SetDialogsMeasureUnit(TIEDialogsMeasureUnit Value) { FDialogsMeasureUnit = Value; }
  bool AutoAdjustDPI() const { return FAutoAdjustDPI; }
  void SetAutoAdjustDPI(bool Value) { FAutoAdjustDPI = Value; }
  bool FilteredAdjustDPI() const { return FFilteredAdjustDPI; }
  void SetFilteredAdjustDPI(bool Value) { FFilteredAdjustDPI = Value; }
  bool SimplifiedParamsDialogs() const { return FSimplifiedParamsDialogs; }
  void SetSimplifiedParamsDialogs(bool Value) { FSimplifiedParamsDialogs = Value; }

  // The save-options dialog over the working bitmap (made ie24RGB unless it
  // is ie24RGB or ie1g) and Params, offering Pages: true when the user
  // confirmed with OK, or when OnDoPreviews handled the call. False without
  // a working bitmap, when no offered page fits, and before the view layer
  // that shows the dialog is installed.
  bool ShowSaveParamsDialog(TIOParamsPages Pages);

  // Events; called only when assigned. A worker calls those assigned when
  // its work was handed to it (so they may be assigned anew meanwhile), and
  // OnProgress and OnFinishWork reach a view that has a window as posted
  // messages instead.
  TIEProgressEvent OnProgress;
  std::function<void(TObject* Sender)> OnFinishWork;
  TIEIOPreviewEvent OnIOPreview;
  TIEAcquireBitmapEvent OnAcquireBitmap;
  TIEDoPreviewsEvent OnDoPreviews;

  // Acquisition: what a device source calls for each bitmap it delivers.
  // FireAcquireBitmap offers it to OnAcquireBitmap, which may take it itself;
  // otherwise the working bitmap becomes a copy of it (resampled to square
  // pixels after Params' resolution when AutoAdjustDPI is on), the attached
  // view or control is refreshed, and Params is set to the component's
  // parameters. Nothing happens without a working bitmap; Params changes
  // only when the copy is made.
  virtual void ReceiveAcquiredBitmap(TIEBitmap* Bitmap, TIOParamsVals*& Params);
  virtual void FireAcquireBitmap(TIEBitmap* Bitmap, bool& Handled);
  // The count an acquisition keeps of what it delivered; ResetAcquireState
  // clears it.
  std::int32_t AcquireCounter() const { return FAcquireCounter; }
  void SetAcquireCounter(std::int32_t Value) { FAcquireCounter = Value; }
  virtual void ResetAcquireState();

  // Progress and completion. ReportProgress is what codecs call.
  virtual void ReportProgress(TObject* Sender, std::int32_t Percent);
  // Progress 100, then OnFinishWork: the last step of every load and save.
  virtual void FinishWork();
  // Refreshes the attached view after the working bitmap changed, and calls
  // its NotifyImageChanged; without a view, a wrapped framework bitmap is
  // marked modified, so that the control showing it repaints.
  void UpdateAttached();
  // A resolution below 2 becomes the library default.
  void ApplyDefaultDpi();
  // Gives the parameters' resolution to an attached image view inside its update lock.
  virtual void PassDpiToView();
  // The AutoAdjustDPI step of the loaders: when DpiX and DpiY differ, the
  // working bitmap is resampled in place so that its pixels become square,
  // the smaller side growing or shrinking, and both resolutions become the
  // one of the other side. Nearest pixels, or with FilteredAdjustDPI a
  // linear filter on an ie24RGB copy. An alpha channel follows, nearest.
  void AdjustDpiToSquarePixels();

  // Workers.
  bool IsWorkerThread();
  // Waits until no worker runs (but the caller, when it is one); Abort first
  // sets Aborting so that codecs stop early. On the main thread the wait runs
  // the calls that workers make through TThread::Synchronize, so a worker
  // waiting for the GUI thread never deadlocks with it.
  void WaitWorkerThreads(bool Abort);
  // Creates the attached view's window; run on the GUI thread for a worker.
  void AllocateViewHandle();

  // The wrappers over the codec table (codectable.h): load or save the image
  // in the format of FileType. A file loader reads with writing denied and
  // leaves Aborting set when the file cannot be opened. Every file saver
  // writes through SaveFileSafely (safesave.h): a new file beside the target
  // replaces it only once the whole image is written, so a failed save leaves
  // the target as it was; Aborting stays set until that file exists. A file
  // that cannot be opened or created raises its error after the finish step.
  // A FileType without a codec for the direction sets Aborting.
  void LoadCodecStream(std::int32_t FileType, TStream& Stream);
  void LoadCodecFile(std::int32_t FileType, const std::wstring& FileName);
  void SaveCodecStream(std::int32_t FileType, TStream& Stream);
  void SaveCodecFile(std::int32_t FileType, const std::wstring& FileName);

  // JPEG. A load keeps the file's markers in Params and parses its IPTC,
  // EXIF and XMP; a save brings the resolution of a Photoshop resource block
  // up to date, rebuilds the EXIF and XMP markers from Params (and the IPTC
  // marker when its items were changed) and writes every kept marker. A
  // stream load skips a stream header and leaves the stream just behind the
  // data; a stream save writes one with StreamHeaders on.
  virtual void LoadJpegFile(const std::wstring& FileName);
  virtual void LoadJpegStream(TStream& Stream);
  virtual void SaveJpegFile(const std::wstring& FileName);
  virtual void SaveJpegStream(TStream& Stream);

  // PCX and DCX. With a header (LoadPcxStream: StreamHeaders) a PCX stream
  // starts with 12 bytes: "PCX2", a zero byte and the data length, behind
  // which the stream is left; or a 4-byte "PCX" header before data that runs
  // to the stream's end. A header of another kind sets Aborting. The PCX
  // stream save writes a "PCX2" header with StreamHeaders on, filled in only
  // when the page was written. A DCX load reads the page of the image index;
  // SaveDcxStreamEx inserts the page before that index into the DCX file the
  // stream holds, while SaveDcxStream and SaveDcxFile write a one-page file.
  virtual void LoadPcxFile(const std::wstring& FileName);
  virtual void LoadPcxStream(TStream& Stream);
  virtual void LoadPcxStreamEx(TStream& Stream, bool WithHeader);
  virtual void SavePcxFile(const std::wstring& FileName);
  virtual void SavePcxStream(TStream& Stream);
  virtual void LoadDcxFile(const std::wstring& FileName);
  virtual void LoadDcxStream(TStream& Stream);
  virtual void LoadDcxStreamEx(TStream& Stream);
  virtual void SaveDcxFile(const std::wstring& FileName);
  virtual void SaveDcxStream(TStream& Stream);
  virtual void SaveDcxStreamEx(TStream& Stream);

  // TGA. The file's alpha becomes the alpha channel, and the alpha channel is
  // written as 32-bit pixels.
  virtual void LoadTgaFile(const std::wstring& FileName);
  virtual void LoadTgaStream(TStream& Stream);
  virtual void SaveTgaFile(const std::wstring& FileName);
  virtual void SaveTgaStream(TStream& Stream);
  // GIF. A load decodes the frames from the first up to Params' image index
  // and, in a file of several frames, composes them onto a canvas of the
  // logical screen by their positions, transparency and disposal; Params then
  // describe the composed picture. It answers the file's frame count (-1 when
  // handed to a worker); a frame that fails stops there, the working bitmap
  // keeping the last composition. The savers write any pixel format (it is
  // quantized) as a one-image GIF.
  virtual std::int32_t LoadGifFile(const std::wstring& FileName);
  virtual std::int32_t LoadGifStream(TStream& Stream);
  virtual std::int32_t LoadGifStreamEx(TStream& Stream);
  virtual void SaveGifFile(const std::wstring& FileName);
  virtual void SaveGifStream(TStream& Stream);
  // TIFF. The loaders read the page at the TIFF image index of Params, with
  // its alpha channel, and answer the pages of the file (-1 when handed to a
  // worker). LoadTiffStream reads a "TIFF" stream header first when
  // StreamHeaders is on; LoadTiffStreamEx when WithHeader: a wrong header sets
  // Aborting before any decoding (answer 0), and a right one leaves the
  // stream just behind the data it announces. SaveTiffStream writes the
  // header with StreamHeaders on. The savers take every pixel format.
  virtual std::int32_t LoadTiffFile(const std::wstring& FileName);
  virtual std::int32_t LoadTiffStream(TStream& Stream);
  std::int32_t LoadTiffStreamEx(TStream& Stream, bool WithHeader);
  virtual void SaveTiffFile(const std::wstring& FileName);
  virtual void SaveTiffStream(TStream& Stream);

  // Camera raw files (ReadCameraRawStream): the sensor data decoded and
  // developed, or the embedded preview, with FileType 20. When a plug-in
  // format has taken the extension "RAW", the stream goes to it instead. A
  // file that cannot be opened raises its error after the finish step.
  virtual void LoadRawFile(const std::wstring& FileName);
  virtual void LoadRawStream(TStream& Stream);
  // Runs on the calling thread.
  void LoadRawStreamEx(TStream& Stream);

  // Headerless raw pixels (ReadRawPixelStream): the caller sizes the working
  // bitmap and sets the raw-pixel options of Params first; the loaders fill
  // it and set FileType 21. An empty file name does nothing at all; a file
  // that cannot be opened raises its error after the finish step.
  virtual void LoadHeaderlessFile(const std::wstring& FileName);
  virtual void LoadHeaderlessStream(TStream& Stream);
  void LoadHeaderlessStreamEx(TStream& Stream);
  // ICO, CUR, PNM and WBMP. An icon or cursor load turns the image's
  // transparency into the alpha channel; only its file form gives the
  // resolution to an attached view. An icon save writes one image for each
  // leading entry of the ICO size table with a positive width, at the depth
  // of the bit-count table beside it. A PNM file save keeps 16 bits a sample
  // of an ieRGB48 image; a stream save converts it to ie24RGB first.
  virtual void LoadIcoFile(const std::wstring& FileName);
  virtual void LoadIcoStream(TStream& Stream);
  virtual void LoadCurFile(const std::wstring& FileName);
  virtual void LoadCurStream(TStream& Stream);
  virtual void SaveIcoFile(const std::wstring& FileName);
  virtual void SaveIcoStream(TStream& Stream);
  virtual void LoadPxmFile(const std::wstring& FileName);
  virtual void LoadPxmStream(TStream& Stream);
  virtual void SavePxmFile(const std::wstring& FileName);
  virtual void SavePxmStream(TStream& Stream);
  virtual void LoadWbmpFile(const std::wstring& FileName);
  virtual void LoadWbmpStream(TStream& Stream);
  virtual void SaveWbmpFile(const std::wstring& FileName);
  virtual void SaveWbmpStream(TStream& Stream);
  // DICOM: the frame of Params' image index; no resolution is applied to the
  // parameters or passed to the view.
  virtual void LoadDicomFile(const std::wstring& FileName);
  virtual void LoadDicomStream(TStream& Stream);
  // JPEG 2000. A loader reads a JP2 file or a bare code stream, whichever
  // the content is, and sets the FileType of its name (13 for JP2, 14 for
  // J2K), also after a failure. A saver writes ie24RGB or ie1g pixels (it
  // converts any other format to ie24RGB first) as a JP2 file or a code
  // stream. The Ex forms are the workers the others share: they run on the
  // calling thread and end without the finish step; a format index of 0
  // writes JP2, 1 J2K.
  virtual void LoadJp2File(const std::wstring& FileName);
  virtual void LoadJ2kFile(const std::wstring& FileName);
  virtual void LoadJp2Stream(TStream& Stream);
  virtual void LoadJ2kStream(TStream& Stream);
  void LoadJpeg2000StreamEx(TStream& Stream);
  virtual void SaveJp2File(const std::wstring& FileName);
  virtual void SaveJ2kFile(const std::wstring& FileName);
  virtual void SaveJp2Stream(TStream& Stream);
  virtual void SaveJ2kStream(TStream& Stream);
  void SaveJpeg2000StreamEx(TStream& Stream, std::int32_t Format);
  // BMP. A load reads the alpha channel of 32-bit files only with
  // BmpWithAlpha on; a save takes every pixel format and writes the alpha
  // channel with BmpWithAlpha on. The Ex forms run on the calling thread;
  // the others may hand themselves to a worker.
  virtual void LoadBmpFile(const std::wstring& FileName);
  virtual void LoadBmpStream(TStream& Stream);
  virtual void LoadBmpStreamEx(TStream& Stream);
  virtual void SaveBmpFile(const std::wstring& FileName);
  virtual void SaveBmpStream(TStream& Stream);
  virtual void SaveBmpStreamEx(TStream& Stream);
  // PNG. A file load gives the component's background to the reader, which
  // replaces it with the file's bKGD colour when there is one; after any
  // load the background becomes that colour. The savers write every pixel
  // format, and the alpha channel as the file's alpha.
  virtual void LoadPngFile(const std::wstring& FileName);
  virtual void LoadPngStream(TStream& Stream);
  virtual void SavePngFile(const std::wstring& FileName);
  virtual void SavePngStream(TStream& Stream);

  // PSD. A load reads the merged image, or, with the PSD load-layers switch
  // on and an image view attached, the document's layers into the view's
  // layers (replacing them with the replace-layers switch on, else appended);
  // a document of one layer read without layers gives the merged image that
  // layer's transparency at its place. A save writes the attached view's
  // layers and their merged picture, else the working bitmap as a one-layer
  // document. The Ex forms run on the calling thread.
  virtual void LoadPsdFile(const std::wstring& FileName);
  virtual void LoadPsdStream(TStream& Stream);
  void LoadPsdStreamEx(TStream& Stream);
  virtual void SavePsdFile(const std::wstring& FileName);
  virtual void SavePsdStream(TStream& Stream);
  void SavePsdStreamEx(TStream& Stream);

  // Web and FTP addresses. LoadURL downloads the image into memory (through
  // the proxy and within the bounds of DownloadSettings) and loads it by its
  // content; FileName is not set. A download that fails, is cut off by a
  // bound, or brings nothing that a format recognises loads nothing and
  // ends with Aborting set and the finish step.
  virtual void LoadURL(const std::wstring& URL);
  TIEDownloadSettings& DownloadSettings() { return FDownloadSettings; }

  // PDF, written only: each save writes a one-page document, an ie1g image
  // as it is and every other format as ie24RGB. The file form creates the
  // file before it looks at the bitmap, keeping what an existing file holds
  // until a whole document replaces it, and once the file exists sets
  // FileName and FileType 18 whatever the outcome (a file that cannot be
  // made raises first). ClosePdfDocument writes and closes a multi-page
  // document left open (the destructor calls it); a write that fails sets
  // Aborting instead of raising.
  virtual void SavePdfFile(const std::wstring& FileName);
  virtual void SavePdfStream(TStream& Stream);
  virtual void SavePdfStreamEx(TStream& Stream);
  void ClosePdfDocument();

  // PostScript, written only: a one-page document of the working bitmap
  // (1-bit or 24-bit; other formats are converted to ie24RGB). The file form
  // creates its file even when there is no bitmap to write, and then sets
  // FileName and FileType; SavePsStreamEx runs on the calling thread.
  virtual void SavePsFile(const std::wstring& FileName);
  virtual void SavePsStream(TStream& Stream);
  void SavePsStreamEx(TStream& Stream);
  // Finishes a PostScript document left open: its trailer is written and its
  // stream freed. The destructor calls it.
  void ClosePsDocument();

  // Metafiles (WMF and EMF), rasterized onto a 24-bit bitmap filled with the
  // background. A negative Width or Height follows from the other side and
  // the picture's aspect ratio, both negative keep the picture's own size,
  // and 0 does nothing; no side exceeds IEMetafileSizeLimit. WithAlpha makes
  // what the picture leaves untouched transparent. RasterizeMetafile neither
  // hands off nor finishes: LoadMetafileFile does both around it. Without
  // the Windows graphics a metafile cannot be played and the load fails.
  void RasterizeMetafile(TMetafile& Metafile, std::int32_t Width, std::int32_t Height, bool WithAlpha);
  virtual void LoadMetafileFile(const std::wstring& FileName, std::int32_t Width, std::int32_t Height, bool WithAlpha);

  // AVI frames, through the platform's AVI library (ieavifile.h); one file
  // open at a time. OpenAviFile opens the file's first video stream with a
  // decoder for it and answers its frame count, or 0 with Aborting set when
  // the file, its video stream or a decoder is missing; a file open before is
  // closed first, and FileName is set. LoadAviFrame decodes frame Index of
  // the open file into the working bitmap and sets the frame count and the
  // frame delay (milliseconds, 0 for a stream without a speed); without an
  // open file, for an index out of range (a negative one too) or a frame
  // that cannot be decoded it sets Aborting and leaves the bitmap as it was.
  // CloseAviFile waits for a worker reading a frame, then releases the file
  // (the destructor calls it).
  std::int32_t OpenAviFile(const std::wstring& FileName);
  void LoadAviFrame(std::int32_t Index);
  void CloseAviFile();
  bool IsAviFileOpen() const { return FAviFile != nullptr; }

  // Dispatch. Loads and saves by extension, by content or by file type;
  // built-in formats go to their wrappers, plug-in formats through their
  // registry hooks. No route for an extension sets Aborting; an unrecognised
  // stream or a type without a registry row changes nothing. LoadImageFile
  // takes a web or FTP address to LoadURL.
  virtual void LoadImageFile(const std::wstring& FileName);
  virtual void LoadImageFileAs(const std::wstring& FileName, std::int32_t FileType);
  // By content, else by extension.
  virtual void LoadImageFileSniffed(const std::wstring& FileName);
  // The same for a file whose content DetectFileFormat(FileName, false)
  // told already as DetectedType, which is not told again.
  void LoadImageFileDetected(const std::wstring& FileName, std::int32_t DetectedType);
  virtual void LoadImageStream(TStream& Stream);
  // FileType 0 detects the content.
  virtual void LoadImageStreamAs(TStream& Stream, std::int32_t FileType);
  // Loads from memory that stays the caller's (always synchronously, as the
  // memory need not outlive the call). FileType 0 detects the content.
  virtual void LoadImageBuffer(const void* Buffer, std::int32_t Size, std::int32_t FileType);
  virtual void SaveImageFile(const std::wstring& FileName);
  virtual void SaveImageStreamAs(TStream& Stream, std::int32_t FileType);
  // Parameter-only reads: size, depth, resolution and metadata, no pixels.
  // They never raise; every failure (a content that is not recognised or
  // disagrees with the extension, a file that does not open, a reader that
  // fails) ends as FileType 0.
  virtual void ReadFileParams(const std::wstring& FileName);
  virtual void ReadFileParamsAs(const std::wstring& FileName, std::int32_t FileType);
  // By content whatever the extension says, else (formats without a
  // signature) by the extension: the type LoadImageFileSniffed loads.
  virtual void ReadFileParamsSniffed(const std::wstring& FileName);
  virtual void ReadStreamParams(TStream& Stream);
  virtual void ReadStreamParamsAs(TStream& Stream, std::int32_t FileType);
  // The object, layer and layers-and-objects formats (25, 26, 27) go into an
  // attached view that can hold them; FileType is set in every case. A layers
  // file also loads without such a view: its layers flattened into the
  // working bitmap. A stream needs the view. Damaged content sets Aborting
  // and leaves the view as it was; these run on the calling thread.
  virtual void LoadVectorFile(const std::wstring& FileName, std::int32_t FileType);
  virtual void LoadVectorStream(TStream& Stream, std::int32_t FileType);
  // Writes every layer of the attached view as a layers file, bitmaps as
  // deflated raw dumps; without a view that has layers, Aborting. What
  // SaveImageFile does for ".lyr" and SaveImageStreamAs for type 26.
  virtual void SaveLayersFile(const std::wstring& FileName);
  virtual void SaveLayersStream(TStream& Stream);
  // Writes the working bitmap, encoded as FileType, as source text: Kind 0 a
  // constant byte array, 1 C bytes, 2 Base64 lines; Kind 3 is a character
  // picture of an ie24RGB bitmap. Errors of the text file reach the caller.
  virtual void ExportSourceText(const std::wstring& FileName, std::int32_t FileType, std::uint8_t Kind);

 protected:
  // Forgets an attached view that goes away.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // A multi-page PDF document being written, and the stream it goes to.
  TIEPdfDocumentHandle FPdfDocument;
  std::unique_ptr<TStream> FPdfDocumentStream;

  // The wrappers' building blocks.
  // When the component works asynchronously (a bitmap it does not own,
  // AsyncMode on, the caller not one of its workers) Call goes to a new
  // worker and the answer is true; the wrapper then returns at once. When no
  // thread can be started the call ends as a failure (Aborting, the finish
  // step) and the system's error is raised.
  bool HandOffToWorker(std::function<void()> Call);
  // Clears Aborting as a wrapper starts its work, unless the caller is a
  // worker that WaitWorkerThreads asked to stop.
  void ResetAborting();
  // The saves' step that updates the resolution resource of the first APP13
  // marker to DpiX and DpiY; a damaged block stays as it is.
  virtual void SyncPhotoshopResolution();
  // Progress through ReportProgress, the component as sender, failure into Aborting.
  TCodecProgress NewCodecProgress();
  // Runs Work with AsyncMode off, so that no wrapper it reaches hands itself
  // to a worker: for calls whose arguments live only as long as the call.
  template <typename TWork>
  void RunSynchronously(TWork&& Work) {
    const bool WasAsync = FAsyncMode;
    FAsyncMode = false;
    try {
      std::forward<TWork>(Work)();
    } catch (...) {
      FAsyncMode = WasAsync;
      throw;
    }
    FAsyncMode = WasAsync;
  }
  // Ends work that failed: Aborting, then the finish step.
  void FinishFailed();
  // Runs Work; when it raises, whatever it raised (an error of a stream, of
  // memory, of a codec), the work ends as failed (FinishFailed) before the
  // exception goes on: a listener of the finish step never takes a failure
  // for a success. On a worker the exception then stops at the thread's
  // entry.
  template <typename TWork>
  void FinishIfRaises(TWork&& Work) {
    try {
      std::forward<TWork>(Work)();
    } catch (...) {
      FinishFailed();
      throw;
    }
  }
  // Runs Work, then FinishWork; when Work raises, as FinishIfRaises.
  template <typename TWork>
  void FinishAfter(TWork&& Work) {
    FinishIfRaises(std::forward<TWork>(Work));
    FinishWork();
  }

 private:
  // Runs Work; what it raises sets Aborting and goes no further. False when
  // it raised.
  template <typename TWork>
  bool TrapIntoAborting(TWork&& Work) {
    try {
      std::forward<TWork>(Work)();
      return true;
    } catch (...) {
      FAborting = true;
      return false;
    }
  }
  // The codec of FileType for reading (writing); none when there is none.
  static std::optional<TIECodec> CodecFor(std::int32_t FileType, bool Reading);
  // The same; without one, Aborting and the finish step.
  std::optional<TIECodec> CodecOrFinish(std::int32_t FileType, bool Reading);
  // The steps of a load or save after the codec lookup, ending with the
  // finish step. A nil Stream stands for the file FileName.
  void LoadWithCodec(const TIECodec& Codec, std::int32_t FileType, TStream* Stream, const std::wstring& FileName);
  void SaveWithCodec(const TIECodec& Codec, std::int32_t FileType, TStream* Stream, const std::wstring& FileName);
  // The save's steps without the finish step.
  void WriteWithCodec(const TIECodec& Codec, std::int32_t FileType, TStream* Stream, const std::wstring& FileName);
  // The JPEG savers' steps: the markers of Params brought up to date, which
  // is what can fail before anything is written (a block too large for a
  // marker raises, and the marker it was to replace stays), then the encoder.
  void UpdateJpegMarkers();
  void EncodeJpeg(TStream& Stream);
  // A codec's stream load that does not give the resolution to an attached
  // view once more (icon, cursor and TGA streams).
  void LoadCodecStreamKeepingViewDpi(std::int32_t FileType, TStream& Stream);
  // The saves convert any format but ie24RGB and ie1g to ie24RGB.
  void MakeRGBOrBilevel();
  // The JPEG saves' source: an ieCMYK bitmap written as CMYK or YCCK keeps
  // its ink, which the encoder codes as it is; other formats as above.
  void MakeJpegSource();
  // The GIF loader's work after the stream is open, without the finish step:
  // answers the frame count.
  std::int32_t ComposeGifFrames(TStream& Stream);
  // The DICOM loaders' work on an open stream, inside their finish step.
  void ReadDicomInto(TStream& Stream);
  // The PNG loaders' and savers' work on an open stream, without the finish
  // step; the loader's ends by setting the background.
  void DecodePng(TStream& Stream);
  void EncodePng(TStream& Stream);
  // The loaders' work on an open stream, without the finish step, of TIFF
  // (answering the page count), headerless pixels and PSD.
  std::int32_t DecodeTiff(TStream& Stream, bool WithHeader);
  void DecodeHeaderless(TStream& Stream);
  void DecodePsd(TStream& Stream);
  // The PostScript savers' work on an open stream, without the finish step.
  void EncodePs(TStream& Stream);
  // The JPEG 2000 wrappers' bodies, by the file type (and writer format) of
  // the named wrapper.
  void LoadJpeg2000File(const std::wstring& FileName, std::int32_t FileType);
  void LoadJpeg2000Stream(TStream& Stream, std::int32_t FileType);
  void SaveJpeg2000File(const std::wstring& FileName, std::int32_t Format, std::int32_t FileType);
  void SaveJpeg2000Stream(TStream& Stream, std::int32_t Format);
  // The loaders' step that turns the mask a reader returned (nil: none) into
  // the working bitmap's alpha channel.
  void TakeMaskAsAlpha(TIEMask* Mask);
  // The dispatch's AVI load: the frame of Params' image index, FileType 15
  // also after a failure; on a worker as a whole.
  void LoadAviFile(const std::wstring& FileName);
  // The dispatch's routes by file type: false when the type has no loader.
  bool LoadFileOfType(std::int32_t FileType, const std::wstring& FileName);
  bool LoadStreamOfType(std::int32_t FileType, TStream& Stream);
  bool SaveStreamOfType(std::int32_t FileType, TStream& Stream);
  // Plug-in formats through their registry hooks. HandOff is the dispatching
  // call a worker makes again; TrapHookErrors turns an exception of the hook
  // into Aborting.
  void LoadPluginFile(const TIEFileFormatInfo& Row, const std::wstring& FileName, bool TrapHookErrors,
                      std::function<void()> HandOff);
  void LoadPluginStream(const TIEFileFormatInfo& Row, TStream& Stream, std::function<void()> HandOff);
  void SavePluginFile(const TIEFileFormatInfo& Row, const std::wstring& FileName);
  void SavePluginStream(const TIEFileFormatInfo& Row, TStream& Stream);
  // PSD: the save's work without the finish step, and the transparency of a
  // document's single layer put on the working bitmap at the layer's place,
  // clipped to the bitmap.
  void WritePsdDocument(TStream& Stream);
  void TakePsdLayerAlpha(TIEPsdLayer& Layer);
  // The parameter-only reader of FileType on Stream; Aborting tells the outcome.
  void ReadParamsOfType(std::int32_t FileType, TStream& Stream);
  // The worker of this component that runs on the calling thread, or nil.
  TIEIOThread* OwnWorker();
  // Before the component lets go of its view or its working bitmap: the
  // running workers are asked to stop, leave the view alone from now on, and
  // are waited for. A worker changing the view itself does not wait.
  void StopWorkers();
  void SetOwnedBitmap(std::unique_ptr<TIEBitmap> Bitmap);
  void DetachListener();
  // No view any more: an empty bitmap of the component's own.
  void ForgetView();
  // No framework image control any more: the working bitmap lets go of its
  // picture, which is the control's.
  void ForgetTImage();
  // Tells the wrapped framework bitmap's users that its pixels changed.
  void MarkTBitmapModified();
  // The platform's font for the parameters dialog (none without fonts).
  static std::unique_ptr<TPersistent> NewPreviewFont();

  TBitmap* FWrappedTBitmap = nullptr;
  // The attached framework image control, kept as the component whose
  // removal is heard of (the control itself exists on Windows only).
  TComponent* FAttachedTImage = nullptr;
  TIEBitmap* FWorkingBitmap = nullptr;
  std::unique_ptr<TIEBitmap> FOwnedBitmap;
  TIEAttachableView* FAttachedImaging = nullptr;
  TIEListenerHandle FListenerHandle = IENoListener;
  TColor FBackground = 0;
  TMsgLanguage FMsgLanguage = msSystem;
  TIOPreviewsParams FPreviewsParams = 0;
  bool FSimplifiedParamsDialogs = true;
  bool FChangeBackground = false;
  bool FStreamHeaders = false;
  std::unique_ptr<TPersistent> FPreviewFont;
  TIEDialogsMeasureUnit FDialogsMeasureUnit = ieduInches;
  bool FAutoAdjustDPI = false;
  bool FFilteredAdjustDPI = false;
  TIEDownloadSettings FDownloadSettings;
  // Guards the worker list and the abort request of WaitWorkerThreads.
  TCriticalSection FWorkerLock;
  TIEIOWorkerList FWorkers{FWorkerLock};
  bool FAsyncMode = false;
  std::int32_t FAcquireCounter = 0;
  std::uint8_t FDefaultDitherMethod = 1;
  std::unique_ptr<TIOParamsVals> FParams;
  std::unique_ptr<TIETWainParams> FTWainParams;
  std::unique_ptr<TIOPrintPreviewParams> FPrintPreviewParams;
  // Freed through the deleter that GetWia sets: the WIA object exists on Windows only.
  std::unique_ptr<TIEWia, void (*)(TIEWia*)> FWia{nullptr, nullptr};
  // The video source of GetDirectShow and the open media file, each freed
  // through the deleter its creator sets (they exist on Windows only).
  std::unique_ptr<TIEDirectShow, void (*)(TIEDirectShow*)> FDirectShow{nullptr, nullptr};
  std::unique_ptr<TIEDirectShow, void (*)(TIEDirectShow*)> FMediaFile{nullptr, nullptr};
  // The open media file's frames, milliseconds per frame, and what a frame
  // index is multiplied by to give its seek position.
  std::int32_t FMediaFrameCount = 0;
  long double FMediaMsPerFrame = 0;
  std::int64_t FMediaSeekMultiplier = 1;
  TIEAbortFlag FAborting = false;
  // A PostScript document being written page by page, and its stream.
  std::unique_ptr<TIEPsDocument> FPsDocument;
  std::unique_ptr<TStream> FPsDocumentStream;
  // The AVI file open for frame loads.
  std::unique_ptr<TIEAviFile> FAviFile;
};

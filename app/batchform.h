// The "Processing" dialog: stamps every listed photo with its date and
// writes each result as a new JPEG file. It starts by itself shortly after
// it is shown and works through the photos inside one timer event, on the
// GUI thread, with the settings the main form took when the run began.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "comctrls.h"
#include "forms.h"
#include "imagingio.h"
#include "imagingview.h"
#include "stampsettings.h"
#include "stdctrls.h"
#include "timer.h"

class TzizIzarEngine;

// The steps of stamping one photo, in their order.
enum TStampStep : std::uint8_t { ssLoad, ssDate, ssAddLayer, ssFill, ssText, ssKey, ssMerge, ssSave };

class TForm2 : public TForm {
 public:
  explicit TForm2(TComponent* AOwner);

  // Taken before the dialog is shown; the batch reads nothing else of the main form.
  void SetStampSettings(const TStampSettings& Value) { FSettings = Value; }
  const TStampSettings& StampSettings() const { return FSettings; }

  void FormShow(TObject* Sender);
  // The batch: every listed photo in list order.
  void Timer1Timer(TObject* Sender);
  // Opens the output directory in the shell.
  void Button2Click(TObject* Sender);
  // Closing the dialog while the batch runs stops the batch after the copy
  // being written; the dialog then closes.
  void Dispatch(TMessage& Message) override;

  // Starts a batch: the copies written before are no longer this batch's.
  void StartBatch() { FWrittenCopies.clear(); }
  // Stamps the photo at Index of the settings' list and saves the result.
  // A photo that cannot be loaded (whatever its load raises, running out of
  // memory included), a JPEG whose data ends early or is corrupt, or a photo
  // whose output would replace a listed photo, is not written: the answer is
  // the reason, empty when the photo was written. A copy whose name this
  // batch already wrote is written under a numbered name of its own. A
  // failed save raises.
  std::wstring StampPhoto(std::int32_t Index);

  // Called as each step of a photo ends (for measurements).
  std::function<void(TObject* Sender, TStampStep Step)> OnStampStep;

  TLabel* Label1;
  TProgressBar* ProgressBar1;
  TButton* Button1;
  TButton* Button2;
  // The lines "<file>: <reason>" of the photos that were not written, and
  // "<file>: written as <copy>..." of those whose copy got a numbered name;
  // shown once there is one.
  TListBox* SkippedList;
  TImagingView* ImagingView1;
  TTimer* Timer1;
  TImagingIO* ImagingIO1;
  TzizIzarEngine* zizIzarEngine1;

 private:
  bool ReplacesListedPhoto(const std::wstring& OutputName) const;
  std::wstring UnwrittenOutputName(const std::wstring& OutputName) const;
  void StepDone(TStampStep Step);
  void ListPhoto(const std::wstring& FileName, const std::wstring& Note);

  TStampSettings FSettings;
  // The names of the copies this batch wrote, as FileNameKey gives them.
  std::set<std::wstring> FWrittenCopies;
  // The dialog was closed since it was shown: a batch that runs stops.
  bool FClosed = false;
};

/*
 * Wraps the common controls' date picker and keeps FDate as a copy that outlives the window.
 * SetDate stores there first and passes the value on only if a window exists, InitializeWindow
 * hands it to each new window, and a change made by the user flows back through Dispatch.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "comctrls.h"

namespace {

SYSTEMTIME SystemDate(const TCalendarDate& Date) {
  SYSTEMTIME Time{};
  Time.wYear = static_cast<WORD>(Date.Year);
  Time.wMonth = static_cast<WORD>(Date.Month);
  Time.wDay = static_cast<WORD>(Date.Day);
  return Time;
}

}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 186, 25);
}

void TDateTimePicker::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TDateTimePicker";
  Params.SubClassOf = DATETIMEPICK_CLASSW;
  Params.Style |= DTS_SHORTDATEFORMAT;
}

void TDateTimePicker::InitializeWindow() {
  TWinControl::InitializeWindow();
  const SYSTEMTIME Time = SystemDate(FDate);
  SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&Time));
}

TCalendarDate TDateTimePicker::Date() const {
  if (!HandleAllocated()) return FDate;
  SYSTEMTIME Time{};
  if (SendMessageW(const_cast<TDateTimePicker*>(this)->Handle(), DTM_GETSYSTEMTIME, 0,
                   reinterpret_cast<LPARAM>(&Time)) != GDT_VALID) {
    // Reached when the control reports anything but a valid date; the stored one then answers.
    return FDate;
  }
  return {Time.wYear, Time.wMonth, Time.wDay};
}

void TDateTimePicker::SetDate(const TCalendarDate& Value) {
  FDate = Value;
  if (!HandleAllocated()) return;
  const SYSTEMTIME Time = SystemDate(Value);
  SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&Time));
}

void TDateTimePicker::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    if (reinterpret_cast<const NMHDR*>(Message.LParam)->code == DTN_DATETIMECHANGE) {
      // FDate is refreshed before the handler runs, so the new date survives even if OnChange
      // destroys the window.
      FDate = Date();
      if (OnChange) OnChange(this);
    }
    return;
  }
  TWinControl::Dispatch(Message);
}

/*
 * Builds the text for a failed save from three joined parts: the copy's name, the cause with its
 * remedy, and a closing note on the copies already made. Four causes bring their own advice;
 * SystemMessage is used only when none of them applies.
 */
#include "copynotwritten.h"

namespace {

// The folder part of a path, up to its last "\" or "/".
std::wstring FolderOf(const std::wstring& Path) {
  const std::size_t Slash = Path.find_last_of(L"\\/");
  // "C:\Out\a.jpg" gives "C:\Out", without the separator; a bare file name gives an empty text.
  return Slash == std::wstring::npos ? std::wstring() : Path.substr(0, Slash);
}

}  // namespace

std::wstring CopyNotWrittenMessage(const std::wstring& CopyName, TSaveFailure Cause,
                                   const std::wstring& SystemMessage) {
  const std::wstring Head = L"The stamped copy \"" + CopyName + L"\" could not be written: ";
  const std::wstring Again = L" The copies written before it are kept.";
  switch (Cause) {
    case sfDiskFull:
      return Head + L"the disk is full. Free some space on it, or save the copies to a folder on another disk." + Again;
    case sfAccessDenied:
      return Head + L"its folder \"" + FolderOf(CopyName) +
             L"\" is read-only, or you may not write in it. Save the copies to another folder." + Again;
    case sfFolderHasTheName:
      return Head + L"a folder has that name. Rename or move that folder, or save the copies to another folder." +
             Again;
    case sfFileNotReplaceable:
      return Head +
             L"the file of that name cannot be replaced: it is read-only, or another program holds it open. "
             L"Close that program or make the file writable, or save the copies to another folder." +
             Again;
    case sfOther: break;
  }
  // Reached through sfOther's break. Again starts with its own space, so SystemMessage needs none
  // at its end.
  return Head + SystemMessage + Again;
}

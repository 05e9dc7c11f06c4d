/*
 * Cuts a text in two at a single character, searching from the front or the back depending on
 * Mode, and leaves that character out of the result.
 */
#include "textsplit.h"

std::string TextBeforeFirstBlank(const std::string& Text) {
  const std::size_t Blank = Text.find(' ');
  return Blank == std::string::npos ? std::string() : Text.substr(0, Blank);
}

// "2008:03:15" split at ':' gives "2008" with "LEFT" and "2008:03" otherwise.
std::string TextLeftOf(char Separator, const std::string& Text, std::string_view Mode) {
  if (Mode == "LEFT") {
    const std::size_t First = Text.find(Separator);
    return First == std::string::npos ? Text : Text.substr(0, First);
  }
  const std::size_t Last = Text.rfind(Separator);
  return Last == std::string::npos ? std::string() : Text.substr(0, Last);
}

// "2008:03:15" split at ':' gives "15" with "RIGHT" and "03:15" otherwise.
std::string TextRightOf(char Separator, const std::string& Text, std::string_view Mode) {
  if (Mode == "RIGHT") {
    const std::size_t Last = Text.rfind(Separator);
    return Last == std::string::npos ? Text : Text.substr(Last + 1);
  }
  const std::size_t First = Text.find(Separator);
  return First == std::string::npos ? std::string() : Text.substr(First + 1);
}

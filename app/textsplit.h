// Splitting a text at one separator character, as the date-time texts of
// photos are read field by field.
#pragma once

#include <string>
#include <string_view>

// The text before the first blank; empty when Text holds no blank.
std::string TextBeforeFirstBlank(const std::string& Text);
// With Mode "LEFT": the text before the first Separator, or all of Text when
// there is none. With any other Mode: the text before the last Separator, or
// an empty text when there is none.
std::string TextLeftOf(char Separator, const std::string& Text, std::string_view Mode);
// With Mode "RIGHT": the text after the last Separator, or all of Text when
// there is none. With any other Mode: the text after the first Separator, or
// an empty text when there is none.
std::string TextRightOf(char Separator, const std::string& Text, std::string_view Mode);

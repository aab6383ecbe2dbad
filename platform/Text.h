#pragma once

#include "core/oracle/ShortString.h"

#include <QString>

#include <string_view>

// Windows-1252 bytes as Qt text, and back. Back, characters that Windows-1252 lacks become "?"
// and the result is cut to a short string's 255 characters.
QString ToQString(std::string_view cp1252);
ShortString FromQString(const QString& text);

// Whether Windows-1252 can hold the character.
bool IsWindows1252(QChar c);

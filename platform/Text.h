#pragma once

#include "oracle/ShortString.h"

#include <QString>

#include <string_view>

// Windows-1252 bytes as Qt text, and back. Characters that Windows-1252 lacks become "?",
// and the result is cut to a short string's 255 characters.
QString ToQString(std::string_view cp1252);
ShortString FromQString(const QString& text);

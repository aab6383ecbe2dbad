#pragma once

#include "oracle/ShortString.h"

#include <QString>

#include <string_view>

// Windows-1252 bytes as Qt text, and back. Characters that Windows-1252 lacks become "?",
// and the result is cut to a short string's 255 characters.
QString ToQString(std::string_view cp1252);
ShortString FromQString(const QString& text);

#include <QValidator>

// Whether Windows-1252 can hold the character.
bool IsWindows1252(QChar c);

// Keeps an edit to what a short string can hold: characters that Windows-1252 lacks are
// dropped as they are typed or pasted, so that what is stored is what the user sees.
class Windows1252Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

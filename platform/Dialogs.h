#pragma once

#include <QString>

// The message boxes. A carriage return in the text starts a new line.

// One OK button, no icon, the program file's name as caption.
void ShowMessage(const QString& text);
// "Sì" and "No"; true for "Sì".
bool ConfirmYesNo(const QString& text);
void ShowWarning(const QString& text);

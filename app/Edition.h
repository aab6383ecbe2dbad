#pragma once

#include <QString>

// The edition text that every window's caption and the printout carry.
inline const QString kEditionText = QStringLiteral("Edizione Linux");

// "Qel (" + edition + "): " + the window's own word.
inline QString QelCaption(const QString& word)
{
    return QStringLiteral("Qel (") + kEditionText + QStringLiteral("): ") + word;
}

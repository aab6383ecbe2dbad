#pragma once

#include "controls/ShadeBtn.h"

#include <QRect>
#include <QString>

class QWidget;

// The look the dialogs' buttons share: a silver gradient, red border and accelerator,
// lowered text, the glyph on the left six pixels in.
void SetDialogLook(TShadeButton& button);

// A dialog's button in that look, with its glyph and caption: an OK button confirms the window
// (Enter), an Annulla button cancels it (Esc).
TShadeButton* DialogButton(QWidget* parent, const char* name, const QRect& place, TBitBtnKind kind,
                           const QString& caption);

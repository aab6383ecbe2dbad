#pragma once

class TShadeButton;

// The look the dialogs' buttons share: a silver gradient, red border and accelerator,
// lowered text, the glyph on the left six pixels in.
void SetDialogLook(TShadeButton& button);

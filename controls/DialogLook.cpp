/*
 * Builds a dialog's button and gives it the look the dialogs share.
 */
#include "controls/DialogLook.h"

#include "controls/ShadePaint.h"

TShadeButton* DialogButton(QWidget* parent, const char* name, const QRect& place, TBitBtnKind kind,
                           const QString& caption)
{
    // A parent deletes the button with itself; without one, the caller owns it.
    auto* button = new TShadeButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    SetDialogLook(*button);
    // This also sets the modal result, which works out the Enter and Esc flags again, so the flags
    // set below must come after it.
    button->SetKind(kind);
    button->SetCaption(caption);
    if (kind == TBitBtnKind::bkOK)
        button->SetConfirm(true);
    if (kind == TBitBtnKind::bkCancel)
        button->SetCancel(true);
    return button;
}

void SetDialogLook(TShadeButton& button)
{
    button.SetColorBack(clSilver);
    button.SetColorFore(ShadeFaceColor);
    button.SetBorderColor(clRed);
    button.SetAccelColor(clRed);
    button.SetBorderHi(clWhite);
    button.SetBorderLo(clGray);
    button.SetBorderKind(TBorderKind::bkHiLo);
    // With a style other than gsNone, TShadeButton::Paint draws the gradient instead of the flat
    // face.
    button.SetGradientStyle(gsSVert);
    button.SetColorSteps(16);
    button.SetTextStyle(tsLowered);
    button.SetFocusKind(fkRect);
    button.SetLayout(TButtonLayout::blGlyphLeft);
    button.SetMargin(6);
    button.SetAnimate(false);
}

#include "controls/DialogLook.h"
#include "controls/ShadePaint.h"

#include "controls/ShadeBtn.h"

void SetDialogLook(TShadeButton& button)
{
    button.SetColorBack(clSilver);
    button.SetColorFore(ShadeFaceColor);
    button.SetBorderColor(clRed);
    button.SetAccelColor(clRed);
    button.SetBorderHi(clWhite);
    button.SetBorderLo(clGray);
    button.SetBorderKind(TBorderKind::bkHiLo);
    button.SetGradientStyle(gsSVert);
    button.SetColorSteps(16);
    button.SetTextStyle(tsLowered);
    button.SetFocusKind(fkRect);
    button.SetLayout(TButtonLayout::blGlyphLeft);
    button.SetMargin(6);
    button.SetAnimate(false);
}

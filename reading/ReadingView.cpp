/*
 * Lays out the sign view for the main window: a table of names, rectangles and label heights goes
 * to the TSignView constructor, which builds the controls from it. The button members are typed
 * aliases of widgets the base has already made, and a reading is shown by handing its two sign
 * numbers and the moving flag to the base.
 */
#include "reading/ReadingView.h"

#include "controls/ShadeSpd.h"

namespace {

SignViewLook MainWindowLook()
{
    SignViewLook look;
    look.buttons = SignViewLook::Buttons::Shaded;
    look.signs = {{{"hbSegno", {496, 18, 93, 27}}, {"hbMuta", {496, 51, 93, 27}}}};
    look.boxNames = {"gbSegno", "gbMuta"};
    look.box = {8, 12, 481, 244};
    look.labelTops = {{{21, 42, 66}, {21, 42, 63}}};
    // The Mutamento's third place stays empty, as no Semi button is built for it.
    look.texts = {{
        {{{"hbS_Sen", {392, 18, 77, 22}}, {"hbS_Imm", {392, 42, 77, 22}}, {"hbSem", {392, 66, 77, 22}}}},
        {{{"hbM_Sen", {388, 18, 77, 22}}, {"hbM_Imm", {388, 42, 77, 22}}, {}}},
    }};
    look.memo = {104, 96, 365, 133};
    look.semiBox = {12, 90, 81, 139};
    look.flatSemi = true;
    const char* names[kLineCount] = {"hsSeme_1",    "ShadeSpeed2", "ShadeSpeed3",
                                     "ShadeSpeed4", "ShadeSpeed5", "ShadeSpeed6"};
    // Tops run from 114 for the first position up to 24 for the sixth.
    for (int i = 0; i < kLineCount; ++i)
        look.positions[static_cast<std::size_t>(i)] = {names[i], {8, 114 - 18 * i, 65, 16}};
    return look;
}

} // namespace

TReadingView::TReadingView(QWidget* pnlR, const TextBook& book, TextBlock& block, const Reading& reading)
    : TSignView(pnlR, book, block, MainWindowLook()), m_reading(reading)
{
    // These casts rely on the Shaded look chosen above.
    hbSegno = qobject_cast<TShadeSpeed*>(signButtons[0]);
    hbMuta = qobject_cast<TShadeSpeed*>(signButtons[1]);
    hbS_Sen = qobject_cast<TShadeSpeed*>(segnoTexts[0]);
    hbS_Imm = qobject_cast<TShadeSpeed*>(segnoTexts[1]);
    hbSem = qobject_cast<TShadeSpeed*>(segnoTexts[2]);
    hbM_Sen = qobject_cast<TShadeSpeed*>(mutaTexts[0]);
    hbM_Imm = qobject_cast<TShadeSpeed*>(mutaTexts[1]);
    for (std::size_t i = 0; i < hsSeme.size(); ++i)
        hsSeme[i] = qobject_cast<TShadeSpeed*>(positions[i]);
}

void TReadingView::ShowReading()
{
    TSignView::ShowReading({m_reading.signIndex, m_reading.changedIndex, m_reading.moving});
}

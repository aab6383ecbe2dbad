#pragma once

#include "reading/SignView.h"

#include <array>

class TShadeSpeed;

// The main window's reading view: the sign view on the reading panel, in shaded speed
// buttons, showing the main window's finished reading.
class TReadingView : public TSignView {
    Q_OBJECT
public:
    // Builds the view's controls on the reading panel; the queries fill the main window's block.
    TReadingView(QWidget* pnlR, const TextBook& book, TextBlock& block, const Reading& reading);

    // Fills both signs' names, elementary signs and Sentenze; "Mutamento" and "Semi" are
    // enabled only when lines move.
    void ShowReading();

    // Which text each group's memo shows: -1 none recorded, 0 Sentenza, 1 Immagine, 2 Semi.
    int SegnoView() const { return static_cast<int>(State().SegnoView()); }
    int MutaView() const { return static_cast<int>(State().MutaView()); }

    TShadeSpeed* hbSegno = nullptr;
    TShadeSpeed* hbMuta = nullptr;
    TShadeSpeed* hbS_Sen = nullptr;
    TShadeSpeed* hbS_Imm = nullptr;
    TShadeSpeed* hbSem = nullptr;
    TShadeSpeed* hbM_Sen = nullptr;
    TShadeSpeed* hbM_Imm = nullptr;
    // hsSeme_1 ("inizio") to ShadeSpeed6 ("fine"), by Tag - 1.
    std::array<TShadeSpeed*, kLineCount> hsSeme{};

private:
    const Reading& m_reading;
};

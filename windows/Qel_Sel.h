#pragma once

#include "platform/Form.h"

#include <QPixmap>

#include <array>

class QFrame;
class QPlainTextEdit;
class TNotebook;
class TImage;
class TShadeButton;
class TTabPanel;

inline constexpr int kTrigramWidth = 80; // logical pixels
inline constexpr int kTrigramHeight = 46;

// An elementary sign drawn as its three lines, the first at the bottom: bit 0 of lines is the
// bottom line, bit 2 the top one; a set bit is a whole (firm) line, a clear one a line broken
// in the middle. Drawn at the pixel ratio asked for, on a transparent ground.
QPixmap TrigramPicture(unsigned lines, qreal devicePixelRatio = 1.0);
// The same figure in words, for a screen reader.
QString FigureDescription(unsigned lines);

// The elementary signs window: a reference card with one page for each of the eight
// three-line signs, chosen by a row of tabs. It is only hidden between uses, so it opens
// again on the page last shown.
class TfrmSEl : public Form {
    Q_OBJECT
public:
    TfrmSEl();

    static constexpr int kPageCount = 8;

    TTabPanel* tpSel = nullptr;
    TNotebook* nbSel = nullptr;
    QFrame* Panel1 = nullptr;
    TShadeButton* hbOk = nullptr;
    std::array<QPlainTextEdit*, kPageCount> Memo{};
    std::array<TImage*, kPageCount> imgSegno{};

    // The lines of each page's sign, in tab order, as TrigramPicture reads them.
    static const std::array<unsigned, kPageCount> kTrigramLines;

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    // The figures are drawn at the first showing, at the ratio of the screen then.
    void DrawFigures();
    qreal m_figuresRatio = 0;
};

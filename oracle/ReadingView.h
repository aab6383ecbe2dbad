#pragma once

#include "core/oracle/Deck.h"
#include "core/oracle/TextBook.h"

#include <QObject>

#include <array>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QWidget;
class TShadeSpeed;

// The look of the memos that show the book's texts: white, flat, read-only, not a tab stop,
// long lines wrapped, no scroll bars, the 8-point font.
void ConfigureTextMemo(QPlainTextEdit& memo);

// Empties the memo, then adds the block's entries as lines up to the first empty one.
void ShowTextBlock(const TextBlock& block, QPlainTextEdit& memo);

// The sign's name as the group box's title, its upper, lower and intrinsic elementary signs in
// the three labels, as plain text; the block holds the header afterwards.
void ShowSignHeader(const TextBook& book, HexagramIndex index, TextBlock& block, QGroupBox& box, QLabel& up,
                    QLabel& down, QLabel& inner);

// The suit word a line text is filed under, as the Semi selector's caption and accessible name.
void ShowSemiSuit(QGroupBox& box, const ShortString& suit);

// The finished reading on the reading panel: the Segno and the Mutamento in two group boxes
// of which one shows at a time, each with its name, its elementary signs and one of its texts,
// and for the Segno the texts of its single lines.
class TReadingView : public QObject {
    Q_OBJECT
public:
    // Builds the view's controls on the reading panel; the queries fill the main window's block.
    TReadingView(QWidget* pnlR, const TextBook& book, TextBlock& block, const Reading& reading);

    // Fills both signs' names, elementary signs and Sentenze; "Mutamento" and "Semi" are
    // enabled only when lines move.
    void ShowReading();
    // A new deal: neither memo has a recorded view any more.
    void ResetRecordedViews();
    // "Finito": the Segno shown, "Sentenza" down in both groups.
    void Finish();

    // Which text each group's memo shows: -1 none recorded, 0 Sentenza, 1 Immagine, 2 Semi.
    int SegnoView() const { return m_segnoView; }
    int MutaView() const { return m_mutaView; }

    TShadeSpeed* hbSegno = nullptr;
    TShadeSpeed* hbMuta = nullptr;
    QGroupBox* gbSegno = nullptr;
    QGroupBox* gbMuta = nullptr;
    QGroupBox* gbSemi = nullptr;
    QLabel* lblS_Su = nullptr;
    QLabel* lblS_Giu = nullptr;
    QLabel* lblS_Int = nullptr;
    QLabel* lblM_Su = nullptr;
    QLabel* lblM_Giu = nullptr;
    QLabel* lblM_Int = nullptr;
    TShadeSpeed* hbS_Sen = nullptr;
    TShadeSpeed* hbS_Imm = nullptr;
    TShadeSpeed* hbSem = nullptr;
    TShadeSpeed* hbM_Sen = nullptr;
    TShadeSpeed* hbM_Imm = nullptr;
    // hsSeme_1 ("inizio") to ShadeSpeed6 ("fine"), by Tag - 1.
    std::array<TShadeSpeed*, kLineCount> hsSeme{};
    QPlainTextEdit* mmSegno = nullptr;
    QPlainTextEdit* mmMuda = nullptr;

private:
    void hbSegnoClick();
    void hbMutaClick();
    void hbS_SenClick(int tag);
    void hsSeme_1Click(int tag);
    void hbM_SenClick(int tag);

    const TextBook& m_book;
    TextBlock& m_block;
    const Reading& m_reading;
    int m_segnoView = -1;
    int m_mutaView = -1;
};

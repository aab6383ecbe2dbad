#pragma once

#include "core/view/SignViewState.h"

#include <QObject>
#include <QRect>

#include <array>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QWidget;

// The look of the memos that show the book's texts: white, flat, read-only, long lines wrapped,
// no scroll bars, the 8-point font. Tab reaches them, for a reader on the keyboard.
void ConfigureTextMemo(QPlainTextEdit& memo);

// Empties the memo, then adds the block's entries as lines up to the first empty one.
void ShowTextBlock(const TextBlock& block, QPlainTextEdit& memo);

// The sign's name as the group box's title, its upper, lower and intrinsic elementary signs in
// the three labels, as plain text; the block holds the header afterwards.
void ShowSignHeader(const TextBook& book, HexagramIndex index, TextBlock& block, QGroupBox& box, QLabel& up,
                    QLabel& down, QLabel& inner);

// The suit word a line text is filed under, as the Semi selector's caption and accessible name.
void ShowSemiSuit(QGroupBox& box, const ShortString& suit);

// Where a window puts the sign view's controls, what it calls them and which buttons it draws
// them with: the main window and the journal window lay the one view out each in its own way.
struct SignViewLook {
    // The main window's shaded speed buttons, or the journal window's speed buttons with style
    // speed buttons for the Semi positions.
    enum class Buttons { Shaded, Classic };
    struct Place {
        const char* name = nullptr;
        QRect rect;
    };

    Buttons buttons = Buttons::Shaded;
    // By ShownSign: "Segno" and "Mutamento", on the view's parent.
    std::array<Place, 2> signs;
    // By ShownSign: the two group boxes, in one place.
    std::array<const char*, 2> boxNames{};
    QRect box;
    bool flatBoxes = false;
    // By ShownSign: the rows of "Sopra", "Sotto" and "Intrrinsechi" and of their values.
    std::array<std::array<int, 3>, 2> labelTops{};
    // By ShownSign: "Sentenza", "Immagine" and "Semi" (the Mutamento has no Semi).
    std::array<std::array<Place, 3>, 2> texts;
    // Both memos.
    QRect memo;
    QRect semiBox;
    bool flatSemi = false;
    // By line position, "inizio" first.
    std::array<Place, kLineCount> positions;
    // "Semi" comes after the memo among the Segno group's controls: the order in which a
    // screen reader walks them.
    bool semiAfterMemo = false;
};

// The reading view: the Segno and the Mutamento in two group boxes of which one shows at a
// time, each with its name, its elementary signs and one of its texts, and for the Segno the
// texts of its single lines. It shows a SignViewState and runs the book queries the state asks
// for into the window's own TextBlock.
class TSignView : public QObject {
    Q_OBJECT
public:
    TSignView(QWidget* parent, const TextBook& book, TextBlock& block, const SignViewLook& look);

    // Both signs' names, elementary signs and Sentenze, from the Segno; "Mutamento" and "Semi"
    // are enabled only when lines move. A reading keeps the recorded views, an entry clears them.
    void ShowReading(const SignPair& signs);
    void ShowEntry(const SignPair& signs);
    // A new deal: neither memo has a recorded view any more.
    void ResetRecordedViews();
    // "Finito": the Segno shown, "Sentenza" down in both groups.
    void Finish();
    // Nothing shown any more: the buttons do nothing until the next reading or entry.
    void Clear();
    // Puts the view's controls in the Tab order after `after`, group by group, each group's
    // text after its buttons; returns the last.
    QWidget* ChainFocus(QWidget* after);

    const SignViewState& State() const { return m_state; }

    // By ShownSign.
    std::array<QWidget*, 2> signButtons{};
    // "Sentenza", "Immagine", "Semi".
    std::array<QWidget*, 3> segnoTexts{};
    // "Sentenza", "Immagine".
    std::array<QWidget*, 2> mutaTexts{};
    // By line position, "inizio" first.
    std::array<QWidget*, kLineCount> positions{};
    QGroupBox* gbSegno = nullptr;
    QGroupBox* gbMuta = nullptr;
    QGroupBox* gbSemi = nullptr;
    QLabel* lblS_Su = nullptr;
    QLabel* lblS_Giu = nullptr;
    QLabel* lblS_Int = nullptr;
    QLabel* lblM_Su = nullptr;
    QLabel* lblM_Giu = nullptr;
    QLabel* lblM_Int = nullptr;
    QPlainTextEdit* mmSegno = nullptr;
    QPlainTextEdit* mmMuda = nullptr;

private:
    enum class Role { Sign, Text, Position };

    QWidget* MakeButton(QWidget* parent, const SignViewLook::Place& place, const QString& caption, Role role,
                        ShownSign sign, int tag);
    void BuildSign(ShownSign sign);
    void Apply(const SignViewUpdate& update);
    void NameTexts();

    const TextBook& m_book;
    TextBlock& m_block;
    SignViewLook m_look;
    SignViewState m_state;
};

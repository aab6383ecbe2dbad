#pragma once

#include "core/oracle/Deck.h"
#include "core/oracle/TextBook.h"

#include <vector>

// The two signs of a reading; one of them shows at a time.
enum class ShownSign { Segno = 0, Mutamento = 1 };

// The texts a sign's memo offers, by the Tags of their buttons. None stands for a group that
// has recorded no view yet.
enum class SignText { None = -1, Sentenza = 0, Immagine = 1, Semi = 2 };

// What the view shows: a finished reading or a saved entry.
struct SignPair {
    HexagramIndex signIndex = 0;
    HexagramIndex changedIndex = 0;
    bool moving = false;
};

// One thing to read from the book and put in a sign's controls: its name and elementary
// signs, or one of its texts for the memo.
struct SignQuery {
    enum class Kind { Header, Sentenza, Immagine, LineText };
    ShownSign sign = ShownSign::Segno;
    HexagramIndex index = 0;
    Kind kind = Kind::Header;
    // LineText: the line position, 0 ("inizio") to 5 ("fine").
    int position = 0;
};

// What a window must do after an operation of the view, besides showing the group boxes that
// the state names. An operation that changes nothing gives an update that does nothing.
struct SignViewUpdate {
    // Run in this order, all into the window's one TextBlock.
    std::vector<SignQuery> queries;
    // "Mutamento" and "Semi" enabled exactly when lines move.
    bool enable = false;
    // "Segno" and both groups' "Sentenza" down.
    bool pressStart = false;
    // The Semi's "inizio" down.
    bool pressFirstPosition = false;
    // Something changed: the group boxes are shown as the state says.
    bool acted = false;
};

// Reads what the query asks into the block. For a line text it returns the suit word the
// book files the line under, to caption the Semi with; otherwise an empty string.
ShortString RunSignQuery(const TextBook& book, const SignQuery& query, TextBlock& block);

// The state of the reading view, without its controls: which sign shows, which text each
// group's buttons select, the view each group last recorded, the Semi position. A reading
// without moving lines offers neither the Mutamento nor the Semi.
//
// A recorded view is the Tag of the button that last acted in its group, or None: a button
// whose Tag is the recorded one does nothing, so clicking it twice reads the book once.
class SignViewState {
public:
    // A finished reading (the main window): both names and Sentenze, from the Segno. The
    // recorded views are kept, so the next "Sentenza" reads the book again after a deal.
    SignViewUpdate ShowReading(const SignPair& signs);
    // A saved entry (the journal window): as ShowReading, with every recorded view cleared.
    SignViewUpdate ShowEntry(const SignPair& signs);
    // No signs any more: every button does nothing until the next reading or entry.
    void Clear();
    // "Dai carte": neither group has a recorded view.
    void ResetRecordedViews();
    // "Finito": the Segno shows, "Sentenza" selected in both groups, the Semi hidden. The memos
    // keep their texts and the groups their recorded views until the next deal.
    SignViewUpdate Finish();

    // "Segno" and "Mutamento".
    SignViewUpdate ShowSign(ShownSign sign);
    // "Sentenza", "Immagine" and "Semi" of the Segno; the Semi start at "inizio".
    SignViewUpdate ShowSegnoText(SignText text);
    // A Semi position button, 0 ("inizio") to 5 ("fine"): every click reads.
    SignViewUpdate ShowLine(int position);
    // "Sentenza" and "Immagine" of the Mutamento.
    SignViewUpdate ShowMutaText(SignText text);

    bool HasSigns() const { return m_hasSigns; }
    const SignPair& Signs() const { return m_signs; }
    ShownSign Shown() const { return m_shown; }
    // The text the Segno's and the Mutamento's buttons select.
    SignText SegnoText() const { return m_segnoText; }
    SignText MutaText() const { return m_mutaText; }
    bool SemiShown() const { return m_segnoText == SignText::Semi; }
    int SemiPosition() const { return m_position; }
    // The PositionKey of the Semi position, as the book is searched for it.
    ShortString SemiKey() const { return PositionKey(m_position); }

    // The recorded views: the sign (the journal window's Segno and Mutamento buttons record
    // theirs; the main window's do not look) and each group's text.
    int RecordedSign() const { return m_recordedSign; }
    SignText SegnoView() const { return m_segnoView; }
    SignText MutaView() const { return m_mutaView; }

private:
    SignViewUpdate Start(const SignPair& signs);
    SignQuery Text(ShownSign sign, SignText text) const;

    SignPair m_signs;
    bool m_hasSigns = false;
    ShownSign m_shown = ShownSign::Segno;
    SignText m_segnoText = SignText::Sentenza;
    SignText m_mutaText = SignText::Sentenza;
    int m_position = 0;
    int m_recordedSign = -1;
    SignText m_segnoView = SignText::None;
    SignText m_mutaView = SignText::None;
};

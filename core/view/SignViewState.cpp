/*
 * Decides what a choice in the sign view changes and which passages of the book it then needs. The
 * methods of SignViewState update its state and return a SignViewUpdate, whose queries
 * RunSignQuery can answer from the book by filling a block. Start, reached through ShowReading or
 * ShowEntry, must set the signs first: until then ShowSign, ShowLine and the two text methods
 * return a default update and change nothing.
 */
#include "core/view/SignViewState.h"

ShortString RunSignQuery(const TextBook& book, const SignQuery& query, TextBlock& block)
{
    switch (query.kind) {
    case SignQuery::Kind::Header:
        ReadSignHeader(book, query.index, block);
        break;
    case SignQuery::Kind::Sentenza:
        ReadSentence(book, query.index, block);
        break;
    case SignQuery::Kind::Immagine:
        ReadImage(book, query.index, block);
        break;
    case SignQuery::Kind::LineText: {
        ShortString key = PositionKey(query.position);
        ReadLineText(book, query.index, key, block);
        // ReadLineText has replaced the search key by the characters after the "[" of the header
        // found, or emptied it when the section has no marker.
        return key;
    }
    }
    return {};
}

SignQuery SignViewState::Text(ShownSign sign, SignText text) const
{
    SignQuery query;
    query.sign = sign;
    query.index = sign == ShownSign::Segno ? m_signs.signIndex : m_signs.changedIndex;
    switch (text) {
    case SignText::Immagine:
        query.kind = SignQuery::Kind::Immagine;
        break;
    case SignText::Semi:
        query.kind = SignQuery::Kind::LineText;
        query.position = m_position;
        break;
    // None also falls here and asks for the Sentenza.
    default:
        query.kind = SignQuery::Kind::Sentenza;
        break;
    }
    return query;
}

SignViewUpdate SignViewState::Start(const SignPair& signs)
{
    m_signs = signs;
    m_hasSigns = true;
    m_shown = ShownSign::Segno;
    m_segnoText = m_mutaText = SignText::Sentenza;
    // Forgets the recorded sign, so that the next ShowSign is not taken for a repeat, even for the
    // Segno.
    m_recordedSign = -1;

    SignViewUpdate update;
    update.acted = update.enable = update.pressStart = true;
    update.queries.push_back({ShownSign::Segno, signs.signIndex, SignQuery::Kind::Header});
    update.queries.push_back(Text(ShownSign::Segno, SignText::Sentenza));
    // When nothing moves, the Mutamento's controls keep whatever they held.
    if (signs.moving) {
        update.queries.push_back({ShownSign::Mutamento, signs.changedIndex, SignQuery::Kind::Header});
        update.queries.push_back(Text(ShownSign::Mutamento, SignText::Sentenza));
    }
    return update;
}

SignViewUpdate SignViewState::ShowReading(const SignPair& signs)
{
    return Start(signs);
}

SignViewUpdate SignViewState::ShowEntry(const SignPair& signs)
{
    // Forgets the recorded texts as well, which Start alone leaves: the first text chosen for the
    // entry is then not taken for a repeat.
    ResetRecordedViews();
    return Start(signs);
}

void SignViewState::Clear()
{
    // m_signs keeps its values; the flag alone makes the sign, text and line methods refuse.
    m_hasSigns = false;
}

void SignViewState::ResetRecordedViews()
{
    m_recordedSign = -1;
    m_segnoView = m_mutaView = SignText::None;
}

SignViewUpdate SignViewState::Finish()
{
    m_shown = ShownSign::Segno;
    m_segnoText = m_mutaText = SignText::Sentenza;
    // The sign shown is no longer the one recorded.
    m_recordedSign = -1;
    SignViewUpdate update;
    update.acted = update.pressStart = true;
    return update;
}

SignViewUpdate SignViewState::ShowSign(ShownSign sign)
{
    const int tag = static_cast<int>(sign);
    // Start queues the Mutamento's texts only when a line moves, so without one that sign is
    // refused.
    if (!m_hasSigns || tag == m_recordedSign || (sign == ShownSign::Mutamento && !m_signs.moving))
        return {};
    m_recordedSign = tag;
    m_shown = sign;
    SignViewUpdate update;
    update.acted = true;
    return update;
}

SignViewUpdate SignViewState::ShowSegnoText(SignText text)
{
    if (!m_hasSigns || text == SignText::None || text == m_segnoView ||
        (text == SignText::Semi && !m_signs.moving))
        return {};
    m_segnoView = m_segnoText = text;
    SignViewUpdate update;
    update.acted = true;
    if (text == SignText::Semi) {
        // Must come before Text, which copies m_position into the query; otherwise the line chosen
        // last would be asked for.
        m_position = 0;
        update.pressFirstPosition = true;
    }
    update.queries.push_back(Text(ShownSign::Segno, text));
    return update;
}

SignViewUpdate SignViewState::ShowLine(int position)
{
    // A line already shown is not refused: choosing it again queries it again.
    if (!m_hasSigns || !SemiShown() || position < 0 || position >= kLineCount)
        return {};
    m_position = position;
    SignViewUpdate update;
    update.acted = true;
    update.queries.push_back(Text(ShownSign::Segno, SignText::Semi));
    return update;
}

SignViewUpdate SignViewState::ShowMutaText(SignText text)
{
    // Semi and None are refused here, as line texts are asked for the Segno only.
    const bool offered = text == SignText::Sentenza || text == SignText::Immagine;
    if (!m_hasSigns || !m_signs.moving || !offered || text == m_mutaView)
        return {};
    m_mutaView = m_mutaText = text;
    SignViewUpdate update;
    update.acted = true;
    update.queries.push_back(Text(ShownSign::Mutamento, text));
    return update;
}

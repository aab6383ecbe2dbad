#include "platform/TypedText.h"

#include "platform/Text.h"

#include <QLineEdit>
#include <QStringList>

#include <algorithm>

namespace {

// Each character once, in the order it first came; a pair of surrogates is one character.
QString Distinct(const QString& characters)
{
    QList<uint> seen;
    for (uint code : characters.toUcs4())
        if (!seen.contains(code))
            seen.append(code);
    QString out;
    for (uint code : seen)
        out += QStringView(QChar::fromUcs4(code)).toString();
    return out;
}

} // namespace

TypedTextValidator::TypedTextValidator(QLineEdit* edit, int maxTyped)
    : QValidator(edit), m_edit(edit), m_maxTyped(maxTyped), m_last(edit->text())
{
}

void TypedTextValidator::SetProgramText(const QString& text)
{
    m_programText = true;
    m_edit->setText(text);
    m_programText = false;
    m_last = m_edit->text();
}

QValidator::State TypedTextValidator::validate(QString& input, int& pos) const
{
    if (m_programText) {
        m_last = input;
        return Acceptable;
    }
    // What the change brought: the input less the head and the tail it shares with the text
    // before, never splitting a pair of surrogates.
    const qsizetype shorter = std::min(m_last.size(), input.size());
    qsizetype head = 0;
    while (head < shorter && m_last[head] == input[head])
        ++head;
    if (head > 0 && input[head - 1].isHighSurrogate())
        --head;
    qsizetype tail = 0;
    while (tail < shorter - head && m_last[m_last.size() - 1 - tail] == input[input.size() - 1 - tail])
        ++tail;
    if (tail > 0 && input[input.size() - tail].isLowSurrogate())
        --tail;
    const qsizetype end = input.size() - tail;

    // Accents typed or pasted apart from their letters join them first, as Windows-1252 has
    // most letters with their accents.
    const QString brought = input.mid(head, end - head).normalized(QString::NormalizationForm_C);
    QString kept;
    QString omitted;
    for (QChar c : brought)
        (IsWindows1252(c) ? kept : omitted).append(c);
    const qsizetype room = std::max<qsizetype>(0, m_maxTyped - head - tail);
    if (kept.size() > room)
        kept.truncate(room);

    input = input.left(head) + kept + input.mid(end);
    if (pos >= end)
        pos += static_cast<int>(kept.size() - (end - head));
    else if (pos > head)
        pos = static_cast<int>(head + kept.size());
    m_last = input;
    if (!omitted.isEmpty())
        emit Omitted(Distinct(omitted));
    return Acceptable;
}

QString ReadableCharacters(const QString& characters)
{
    constexpr int kMostShown = 12;
    QStringList shown;
    for (uint code : characters.toUcs4()) {
        if (shown.size() == kMostShown) {
            shown << QStringLiteral("…");
            break;
        }
        const QChar::Category kind = QChar::category(code);
        const bool showsNothing = !QChar::isPrint(code) || QChar::isSpace(code) ||
                                  kind == QChar::Mark_NonSpacing || kind == QChar::Mark_Enclosing;
        shown << (showsNothing ? QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper()
                               : QStringView(QChar::fromUcs4(code)).toString());
    }
    return shown.join(QLatin1Char(' '));
}

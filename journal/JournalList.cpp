#include "journal/JournalList.h"

#include "platform/Text.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSize>

#include <algorithm>
#include <climits>

namespace {

// Bytes that have no picture in Windows-1252: the controls, DEL, the five undefined ones and
// the soft hyphen, which shows only where a line breaks.
bool ShowsNothing(unsigned char byte)
{
    switch (byte) {
    case 0x7F:
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D:
    case 0xAD:
        return true;
    default:
        return byte < 0x20;
    }
}

} // namespace

QString EntryCaption(const JournalEntry& entry)
{
    return ToQString(EntryCaptionBytes(entry));
}

QString ShownQuestion(const ShortString& question)
{
    QString shown = ToQString(question);
    for (qsizetype i = 0; i < shown.size() && i < static_cast<qsizetype>(question.size()); ++i)
        if (ShowsNothing(static_cast<unsigned char>(question[static_cast<std::size_t>(i)])))
            shown[i] = QChar(kUnshownByteMark);
    return shown;
}

TJournalListModel::TJournalListModel(const Journal& journal, QObject* parent)
    : QAbstractListModel(parent), m_journal(journal)
{
}

int TJournalListModel::Lines() const
{
    return static_cast<int>(std::min<std::size_t>(m_journal.Entries().size(), INT_MAX));
}

void TJournalListModel::Fill()
{
    beginResetModel();
    m_rows = Lines();
    endResetModel();
}

void TJournalListModel::Append()
{
    const int rows = Lines();
    if (rows < m_rows) {
        Fill();
        return;
    }
    if (rows == m_rows)
        return;
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}

int TJournalListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant TJournalListModel::data(const QModelIndex& index, int role) const
{
    // A line past the Journal's end (it was read anew and the list not yet told) is blank.
    const auto row = static_cast<std::size_t>(index.row());
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= m_rows)
        return {};
    const JournalRecords& entries = m_journal.Entries();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row < entries.size() ? EntryCaption(entries[row]) : QString();
    case Qt::SizeHintRole:
        return QSize(1, m_itemHeight);
    default:
        return {};
    }
}

TJournalList::TJournalList(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
}

int TJournalList::Count() const
{
    return model() ? model()->rowCount() : 0;
}

std::vector<int> TJournalList::SelectedLines() const
{
    std::vector<int> lines;
    if (!selectionModel())
        return lines;
    // Read range by range: a whole journal selected is one range, however long.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            lines.push_back(row);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

QModelIndex TJournalList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // With no line current the view would start every move at the first line; End goes to
    // the last one.
    if (!currentIndex().isValid() && action == MoveEnd && model() && model()->rowCount() > 0)
        return model()->index(model()->rowCount() - 1, 0);
    return QListView::moveCursor(action, modifiers);
}

void TJournalList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    if (m_keyMove && current.isValid())
        emit LineChosen();
}

void TJournalList::keyPressEvent(QKeyEvent* event)
{
    m_keyMove = true;
    QListView::keyPressEvent(event);
    m_keyMove = false;
}

void TJournalList::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && currentIndex().isValid() &&
        indexAt(event->position().toPoint()).isValid())
        emit LineChosen();
}

void TJournalList::focusInEvent(QFocusEvent* event)
{
    // The view would make the first line current as it takes the focus; no line is current
    // until the user picks one, so that the first Down goes to the first line.
    const bool hadCurrent = currentIndex().isValid();
    QListView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && selectionModel())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

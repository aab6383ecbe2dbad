#pragma once

#include "core/journal/Journal.h"

#include <QAbstractListModel>
#include <QListView>
#include <QString>

#include <vector>

// The journal list's line of an entry: the date and time of saving, then the six suits in line
// order, "05-03-1998 alle 14:07 Cuori, Quadri, Fiori, Picche, Quadri, Picche". A time that is
// no date shows as "data sconosciuta".
QString EntryCaption(const JournalEntry& entry);

// The mark that stands for a byte of a question that would show nothing.
inline constexpr char16_t kUnshownByteMark = 0xFFFD;

// A question as the window shows it: every byte that would show nothing (a control character,
// byte 0 among them, or one that Windows-1252 leaves undefined or invisible) becomes one mark,
// so that a question garbled by another code keeps its length on screen.
QString ShownQuestion(const ShortString& question);

// The lines of the journal list, one per entry of the Journal, formatted only when the view
// asks for them, so that a journal of any size opens at once. It follows the Journal as it is
// told to: Append when entries were added at the end, Fill when they were read anew.
class TJournalListModel : public QAbstractListModel {
    Q_OBJECT
public:
    TJournalListModel(const Journal& journal, QObject* parent);

    // Line i is entry i; the lines' height is the list's item height.
    void Fill();
    void Append();
    void SetItemHeight(int height) { m_itemHeight = height; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int Lines() const;

    const Journal& m_journal;
    int m_rows = 0;
    int m_itemHeight = 13;
};

// The journal list box: lines selected in the extended way (Shift for a run, Ctrl for one line
// more or less). It tells when the user chose a line, by a click or by moving the current line
// with the keyboard; lines that become current by other ways do not count.
class TJournalList : public QListView {
    Q_OBJECT
public:
    explicit TJournalList(QWidget* parent);

    // The number of lines, as the list was last filled.
    int Count() const;
    // The selected lines, in order.
    std::vector<int> SelectedLines() const;

signals:
    void LineChosen();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_keyMove = false;
};

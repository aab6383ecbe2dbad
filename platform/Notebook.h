#pragma once

#include <QStackedWidget>
#include <QStringList>

// A stack of named pages of which one is shown. It tells of every change of the shown page,
// whoever made it.
class TNotebook : public QStackedWidget {
    Q_OBJECT
public:
    explicit TNotebook(QWidget* parent = nullptr);
    ~TNotebook() override;

    // Adds an empty page at the end and returns it, for the page's controls to be put on.
    QWidget* AddPage(const QString& name);
    QWidget* Page(int index) const { return widget(index); }
    const QStringList& Pages() const { return m_names; }
    int PageCount() const { return count(); }

    // The shown page; an index outside the pages changes nothing.
    int PageIndex() const { return currentIndex(); }
    void SetPageIndex(int index);

    // Fills the client area of its parent when the parent lays out such children.
    bool AlignClient() const { return m_alignClient; }
    void SetAlignClient(bool value) { m_alignClient = value; }

signals:
    void OnPageChanged();

private:
    QStringList m_names;
    bool m_alignClient = false;
};

#pragma once

#include "platform/Accessible.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Notebook.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class TTabPanel;

// Asked before the selected tab changes; setting allowChange to false keeps the old tab.
using TTabChangeEvent = std::function<void(TTabPanel* sender, int newTab, bool& allowChange)>;

// A panel with a row of tabs along its top and a framed page area below. The tabs are chosen
// with the mouse or the left and right arrow keys; a bound notebook shows the page of the
// chosen tab and lends the tabs its page names. Tabs that do not fit are cut off at the
// right edge: the row never scrolls.
class TTabPanel : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit TTabPanel(QWidget* parent = nullptr);
    ~TTabPanel() override;

    const QStringList& Tabs() const { return m_tabs; }
    void SetTabs(const QStringList& value);
    int TabHeight() const { return m_tabHeight; }
    void SetTabHeight(int value);
    int TabIndex() const { return m_tabIndex; }
    void SetTabIndex(int value);
    TNotebook* Notebook() const { return m_notebook; }
    void SetNotebook(TNotebook* value);
    void SetOnChange(TTabChangeEvent handler) { m_onChange = std::move(handler); }

    // While its window sets it up, a tab chosen by code asks no change handler.
    bool Loading() const { return m_loading; }
    void SetLoading(bool value) { m_loading = value; }

    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value);

    // The area below the tab strip, from (0, TabHeight) to (Width - 1, Height - 1).
    TRect ClientRect() const;
    // Where a notebook aligned to the client area goes: the client area inside the bevel.
    QRect NotebookPlace() const;
    // Tab i's right edge as the last paint placed it; hit testing goes by these.
    int TabRightEdge(int i) const;

    void Paint(TCanvas& canvas);

    // Read out as the chosen tab; the arrow keys choose another. Each tab is a page tab of
    // its own, the chosen one selected.
    QString AccessibleCaption() const override;
    QAccessible::Role AccessibleRole() const override { return QAccessible::PageTabList; }
    int AccessibleItemCount() const override { return static_cast<int>(m_tabs.size()); }
    QString AccessibleItemName(int item) const override { return m_tabs.value(item); }
    QAccessible::Role AccessibleItemRole() const override { return QAccessible::PageTab; }
    QRect AccessibleItemRect(int item) const override;
    int AccessibleCurrentItem() const override { return m_tabIndex; }
    void AccessibleItemPress(int item) override { SetTabIndex(item); }

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void PaintPageArea(TCanvas& canvas);
    void PaintTabStrip(TCanvas& c);
    void InvalidateStrip();
    void AlignNotebook();
    void NotebookPageChanged();
    void Unbind();
    void MeasureTabs();

    QStringList m_tabs{QStringLiteral("General")};
    std::vector<int> m_rightEdges{0};
    int m_tabHeight = 20;
    int m_tabIndex = 0;
    TTabChangeEvent m_onChange;
    QPointer<TNotebook> m_notebook;
    QMetaObject::Connection m_pageChanged;
    QMetaObject::Connection m_notebookGone;
    bool m_updating = false;
    bool m_loading = false;
    bool m_destroying = false;
    bool m_clickArmed = false;
    TColor m_color = clBtnFace;
};

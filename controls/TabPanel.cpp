#include "controls/TabPanel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>

namespace {

constexpr TColor H = clBtnHighlight;
constexpr TColor S = clBtnShadow;
constexpr TColor F = clWindowFrame;

// Each tab is its caption and six pixels either side; the first starts at x 2.
std::vector<int> RightEdges(TCanvas& canvas, const QStringList& tabs)
{
    // Captions 30 and 20 pixels wide give the edges 2 + 30 + 12 = 44 and 44 + 20 + 12 = 76. Each
    // edge is also the start of the next tab.
    std::vector<int> edges;
    int x = 2;
    for (const QString& s : tabs) {
        x += canvas.TextWidth(s) + 12;
        edges.push_back(x);
    }
    return edges;
}

// Columns x0 to x1 of row y, both included.
void Row(TCanvas& c, TColor color, int y, int x0, int x1)
{
    // An empty span must stop here, since LineTo would otherwise draw it backwards. The + 1 below
    // makes up for the end point that LineTo leaves out.
    if (x1 < x0)
        return;
    c.SetPenColor(color);
    c.MoveTo(x0, y);
    c.LineTo(x1 + 1, y);
}

// Rows y0 to y1 of column x, both included.
void Column(TCanvas& c, TColor color, int x, int y0, int y1)
{
    if (y1 < y0)
        return;
    c.SetPenColor(color);
    c.MoveTo(x, y0);
    c.LineTo(x, y1 + 1);
}

} // namespace

TTabPanel::TTabPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Only the Tab key gives focus by itself; mousePressEvent decides when a click does.
    setFocusPolicy(Qt::TabFocus);
    resize(185, 41);
    InstallAccessibleControls();
}

QString TTabPanel::AccessibleCaption() const
{
    // The index can lie outside the list after SetTabs has stored a shorter one; the name is then
    // empty.
    return m_tabIndex >= 0 && m_tabIndex < m_tabs.size() ? m_tabs.at(m_tabIndex) : QString();
}

QRect TTabPanel::AccessibleItemRect(int item) const
{
    if (item < 0 || item >= static_cast<int>(m_tabs.size()))
        return {};
    const int left = item == 0 ? 0 : TabRightEdge(item - 1);
    return {left, 0, std::max(0, TabRightEdge(item) - left), m_tabHeight};
}

TTabPanel::~TTabPanel()
{
    // From here on SetTabIndex no longer calls m_onChange.
    m_destroying = true;
    // The notebook is usually a child, let go only after this part is gone.
    Unbind();
}

void TTabPanel::SetTabs(const QStringList& value)
{
    // m_tabIndex stays as it is, even if the new list is too short for it; painting then shows no
    // tab as selected.
    m_tabs = value;
    MeasureTabs();
    update();
}

// The edges are measured at once, not only at the next paint, so that a click that comes
// first already finds the tabs where they will be drawn.
void TTabPanel::MeasureTabs()
{
    // A one-pixel image is enough, as it only serves to measure text in the widget's font.
    QImage probe(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&probe);
    canvas.SetFont(font());
    m_rightEdges = RightEdges(canvas, m_tabs);
}

void TTabPanel::SetTabHeight(int value)
{
    // A strip of negative height has no meaning: it is taken as none.
    m_tabHeight = std::max(value, 0);
    AlignNotebook();
    update();
}

void TTabPanel::SetTabIndex(int value)
{
    if (value < 0 || value >= m_tabs.size() || value == m_tabIndex)
        return;
    const bool quiet = m_loading || m_destroying;
    if (!quiet && m_onChange) {
        bool allow = true;
        m_onChange(this, value, allow);
        if (!allow)
            return;
    }
    m_tabIndex = value;
    NotifyAccessibleName(this);
    NotifyAccessibleCurrentItem(this);
    InvalidateStrip();
    if (m_notebook) {
        m_updating = true;
        m_notebook->SetPageIndex(m_tabIndex);
        m_updating = false;
    }
}

void TTabPanel::SetNotebook(TNotebook* value)
{
    // A notebook bound before stops telling this panel of its pages.
    Unbind();
    m_notebook = value;
    if (!value)
        return;
    // The tabs go first because SetTabIndex checks the index against them. The signals are
    // connected only afterwards, so nothing comes back from the notebook during this first
    // exchange.
    SetTabs(value->Pages());
    SetTabIndex(value->PageIndex());
    m_pageChanged = connect(value, &TNotebook::OnPageChanged, this, &TTabPanel::NotebookPageChanged);
    m_notebookGone = connect(value, &QObject::destroyed, this, &TTabPanel::Unbind);
    AlignNotebook();
}

void TTabPanel::Unbind()
{
    // Disconnecting an empty or already broken connection does nothing, so this may run at any
    // time, with or without a notebook.
    disconnect(m_pageChanged);
    disconnect(m_notebookGone);
    m_notebook = nullptr;
}

void TTabPanel::NotebookPageChanged()
{
    if (m_updating || !m_notebook)
        return;
    if (m_tabs.size() != m_notebook->PageCount())
        SetTabs(m_notebook->Pages());
    const int page = m_notebook->PageIndex();
    if (page >= 0 && page < m_tabs.size()) {
        // The index is set directly, not through SetTabIndex: the page has already changed, so
        // there is nothing to ask and no page to set back.
        m_tabIndex = page;
        update();
    }
}

void TTabPanel::SetColor(TColor value)
{
    if (m_color == value)
        return;
    m_color = value;
    update();
}

void TTabPanel::SetTabStop(bool value)
{
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

TRect TTabPanel::ClientRect() const
{
    // The top edge is row m_tabHeight, the last row of the strip, where the page area's highlight
    // line runs.
    return {0, m_tabHeight, width() - 1, height() - 1};
}

QRect TTabPanel::NotebookPlace() const
{
    TRect r = ClientRect();
    // One pixel in from each side leaves the frame lines visible. At 185 by 41 with a tab height
    // of 20, {0, 20, 184, 40} becomes {1, 21, 183, 39}, between the highlight in column 0 and the
    // shadow in column 183.
    InflateRect(r, -1, -1);
    return r.ToQRect();
}

int TTabPanel::TabRightEdge(int i) const
{
    // 0 means no such tab; a real edge is at least 2 + 12 = 14, even for an empty caption.
    return i >= 0 && i < static_cast<int>(m_rightEdges.size()) ? m_rightEdges[i] : 0;
}

void TTabPanel::AlignNotebook()
{
    // The place is in this panel's coordinates, so it suits only a direct child; a notebook
    // elsewhere keeps its own geometry.
    if (m_notebook && m_notebook->AlignClient() && m_notebook->parentWidget() == this)
        m_notebook->setGeometry(NotebookPlace());
}

void TTabPanel::InvalidateStrip()
{
    // The extra row is the line under the tabs, whose gap moves with the selected tab.
    update(0, 0, width(), m_tabHeight + 1);
}

void TTabPanel::Paint(TCanvas& canvas)
{
    // The page area goes first: its side lines touch row m_tabHeight, which the strip then covers.
    PaintPageArea(canvas);
    // The strip is drawn whole off screen and copied in one step, so it never flickers; at
    // the screen's pixel ratio, so that its captions stay sharp.
    const qreal ratio = devicePixelRatioF();
    QImage strip(qRound(width() * ratio), qRound((m_tabHeight + 1) * ratio), QImage::Format_RGB32);
    // At zero width there is no image to paint on or copy.
    if (strip.isNull())
        return;
    strip.setDevicePixelRatio(ratio);
    {
        TCanvas stripCanvas(&strip);
        PaintTabStrip(stripCanvas);
    }
    canvas.Draw(0, 0, strip);
}

void TTabPanel::PaintPageArea(TCanvas& c)
{
    const int w = width();
    const int h = height();
    const int t = m_tabHeight;
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetBrushColor(m_color);
    // The fill starts below row t, which belongs to the strip.
    c.FillRect({0, t + 1, w - 2, h - 2});
    c.SetPenColor(H);
    c.MoveTo(0, t);
    c.LineTo(0, h - 1);
    c.SetPenColor(S);
    c.MoveTo(1, h - 2);
    c.LineTo(w - 2, h - 2);
    c.LineTo(w - 2, t);
    c.SetPenColor(F);
    c.MoveTo(w - 1, t);
    c.LineTo(w - 1, h - 1);
    // Aiming at column -1 takes the frame line through column 0, as the end point is left out.
    c.LineTo(-1, h - 1);
}

void TTabPanel::PaintTabStrip(TCanvas& c)
{
    const int w = width();
    const int t = m_tabHeight;
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetBrushColor(m_color);
    c.FillRect({0, 0, w, t + 1});
    c.SetFont(font());
    c.SetFontColor(FromQColor(palette().color(QPalette::WindowText)));

    // The right edge of a tab: the selected one reaches row 1, the others row 3.
    const auto selectedRight = [&](int col) {
        Column(c, F, col + 1, 2, t - 1);
        c.SetPixel(col, 1, F);
        Column(c, S, col, 2, t);
    };
    const auto unselectedRight = [&](int col) {
        Column(c, F, col - 1, 4, t - 1);
        c.SetPixel(col - 2, 3, F);
        Column(c, S, col - 2, 4, t - 1);
    };

    const int n = static_cast<int>(m_tabs.size());
    // An index past the list counts as no selection, so neither neighbour of a selected tab gets
    // special treatment.
    const int selected = m_tabIndex < n ? m_tabIndex : -1;
    // Measured again with the font in use here, so that clicks find the tabs exactly where they
    // are drawn.
    m_rightEdges = RightEdges(c, m_tabs);
    int x = 2;
    for (int i = 0; i < n; ++i) {
        const QString& s = m_tabs.at(i);
        const int tw = c.TextWidth(s);
        const int th = c.TextHeight(s);
        const int r = m_rightEdges[i];
        // The selected tab stands two pixels higher, with its caption at row 3 instead of 5.
        const int top = i == selected ? 0 : 2;

        c.SetBrushStyle(BrushStyle::Clear);
        c.TextOut(x + 5, top + 3, s);
        if (i == selected && hasFocus())
            c.DrawFocusRect({x + 1, top + 3, x + 1 + tw + 9, top + 3 + th + 2});

        if (i == selected) {
            Row(c, H, 0, x, r - 1);
            // The line under the tabs is drawn in two pieces around the selected tab, so that the
            // tab opens into the page. With x 2 and r 44 it covers column 0 and then 45 to w - 2.
            Row(c, H, t, 0, x - 2);
            Row(c, H, t, r + 1, w - 2);
            // The left edge reaches two pixels into the tab before it, which makes the selected
            // tab look as if it lay in front.
            Column(c, H, x - 2, 2, t - 1);
            c.SetPixel(x - 1, 1, H);
        } else if (selected >= 0 && i == selected + 1) {
            Row(c, H, 2, x, r - 3);
            // A tab draws the right edge of the one before it, in the form that one needs; here
            // that is the selected tab's taller edge.
            selectedRight(x);
        } else {
            const bool leftOfSelected = selected >= 0 && i == selected - 1;
            // The tab before the selected one runs a pixel further, to r - 2, and so meets the
            // selected tab's left edge.
            Row(c, H, 2, x + 2, leftOfSelected ? r - 2 : r - 3);
            Column(c, H, x, 4, t - 1);
            c.SetPixel(x + 1, 3, H);
            if (i > 0)
                unselectedRight(x);
        }
        c.SetPixel(w - 1, t, F);
        // No tab follows the last one to draw its right edge, so it draws its own.
        if (i == n - 1) {
            if (i == selected)
                selectedRight(r);
            else
                unselectedRight(r);
        }
        x = r;
    }
}

void TTabPanel::paintEvent(QPaintEvent* /*event*/)
{
    TCanvas canvas(this);
    Paint(canvas);
}

void TTabPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AlignNotebook();
}

void TTabPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Another font changes the caption widths, and a click may come before the next paint.
        MeasureTabs();
        update();
    }
}

void TTabPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Set for a left press anywhere on the panel, page area included; a press of another button
    // cancels it.
    m_clickArmed = event->button() == Qt::LeftButton;
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || at.y() >= m_tabHeight)
        return;
    const int before = m_tabIndex;
    for (int i = 0; i < static_cast<int>(m_rightEdges.size()); ++i) {
        // The first edge beyond the pointer decides. With edges 44 and 76, x 43 is tab 0 and x 44
        // is tab 1; x 0 and 1 also go to tab 0, and from 76 on no tab is hit.
        if (m_rightEdges[i] > at.x()) {
            SetTabIndex(i);
            break;
        }
    }
    // A click that changed nothing still takes the focus, for the arrow keys.
    if (m_tabIndex == before)
        setFocus(Qt::MouseFocusReason);
}

void TTabPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click counts only if the left button went down here and comes up inside the panel.
    const bool click =
        m_clickArmed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_clickArmed = false;
    if (click)
        emit OnClick();
}

void TTabPanel::keyPressEvent(QKeyEvent* event)
{
    // The arrows choose a tab and still go on to the window.
    QWidget::keyPressEvent(event);
    const int n = static_cast<int>(m_tabs.size());
    // Without tabs the remainder below would divide by zero.
    if (n == 0)
        return;
    // Both keys wrap around. With four tabs, right from 3 gives 4 % 4 = 0, and left from 0 gives
    // (4 + 0 - 1) % 4 = 3; adding n keeps the value from going negative there.
    if (event->key() == Qt::Key_Right)
        SetTabIndex((m_tabIndex + 1) % n);
    else if (event->key() == Qt::Key_Left)
        SetTabIndex((n + m_tabIndex - 1) % n);
}

void TTabPanel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The reader goes on from the row to the tab chosen in it.
    NotifyAccessibleCurrentItem(this);
    InvalidateStrip();
}

void TTabPanel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    InvalidateStrip();
}

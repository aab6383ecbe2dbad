/*
 * Redraws the edge of a speed button in one of three looks and keeps a groove beside the flat one.
 * Paint lets the base class draw its whole face, overdraws the border lines by style and ends in
 * PlaceSeparator, so a new style or separator flag reaches the groove with the next paint. The
 * groove is a widget of the parent, made when first needed; the hide, move and resize handlers
 * keep it in step with the button.
 */
#include "controls/StylSped.h"

#include <QEnterEvent>
#include <QPainter>

// The two-pixel groove a flat button with a separator draws on its parent.
class TSeparatorMark : public QWidget {
public:
    explicit TSeparatorMark(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The two columns painted below fill the width of 2 that PlaceSeparator gives it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter p(this);
        p.fillRect(0, 0, 1, height(), ToQColor(clBtnShadow));
        p.fillRect(1, 0, 1, height(), ToQColor(clBtnHighlight));
    }
};

namespace {

// The ring of pixels from (left, top) to (right - 1, bottom - 1).
void Outline(TCanvas& canvas, int left, int top, int right, int bottom)
{
    // LineTo leaves out its end point, so each leg draws the corner where the one before stopped,
    // and the last closes the ring.
    canvas.MoveTo(left, top);
    canvas.LineTo(right - 1, top);
    canvas.LineTo(right - 1, bottom - 1);
    canvas.LineTo(left, bottom - 1);
    canvas.LineTo(left, top);
}

} // namespace

TStyleSpeed::TStyleSpeed(QWidget* parent) : TSpeedButton(parent) {}

TStyleSpeed::~TStyleSpeed()
{
    // The parent owns the groove, which would otherwise outlive the button. If the parent deleted
    // it first, the QPointer is null and the delete does nothing.
    delete m_mark.data();
}

void TStyleSpeed::SetStyle(TSpeedStyle value)
{
    if (m_style == value)
        return;
    m_style = value;
    update();
}

void TStyleSpeed::Paint(TCanvas& canvas)
{
    TSpeedButton::Paint(canvas);
    const int w = width();
    const int h = height();
    const bool down = State() == bsDown || State() == bsExclusive;
    switch (m_style) {
    case TSpeedStyle::sbSpeed:
        break;
    case TSpeedStyle::sbWin95:
        canvas.SetPenColor(clBtnHighlight);
        // Only the right and bottom frame lines turn light; the black top and left stay and make
        // the face look sunken.
        if (down) {
            canvas.MoveTo(w - 1, 1);
            canvas.LineTo(w - 1, h - 1);
            canvas.LineTo(0, h - 1);
        } else {
            // The light edge moves out onto the frame's top and left, and the base's inner
            // highlight is wiped with the face colour.
            canvas.MoveTo(0, h - 1);
            canvas.LineTo(0, 0);
            canvas.LineTo(w - 1, 0);
            canvas.SetPenColor(clBtnFace);
            canvas.MoveTo(1, h - 2);
            canvas.LineTo(1, 1);
            canvas.LineTo(w - 2, 1);
            // Both strokes began on a corner pixel of the bottom lines, so frame and shadow are
            // put back there.
            canvas.SetPixel(0, h - 1, clWindowFrame);
            canvas.SetPixel(1, h - 2, clBtnShadow);
        }
        break;
    case TSpeedStyle::sbFlat:
        canvas.SetPenColor(clBtnFace);
        // Wipes the base's inner bevel; at rest the frame goes the same way, leaving no edge.
        Outline(canvas, 1, 1, w - 1, h - 1);
        if (!m_mouseInside && !down) {
            Outline(canvas, 0, 0, w, h);
        } else {
            // Raised under the mouse, sunken while down.
            canvas.SetPenColor(down ? clBtnShadow : clBtnHighlight);
            canvas.MoveTo(0, h - 1);
            canvas.LineTo(0, 0);
            canvas.LineTo(w - 1, 0);
            canvas.SetPenColor(down ? clBtnHighlight : clBtnShadow);
            canvas.MoveTo(0, h - 1);
            canvas.LineTo(w - 1, h - 1);
            // Ending at -1 makes the line include row 0.
            canvas.LineTo(w - 1, -1);
        }
        break;
    }
    PlaceSeparator();
}

void TStyleSpeed::PlaceSeparator()
{
    const bool wanted = m_style == TSpeedStyle::sbFlat && m_separator && parentWidget();
    if (!wanted) {
        if (m_mark)
            m_mark->hide();
        return;
    }
    if (!m_mark)
        m_mark = new TSeparatorMark(parentWidget());
    // In the parent's coordinates: for a button at x 40 the groove takes columns 35 and 36,
    // leaving three free.
    m_mark->setGeometry(x() - 5, y(), 2, height());
    m_mark->show();
}

void TStyleSpeed::ButtonPressed(int groupIndex, TSpeedButton* sender)
{
    // The base goes first, so Down below is already the new state. NotifyGroup calls the sender
    // too, which is how the button going down turns bold.
    TSpeedButton::ButtonPressed(groupIndex, sender);
    if (!m_boldOnDown)
        return;
    QFont f = font();
    f.setBold(Down());
    setFont(f);
}

void TStyleSpeed::enterEvent(QEnterEvent* event)
{
    TSpeedButton::enterEvent(event);
    if (m_style == TSpeedStyle::sbFlat) {
        m_mouseInside = true;
        update();
    }
}

void TStyleSpeed::leaveEvent(QEvent* event)
{
    TSpeedButton::leaveEvent(event);
    if (m_style == TSpeedStyle::sbFlat) {
        m_mouseInside = false;
        update();
    }
}

void TStyleSpeed::hideEvent(QHideEvent* event)
{
    TSpeedButton::hideEvent(event);
    // The groove is a sibling, so hiding the button does not hide it; the next paint brings it
    // back.
    if (m_mark)
        m_mark->hide();
}

// A move may be done by copying the button's pixels without a paint: the groove follows here.
void TStyleSpeed::moveEvent(QMoveEvent* event)
{
    TSpeedButton::moveEvent(event);
    if (m_mark && m_mark->isVisible())
        PlaceSeparator();
}

void TStyleSpeed::resizeEvent(QResizeEvent* event)
{
    TSpeedButton::resizeEvent(event);
    // PlaceSeparator would show a hidden groove, so only a visible one is moved.
    if (m_mark && m_mark->isVisible())
        PlaceSeparator();
}

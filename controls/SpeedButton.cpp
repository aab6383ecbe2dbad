/*
 * Draws a push button with a glyph and a caption, and lets it latch among siblings of the same
 * group. A mouse release, a key or a screen reader ends in Press, which settles the latch through
 * SetDown and then emits OnClick. A button going down calls NotifyGroup, and ButtonPressed lets up
 * the sibling of its group that was down. State folds the enabled flag, the pressed look and the
 * latch into one value, from which Paint picks the bevel, the glyph cell and the content shift.
 */
#include "controls/SpeedButton.h"

#include "controls/ButtonLayout.h"
#include "controls/ShadePaint.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>

TSpeedButton::TSpeedButton(QWidget* parent) : QWidget(parent)
{
    resize(25, 25);
    // The keyboard reaches it; a click leaves the focus where it was, as it always did.
    setFocusPolicy(Qt::TabFocus);
    // Paint fills the whole rectangle first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallAccessibleControls();
}

QAccessible::Role TSpeedButton::AccessibleRole() const
{
    // A grouped button stays down: one of a group is chosen, like a radio button.
    if (m_groupIndex == 0)
        return QAccessible::Button;
    // With AllowAllUp a second press lets the button up again, as in a check box; without it a
    // second press leaves it down.
    return m_allowAllUp ? QAccessible::CheckBox : QAccessible::RadioButton;
}

void TSpeedButton::AddAccessibleState(QAccessible::State& state) const
{
    state.pressed = m_pressedLook;
    if (m_groupIndex != 0) {
        state.checkable = true;
        state.checked = m_down;
    }
}

void TSpeedButton::SetCaption(const QString& value)
{
    if (m_caption == value)
        return;
    m_caption = value;
    NotifyAccessibleName(this);
    update();
}

void TSpeedButton::SetFontColor(TColor value)
{
    if (m_fontColor == value)
        return;
    m_fontColor = value;
    update();
}

void TSpeedButton::SetGlyph(const QImage& value)
{
    // A sharper copy belongs to the picture it was drawn with.
    m_glyph = TGlyphStrip(value);
    update();
}

void TSpeedButton::SetNumGlyphs(int value)
{
    // StateCell divides the strip's width by this number, so it must not be 0: a 0 becomes 1, a 9
    // becomes 4.
    value = std::clamp(value, 1, 4);
    if (m_numGlyphs == value)
        return;
    m_numGlyphs = value;
    update();
}

void TSpeedButton::SetLayout(TButtonLayout value)
{
    if (m_layout == value)
        return;
    m_layout = value;
    update();
}

void TSpeedButton::SetMargin(int value)
{
    if (m_margin == value)
        return;
    m_margin = value;
    update();
}

void TSpeedButton::SetSpacing(int value)
{
    if (m_spacing == value)
        return;
    m_spacing = value;
    update();
}

void TSpeedButton::SetGroupIndex(int value)
{
    if (m_groupIndex == value)
        return;
    m_groupIndex = value;
    // Outside a group nothing may stay latched, so leaving one lets the button up.
    if (value == 0 && m_down) {
        m_down = false;
        update();
    } else if (m_down) {
        // Joining a group down: the group keeps one button down.
        NotifyGroup();
    }
}

void TSpeedButton::SetDown(bool value)
{
    // Without a group the request turns into false, which m_down already is, so nothing happens.
    if (m_groupIndex == 0)
        value = false;
    if (value == m_down)
        return;
    // With m_down set, only a request to let the button up gets this far, and a group that must
    // keep one down refuses it. ButtonPressed clears the field itself and so is not held back
    // here.
    if (m_down && !m_allowAllUp)
        return;
    m_down = value;
    NotifyAccessibleState(this);
    update();
    // m_down is already set, so an override of ButtonPressed reads the new state. With A down in
    // group 1, B going down makes A clear its latch, while B's own notice leaves B down.
    if (value)
        NotifyGroup();
}

void TSpeedButton::SetAllowAllUp(bool value)
{
    m_allowAllUp = value;
    if (m_groupIndex == 0 || !parentWidget())
        return;
    // The siblings' fields are written directly: going through the setter would make each of them
    // walk the group again.
    for (QObject* child : parentWidget()->children())
        if (auto* b = qobject_cast<TSpeedButton*>(child); b && b->m_groupIndex == m_groupIndex)
            b->m_allowAllUp = value;
}

TButtonState TSpeedButton::State() const
{
    // The order decides: disabled hides a latch without clearing it, and a latched button held
    // under the mouse shows as bsDown until it is released.
    if (!isEnabled())
        return bsDisabled;
    if (m_pressedLook)
        return bsDown;
    return m_down ? bsExclusive : bsUp;
}

void TSpeedButton::Click()
{
    emit OnClick();
}

void TSpeedButton::NotifyGroup()
{
    if (!parentWidget()) {
        // Without a parent there are no siblings to find, but the button still hears its own
        // notice, as it does with one.
        ButtonPressed(m_groupIndex, this);
        return;
    }
    // A copy of the list: ButtonPressed is virtual, and an override that adds a child to the
    // parent must not upset the loop.
    const QObjectList siblings = parentWidget()->children();
    for (QObject* child : siblings)
        if (auto* b = qobject_cast<TSpeedButton*>(child))
            b->ButtonPressed(m_groupIndex, this);
}

void TSpeedButton::ButtonPressed(int groupIndex, TSpeedButton* sender)
{
    if (sender == this || groupIndex == 0 || groupIndex != m_groupIndex || !m_down)
        return;
    m_down = false;
    update();
}

// Call it after SetGlyph, which replaces the whole strip object and the sharper copy with it.
void TSpeedButton::SetSharperGlyph(const QImage& strip)
{
    m_glyph.SetCopies({strip});
    update();
}

// Cuts the image for a state out of the strip. A strip 64 wide with 4 images gives cells 16 wide;
// at scale 2 it is 128 wide and gives 32. A state without an image of its own takes the first
// cell.
QImage TSpeedButton::StateCell(int scale, TButtonState state) const
{
    const QImage& strip = m_glyph.At(scale);
    if (strip.isNull())
        return {};
    int index = 0;
    switch (state) {
    case bsUp:
        index = 0;
        break;
    case bsDisabled:
        index = 1;
        break;
    case bsDown:
        index = 2;
        break;
    case bsExclusive:
        index = 3;
        break;
    }
    // Decided before index falls back to 0, which would hide that the greyed image is missing.
    // With one image, disabled has index 1, so cell 0 is etched; with two, cell 1 is used as it
    // stands.
    const bool generateDisabled = state == bsDisabled && index >= m_numGlyphs;
    if (index >= m_numGlyphs)
        index = 0;
    QImage cell = TGlyphStrip::Cell(strip, index, strip.width() / m_numGlyphs);
    if (!generateDisabled)
        return cell;
    // Without a greyed image of its own, the dark parts of the glyph are etched, one pixel
    // (scale device pixels) apart.
    return TGlyphStrip::EtchedCell(cell, scale);
}

void TSpeedButton::Paint(TCanvas& canvas)
{
    const int w = width();
    const int h = height();
    const TButtonState state = State();
    const bool sunken = state == bsDown || state == bsExclusive;

    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.SetBrushColor(clBtnFace);
    canvas.FillRect({0, 0, w, h});
    // Odd rows start one pixel further right, which makes a checkerboard: row 2 colours 2, 4, 6
    // and row 3 colours 3, 5, 7.
    if (state == bsExclusive) {
        // A latched button shows a face dithered with the highlight.
        for (int y = 2; y < h - 1; ++y)
            for (int x = 2 + (y & 1); x < w - 1; x += 2)
                canvas.SetPixel(x, y, clBtnHighlight);
    }

    canvas.SetPenColor(clWindowFrame);
    canvas.MoveTo(0, 0);
    canvas.LineTo(w - 1, 0);
    canvas.LineTo(w - 1, h - 1);
    canvas.LineTo(0, h - 1);
    canvas.LineTo(0, 0);
    if (sunken) {
        canvas.SetPenColor(clBtnShadow);
        canvas.MoveTo(1, h - 2);
        canvas.LineTo(1, 1);
        canvas.LineTo(w - 1, 1);
    } else {
        // LineTo leaves out its end point. At 25 by 25 the highlight takes column 1 from row 22 up
        // and row 1 as far as column 22; the shadow takes row 23, then column 23 up to row 1,
        // sparing the frame in row 0.
        canvas.SetPenColor(clBtnHighlight);
        canvas.MoveTo(1, h - 3);
        canvas.LineTo(1, 1);
        canvas.LineTo(w - 2, 1);
        canvas.SetPenColor(clBtnShadow);
        canvas.MoveTo(1, h - 2);
        canvas.LineTo(w - 2, h - 2);
        canvas.LineTo(w - 2, 0);
    }

    canvas.SetFont(font());
    // On a dense screen the sharper strip, placed as the plain one would be.
    const int scale = m_glyph.ScaleFor(canvas.DevicePixelRatio());
    QImage glyph = StateCell(scale, state);
    // With the ratio set, a cell 32 pixels wide at scale 2 measures 16 below, so the layout
    // matches that of the plain strip.
    if (scale > 1)
        glyph.setDevicePixelRatio(scale);
    const QSize glyphSize = glyph.deviceIndependentSize().toSize();
    const PrefixedText text = ReadPrefixes(m_caption);
    const bool hasCaption = !text.text.isEmpty();
    const int tw = hasCaption ? canvas.TextWidth(text.text) : 0;
    const int th = hasCaption ? canvas.TextHeight(text.text) : 0;
    // As the shaded buttons place theirs, without their border's inset.
    const ButtonLayout at = CalcLayout(w, h, hasCaption, tw, th, !glyph.isNull(), glyphSize.width(),
                                       glyphSize.height(), m_layout, m_margin, m_spacing, 0);
    // A pressed face moves its content a pixel down and to the right.
    const int shift = sunken ? 1 : 0;
    if (!glyph.isNull())
        canvas.Draw(at.GlyphPos.X + shift, at.GlyphPos.Y + shift, glyph);
    if (hasCaption) {
        const TPoint p = at.CaptionPos;
        const TRect r{p.X + shift, p.Y + shift, p.X + shift + tw, p.Y + shift + th};
        DrawButtonCaption(canvas, m_caption, r, state != bsDisabled, m_fontColor);
    }
}

void TSpeedButton::paintEvent(QPaintEvent* /*event*/)
{
    TCanvas canvas(this);
    // Paint is virtual, so the focus rectangle waits until a subclass has drawn its edges too.
    Paint(canvas);
    // Inside the frame and its bevel, over whatever style the face has.
    if (m_keyFocus.Shown() && hasFocus())
        canvas.DrawFocusRect({3, 3, width() - 3, height() - 3});
}

void TSpeedButton::keyPressEvent(QKeyEvent* event)
{
    const auto sameGroup = [this](const QWidget* w) {
        const auto* b = qobject_cast<const TSpeedButton*>(w);
        // Two ungrouped buttons both have index 0, which must not count as a shared group.
        return b && m_groupIndex != 0 && b->m_groupIndex == m_groupIndex;
    };
    if (ButtonKey(
            this, event, [this] { Press(); }, sameGroup))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TSpeedButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_keyFocus.Track(this, event);
}

void TSpeedButton::focusOutEvent(QFocusEvent* event)
{
    m_keyFocus.Track(this, event);
    QWidget::focusOutEvent(event);
}

void TSpeedButton::SetPressedLook(bool value)
{
    if (m_pressedLook == value)
        return;
    m_pressedLook = value;
    update();
}

void TSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_tracking = true;
    SetPressedLook(true);
    event->accept();
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps sending moves to the pressed widget when the pointer is outside it, so the face
    // rises on leaving and sinks again on return.
    if (m_tracking)
        SetPressedLook(rect().contains(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The pressed look ends before Press runs, so a slot of OnClick finds the latch in State
    // rather than bsDown. Letting go outside the button cancels the click.
    m_tracking = false;
    SetPressedLook(false);
    event->accept();
    if (rect().contains(event->position().toPoint()))
        Press();
}

void TSpeedButton::Press()
{
    // A down button that its group must keep down changes nothing here, but still clicks.
    if (m_groupIndex != 0) {
        if (m_down && m_allowAllUp)
            SetDown(false);
        else if (!m_down)
            SetDown(true);
    }
    // The latch is settled first, so a slot of OnClick can read the new Down.
    Click();
}

void TSpeedButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) {
        // Disabling drops a press in progress: the later release finds m_tracking false and does
        // not click.
        if (!isEnabled()) {
            m_tracking = false;
            m_pressedLook = false;
        }
        update();
    }
    QWidget::changeEvent(event);
}

/*
 * Paints a push button in the button colours and decides whether Enter presses it. Active()
 * answers that from the current focus and the default flag, for DialogKey and paintEvent alike, so
 * the black frame and the key agree. A focus change on one button can alter the answer for
 * another, so focus and default changes repaint the window's other buttons too. A press by mouse
 * or key ends in the clicked signal, where EndModal hands the modal result to the form.
 */
#include "controls/BitBtn.h"

#include "controls/ButtonLayout.h"
#include "controls/ShadePaint.h"
#include "platform/Canvas.h"

#include <QApplication>
#include <QPaintEvent>

namespace {

// The ring of pixels just inside the rectangle.
void Outline(TCanvas& canvas, const TRect& r)
{
    // Right and Bottom lie just outside the rectangle: for {0, 0, 75, 25} the corners are (0, 0),
    // (74, 0), (74, 24) and (0, 24).
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right - 1, r.Top);
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
}

} // namespace

TBitBtn::TBitBtn(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background with this set, so paintEvent has to fill the whole face
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Qt calls slots in the order of connection, so the form has its modal result before handlers
    // connected later run.
    connect(this, &QAbstractButton::clicked, this, &TBitBtn::EndModal);
}

void TBitBtn::SetGlyph(GlyphPainter painter)
{
    // An empty painter clears the glyph, and the caption is then centred alone.
    m_glyph = painter ? TGlyphStrip(std::move(painter)) : TGlyphStrip();
    update();
}

QImage TBitBtn::GlyphStrip(int scale) const
{
    return m_glyph.At(scale);
}

void TBitBtn::SetGlyphSize(int size)
{
    m_glyphSize = size;
    update();
}

void TBitBtn::SetDefault(bool value)
{
    if (m_default == value)
        return;
    m_default = value;
    UpdateButtons();
}

bool TBitBtn::Active() const
{
    if (hasFocus())
        return true;
    if (!m_default)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    // Only a focused button of the same window takes Enter away from the default one; a focused
    // text field, or no focus at all, leaves it in force.
    return !(focus && focus->window() == window() && qobject_cast<const QAbstractButton*>(focus));
}

bool TBitBtn::DialogKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!isVisible() || !isEnabled() || (modifiers & (Qt::AltModifier | Qt::ControlModifier)))
        return false;
    if ((key == Qt::Key_Return && Active()) || (key == Qt::Key_Escape && m_cancel)) {
        click();
        return true;
    }
    return false;
}

QSize TBitBtn::sizeHint() const
{
    return {75, 25};
}

void TBitBtn::EndModal()
{
    if (m_modalResult == mrNone)
        return;
    if (Form* form = Form::HoldingForm(this))
        form->SetModalResult(m_modalResult);
}

void TBitBtn::UpdateButtons()
{
    for (TBitBtn* b : window()->findChildren<TBitBtn*>())
        b->update();
    // findChildren leaves out the window itself, so this covers a button that is its own window.
    update();
}

void TBitBtn::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    UpdateButtons();
}

void TBitBtn::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    UpdateButtons();
}

void TBitBtn::paintEvent(QPaintEvent* /*e*/)
{
    TCanvas canvas(this);
    const int w = width();
    const int h = height();
    const bool pressed = isDown();

    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.SetBrushColor(clBtnFace);
    canvas.FillRect({0, 0, w, h});

    TRect r{0, 0, w, h};
    if (Active()) {
        canvas.SetPenColor(clWindowFrame);
        Outline(canvas, r);
        InflateRect(r, -1, -1);
    }
    if (pressed) {
        canvas.SetPenColor(clBtnShadow);
        Outline(canvas, r);
    } else {
        canvas.SetPenColor(clBtnHighlight);
        canvas.MoveTo(r.Left, r.Bottom - 1);
        canvas.LineTo(r.Left, r.Top);
        canvas.LineTo(r.Right - 1, r.Top);
        // The pen still stands at the top right corner, and the dark edge runs on from there.
        canvas.SetPenColor(clWindowFrame);
        canvas.LineTo(r.Right - 1, r.Bottom - 1);
        canvas.LineTo(r.Left - 1, r.Bottom - 1);
        canvas.SetPenColor(clBtnShadow);
        canvas.MoveTo(r.Left + 1, r.Bottom - 2);
        canvas.LineTo(r.Right - 2, r.Bottom - 2);
        canvas.LineTo(r.Right - 2, r.Top);
    }

    // Glyph and caption side by side, centred together, four pixels apart.
    const int scale = m_glyph.ScaleFor(canvas.DevicePixelRatio());
    const QImage& strip = m_glyph.At(scale);
    const int gw = strip.isNull() ? 0 : m_glyphSize;
    canvas.SetFont(font());
    const PrefixedText caption = ReadPrefixes(text());
    const int tw = caption.text.isEmpty() ? 0 : canvas.TextWidth(caption.text);
    const int th = caption.text.isEmpty() ? 0 : canvas.TextHeight(caption.text);
    // With w 75, a glyph of 18 and a caption of 30, the pair starts at (75 - 18 - 4 - 30) / 2 = 11
    // and the caption at 11 + 18 + 4 = 33.
    const ButtonLayout at =
        CalcLayout(w, h, tw > 0, tw, th, gw > 0, gw, m_glyphSize, TButtonLayout::blGlyphLeft, -1, 4, 0);
    const int shift = pressed ? 1 : 0;
    if (gw > 0) {
        const int cell = isEnabled() ? 0 : 1;
        // Drawn in code with its transparency, the strip's cells are taken as they are.
        const int side = m_glyphSize * scale;
        // At scale 2 a glyph size of 18 gives a side of 36, so the disabled cell begins at x = 36.
        const QImage image = strip.copy(TGlyphStrip::CellRect(cell, {side, side}));
        canvas.Draw(at.GlyphPos.X + shift, at.GlyphPos.Y + shift, image);
    }
    const TPoint p = at.CaptionPos;
    TRect textRect{p.X + shift, p.Y + shift, p.X + shift + tw, p.Y + shift + th};
    if (tw > 0)
        DrawButtonCaption(canvas, text(), textRect, isEnabled(), clWindowText);
    if (hasFocus()) {
        TRect mark{4, 4, w - 4, h - 4};
        canvas.DrawFocusRect(mark);
    }
}

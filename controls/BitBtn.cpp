#include "controls/BitBtn.h"

#include "platform/Canvas.h"

#include <QApplication>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace {

// The ring of pixels just inside the rectangle.
void Outline(TCanvas& canvas, const TRect& r)
{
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
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QAbstractButton::clicked, this, &TBitBtn::EndModal);
}

void TBitBtn::SetGlyph(GlyphPainter painter)
{
    m_glyphPainter = std::move(painter);
    m_strips.clear();
    update();
}

QImage TBitBtn::GlyphStrip(int scale) const
{
    if (!m_glyphPainter)
        return {};
    auto found = m_strips.find(scale);
    if (found == m_strips.end())
        found = m_strips.emplace(scale, m_glyphPainter(scale)).first;
    return found->second;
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
    return !(focus && focus->window() == window() && qobject_cast<const QAbstractButton*>(focus));
}

bool TBitBtn::DialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!isVisible() || !isEnabled() || (modifiers & (Qt::AltModifier | Qt::ControlModifier)))
        return false;
    if ((key == 13 && Active()) || (key == 27 && m_cancel)) {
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

void TBitBtn::paintEvent(QPaintEvent*)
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
        canvas.SetPenColor(clWindowFrame);
        canvas.LineTo(r.Right - 1, r.Bottom - 1);
        canvas.LineTo(r.Left - 1, r.Bottom - 1);
        canvas.SetPenColor(clBtnShadow);
        canvas.MoveTo(r.Left + 1, r.Bottom - 2);
        canvas.LineTo(r.Right - 2, r.Bottom - 2);
        canvas.LineTo(r.Right - 2, r.Top);
    }

    // Glyph and caption side by side, centred together, four pixels apart.
    const int scale = std::max(1, static_cast<int>(std::ceil(canvas.DevicePixelRatio() - 0.01)));
    const QImage strip = GlyphStrip(scale);
    const int gw = strip.isNull() ? 0 : m_glyphSize;
    canvas.SetFont(font());
    const PrefixedText caption = ReadPrefixes(text());
    const int tw = caption.text.isEmpty() ? 0 : canvas.TextWidth(caption.text);
    const int th = caption.text.isEmpty() ? 0 : canvas.TextHeight(caption.text);
    const int spacing = gw > 0 && tw > 0 ? 4 : 0;
    const int shift = pressed ? 1 : 0;
    int x = (w - gw - spacing - tw) / 2 + shift;
    if (gw > 0) {
        const int cell = isEnabled() ? 0 : 1;
        const QImage image =
            strip.copy(cell * m_glyphSize * scale, 0, m_glyphSize * scale, m_glyphSize * scale);
        canvas.Draw(x, (h - m_glyphSize) / 2 + shift, image);
        x += gw + spacing;
    }
    TRect textRect{x, (h - th) / 2 + shift, x + tw, (h - th) / 2 + shift + th};
    if (tw > 0) {
        canvas.SetBrushStyle(BrushStyle::Clear);
        const unsigned flags = DT_SINGLELINE | DT_NOCLIP;
        if (!isEnabled()) {
            TRect lit = textRect;
            OffsetRect(lit, 1, 1);
            canvas.SetFontColor(clBtnHighlight);
            canvas.DrawText(text(), lit, flags);
            canvas.SetFontColor(clBtnShadow);
        } else {
            canvas.SetFontColor(clWindowText);
        }
        canvas.DrawText(text(), textRect, flags);
    }
    if (hasFocus()) {
        TRect mark{4, 4, w - 4, h - 4};
        canvas.DrawFocusRect(mark);
    }
}

/*
 * Paints a captioned panel with a flat or gradient face. Setters repaint through Changed or
 * update, and paintEvent hands Paint a canvas over the whole widget, where face, caption and
 * border go on in that order. The gradient passes through an offscreen image that resizeEvent
 * makes to the widget's size; until then the face is flat.
 */
#include "controls/ShadePnl.h"

#include "platform/Text.h"

#include <QPaintEvent>
#include <QResizeEvent>

TShadePanel::TShadePanel(QWidget* parent)
    : QWidget(parent),
      TShadeSurface({.borderColor = clBlack, .borderLo = clGray, .colorSteps = 64, .gradientStyle = gsNone})
{
    resize(160, 120);
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallAccessibleControls();
}

void TShadePanel::Changed()
{
    repaint();
}

void TShadePanel::SetCaption(const QString& value)
{
    if (StoreChanged(m_caption, value.left(static_cast<qsizetype>(kShortStringMax)))) {
        NotifyAccessibleName(this);
        Changed();
    }
}

void TShadePanel::SetTextStyle(TTextStyle value)
{
    if (StoreChanged(m_textStyle, value))
        Changed();
}

void TShadePanel::SetVAlignment(TVAlignment value)
{
    if (StoreChanged(m_vAlignment, value))
        Changed();
}

void TShadePanel::SetAlignment(TAlignment value)
{
    if (StoreChanged(m_alignment, value))
        update();
}

TColor TShadePanel::FontColor() const
{
    return FromQColor(palette().color(QPalette::WindowText));
}

// The repaint comes from changeEvent, through the PaletteChange that setPalette sends.
void TShadePanel::SetFontColor(TColor value)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(value));
    setPalette(p);
}

bool TShadePanel::CanFocus() const
{
    // isVisibleTo leaves the window's own visibility out, so a panel in a window not yet shown
    // already has its enabled look.
    return isEnabled() && isVisibleTo(window());
}

TRect TShadePanel::CaptionRect() const
{
    TRect r = TRect::From(rect());
    // Two pixels of air, and one more for the border: at 160 by 120 a bordered panel's caption
    // gets 3 to 157 across and 3 to 117 down.
    const int inset = m_borderKind != TBorderKind::bkNone ? 3 : 2;
    InflateRect(r, -inset, -inset);
    return r;
}

unsigned TShadePanel::CaptionFlags() const
{
    // Left and top are DrawText's defaults and need no flag; its bottom and centre placing work
    // for a single line.
    unsigned flags = DT_SINGLELINE;
    if (m_alignment == taRightJustify)
        flags |= DT_RIGHT;
    else if (m_alignment == taCenter)
        flags |= DT_CENTER;
    if (m_vAlignment == vaBottom)
        flags |= DT_BOTTOM;
    else if (m_vAlignment == vaMiddle)
        flags |= DT_VCENTER;
    return flags;
}

void TShadePanel::Paint(TCanvas& canvas)
{
    // A panel with no width or height has a null image and also takes the flat way.
    if (m_gradientStyle == gsNone || !m_imageReady || m_offscreenImage.isNull()) {
        canvas.SetBrushColor(m_color);
        canvas.FillRect(canvas.ClipBox());
    } else {
        {
            // Painted anew each time, so a changed colour or step count needs no new image. The
            // inner scope ends this canvas before the image is drawn from.
            TCanvas image(&m_offscreenImage);
            PaintGradient(image, m_gradientStyle, m_colorSteps, m_ramp);
        }
        canvas.Draw(0, 0, m_offscreenImage);
    }
    if (!m_caption.isEmpty()) {
        TRect r = CaptionRect();
        canvas.SetFont(font());
        canvas.SetFontColor(FontColor());
        canvas.SetBrushStyle(BrushStyle::Clear);
        DrawStyledCaption(canvas, m_caption, r, CaptionFlags(), m_textStyle, CanFocus());
    }
    if (m_borderKind != TBorderKind::bkNone)
        DrawBorderEdges(canvas, m_borderKind,
                        BorderColors(m_borderKind, false, m_borderColor, m_borderHi, m_borderLo),
                        TRect::From(rect()));
}

void TShadePanel::paintEvent(QPaintEvent* /*event*/)
{
    TCanvas canvas(this, TRect::From(rect()));
    Paint(canvas);
}

void TShadePanel::resizeEvent(QResizeEvent* /*event*/)
{
    // The new image's pixels are undefined until Paint fills them.
    m_offscreenImage = QImage(size(), QImage::Format_RGB32);
    m_imageReady = true;
}

void TShadePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange ||
        event->type() == QEvent::PaletteChange)
        Changed();
}

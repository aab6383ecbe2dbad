#include "controls/ShadePnl.h"

#include "platform/Text.h"

#include <QPaintEvent>
#include <QResizeEvent>

namespace {

template <class T>
bool Assign(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

TShadePanel::TShadePanel(QWidget* parent) : QWidget(parent)
{
    resize(160, 120);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_ramp = PrepareGradient(gsNone, 64, ShadeFaceColor, clSilver);
    InstallAccessibleControls();
}

void TShadePanel::Changed()
{
    repaint();
}

void TShadePanel::GradientChanged()
{
    m_ramp = PrepareGradient(m_gradientStyle, m_colorSteps, m_colorFore, m_colorBack);
    Changed();
}

void TShadePanel::SetColorBack(TColor value)
{
    if (Assign(m_colorBack, value))
        GradientChanged();
}

void TShadePanel::SetBorderColor(TColor value)
{
    if (Assign(m_borderColor, value))
        Changed();
}

void TShadePanel::SetBorderHi(TColor value)
{
    if (Assign(m_borderHi, value))
        Changed();
}

void TShadePanel::SetBorderLo(TColor value)
{
    if (Assign(m_borderLo, value))
        Changed();
}

void TShadePanel::SetBorderKind(TBorderKind value)
{
    if (Assign(m_borderKind, value))
        Changed();
}

void TShadePanel::SetCaption(const QString& value)
{
    if (Assign(m_caption, value.left(static_cast<qsizetype>(kShortStringMax)))) {
        NotifyAccessibleName(this);
        Changed();
    }
}

void TShadePanel::SetColorSteps(std::int16_t value)
{
    if (Assign(m_colorSteps, value))
        GradientChanged();
}

void TShadePanel::SetColorFore(TColor value)
{
    if (Assign(m_colorFore, value))
        GradientChanged();
}

void TShadePanel::SetGradientStyle(TGradientStyle value)
{
    if (!Assign(m_gradientStyle, value))
        return;
    if (value != gsNone)
        m_ramp = PrepareGradient(m_gradientStyle, m_colorSteps, m_colorFore, m_colorBack);
    Changed();
}

void TShadePanel::SetTextStyle(TTextStyle value)
{
    if (Assign(m_textStyle, value))
        Changed();
}

void TShadePanel::SetVAlignment(TVAlignment value)
{
    if (Assign(m_vAlignment, value))
        Changed();
}

void TShadePanel::SetAlignment(TAlignment value)
{
    if (Assign(m_alignment, value))
        update();
}

void TShadePanel::SetColor(TColor value)
{
    if (Assign(m_color, value))
        Changed();
}

TColor TShadePanel::FontColor() const
{
    return FromQColor(palette().color(QPalette::WindowText));
}

void TShadePanel::SetFontColor(TColor value)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(value));
    setPalette(p);
}

bool TShadePanel::CanFocus() const
{
    return isEnabled() && isVisibleTo(window());
}

TRect TShadePanel::CaptionRect() const
{
    TRect r = TRect::From(rect());
    const int inset = m_borderKind != TBorderKind::bkNone ? 3 : 2;
    InflateRect(r, -inset, -inset);
    return r;
}

unsigned TShadePanel::CaptionFlags() const
{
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
    if (m_gradientStyle == gsNone || !m_imageReady || m_offscreenImage.isNull()) {
        canvas.SetBrushColor(m_color);
        canvas.FillRect(canvas.ClipBox());
    } else {
        {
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

void TShadePanel::paintEvent(QPaintEvent*)
{
    TCanvas canvas(this, TRect::From(rect()));
    Paint(canvas);
}

void TShadePanel::resizeEvent(QResizeEvent*)
{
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

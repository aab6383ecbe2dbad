#include "controls/ShadeSpd.h"

#include <QKeyEvent>
#include <QPaintEvent>

TShadeSpeed::TShadeSpeed(QWidget* parent) : TShadeFace(parent)
{
    // The keyboard reaches it; a click leaves the focus where it was, as it always did.
    setFocusPolicy(Qt::TabFocus);
}

QAccessible::Role TShadeSpeed::AccessibleRole() const
{
    switch (m_style) {
    case TSpeedStyle::ssCheck:
        return QAccessible::CheckBox;
    case TSpeedStyle::ssRadio:
        return QAccessible::RadioButton;
    default:
        return QAccessible::Button;
    }
}

void TShadeSpeed::AddAccessibleState(QAccessible::State& state) const
{
    TShadeFace::AddAccessibleState(state);
    if (m_style != TSpeedStyle::ssButton) {
        state.checkable = true;
        state.checked = m_down;
    }
}

void TShadeSpeed::SetDown(bool value)
{
    const bool changed = m_down != value;
    m_down = value;
    // Told once the state is the new one: a reader asks for it as it hears of the change.
    if (changed)
        NotifyAccessibleState(this);
    if (m_style == TSpeedStyle::ssButton)
        return;
    if (m_style == TSpeedStyle::ssRadio && value && parentWidget()) {
        for (QObject* child : parentWidget()->children()) {
            auto* sibling = qobject_cast<TShadeSpeed*>(child);
            if (sibling && sibling != this && sibling->m_style == TSpeedStyle::ssRadio)
                sibling->SetDown(false);
        }
    }
    Changed();
}

void TShadeSpeed::SetStyle(TSpeedStyle value)
{
    if (m_style == value)
        return;
    m_style = value;
    Changed();
}

void TShadeSpeed::Click()
{
    if (m_style == TSpeedStyle::ssCheck) {
        m_down = !m_down;
        NotifyAccessibleState(this);
        Changed();
    } else if (m_style == TSpeedStyle::ssRadio) {
        SetDown(true);
    }
    TShadeFace::Click();
}

bool TShadeSpeed::ShowsPressed() const
{
    return m_pressed || (m_style != TSpeedStyle::ssButton && m_down);
}

void TShadeSpeed::DrawBorder(TCanvas& canvas)
{
    if (m_style != TSpeedStyle::ssButton && m_down) {
        // A button that stays down always shows it, even without a border of its own.
        const bool hiLo = BorderKind() == TBorderKind::bkNone || BorderKind() == TBorderKind::bkHiLo;
        DrawEdges(canvas, hiLo ? TBorderKind::bkHiLo : TBorderKind::bkLitDim, true);
        return;
    }
    TShadeFace::DrawBorder(canvas);
}

void TShadeSpeed::Paint(TCanvas& canvas)
{
    if (GradientStyle() == gsNone)
        PaintFlat(canvas);
    else
        PaintGradient(canvas, GradientStyle(), ColorSteps(), Ramp());
    const ButtonLayout layout = PlaceContent(canvas);
    if (!Glyph().isNull())
        DrawGlyph(canvas);
    if (!Caption().isEmpty())
        DrawCaption(canvas, layout);
    if (BorderKind() != TBorderKind::bkNone || m_style != TSpeedStyle::ssButton)
        DrawBorder(canvas);
    if (m_keyFocus.Shown() && hasFocus())
        canvas.DrawFocusRect({2, 2, width() - 2, height() - 2});
}

void TShadeSpeed::paintEvent(QPaintEvent* /*event*/)
{
    // The whole face is painted on every paint, so the bands keep their places whatever part
    // of the button is being repainted.
    TCanvas canvas(this, TRect::From(rect()));
    Paint(canvas);
}

void TShadeSpeed::keyPressEvent(QKeyEvent* event)
{
    const auto sameGroup = [this](const QWidget* w) {
        const auto* b = qobject_cast<const TShadeSpeed*>(w);
        return b && m_style == TSpeedStyle::ssRadio && b->m_style == TSpeedStyle::ssRadio;
    };
    if (ButtonKey(
            this, event, [this] { Click(); }, sameGroup))
        event->accept();
    else
        TShadeFace::keyPressEvent(event);
}

void TShadeSpeed::focusInEvent(QFocusEvent* event)
{
    TShadeFace::focusInEvent(event);
    m_keyFocus.Track(this, event);
}

void TShadeSpeed::focusOutEvent(QFocusEvent* event)
{
    m_keyFocus.Track(this, event);
    TShadeFace::focusOutEvent(event);
}

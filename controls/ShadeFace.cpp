/*
 * Draws a button-like face and turns mouse and accelerator input into clicks. Setters store a
 * value and repaint through Changed; a subclass composes the paint from the pieces here:
 * PlaceContent, then DrawGlyph, DrawCaption and DrawBorder. PlaceContent has to come first, since
 * it sets the caption's font and the glyph position the next two use. The mouse events keep
 * m_pressed, m_mouseInside and m_clickArmed: the first two choose the glyph image and the border,
 * the third decides whether a release counts as a click.
 */
#include "controls/ShadeFace.h"

#include "platform/Text.h"

#include <QEnterEvent>
#include <QMouseEvent>

#include <algorithm>

TShadeFace::TShadeFace(QWidget* parent)
    : QWidget(parent),
      TShadeSurface({.borderColor = clRed, .borderLo = clBlack, .colorSteps = 16, .gradientStyle = gsSVert})
{
    resize(88, 27);
    // Qt erases nothing beneath an opaque widget, so a paint has to cover the whole face or old
    // pixels stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With hover on, Qt would repaint on enter and leave by itself; enterEvent and leaveEvent do
    // so just when the picture depends on the mouse.
    setAttribute(Qt::WA_Hover, false);
    InstallAccessibleControls();
}

void TShadeFace::AddAccessibleState(QAccessible::State& state) const
{
    // Asks ShowsPressed rather than m_pressed, so a subclass with its own idea of being down
    // reports the state it paints.
    state.pressed = ShowsPressed();
}

void TShadeFace::Changed()
{
    repaint();
}

void TShadeFace::SetAccelColor(TColor value)
{
    if (!StoreChanged(m_accelColor, value))
        return;
    Changed();
}

void TShadeFace::SetAnimate(bool value)
{
    if (!StoreChanged(m_animate, value))
        return;
    Changed();
}

void TShadeFace::SetCaption(const QString& text)
{
    // Cut before the comparison, so a longer text that agrees with the present caption up to the
    // limit changes nothing.
    const QString value = text.left(static_cast<qsizetype>(kShortStringMax));
    if (!StoreChanged(m_caption, value))
        return;
    NotifyAccessibleName(this);
    Changed();
}

void TShadeFace::SetLayout(TButtonLayout value)
{
    if (!StoreChanged(m_layout, value))
        return;
    Changed();
}

void TShadeFace::SetMargin(std::int16_t value)
{
    if (!StoreChanged(m_margin, value))
        return;
    Changed();
}

void TShadeFace::SetSpacing(std::int16_t value)
{
    if (!StoreChanged(m_spacing, value))
        return;
    Changed();
}

void TShadeFace::SetTextStyle(TTextStyle value)
{
    if (!StoreChanged(m_textStyle, value))
        return;
    Changed();
}

namespace {

QImage Rgb32(const QImage& image)
{
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

QList<QImage> Rgb32(const QList<QImage>& images)
{
    QList<QImage> out;
    for (const QImage& image : images)
        out << Rgb32(image);
    return out;
}

} // namespace

void TShadeFace::SetGlyph(const QImage& value)
{
    // This replaces m_glyph, so the look-up has to be registered after it or it would be lost with
    // the old strip. The look-up gets the picture as it was passed in, not its 32-bit copy.
    SetGlyph(value, {});
    // Its sharper copies, if it has any, are looked up once a dense screen asks for them.
    m_glyph.FindCopiesLater([value] { return Rgb32(SharperGlyphs(value)); });
}

void TShadeFace::SetGlyph(const QImage& value, const QList<QImage>& sharper)
{
    m_glyph = TGlyphStrip(Rgb32(value), Rgb32(sharper));
    // The images are taken as square: a 64x16 strip holds 4 and a 40x16 one 2, while an 8x16 one
    // gives 0 and is raised to 1. An empty glyph keeps the old count, which also spares a division
    // by zero.
    if (!m_glyph.IsNull())
        m_numGlyphs = std::clamp(Glyph().width() / Glyph().height(), 1, 4);
    Changed();
}

QList<int> TShadeFace::GlyphScales() const
{
    return m_glyph.Scales();
}

// SetGlyph derives the count anew from the strip's shape, so a count that differs from it has to
// be set after the glyph.
void TShadeFace::SetNumGlyphs(int value)
{
    m_numGlyphs = std::clamp(value, 1, 4);
    if (!m_glyph.IsNull())
        Changed();
}

TColor TShadeFace::FontColor() const
{
    return FromQColor(palette().color(QPalette::WindowText));
}

// Needs no Changed of its own: setPalette sends a PaletteChange, and changeEvent repaints on it.
void TShadeFace::SetFontColor(TColor value)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(value));
    setPalette(p);
}

void TShadeFace::PaintFlat(TCanvas& canvas)
{
    canvas.SetBrushColor(m_color);
    canvas.FillRect(canvas.ClipBox());
}

// Measures the content and leaves the placing to the free CalcLayout. The line height is that of
// an "H", so it stays the same whatever letters the caption has. The font set here stays on the
// canvas, and DrawCaption relies on it. The glyph counts with the width of one image, not of the
// strip.
ButtonLayout TShadeFace::CalcLayout(TCanvas& canvas) const
{
    const bool hasCaption = !m_caption.isEmpty();
    const bool hasGlyph = !m_glyph.IsNull();
    int tw = 0;
    int th = 0;
    if (hasCaption) {
        canvas.SetFont(font());
        tw = canvas.TextWidth(m_caption);
        th = canvas.TextHeight(QStringLiteral("H"));
    }
    const int gw = hasGlyph ? Glyph().width() / m_numGlyphs : 0;
    const int gh = hasGlyph ? Glyph().height() : 0;
    return ::CalcLayout(width(), height(), hasCaption, tw, th, hasGlyph, gw, gh, m_layout, m_margin,
                        m_spacing);
}

ButtonLayout TShadeFace::PlaceContent(TCanvas& canvas)
{
    const ButtonLayout layout = CalcLayout(canvas);
    // DrawGlyph reads this; CurrentLayout calls CalcLayout directly and so leaves the painted
    // position alone.
    m_glyphPos = layout.GlyphPos;
    return layout;
}

ButtonLayout TShadeFace::CurrentLayout() const
{
    // Measured as a paint measures: on a canvas, with its font rules.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    return CalcLayout(canvas);
}

// Image 0 is the normal one, 1 disabled, 2 pressed and 3 under the mouse. Pressed goes before the
// mouse, so a four-image glyph held down under the pointer shows image 2. A strip too short for a
// state falls back to image 0, or, when disabled with a single image, to an embossed copy made
// from it.
QImage TShadeFace::StateCell(int scale) const
{
    const QImage& strip = m_glyph.At(scale);
    if (LooksEnabled()) {
        int k = 0;
        if (m_numGlyphs >= 3 && ShowsPressed())
            k = 2;
        else if (m_numGlyphs == 4 && m_mouseInside)
            k = 3;
        return TGlyphStrip::Cell(strip, k);
    }
    if (m_numGlyphs >= 2)
        return TGlyphStrip::Cell(strip, 1);
    // The embossed copy stands off by one pixel of the plain strip, however many device pixels.
    QImage cell = TGlyphStrip::MakeDisabledGlyph(strip, strip.height(), scale);
    // Without a gradient the embossed image keeps its button-face square.
    if (m_gradientStyle == gsNone)
        return cell;
    return TGlyphStrip::WithoutColor(cell, TGlyphStrip::TransparentColor(strip));
}

void TShadeFace::DrawGlyph(TCanvas& canvas)
{
    // Below one and a half the plain strip, blown up as the screen likes; above, a copy
    // drawn into the square the plain strip's image takes.
    const qreal ratio = canvas.DevicePixelRatio();
    const int scale = m_glyph.ScaleFor(ratio);
    if (scale == 1) {
        canvas.Draw(m_glyphPos.X, m_glyphPos.Y, StateCell(1));
        return;
    }
    canvas.Draw(m_glyphPos.X, m_glyphPos.Y,
                TGlyphStrip::FitToRatio(StateCell(scale), Glyph().height(), ratio));
}

// Splits the caption at its first '&' to colour the letter behind it. For "Sa&ve", amp is 2 and t
// is "Save": "Sa" is drawn, then "v" in the accelerator colour, then "e", with p.X moved on by the
// measured width of the piece before. Styled captions go to DrawStyledCaption with the '&' still
// in them.
void TShadeFace::DrawCaption(TCanvas& canvas, const ButtonLayout& layout)
{
    canvas.SetBrushStyle(BrushStyle::Clear);
    const qsizetype amp = m_caption.indexOf(QLatin1Char('&'));
    QString t = m_caption;
    if (amp >= 0)
        t.remove(amp, 1);
    TPoint p = layout.CaptionPos;
    // A copy, because DrawStyledCaption moves the rectangle it is given.
    TRect r = layout.CaptionRect;

    if (!LooksEnabled()) {
        if (m_textStyle == tsNone) {
            canvas.SetFontColor(clGray);
            canvas.TextOut(p.X, p.Y, t);
        } else {
            DrawStyledCaption(canvas, m_caption, r, layout.Flags, m_textStyle, false);
        }
        return;
    }
    if (m_textStyle != tsNone) {
        canvas.SetFontUnderline(AccelFocus());
        DrawStyledCaption(canvas, m_caption, r, layout.Flags, m_textStyle, true);
        return;
    }
    if (AccelFocus()) {
        canvas.SetFontColor(m_accelColor);
        canvas.TextOut(p.X, p.Y, t);
        return;
    }
    canvas.SetFontColor(FontColor());
    if (amp < 0) {
        canvas.TextOut(p.X, p.Y, t);
        return;
    }
    const QString before = t.left(amp);
    const QString accel = t.mid(amp, 1);
    canvas.TextOut(p.X, p.Y, before);
    p.X += canvas.TextWidth(before);
    canvas.SetFontColor(m_accelColor);
    canvas.TextOut(p.X, p.Y, accel);
    p.X += canvas.TextWidth(accel);
    canvas.SetFontColor(FontColor());
    canvas.TextOut(p.X, p.Y, t.mid(amp + 1, 128));
}

void TShadeFace::DrawEdges(TCanvas& canvas, TBorderKind kind, bool sunken)
{
    DrawBorderEdges(canvas, kind, BorderColors(kind, sunken, m_borderColor, m_borderHi, m_borderLo),
                    TRect::From(rect()));
}

// Without animation the border is there at all times and sinks while pressed. With it, the border
// appears under the mouse, and the two-tone kinds also show while pressed. For bkNone,
// DrawBorderEdges draws nothing.
void TShadeFace::DrawBorder(TCanvas& canvas)
{
    if (!m_animate) {
        DrawEdges(canvas, m_borderKind, m_pressed);
        return;
    }
    if (m_borderKind == TBorderKind::bkColor) {
        if (m_mouseInside)
            DrawEdges(canvas, TBorderKind::bkColor, false);
        return;
    }
    if (m_pressed || m_mouseInside)
        DrawEdges(canvas, m_borderKind, m_pressed);
}

void TShadeFace::Click()
{
    emit OnClick();
}

// Returns true when the key was taken as a click. A caption without an accelerator, another letter
// or a disabled face gives false, leaving the key to others.
bool TShadeFace::DialogChar(QChar c, Qt::KeyboardModifiers modifiers)
{
    const QChar accel = AcceleratorOf(m_caption);
    if (accel.isNull() || accel.toLower() != c.toLower())
        return false;
    // Of these four modifiers Alt must be the one held: Alt+Shift is refused, while a flag outside
    // the mask, such as the keypad's, does not matter.
    if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) !=
            Qt::AltModifier ||
        !LooksEnabled())
        return false;
    Click();
    return true;
}

void TShadeFace::MouseDown()
{
    if (!LooksEnabled())
        return;
    m_pressed = true;
    // Repaints just when being pressed shows: a third glyph image, or a border whose two colours
    // swap. A bkColor border looks the same either way.
    if ((!m_glyph.IsNull() && m_numGlyphs > 2) || m_borderKind == TBorderKind::bkLitDim ||
        m_borderKind == TBorderKind::bkHiLo)
        Changed();
}

void TShadeFace::MouseUp()
{
    m_pressed = false;
    if (!LooksEnabled())
        return;
    if ((!m_glyph.IsNull() && m_numGlyphs > 2) || m_borderKind == TBorderKind::bkLitDim ||
        m_borderKind == TBorderKind::bkHiLo)
        Changed();
}

void TShadeFace::mousePressEvent(QMouseEvent* event)
{
    // Another button pressed while the left one is held disarms the click.
    m_clickArmed = event->button() == Qt::LeftButton;
    MouseDown();
    event->accept();
}

void TShadeFace::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click passes as a press but brings no click.
    m_clickArmed = false;
    MouseDown();
    event->accept();
}

void TShadeFace::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the face gives no click, so a press can be taken back by dragging off.
    const bool click = m_clickArmed && event->button() == Qt::LeftButton && rect().contains(event->pos());
    if (event->button() == Qt::LeftButton)
        m_clickArmed = false;
    // The click runs before MouseUp, so m_pressed is still set while OnClick's receivers run.
    if (click)
        Click();
    MouseUp();
    event->accept();
}

void TShadeFace::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // A disabled face does not note the mouse, so one enabled under a resting pointer gets its
    // hover look at the next enter.
    if (!LooksEnabled())
        return;
    m_mouseInside = true;
    if ((!m_glyph.IsNull() && m_numGlyphs == 4) || (m_animate && m_borderKind != TBorderKind::bkNone))
        Changed();
}

void TShadeFace::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Both flags are cleared before the enabled test, so a face disabled under the pointer does
    // not keep a stale pressed or hover look for later.
    m_pressed = false;
    m_mouseInside = false;
    if (!LooksEnabled())
        return;
    if ((m_animate && m_borderKind != TBorderKind::bkNone) || (!m_glyph.IsNull() && m_numGlyphs == 4))
        Changed();
}

void TShadeFace::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
        Changed();
        break;
    default:
        break;
    }
}

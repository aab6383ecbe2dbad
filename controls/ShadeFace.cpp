#include "controls/ShadeFace.h"

#include "platform/Text.h"

#include <QEnterEvent>
#include <QHash>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

ButtonLayout CalcLayout(int w, int h, bool hasCaption, int tw, int th, bool hasGlyph, int gw, int gh,
                        TButtonLayout layout, int margin, int spacing)
{
    ButtonLayout out;
    out.CaptionRect = {2, 2, w - 2, h - 2};
    TRect& r = out.CaptionRect;
    TPoint& g = out.GlyphPos;
    TPoint& p = out.CaptionPos;
    const int m = margin;
    const int s = spacing;
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;

    if (!hasGlyph && !hasCaption)
        return out;

    if (!hasGlyph) {
        if (m < 0) {
            p = {(w - tw) / 2, (h - th) / 2};
            out.Flags |= DT_CENTER | DT_VCENTER;
            return out;
        }
        switch (layout) {
        case blGlyphLeft:
            r.Left += m;
            p = {r.Left, (h - th) / 2};
            out.Flags |= DT_VCENTER;
            break;
        case blGlyphRight:
            r.Right -= m;
            p = {r.Right - tw, (h - th) / 2};
            out.Flags |= DT_RIGHT | DT_VCENTER;
            break;
        case blGlyphTop:
            r.Top += m;
            p = {(w - tw) / 2, r.Top};
            out.Flags |= DT_CENTER;
            break;
        case blGlyphBottom:
            r.Bottom -= m;
            p = {(w - tw) / 2, r.Bottom - th};
            out.Flags |= DT_CENTER | DT_BOTTOM;
            break;
        }
        return out;
    }

    if (!hasCaption) {
        if (m < 0) {
            g = {(w - gw) / 2, (h - gh) / 2};
            return out;
        }
        switch (layout) {
        case blGlyphLeft:
            g = {m, (h - gh) / 2};
            break;
        case blGlyphRight:
            g = {w - m - gw, (h - gh) / 2};
            break;
        case blGlyphTop:
            g = {(w - gw) / 2, m};
            break;
        case blGlyphBottom:
            g = {(w - gw) / 2, h - m - gh};
            break;
        }
        return out;
    }

    // Glyph and caption: the glyph centred across its row or column, the caption too.
    if (across) {
        g.Y = (h - gh) / 2;
        p.Y = (h - th) / 2;
    } else {
        g.X = (w - gw) / 2;
        p.X = (w - tw) / 2;
    }

    if (s < 0) {
        // The caption centred in what the glyph leaves: equal gaps without a margin.
        const int o = m >= 0 ? m : (across ? (w - gw - tw) / 3 : (h - gh - th) / 3);
        out.Flags |= DT_CENTER | DT_VCENTER;
        switch (layout) {
        case blGlyphLeft:
            g.X = o;
            r.Left = o + gw;
            p.X = (r.Left + r.Right - tw) / 2;
            break;
        case blGlyphRight:
            g.X = w - gw - o;
            r.Right = g.X;
            p.X = (r.Left + r.Right - tw) / 2;
            break;
        case blGlyphTop:
            g.Y = o;
            r.Top = o + gh;
            p.Y = (r.Top + r.Bottom - th) / 2;
            break;
        case blGlyphBottom:
            g.Y = h - o - gh;
            r.Bottom = g.Y;
            p.Y = (r.Top + r.Bottom - th) / 2;
            break;
        }
        return out;
    }

    // The caption the spacing after the glyph: the pair centred without a margin.
    const int o = m >= 0 ? m : (across ? (w - gw - s - tw) / 2 : (h - gh - s - th) / 2);
    switch (layout) {
    case blGlyphLeft:
        g.X = o;
        r.Left = o + gw + s;
        p.X = r.Left;
        out.Flags |= DT_VCENTER;
        break;
    case blGlyphRight:
        g.X = w - gw - o;
        r.Right = g.X - s;
        p.X = r.Right - tw;
        out.Flags |= DT_RIGHT | DT_VCENTER;
        break;
    case blGlyphTop:
        g.Y = o;
        r.Top = o + gh + s;
        p.Y = r.Top;
        out.Flags |= DT_CENTER;
        break;
    case blGlyphBottom:
        g.Y = h - o - gh;
        r.Bottom = g.Y - s;
        p.Y = r.Bottom - th;
        out.Flags |= DT_CENTER | DT_BOTTOM;
        break;
    }
    return out;
}

namespace {

struct LoadedGlyph {
    QString path;
    QImage glyph;
    QList<QImage> sharper;
    bool sharperRead = false; // the copies are read when a dense screen first needs them
};

// What LoadGlyph read, by name: the program's glyphs are read once, and a copy of one of them
// is known by its cache key for as long as it is not changed.
QHash<QString, LoadedGlyph>& LoadedGlyphs()
{
    static QHash<QString, LoadedGlyph> loaded;
    return loaded;
}

constexpr int kSharperScales[] = {2, 3};

} // namespace

QImage LoadGlyph(const QString& name)
{
    QHash<QString, LoadedGlyph>& loaded = LoadedGlyphs();
    if (const auto it = loaded.constFind(name); it != loaded.constEnd())
        return it->glyph;
    const QString path = QStringLiteral(":/glyphs/") + name;
    LoadedGlyph entry{path, QImage(path + QStringLiteral(".xpm")), {}};
    // Not kept when missing: the resources holding it may not be registered yet.
    if (entry.glyph.isNull())
        return {};
    loaded.insert(name, entry);
    return entry.glyph;
}

QList<QImage> SharperGlyphs(const QImage& glyph)
{
    if (glyph.isNull())
        return {};
    for (LoadedGlyph& entry : LoadedGlyphs()) {
        if (entry.glyph.cacheKey() != glyph.cacheKey())
            continue;
        if (!entry.sharperRead) {
            entry.sharperRead = true;
            for (const int scale : kSharperScales) {
                const QImage sharper(entry.path + QStringLiteral("@%1x.xpm").arg(scale));
                if (!sharper.isNull())
                    entry.sharper << sharper;
            }
        }
        return entry.sharper;
    }
    return {};
}

QImage MakeDisabledGlyph(const QImage& glyph, int size, int offset)
{
    QImage out(size, size, QImage::Format_RGB32);
    out.fill(ToQColor(clBtnFace));
    const QRgb black = qRgb(0, 0, 0);
    const QRgb hi = ToQColor(clBtnHighlight).rgb();
    const QRgb shadow = ToQColor(clBtnShadow).rgb();
    // The highlight first, down and to the right, then the shadow over it.
    for (int pass = 0; pass < 2; ++pass) {
        const int d = pass == 0 ? offset : 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if ((glyph.pixel(x, y) & 0xFFFFFF) == (black & 0xFFFFFF) && out.valid(x + d, y + d))
                    out.setPixel(x + d, y + d, pass == 0 ? hi : shadow);
    }
    return out;
}

QImage GlyphCell(const QImage& glyph, int k)
{
    const int size = glyph.height();
    QImage out(size, size, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    if (glyph.isNull())
        return out;
    const QRgb transparent = glyph.pixel(0, glyph.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int sx = k * size + x;
            if (!glyph.valid(sx, y))
                continue;
            const QRgb c = glyph.pixel(sx, y) & 0xFFFFFF;
            if (c != transparent)
                out.setPixel(x, y, 0xFF000000 | c);
        }
    return out;
}

TShadeFace::TShadeFace(QWidget* parent) : QWidget(parent)
{
    resize(88, 27);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover, false);
    m_ramp = PrepareGradient(gsSVert, 16, ShadeFaceColor, 0xC0C0C0);
    InstallAccessibleControls();
}

void TShadeFace::AddAccessibleState(QAccessible::State& state) const
{
    state.pressed = ShowsPressed();
}

void TShadeFace::Changed()
{
    repaint();
}

void TShadeFace::GradientChanged()
{
    m_ramp = PrepareGradient(m_gradientStyle, m_colorSteps, m_colorFore, m_colorBack);
    Changed();
}

namespace {

// Stores a new value; false when it equals the old one, so that nothing else happens.
template <class T>
bool Assign(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

void TShadeFace::SetAccelColor(TColor value)
{
    if (!Assign(m_accelColor, value))
        return;
    Changed();
}

void TShadeFace::SetAnimate(bool value)
{
    if (!Assign(m_animate, value))
        return;
    Changed();
}

void TShadeFace::SetBorderColor(TColor value)
{
    if (!Assign(m_borderColor, value))
        return;
    Changed();
}

void TShadeFace::SetBorderHi(TColor value)
{
    if (!Assign(m_borderHi, value))
        return;
    Changed();
}

void TShadeFace::SetBorderLo(TColor value)
{
    if (!Assign(m_borderLo, value))
        return;
    Changed();
}

void TShadeFace::SetBorderKind(TBorderKind value)
{
    if (!Assign(m_borderKind, value))
        return;
    Changed();
}

void TShadeFace::SetCaption(const QString& text)
{
    const QString value = text.left(static_cast<qsizetype>(kShortStringMax));
    if (!Assign(m_caption, value))
        return;
    NotifyAccessibleName(this);
    Changed();
}

void TShadeFace::SetColorBack(TColor value)
{
    if (!Assign(m_colorBack, value))
        return;
    GradientChanged();
}

void TShadeFace::SetColorFore(TColor value)
{
    if (!Assign(m_colorFore, value))
        return;
    GradientChanged();
}

void TShadeFace::SetColorSteps(std::int16_t value)
{
    if (!Assign(m_colorSteps, value))
        return;
    GradientChanged();
}

void TShadeFace::SetGradientStyle(TGradientStyle value)
{
    if (!Assign(m_gradientStyle, value))
        return;
    if (value != gsNone)
        m_ramp = PrepareGradient(m_gradientStyle, m_colorSteps, m_colorFore, m_colorBack);
    Changed();
}

void TShadeFace::SetLayout(TButtonLayout value)
{
    if (!Assign(m_layout, value))
        return;
    Changed();
}

void TShadeFace::SetMargin(std::int16_t value)
{
    if (!Assign(m_margin, value))
        return;
    Changed();
}

void TShadeFace::SetSpacing(std::int16_t value)
{
    if (!Assign(m_spacing, value))
        return;
    Changed();
}

void TShadeFace::SetTextStyle(TTextStyle value)
{
    if (!Assign(m_textStyle, value))
        return;
    Changed();
}

void TShadeFace::SetColor(TColor value)
{
    if (!Assign(m_color, value))
        return;
    Changed();
}

void TShadeFace::SetGlyph(const QImage& value)
{
    SetGlyph(value, {});
    // Its sharper copies, if it has any, are looked up once a dense screen asks for them.
    m_sharperFrom = value;
}

void TShadeFace::SetGlyph(const QImage& value, const QList<QImage>& sharper)
{
    m_glyph = value.isNull() ? QImage() : value.convertToFormat(QImage::Format_RGB32);
    m_sharper.clear();
    m_sharperFrom = QImage();
    if (!m_glyph.isNull())
        m_numGlyphs = std::clamp(m_glyph.width() / m_glyph.height(), 1, 4);
    AddSharper(sharper);
    Changed();
}

void TShadeFace::AddSharper(const QList<QImage>& sharper)
{
    if (!m_glyph.isNull()) {
        for (const QImage& strip : sharper) {
            const int scale = strip.height() / m_glyph.height();
            const bool fits = scale >= 2 && strip.size() == m_glyph.size() * scale;
            const bool known = std::any_of(m_sharper.begin(), m_sharper.end(),
                                           [scale](const SharperGlyph& s) { return s.scale == scale; });
            if (fits && !known)
                m_sharper.push_back({scale, strip.convertToFormat(QImage::Format_RGB32)});
        }
        std::sort(m_sharper.begin(), m_sharper.end(),
                  [](const SharperGlyph& a, const SharperGlyph& b) { return a.scale < b.scale; });
    }
}

void TShadeFace::ResolveSharper() const
{
    if (m_sharperFrom.isNull())
        return;
    const QImage from = std::exchange(m_sharperFrom, QImage());
    const_cast<TShadeFace*>(this)->AddSharper(SharperGlyphs(from));
}

QList<int> TShadeFace::GlyphScales() const
{
    ResolveSharper();
    QList<int> scales;
    for (const SharperGlyph& s : m_sharper)
        scales << s.scale;
    return scales;
}

void TShadeFace::SetNumGlyphs(int value)
{
    m_numGlyphs = std::clamp(value, 1, 4);
    if (!m_glyph.isNull())
        Changed();
}

TColor TShadeFace::FontColor() const
{
    return FromQColor(palette().color(QPalette::WindowText));
}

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

ButtonLayout TShadeFace::CalcLayout(TCanvas& canvas) const
{
    const bool hasCaption = !m_caption.isEmpty();
    const bool hasGlyph = !m_glyph.isNull();
    int tw = 0;
    int th = 0;
    if (hasCaption) {
        canvas.SetFont(font());
        tw = canvas.TextWidth(m_caption);
        th = canvas.TextHeight(QStringLiteral("H"));
    }
    const int gw = hasGlyph ? m_glyph.width() / m_numGlyphs : 0;
    const int gh = hasGlyph ? m_glyph.height() : 0;
    return ::CalcLayout(width(), height(), hasCaption, tw, th, hasGlyph, gw, gh, m_layout, m_margin,
                        m_spacing);
}

ButtonLayout TShadeFace::PlaceContent(TCanvas& canvas)
{
    const ButtonLayout layout = CalcLayout(canvas);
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

QImage TShadeFace::StateCell(const QImage& strip, int scale) const
{
    if (LooksEnabled()) {
        int k = 0;
        if (m_numGlyphs >= 3 && ShowsPressed())
            k = 2;
        else if (m_numGlyphs == 4 && m_mouseInside)
            k = 3;
        return GlyphCell(strip, k);
    }
    if (m_numGlyphs >= 2)
        return GlyphCell(strip, 1);
    // The embossed copy stands off by one pixel of the plain strip, however many device pixels.
    QImage cell = MakeDisabledGlyph(strip, strip.height(), scale);
    // Without a gradient the embossed image keeps its button-face square.
    if (m_gradientStyle != gsNone) {
        cell = cell.convertToFormat(QImage::Format_ARGB32);
        const QRgb transparent = strip.pixel(0, strip.height() - 1) & 0xFFFFFF;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                if ((cell.pixel(x, y) & 0xFFFFFF) == transparent)
                    cell.setPixel(x, y, 0);
    }
    return cell;
}

void TShadeFace::DrawGlyph(TCanvas& canvas)
{
    const qreal ratio = canvas.DevicePixelRatio();
    const SharperGlyph* source = nullptr;
    if (ratio >= 1.5)
        ResolveSharper();
    // Below one and a half the plain strip, blown up as the screen likes; above, the copy at
    // the ratio or the smallest finer one, or the finest there is.
    if (ratio >= 1.5 && !m_sharper.empty()) {
        source = &m_sharper.back();
        for (const SharperGlyph& s : m_sharper)
            if (s.scale >= ratio - 0.01) {
                source = &s;
                break;
            }
    }
    if (!source) {
        canvas.Draw(m_glyphPos.X, m_glyphPos.Y, StateCell(m_glyph, 1));
        return;
    }
    QImage cell = StateCell(source->strip, source->scale);
    const int side = m_glyph.height();
    const int pixels = qRound(side * ratio);
    if (pixels != cell.height())
        cell = cell.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                   .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Drawn into the square the plain strip's image takes.
    cell.setDevicePixelRatio(static_cast<qreal>(pixels) / side);
    canvas.Draw(m_glyphPos.X, m_glyphPos.Y, cell);
}

void TShadeFace::DrawCaption(TCanvas& canvas, const ButtonLayout& layout)
{
    canvas.SetBrushStyle(BrushStyle::Clear);
    const qsizetype amp = m_caption.indexOf(QLatin1Char('&'));
    QString t = m_caption;
    if (amp >= 0)
        t.remove(amp, 1);
    TPoint p = layout.CaptionPos;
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

void TShadeFace::DrawBorder(TCanvas& canvas)
{
    if (!m_animate) {
        DrawEdges(canvas, m_borderKind, m_pressed);
        return;
    }
    if (m_borderKind == bkColor) {
        if (m_mouseInside)
            DrawEdges(canvas, bkColor, false);
        return;
    }
    if (m_pressed || m_mouseInside)
        DrawEdges(canvas, m_borderKind, m_pressed);
}

void TShadeFace::Click()
{
    emit OnClick();
}

bool TShadeFace::DialogChar(QChar c, Qt::KeyboardModifiers modifiers)
{
    const QChar accel = AcceleratorOf(m_caption);
    if (accel.isNull() || accel.toLower() != c.toLower())
        return false;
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
    if ((!m_glyph.isNull() && m_numGlyphs > 2) || m_borderKind == bkLitDim || m_borderKind == bkHiLo)
        Changed();
}

void TShadeFace::MouseUp()
{
    m_pressed = false;
    if (!LooksEnabled())
        return;
    if ((!m_glyph.isNull() && m_numGlyphs > 2) || m_borderKind == bkLitDim || m_borderKind == bkHiLo)
        Changed();
}

void TShadeFace::mousePressEvent(QMouseEvent* event)
{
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
    const bool click = m_clickArmed && event->button() == Qt::LeftButton && rect().contains(event->pos());
    if (event->button() == Qt::LeftButton)
        m_clickArmed = false;
    if (click)
        Click();
    MouseUp();
    event->accept();
}

void TShadeFace::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!LooksEnabled())
        return;
    m_mouseInside = true;
    if ((!m_glyph.isNull() && m_numGlyphs == 4) || (m_animate && m_borderKind != bkNone))
        Changed();
}

void TShadeFace::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_pressed = false;
    m_mouseInside = false;
    if (!LooksEnabled())
        return;
    if ((m_animate && m_borderKind != bkNone) || (!m_glyph.isNull() && m_numGlyphs == 4))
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

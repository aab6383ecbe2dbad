/*
 * Makes a button of a shaded face: its kind brings a glyph, a modal result and the Enter and Esc
 * roles from a table. Key presses, whether sent to the button or offered through DialogKey, end in
 * Click(), which closes the form, gives it the modal result or passes the click to TShadeFace.
 * Paint lays down the face, by way of an offscreen image when there is a gradient, and then the
 * content, border and focus mark over it.
 */
#include "controls/ShadeBtn.h"

#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QResizeEvent>

#include <array>

namespace {

struct KindEntry {
    const char* glyph;
    TModalResult modalResult;
    bool confirm;
    bool cancel;
};

// Indexed by the kind's numeric value, so the rows must follow the order of TBitBtnKind; at()
// throws for a value past the last row.
constexpr std::array<KindEntry, 11> kKinds{{
    {"", 0, false, false},
    {"CB_OK", 1, true, false},
    {"CB_CANCEL", 2, false, true},
    {"CB_HELP", 0, false, false},
    {"CB_YES", 6, true, false},
    {"CB_NO", 7, false, true},
    {"CB_CLOSE", 0, false, false},
    {"CB_ABORT", 3, false, false},
    {"CB_RETRY", 4, false, false},
    {"CB_IGNORE", 5, false, false},
    {"CB_ALL", 8, false, false},
}};

} // namespace

// The glyphs live in a static library: naming their initialiser keeps the linker from dropping them.
static void InitGlyphResources()
{
    // Q_INIT_RESOURCE does not work inside a namespace, so this function stands outside the
    // unnamed one. The static local runs it once.
    static const bool done = [] {
        Q_INIT_RESOURCE(glyphs);
        return true;
    }();
    (void)done;
}

const char* KindGlyphName(TBitBtnKind kind)
{
    return kKinds.at(static_cast<std::size_t>(kind)).glyph;
}

TModalResult KindModalResult(TBitBtnKind kind)
{
    return kKinds.at(static_cast<std::size_t>(kind)).modalResult;
}

QImage LoadKindGlyph(TBitBtnKind kind)
{
    if (kind == TBitBtnKind::bkCustom)
        return {};
    // Has to come before LoadGlyph, which finds nothing until the resources are registered.
    InitGlyphResources();
    return LoadGlyph(QLatin1String(KindGlyphName(kind)));
}

TShadeButton::TShadeButton(QWidget* parent) : TShadeFace(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void TShadeButton::SetFocusKind(TFocusKind value)
{
    if (m_focusKind == value)
        return;
    m_focusKind = value;
    Changed();
}

void TShadeButton::SetKind(TBitBtnKind value)
{
    if (m_kind == value)
        return;
    m_kind = value;
    // A custom button keeps the glyph, result and flags it had.
    if (value == TBitBtnKind::bkCustom)
        return;
    const KindEntry& entry = kKinds.at(static_cast<std::size_t>(value));
    // These two stand only if the modal result stays the same; otherwise SetModalResult below
    // works them out again.
    m_confirm = entry.confirm;
    m_cancel = entry.cancel;
    SetGlyph(LoadKindGlyph(value));
    SetModalResult(entry.modalResult);
    SetNumGlyphs(2);
    Changed();
}

void TShadeButton::SetModalResult(TModalResult value)
{
    // An unchanged result leaves both flags as they are; a new one overwrites them, whatever set
    // them before.
    if (m_modalResult == value)
        return;
    m_modalResult = value;
    m_confirm = value == mrOk || value == mrYes;
    m_cancel = value == mrCancel || value == mrNo;
}

void TShadeButton::SetTabStop(bool value)
{
    m_tabStop = value;
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

bool TShadeButton::CanFocus() const
{
    // Holds also while the window itself is not shown yet, provided the button is not hidden
    // within it.
    return isEnabled() && isVisibleTo(window());
}

void TShadeButton::Click()
{
    Form* form = Form::HoldingForm(this);
    // With a form, every kind but custom and help returns before TShadeFace::Click() is reached;
    // without one, all of them end there.
    switch (m_kind) {
    case TBitBtnKind::bkCustom:
    case TBitBtnKind::bkHelp: // the guide is what the click handler opens
        break;
    case TBitBtnKind::bkClose:
        if (form) {
            form->close();
            return;
        }
        break;
    default:
        if (form) {
            form->SetModalResult(m_modalResult);
            return;
        }
        break;
    }
    TShadeFace::Click();
}

bool TShadeButton::DialogKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Esc reaches the cancelling button even when it cannot take the focus.
    const bool esc = key == Qt::Key_Escape && m_cancel;
    // Enter counts only without modifiers, so Shift+Enter is refused; Esc is taken with any.
    const bool enter = key == Qt::Key_Return && m_confirm && modifiers == Qt::NoModifier && CanFocus();
    if (!esc && !enter)
        return false;
    Click();
    return true;
}

void TShadeButton::Paint(TCanvas& canvas)
{
    // There is no image before the first resize event, and a button of no size has a null one; the
    // flat face stands in for both.
    if (GradientStyle() == gsNone || !m_imageReady || m_offscreenImage.isNull()) {
        PaintFlat(canvas);
    } else {
        {
            // The inner block ends this canvas before the image it paints on is drawn.
            TCanvas image(&m_offscreenImage);
            PaintGradient(image, GradientStyle(), ColorSteps(), Ramp());
        }
        canvas.Draw(0, 0, m_offscreenImage);
    }
    const ButtonLayout layout = PlaceContent(canvas);
    if (!Glyph().isNull())
        DrawGlyph(canvas);
    if (!Caption().isEmpty())
        DrawCaption(canvas, layout);
    if (BorderKind() != TBorderKind::bkNone)
        DrawBorder(canvas);
    if (m_hasFocus && m_focusKind == fkRect)
        canvas.DrawFocusRect({2, 2, width() - 2, height() - 2});
}

void TShadeButton::MouseDown()
{
    // The focus policy covers Tab at most, so a click has to take the focus here.
    if (CanFocus() && m_tabStop)
        setFocus(Qt::MouseFocusReason);
    TShadeFace::MouseDown();
}

void TShadeButton::paintEvent(QPaintEvent* /*event*/)
{
    TCanvas canvas(this, TRect::From(rect()));
    Paint(canvas);
}

void TShadeButton::resizeEvent(QResizeEvent* event)
{
    TShadeFace::resizeEvent(event);
    m_offscreenImage = QImage(size(), QImage::Format_RGB32);
    m_imageReady = true;
}

void TShadeButton::keyPressEvent(QKeyEvent* event)
{
    TShadeFace::keyPressEvent(event);
    const int key = event->key();
    if (CanFocus() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // The base class may have ignored the key, and it would then go on to the parent as well.
        event->accept();
        Click();
    }
}

void TShadeButton::focusInEvent(QFocusEvent* event)
{
    TShadeFace::focusInEvent(event);
    m_hasFocus = true;
    Changed();
}

void TShadeButton::focusOutEvent(QFocusEvent* event)
{
    m_hasFocus = false;
    Changed();
    TShadeFace::focusOutEvent(event);
}

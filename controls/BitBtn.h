#pragma once

#include "controls/GlyphStrip.h"
#include "platform/Form.h"

#include <QAbstractButton>
#include <QImage>

// The push button with a glyph beside its caption: a raised face in the button colours that
// sinks while pressed, a black frame while it is the button Enter presses, and a dotted mark
// round its content while it has the focus. Enter presses the focused button, or the default
// one when no other button has the focus; Esc presses the cancel button. A modal result other
// than mrNone ends its window's modal run when it is clicked.
class TBitBtn : public QAbstractButton, public DialogKeyControl {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr);

    // Draws the glyph strip, cells side by side, the first for the enabled button and the
    // second for the disabled one, at a scale of device pixels per pixel; the strips carry
    // their scale in their device pixel ratio. Each scale is drawn once, when first painted.
    using GlyphPainter = TGlyphStrip::Painter;
    void SetGlyph(GlyphPainter painter);
    // The strip painted at the scale, its cells glyphSize wide.
    QImage GlyphStrip(int scale) const;
    void SetGlyphSize(int size);

    bool Default() const { return m_default; }
    void SetDefault(bool value);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value) { m_cancel = value; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value) { m_modalResult = value; }

    // Whether Enter would press it now: it has the focus, or it is the default button and no
    // other button of its window has the focus. It then wears the black frame.
    bool Active() const;

    bool DialogKey(Qt::Key key, Qt::KeyboardModifiers modifiers) override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void EndModal();
    // Buttons of the window show whether they are the active one: repaint them all.
    void UpdateButtons();

    TGlyphStrip m_glyph;
    int m_glyphSize = 18;
    bool m_default = false;
    bool m_cancel = false;
    int m_modalResult = mrNone;
};

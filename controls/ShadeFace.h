#pragma once

#include "controls/ButtonLayout.h"
#include "controls/GlyphStrip.h"
#include "controls/ShadePaint.h"
#include "controls/ShadeSurface.h"
#include "platform/Form.h"

#include "platform/Accessible.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <cstdint>

// The face the shaded button and the shaded speed button share: the gradient, the glyph
// with up to four images, the caption and the one-pixel border. Every setter repaints at
// once when its value changes.
class TShadeFace : public QWidget,
                   public TShadeSurface<TShadeFace>,
                   public DialogKeyControl,
                   public AccessibleControl {
    Q_OBJECT
    friend class TShadeSurface<TShadeFace>;

public:
    explicit TShadeFace(QWidget* parent = nullptr);

    TColor AccelColor() const { return m_accelColor; }
    void SetAccelColor(TColor value);
    bool Animate() const { return m_animate; }
    void SetAnimate(bool value);
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& text); // cut to 255 characters
    const QImage& Glyph() const { return m_glyph.Image(); }
    // With the sharper copies LoadGlyph keeps for the picture, when it is one of its own.
    void SetGlyph(const QImage& value);
    // With copies of the strip drawn at 2, 3 ... device pixels per pixel; a copy whose size is
    // not the strip's times a whole number is left out. Layout stays with the strip itself.
    void SetGlyph(const QImage& value, const QList<QImage>& sharper);
    // The device pixels per pixel of the sharper copies the face holds, smallest first.
    QList<int> GlyphScales() const;
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout value);
    int Margin() const { return m_margin; }
    void SetMargin(std::int16_t value);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int value); // 1 to 4
    int Spacing() const { return m_spacing; }
    void SetSpacing(std::int16_t value);
    TTextStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(TTextStyle value);

    // The caption's colour, the font colour of the old windows.
    TColor FontColor() const;
    void SetFontColor(TColor value);

    // Where the face puts its glyph and caption at its present size.
    ButtonLayout CurrentLayout() const;
    TPoint GlyphPos() const { return m_glyphPos; }
    bool Pressed() const { return m_pressed; }
    bool MouseInside() const { return m_mouseInside; }

    // What a click does: the OnClick signal unless a subclass says otherwise.
    virtual void Click();

    bool DialogChar(QChar c, Qt::KeyboardModifiers modifiers) override;

    QString AccessibleCaption() const override { return m_caption; }
    QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
    void AddAccessibleState(QAccessible::State& state) const override;
    bool AccessiblePressable() const override { return true; }
    void AccessiblePress() override { Click(); }

signals:
    void OnClick();

protected:
    // The enabled look and the reactions to mouse and keys depend on it.
    virtual bool LooksEnabled() const = 0;
    // The glyph shows its pressed image.
    virtual bool ShowsPressed() const { return m_pressed; }
    // The caption shows the focus by its accelerator colour or underline.
    virtual bool AccelFocus() const { return false; }

    ButtonLayout CalcLayout(TCanvas& canvas) const;
    // CalcLayout for a paint: the glyph goes where it says.
    ButtonLayout PlaceContent(TCanvas& canvas);
    // Draws from the sharper copy that suits the canvas's device pixel ratio, into the same
    // place; below one and a half, or without copies, from the strip itself.
    void DrawGlyph(TCanvas& canvas);
    void DrawCaption(TCanvas& canvas, const ButtonLayout& layout);
    virtual void DrawBorder(TCanvas& canvas);
    void DrawEdges(TCanvas& canvas, TBorderKind kind, bool sunken);
    void PaintFlat(TCanvas& canvas);

    // The old windows' mouse and key hooks, run from Qt's events.
    virtual void MouseDown();
    virtual void MouseUp();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

    void Changed();

    bool m_pressed = false;
    bool m_mouseInside = false;

private:
    // The image a paint shows for the face's state, cut from the strip or one of its copies.
    QImage StateCell(int scale) const;

    TColor m_accelColor = 0x0000FF;
    bool m_animate = false;
    QString m_caption;
    TGlyphStrip m_glyph; // held as 32-bit RGB, its copies too
    TButtonLayout m_layout = TButtonLayout::blGlyphLeft;
    std::int16_t m_margin = -1;
    int m_numGlyphs = 1;
    std::int16_t m_spacing = -1;
    TTextStyle m_textStyle = tsLowered;

    TPoint m_glyphPos{2, 2};
    bool m_clickArmed = false;
};

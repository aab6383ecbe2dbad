#pragma once

#include "controls/GlyphStrip.h"
#include "platform/Accessible.h"
#include "platform/Canvas.h"
#include "platform/KeyFocus.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

// What a speed button's face shows: raised, greyed, pressed by the mouse, or latched down
// as the chosen button of its group.
enum TButtonState : std::uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };

// The toolbar button of the classic windows: a face in the button colours with a black
// frame, a glyph and a caption. A click never takes the focus; Tab reaches it, Space or Enter
// presses it, and the arrows go through its group. Buttons of one parent
// with the same group index other than 0 act as radio buttons: one going down lets the
// others up. With group index 0 a button only clicks.
class TSpeedButton : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor value);
    // A strip of NumGlyphs images of equal width side by side: up, disabled, pressed and
    // latched down. The colour of its bottom left pixel is transparent.
    const QImage& Glyph() const { return m_glyph.Image(); }
    void SetGlyph(const QImage& value);
    // The same strip drawn at a whole multiple of its size, painted instead on a dense screen;
    // a strip of another shape is refused.
    void SetSharperGlyph(const QImage& strip);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int value); // 1 to 4
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout value);
    // Distance of the glyph from its edge; -1 centres glyph and caption together.
    int Margin() const { return m_margin; }
    void SetMargin(int value);
    // Gap between glyph and caption; -1 centres the caption in the room the glyph leaves.
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value);

    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    // Only a button of a group can be down; without AllowAllUp the down button of a group
    // stays down until another of the group goes down.
    bool Down() const { return m_down; }
    void SetDown(bool value);
    // Shared by the whole group: setting it on one button sets it on all of them.
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool value);

    int Tag() const { return m_tag; }
    void SetTag(int value) { m_tag = value; }

    TButtonState State() const;

    // What a click does: the OnClick signal.
    virtual void Click();
    // A click of the mouse, a key or a screen reader: a button of a group goes down (or up,
    // when the group allows it), then clicks.
    void Press();

    // Paints the whole face on a canvas over the button's area.
    virtual void Paint(TCanvas& canvas);

    QString AccessibleCaption() const override { return m_caption; }
    QAccessible::Role AccessibleRole() const override;
    void AddAccessibleState(QAccessible::State& state) const override;
    bool AccessiblePressable() const override { return true; }
    void AccessiblePress() override { Press(); }

signals:
    void OnClick();

protected:
    // A button of the same parent went down; every button of the parent hears it, the
    // sender included. A button of the same group lets itself up.
    virtual void ButtonPressed(int groupIndex, TSpeedButton* sender);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void NotifyGroup();
    // The cell for the state from the strip drawn scale device pixels per pixel.
    QImage StateCell(int scale, TButtonState state) const;
    void SetPressedLook(bool value);

    QString m_caption;
    TColor m_fontColor = clWindowText;
    TGlyphStrip m_glyph;
    int m_numGlyphs = 1;
    TButtonLayout m_layout = TButtonLayout::blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
    int m_tag = 0;

    bool m_tracking = false;    // the left button went down on it and is still held
    bool m_pressedLook = false; // shown pressed while tracked with the mouse over it
    KeyFocus m_keyFocus;
};

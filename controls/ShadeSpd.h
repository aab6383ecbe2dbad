#pragma once

#include "controls/ShadeFace.h"
#include "platform/KeyFocus.h"

#include <cstdint>

// The shaded speed button: the shaded face as a plain button, a check button that toggles or a
// radio button that releases the radio buttons of its parent. A click never takes the focus;
// Tab reaches it, Space or Enter presses it, and the arrows go through its radio group.
class TShadeSpeed : public TShadeFace {
    Q_OBJECT
public:
    // Its own styles; the style speed button has an enumeration of the same name of its own.
    enum class TSpeedStyle : std::uint8_t { ssButton, ssCheck, ssRadio };

    explicit TShadeSpeed(QWidget* parent = nullptr);

    bool Down() const { return m_down; }
    void SetDown(bool value);
    TSpeedStyle Style() const { return m_style; }
    void SetStyle(TSpeedStyle value);

    void Click() override;

    QAccessible::Role AccessibleRole() const override;
    void AddAccessibleState(QAccessible::State& state) const override;

    void Paint(TCanvas& canvas);

protected:
    bool LooksEnabled() const override { return isEnabled(); }
    bool ShowsPressed() const override;
    void DrawBorder(TCanvas& canvas) override;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_down = false;
    TSpeedStyle m_style = TSpeedStyle::ssButton;
    KeyFocus m_keyFocus;
};

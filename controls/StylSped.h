#pragma once

#include "controls/SpeedButton.h"

#include <QPointer>

#include <cstdint>

class TSeparatorMark;

// The speed button with a choice of edge over its face: the classic one, the raised edge of
// the later windows, or a flat button that shows its edge only under the mouse or down; a
// caption that can turn bold while down, and in the flat style a groove on the parent just
// left of the button.
class TStyleSpeed : public TSpeedButton {
    Q_OBJECT
public:
    // Its edge styles; the shaded speed button has an enumeration of the same name of its own.
    enum class TSpeedStyle : std::uint8_t { sbSpeed, sbWin95, sbFlat };

    explicit TStyleSpeed(QWidget* parent = nullptr);
    ~TStyleSpeed() override;

    TSpeedStyle Style() const { return m_style; }
    void SetStyle(TSpeedStyle value);
    // Plain fields: the next group notification or paint reads them.
    bool BoldOnDown() const { return m_boldOnDown; }
    void SetBoldOnDown(bool value) { m_boldOnDown = value; }
    // The property keeps its published spelling.
    bool Seperator() const { return m_separator; }
    void SetSeperator(bool value) { m_separator = value; }

    bool MouseInside() const { return m_mouseInside; }

    void Paint(TCanvas& canvas) override;

protected:
    void ButtonPressed(int groupIndex, TSpeedButton* sender) override;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceSeparator();

    TSpeedStyle m_style = TSpeedStyle::sbSpeed;
    bool m_boldOnDown = false;
    bool m_separator = false;
    bool m_mouseInside = false;
    // The groove lives on the parent, so that the parent's own repaints keep it.
    QPointer<TSeparatorMark> m_mark;
};

#pragma once

#include "controls/ShadeFace.h"

#include <QImage>

#include <cstdint>

enum TFocusKind : std::uint8_t { fkNone, fkRect, fkAccel };
// Scoped, as the border kinds share its prefix.
enum class TBitBtnKind : std::uint8_t {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
using TModalResult = std::int16_t;

// The glyph resource of a kind ("CB_OK" ...), empty for TBitBtnKind::bkCustom.
const char* KindGlyphName(TBitBtnKind kind);
TModalResult KindModalResult(TBitBtnKind kind);
// A kind's two-image glyph from the program's resources, with its sharper copies (LoadGlyph);
// empty when it is missing.
QImage LoadKindGlyph(TBitBtnKind kind);

// The push button of the program's windows: a focusable shaded face that knows the kinds of
// a dialog button, ends its modal window with its result and answers Enter and Esc when it
// is the window's confirming or cancelling button.
class TShadeButton : public TShadeFace {
    Q_OBJECT
public:
    explicit TShadeButton(QWidget* parent = nullptr);

    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value) { m_cancel = value; }
    bool Confirm() const { return m_confirm; }
    void SetConfirm(bool value) { m_confirm = value; }
    TFocusKind FocusKind() const { return m_focusKind; }
    void SetFocusKind(TFocusKind value);
    TBitBtnKind Kind() const { return m_kind; }
    void SetKind(TBitBtnKind value);
    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult value);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value);

    bool HasFocus() const { return m_hasFocus; }
    bool ImageReady() const { return m_imageReady; }
    // It and its parents up to its window are visible and enabled.
    bool CanFocus() const;

    void Click() override;
    bool DialogKey(Qt::Key key, Qt::KeyboardModifiers modifiers) override;

    void Paint(TCanvas& canvas);

protected:
    bool LooksEnabled() const override { return CanFocus(); }
    bool AccelFocus() const override { return m_hasFocus && m_focusKind == fkAccel; }
    void MouseDown() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_cancel = false;
    bool m_confirm = false;
    TFocusKind m_focusKind = fkRect;
    TBitBtnKind m_kind = TBitBtnKind::bkCustom;
    TModalResult m_modalResult = 0;
    bool m_tabStop = true;

    QImage m_offscreenImage;
    bool m_imageReady = false;
    bool m_hasFocus = false;
};

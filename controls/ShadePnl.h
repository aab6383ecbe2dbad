#pragma once

#include "controls/ShadePaint.h"
#include "platform/Accessible.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// A panel with a gradient face, a one-line caption and a one-pixel frame: the title bar of a
// window that has none of its own. Every setter repaints at once when its value changes.
class TShadePanel : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit TShadePanel(QWidget* parent = nullptr);

    TColor ColorBack() const { return m_colorBack; }
    void SetColorBack(TColor value);
    TColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(TColor value);
    TColor BorderHi() const { return m_borderHi; }
    void SetBorderHi(TColor value);
    TColor BorderLo() const { return m_borderLo; }
    void SetBorderLo(TColor value);
    TBorderKind BorderKind() const { return m_borderKind; }
    void SetBorderKind(TBorderKind value);
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value); // cut to 255 characters
    int ColorSteps() const { return m_colorSteps; }
    void SetColorSteps(std::int16_t value);
    TColor ColorFore() const { return m_colorFore; }
    void SetColorFore(TColor value);
    TGradientStyle GradientStyle() const { return m_gradientStyle; }
    void SetGradientStyle(TGradientStyle value);
    TTextStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(TTextStyle value);
    TVAlignment VAlignment() const { return m_vAlignment; }
    void SetVAlignment(TVAlignment value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);

    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    TColor FontColor() const;
    void SetFontColor(TColor value);

    const GradientRamp& Ramp() const { return m_ramp; }
    bool ImageReady() const { return m_imageReady; }
    // The caption's rectangle and DrawText flags.
    TRect CaptionRect() const;
    unsigned CaptionFlags() const;
    // It and its parents up to its window are visible and enabled.
    bool CanFocus() const;

    void Paint(TCanvas& canvas);

    QString AccessibleCaption() const override { return m_caption; }
    QAccessible::Role AccessibleRole() const override { return QAccessible::StaticText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Changed();
    void GradientChanged();

    TColor m_colorBack = 0xC0C0C0;
    TColor m_borderColor = 0x000000;
    TColor m_borderHi = 0xFFFFFF;
    TColor m_borderLo = 0x808080;
    TBorderKind m_borderKind = TBorderKind::bkHiLo;
    QString m_caption;
    std::int16_t m_colorSteps = 64;
    TColor m_colorFore = ShadeFaceColor;
    TGradientStyle m_gradientStyle = gsNone;
    TTextStyle m_textStyle = tsLowered;
    TVAlignment m_vAlignment = vaTop;
    TAlignment m_alignment = taCenter;
    TColor m_color = ShadeFaceColor;

    GradientRamp m_ramp;
    QImage m_offscreenImage;
    bool m_imageReady = false;
};

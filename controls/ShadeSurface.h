#pragma once

#include "controls/ShadePaint.h"

#include <cstdint>

// Stores a new value; false when it equals the old one, so that nothing else happens.
template <class T>
bool StoreChanged(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

// What the shaded button face and the shaded panel share: a gradient from ColorFore to
// ColorBack in ColorSteps bands of GradientStyle, a border of BorderKind in BorderColor,
// BorderHi and BorderLo, and the Color under them. Each change repaints the control through
// its Changed(); a change of the gradient makes its bands again first.
template <class Control>
class TShadeSurface {
public:
    TColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(TColor value) { Repaint(StoreChanged(m_borderColor, value)); }
    TColor BorderHi() const { return m_borderHi; }
    void SetBorderHi(TColor value) { Repaint(StoreChanged(m_borderHi, value)); }
    TColor BorderLo() const { return m_borderLo; }
    void SetBorderLo(TColor value) { Repaint(StoreChanged(m_borderLo, value)); }
    TBorderKind BorderKind() const { return m_borderKind; }
    void SetBorderKind(TBorderKind value) { Repaint(StoreChanged(m_borderKind, value)); }
    TColor ColorBack() const { return m_colorBack; }
    void SetColorBack(TColor value) { Regrade(StoreChanged(m_colorBack, value)); }
    TColor ColorFore() const { return m_colorFore; }
    void SetColorFore(TColor value) { Regrade(StoreChanged(m_colorFore, value)); }
    int ColorSteps() const { return m_colorSteps; }
    void SetColorSteps(std::int16_t value) { Regrade(StoreChanged(m_colorSteps, value)); }
    TGradientStyle GradientStyle() const { return m_gradientStyle; }
    // The bands are made for a gradient only.
    void SetGradientStyle(TGradientStyle value)
    {
        if (!StoreChanged(m_gradientStyle, value))
            return;
        if (value != gsNone)
            m_ramp = PrepareGradient(m_gradientStyle, m_colorSteps, m_colorFore, m_colorBack);
        Repaint(true);
    }
    // The face colour without a gradient.
    TColor Color() const { return m_color; }
    void SetColor(TColor value) { Repaint(StoreChanged(m_color, value)); }
    // The gradient's bands as they are painted.
    const GradientRamp& Ramp() const { return m_ramp; }

protected:
    // What differs between the two controls' defaults.
    struct Defaults {
        TColor borderColor;
        TColor borderLo;
        std::int16_t colorSteps;
        TGradientStyle gradientStyle;
    };

    explicit TShadeSurface(const Defaults& defaults)
        : m_borderColor(defaults.borderColor), m_borderLo(defaults.borderLo),
          m_colorSteps(defaults.colorSteps), m_gradientStyle(defaults.gradientStyle),
          m_ramp(PrepareGradient(defaults.gradientStyle, defaults.colorSteps, m_colorFore, m_colorBack))
    {
    }

    TColor m_borderColor;
    TColor m_borderHi = clWhite;
    TColor m_borderLo;
    TBorderKind m_borderKind = TBorderKind::bkHiLo;
    TColor m_colorBack = clSilver;
    TColor m_colorFore = ShadeFaceColor;
    std::int16_t m_colorSteps;
    TGradientStyle m_gradientStyle;
    TColor m_color = ShadeFaceColor;
    GradientRamp m_ramp;

private:
    void Repaint(bool changed)
    {
        if (changed)
            static_cast<Control*>(this)->Changed();
    }
    void Regrade(bool changed)
    {
        if (!changed)
            return;
        m_ramp = PrepareGradient(m_gradientStyle, m_colorSteps, m_colorFore, m_colorBack);
        Repaint(true);
    }
};

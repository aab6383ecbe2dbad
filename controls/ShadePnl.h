#pragma once

#include "controls/ShadePaint.h"
#include "controls/ShadeSurface.h"
#include "platform/Accessible.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// A panel with a gradient face, a one-line caption and a one-pixel frame: the title bar of a
// window that has none of its own. Every setter repaints at once when its value changes.
class TShadePanel : public QWidget, public TShadeSurface<TShadePanel>, public AccessibleControl {
    Q_OBJECT
    friend class TShadeSurface<TShadePanel>;

public:
    explicit TShadePanel(QWidget* parent = nullptr);

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value); // cut to 255 characters
    TTextStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(TTextStyle value);
    TVAlignment VAlignment() const { return m_vAlignment; }
    void SetVAlignment(TVAlignment value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);

    TColor FontColor() const;
    void SetFontColor(TColor value);

    bool ImageReady() const { return m_imageReady; }
    // The caption's rectangle and DrawText flags.
    TRect CaptionRect() const;
    unsigned CaptionFlags() const;
    // It and its parents up to its window are visible and enabled.
    bool CanFocus() const;

    // Draws in the panel's own coordinates, with (0, 0) as its top left corner.
    void Paint(TCanvas& canvas);

    QString AccessibleCaption() const override { return m_caption; }
    QAccessible::Role AccessibleRole() const override { return QAccessible::StaticText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Changed();

    QString m_caption;
    TTextStyle m_textStyle = tsLowered;
    TVAlignment m_vAlignment = vaTop;
    TAlignment m_alignment = taCenter;

    // Scratch space of the widget's size, refilled at each banded paint.
    QImage m_offscreenImage;
    bool m_imageReady = false;
};

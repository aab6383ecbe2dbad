#pragma once

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Form.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

// What a widget shows, as an image of plain RGB pixels.
inline QImage Shot(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline TColor At(const QImage& image, int x, int y)
{
    return FromQColor(QColor::fromRgb(image.pixel(x, y)));
}

// A blank white image to draw on.
inline QImage Blank(int w, int h, TColor color = clWhite)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ToQColor(color));
    return image;
}

// The pixels of an image that differ from a colour.
inline int CountNot(const QImage& image, TColor color, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += At(image, x, y) != color;
    return n;
}

inline int CountOf(const QImage& image, TColor color, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += At(image, x, y) == color;
    return n;
}

// A shown window to put controls on.
struct Host {
    Form form;
    Host(int w = 300, int h = 120)
    {
        form.SetClientSize(w, h);
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
    }
};

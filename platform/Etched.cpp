/*
 * Draws a disabled picture as two one-colour silhouettes of its alpha, the second over the first.
 */
#include "platform/Etched.h"

#include "platform/Color.h"

#include <QImage>
#include <QPainter>

namespace {

// The picture with its colour replaced by one colour, its transparency kept.
QImage Silhouette(const QImage& ink, TColor color)
{
    QImage out = ink.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn scales the fill by the alpha already there. The size is in logical units, as the
    // painter's are: 32 pixels at ratio 2 are 16.
    p.fillRect(QRectF(QPointF(0, 0), out.deviceIndependentSize()), ToQColor(color));
    return out;
}

} // namespace

void DrawEtched(QPainter& painter, const QPointF& at, const QImage& ink, double offset)
{
    painter.drawImage(at + QPointF(offset, offset), Silhouette(ink, clBtnHighlight));
    painter.drawImage(at, Silhouette(ink, clBtnShadow));
}

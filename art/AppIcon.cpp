#include "art/AppIcon.h"

#include "art/Pictures.h"

#include <QIconEngine>
#include <QPainter>

#include <map>

QImage QelIconImage(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    if (size <= 0)
        return icon;
    // The smallest sizes have a head of their own, set on whole pixels; a square up to two
    // pixels larger gets it centred, as icon themes give 24 the 22 with a pixel of margin.
    for (const int side : {22, 16}) {
        if (size >= side && size <= side + 2) {
            QPainter painter(&icon);
            painter.drawImage((size - side) / 2, (size - side) / 2, JesterPixelPicture(side));
            return icon;
        }
    }
    // The head is taller than wide: its height fills the square.
    const qreal ratio = qreal(size) / kJesterHeight;
    // Painting does not go below one device pixel per logical pixel: small sizes are drawn four
    // times larger and brought down smoothly.
    QPixmap head = JesterPicture(ratio < 1.0 ? 4 * ratio : ratio);
    if (head.isNull())
        return icon;
    if (ratio < 1.0)
        head = head.scaled(qRound(kJesterWidth * ratio), size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    head.setDevicePixelRatio(1.0); // placed pixel for pixel on the icon
    QPainter painter(&icon);
    const QSize drawn = head.size(); // device pixels
    painter.drawPixmap((size - drawn.width()) / 2, (size - drawn.height()) / 2, head);
    return icon;
}

namespace {
// Draws each size only when the desktop first asks for it: nothing is drawn at start-up, and
// every size, high-density screens' included, is drawn sharp rather than scaled.
class QelIconEngine : public QIconEngine {
public:
    QIconEngine* clone() const override { return new QelIconEngine(*this); }
    QString key() const override { return QStringLiteral("QelIconEngine"); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/,
                         qreal scale) override
    {
        const int side = qMax(1, qRound(qMin(size.width(), size.height()) * scale));
        auto found = m_cache.find(side);
        if (found == m_cache.end())
            found = m_cache.emplace(side, QPixmap::fromImage(QelIconImage(side))).first;
        QPixmap drawn = found->second;
        drawn.setDevicePixelRatio(scale);
        return drawn;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn = scaledPixmap(rect.size(), mode, state, scale);
        const QSizeF logical = drawn.deviceIndependentSize();
        painter->drawPixmap(QPointF(rect.x() + (rect.width() - logical.width()) / 2,
                                    rect.y() + (rect.height() - logical.height()) / 2),
                            drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    }

private:
    std::map<int, QPixmap> m_cache;
};
} // namespace

QIcon QelIcon()
{
    return QIcon(new QelIconEngine);
}

#include "art/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <span>
#include <string_view>

namespace {

const QColor kRed = QColor::fromRgb(0xD0161B);
const QColor kBlue = QColor::fromRgb(0x1C3AB8);
const QColor kInk = QColor::fromRgb(0x141A3C);
const QColor kGold = QColor::fromRgb(0xF4C01E);
const QColor kSkin = QColor::fromRgb(0xFBE3C8);
const QColor kCheek = QColor::fromRgb(0xF28C8C);

// A transparent pixmap of the logical size at the ratio, with a painter ready to draw in
// logical coordinates.
QPixmap BlankPicture(int width, int height, qreal devicePixelRatio)
{
    QPixmap picture(qRound(width * devicePixelRatio), qRound(height * devicePixelRatio));
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    return picture;
}

QPainterPath Disc(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPen InkPen(qreal width)
{
    QPen pen(kInk, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void Fill(QPainter& p, const QPainterPath& path, const QColor& colour, qreal outline = 0.9)
{
    p.setPen(InkPen(outline));
    p.setBrush(colour);
    p.drawPath(path);
}

// A bell: a gold ball with a slit and a spot of light.
void Bell(QPainter& p, QPointF centre, qreal radius)
{
    QRadialGradient shine(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    shine.setColorAt(0, kGold.lighter(150));
    shine.setColorAt(1, kGold.darker(115));
    p.setPen(InkPen(0.8));
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    p.setPen(InkPen(0.7));
    p.drawLine(centre + QPointF(-radius * 0.45, radius * 0.35),
               centre + QPointF(radius * 0.45, radius * 0.35));
}

// The left point of the cap, rising from the brow and drooping to the tip; the right one is
// its mirror image.
QPainterPath SidePoint(bool mirrored)
{
    auto at = [mirrored](qreal x, qreal y) { return QPointF(mirrored ? kJesterWidth - x : x, y); };
    QPainterPath path;
    path.moveTo(at(22, 24));
    path.cubicTo(at(19, 8), at(8, 5), at(4, 19));
    path.cubicTo(at(8, 15), at(11, 18), at(12, 26));
    path.closeSubpath();
    return path;
}

QPainterPath MiddlePoint()
{
    QPainterPath path;
    path.moveTo(17, 24);
    path.cubicTo(19, 14, 22, 8, 24.5, 5);
    path.cubicTo(27, 8, 30, 14, 32, 24);
    path.closeSubpath();
    return path;
}

void DrawCollar(QPainter& p)
{
    // Six points fanning out under the chin, red and blue by turns, each with a small bell.
    const QPointF base[7] = {{7, 49}, {13, 47.5}, {19, 47}, {24.5, 47}, {30, 47}, {36, 47.5}, {42, 49}};
    const QPointF tips[6] = {{5, 56}, {13, 58.3}, {21, 58.6}, {28, 58.6}, {36, 58.3}, {44, 56}};
    for (int i = 0; i < 6; ++i) {
        QPainterPath point;
        point.moveTo(base[i]);
        point.lineTo(tips[i]);
        point.lineTo(base[i + 1]);
        point.closeSubpath();
        Fill(p, point, i % 2 == 0 ? kBlue : kRed, 0.8);
    }
    Bell(p, QPointF(5, 56.5), 1.6);
    Bell(p, QPointF(44, 56.5), 1.6);
}

void DrawFace(QPainter& p)
{
    QPainterPath face;
    face.addEllipse(QPointF(24.5, 36.5), 10.5, 11.5);
    Fill(p, face, kSkin);

    p.setPen(Qt::NoPen);
    QColor cheek = kCheek;
    cheek.setAlphaF(0.55);
    p.setBrush(cheek);
    p.drawEllipse(QPointF(17.6, 40.2), 2.2, 1.8);
    p.drawEllipse(QPointF(31.4, 40.2), 2.2, 1.8);

    // Raised brows and wide eyes: the merry look of the fool.
    p.setPen(InkPen(0.9));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(18, 30.4, 5, 3), 30 * 16, 120 * 16);
    p.drawArc(QRectF(26, 30.4, 5, 3), 30 * 16, 120 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(20.6, 35), 1.3, 1.7);
    p.drawEllipse(QPointF(28.4, 35), 1.3, 1.7);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(21.0, 34.4), 0.45, 0.45);
    p.drawEllipse(QPointF(28.8, 34.4), 0.45, 0.45);

    p.setPen(InkPen(0.7));
    p.setBrush(kRed);
    p.drawEllipse(QPointF(24.5, 38.6), 1.7, 1.6);

    // The grin, open and red.
    QPainterPath mouth;
    mouth.moveTo(19.2, 41.6);
    mouth.cubicTo(21, 43.2, 28, 43.2, 29.8, 41.6);
    mouth.cubicTo(28.5, 46.6, 20.5, 46.6, 19.2, 41.6);
    mouth.closeSubpath();
    Fill(p, mouth, kRed.darker(115), 0.8);
}

void DrawCap(QPainter& p)
{
    Fill(p, SidePoint(false), kRed);
    Fill(p, SidePoint(true), kRed);
    Fill(p, MiddlePoint(), kBlue);
    Bell(p, QPointF(4, 20.5), 2.6);
    Bell(p, QPointF(45, 20.5), 2.6);
    Bell(p, QPointF(24.5, 4.2), 2.6);

    // The brim across the brow, in the colours of the motley, blue under red and red under blue.
    QPainterPath brim;
    brim.moveTo(11, 29);
    brim.cubicTo(16, 22.5, 33, 22.5, 38, 29);
    brim.lineTo(38.5, 25.5);
    brim.cubicTo(33, 19.5, 16, 19.5, 10.5, 25.5);
    brim.closeSubpath();
    const qreal lefts[4] = {9, 17, 24.5, 32};
    const qreal rights[4] = {17, 24.5, 32, 40};
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.setClipRect(QRectF(lefts[i], 15, rights[i] - lefts[i], 16));
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 == 0 ? kBlue : kRed);
        p.drawPath(brim);
        p.restore();
    }
    p.setPen(InkPen(0.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(brim);
}

// The head again for the icon's smallest sizes, one letter a pixel: there the drawing, brought
// down, blurs the eyes and the grin away. Each feature is made to land on whole pixels, and the
// cap stays as wide as the square to keep its points apart.
//   k ink   r red   b blue   y gold   o gold in shade   s skin   c cheek   m grin
constexpr std::string_view kPixelLetters = ".krbyoscm";

// clang-format off
constexpr std::string_view kJester16[] = {
    ".......yy.......",
    ".......bb.......",
    "..rrr..bb..rrr..",
    ".rrrr.bbbb.rrrr.",
    "rr..rrbbbbrr..rr",
    "yy...rbbbbr...yy",
    "oo.bbrrrbbbrr.oo",
    "...kssssssssk...",
    "...kskssssksk...",
    "...kskssssksk...",
    "...kcssrrssck...",
    "...ksmssssmsk...",
    "....ksmmmmsk....",
    "..bbrrbbrrbbrr..",
    "..b.r.b..r.b.r..",
    ".y............y.",
};

// With six more pixels the brows, a wider grin and the bells' shade find room.
constexpr std::string_view kJester22[] = {
    "..........yy..........",
    "..........oo..........",
    "...rrr....bb....rrr...",
    "..rrrrr...bb...rrrrr..",
    ".rrrrrrr.bbbb.rrrrrrr.",
    "rrr..rrr.bbbb.rrr..rrr",
    "rr....rrbbbbbbrr....rr",
    "yy.....rbbbbbbr.....yy",
    "oo...bbrrrrbbbbrr...oo",
    "....bbbrrrrbbbbrrr....",
    ".....kssssssssssk.....",
    ".....kskkksskkksk.....",
    ".....kssssssssssk.....",
    ".....kssksssskssk.....",
    ".....kssksssskssk.....",
    ".....kcsssrrsssck.....",
    ".....ksmssssssmsk.....",
    ".....kssmmmmmmssk.....",
    "......kssmmmmssk......",
    "..bbbrrrbbbrrrbbbrrr..",
    "..bb.rr.bb..rr.bb.rr..",
    ".yy..r..b....r..b..yy.",
};
// clang-format on

constexpr bool IsPixelSquare(std::span<const std::string_view> rows)
{
    for (const std::string_view row : rows) {
        if (row.size() != rows.size())
            return false;
        for (const char letter : row)
            if (kPixelLetters.find(letter) == std::string_view::npos)
                return false;
    }
    return true;
}
static_assert(IsPixelSquare(kJester16) && IsPixelSquare(kJester22));

// The colour a letter stands for, the same as the drawing's where it paints that part.
QRgb PixelColour(char letter)
{
    switch (letter) {
    case 'k':
        return kInk.rgb();
    case 'r':
        return kRed.rgb();
    case 'b':
        return kBlue.rgb();
    case 'y':
        return kGold.rgb();
    case 'o':
        return kGold.darker(115).rgb();
    case 's':
        return kSkin.rgb();
    case 'c': {
        // The drawing lays the cheek over the skin at 55 %.
        const qreal a = 0.55;
        return qRgb(qRound(a * kCheek.red() + (1 - a) * kSkin.red()),
                    qRound(a * kCheek.green() + (1 - a) * kSkin.green()),
                    qRound(a * kCheek.blue() + (1 - a) * kSkin.blue()));
    }
    case 'm':
        return kRed.darker(115).rgb();
    default:
        return qRgba(0, 0, 0, 0);
    }
}

QImage PixelPicture(std::span<const std::string_view> rows)
{
    const int side = int(rows.size());
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, PixelColour(rows[y][x]));
    return picture;
}

} // namespace

QPixmap JesterPicture(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0)
        return {};
    QPixmap picture = BlankPicture(kJesterWidth, kJesterHeight, devicePixelRatio);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    DrawCollar(p);
    DrawFace(p);
    DrawCap(p);
    return picture;
}

QImage JesterPixelPicture(int side)
{
    switch (side) {
    case 16:
        return PixelPicture(kJester16);
    case 22:
        return PixelPicture(kJester22);
    default:
        return {};
    }
}

QPixmap YinYangPicture(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0)
        return {};
    QPixmap picture = BlankPicture(kYinYangSize, kYinYangSize, devicePixelRatio);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // Drawn upright about the centre, then turned so that the blue half rises on the right,
    // as on the program's buttons.
    const qreal r = 15;
    p.translate(kYinYangSize / 2.0, kYinYangSize / 2.0);
    p.rotate(-45);

    const QPainterPath whole = Disc({0, 0}, r);
    QPainterPath rightHalf;
    rightHalf.moveTo(0, -r);
    rightHalf.arcTo(QRectF(-r, -r, 2 * r, 2 * r), 90, -180);
    rightHalf.closeSubpath();
    const QPainterPath blue = rightHalf.united(Disc({0, -r / 2}, r / 2)).subtracted(Disc({0, r / 2}, r / 2));

    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPath(whole);
    p.setBrush(kBlue);
    p.drawPath(blue);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(0, -r / 2), r / 6.5, r / 6.5);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(0, r / 2), r / 6.5, r / 6.5);

    p.setPen(InkPen(1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), r, r);
    return picture;
}

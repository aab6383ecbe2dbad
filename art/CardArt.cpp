#include "art/CardArt.h"

#include "core/oracle/Deck.h"

#include <QCoreApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr int kBackCount = 4;
constexpr qreal kCentreX = kCardWidth / 2.0;
constexpr qreal kCentreY = kCardHeight / 2.0;

enum Rank { Eight, Nine, Ten, Fante, Donna, Re };

QColor Rgb(unsigned int rgb)
{
    return QColor::fromRgb(rgb);
}

const QColor kRed = Rgb(0xC8102E);
const QColor kBlue = Rgb(0x2149A8);
const QColor kBlack = Rgb(0x1A1A1A);
const QColor kBorder = Rgb(0x505050);
// The court figures are outlined in the black of the suits.
const QColor kLine = kBlack;
const QColor kSkin = Rgb(0xF8D9B4);
const QColor kGold = Rgb(0xF2B705);
const QColor kWhite = Qt::white;

QPainterPath Ellipse(QPointF centre, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath Box(const QRectF& rect, qreal radius = 0)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

bool IsRed(int suit)
{
    return suit == 0 || suit == 1;
}

QColor SuitInk(int suit)
{
    return IsRed(suit) ? kRed : kBlack;
}

// The suits are paths rather than font glyphs, so that they look the same on every system.
// Each fits a box of 1 x 1 centred on the origin.
QPainterPath HeartPath()
{
    QPainterPath p;
    p.moveTo(0, 0.5);
    p.cubicTo(-0.14, 0.3, -0.5, 0.08, -0.5, -0.2);
    p.arcTo(QRectF(-0.5, -0.46, 0.5, 0.52), 180, -180);
    p.arcTo(QRectF(0, -0.46, 0.5, 0.52), 180, -180);
    p.cubicTo(0.5, 0.08, 0.14, 0.3, 0, 0.5);
    p.closeSubpath();
    return p;
}

QPainterPath DiamondPath()
{
    QPainterPath p;
    p.moveTo(0, -0.5);
    p.quadTo(0.16, -0.22, 0.4, 0);
    p.quadTo(0.16, 0.22, 0, 0.5);
    p.quadTo(-0.16, 0.22, -0.4, 0);
    p.quadTo(-0.16, -0.22, 0, -0.5);
    p.closeSubpath();
    return p;
}

QPainterPath StemPath()
{
    QPainterPath p;
    p.moveTo(-0.07, 0.05);
    p.quadTo(-0.06, 0.36, -0.25, 0.5);
    p.lineTo(0.25, 0.5);
    p.quadTo(0.06, 0.36, 0.07, 0.05);
    p.closeSubpath();
    return p;
}

QPainterPath ClubPath()
{
    const qreal r = 0.235;
    const QPainterPath lobes = Ellipse({0, -0.265}, r, r);
    const QPainterPath left = Ellipse({-0.265, 0.08}, r, r);
    const QPainterPath right = Ellipse({0.265, 0.08}, r, r);
    // Fill the hollow where the three lobes meet, so that it does not read as a notch when small.
    const QPainterPath hollow =
        Polygon({{-0.14, -0.12}, {0.14, -0.12}, {0.12, 0.2}, {0, 0.28}, {-0.12, 0.2}});
    return lobes.united(left).united(right).united(hollow).united(StemPath());
}

QPainterPath SpadePath()
{
    // An upside-down heart, shortened to leave room for the stem.
    QTransform flip;
    flip.translate(0, -0.1);
    flip.scale(1, -0.8);
    return flip.map(HeartPath()).united(StemPath());
}

const QPainterPath& SuitPath(int suit)
{
    static const std::array<QPainterPath, kSuitCount> paths = {HeartPath(), DiamondPath(), ClubPath(),
                                                               SpadePath()};
    return paths[suit];
}

void DrawSuit(QPainter& p, int suit, QPointF centre, qreal size, bool upsideDown = false)
{
    p.save();
    p.translate(centre);
    if (upsideDown)
        p.rotate(180);
    p.scale(size, size);
    p.fillPath(SuitPath(suit), SuitInk(suit));
    p.restore();
}

void Rotate180(QPainter& p)
{
    p.translate(kCentreX, kCentreY);
    p.rotate(180);
    p.translate(-kCentreX, -kCentreY);
}

// ---- Faces ---------------------------------------------------------------------------------

QString RankText(int rank)
{
    static const char* const texts[kRankCount] = {"8", "9", "10", "F", "D", "R"};
    return QString::fromLatin1(texts[rank]);
}

void DrawIndex(QPainter& p, int suit, int rank)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setBold(true);
    if (rank == Ten)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.8);
    // As a path the rank rasterises alike in both corners, one of them turned round.
    QPainterPath text;
    text.addText(0, 0, font, RankText(rank));
    const QRectF ink = text.boundingRect();
    text.translate(7.5 - ink.center().x(), 3 - ink.top());
    p.fillPath(text, SuitInk(suit));
    DrawSuit(p, suit, QPointF(7.5, 20.5), 7.5);
}

// Pip rows run from the top pip (0) to the bottom one (1); the lower half is drawn upside down.
struct Pip {
    qreal x; // -1 left column, 0 centre, 1 right column
    qreal row;
};

std::vector<Pip> PipLayout(int rank)
{
    std::vector<Pip> pips;
    const int columnRows = rank == Eight ? 3 : 4;
    for (int i = 0; i < columnRows; ++i) {
        const qreal row = qreal(i) / (columnRows - 1);
        pips.push_back({-1, row});
        pips.push_back({1, row});
    }
    if (rank == Eight) {
        pips.push_back({0, 0.25});
        pips.push_back({0, 0.75});
    } else if (rank == Nine) {
        pips.push_back({0, 0.5});
    } else {
        pips.push_back({0, 1.0 / 6});
        pips.push_back({0, 5.0 / 6});
    }
    return pips;
}

void DrawPips(QPainter& p, int suit, int rank)
{
    constexpr qreal columnOffset = 13.5;
    constexpr qreal top = 17;
    constexpr qreal bottom = kCardHeight - top;
    for (const Pip& pip : PipLayout(rank)) {
        const QPointF centre(kCentreX + pip.x * columnOffset, top + pip.row * (bottom - top));
        DrawSuit(p, suit, centre, 12, pip.row > 0.5);
    }
}

// The clothes of a court figure: the robe, its trim, and a third colour for details.
struct Palette {
    QColor robe;
    QColor trim;
    QColor accent;
};

// The colours turn round from figure to figure and suit to suit; spades, which would repeat
// hearts, swap trim and accent.
Palette CourtPalette(int suit, int rank)
{
    const std::array<QColor, 3> colours = {kRed, kBlue, kGold};
    const int first = (suit + rank) % 3;
    const QColor& second = colours[(first + 1) % 3];
    const QColor& third = colours[(first + 2) % 3];
    if (suit == 3)
        return {colours[first], third, second};
    return {colours[first], second, third};
}

void Outline(QPainter& p, qreal width = 0.8)
{
    p.setPen(QPen(kLine, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void FillShape(QPainter& p, const QPainterPath& path, const QColor& fill, qreal width = 0.8)
{
    Outline(p, width);
    p.setBrush(fill);
    p.drawPath(path);
}

// The court figures are drawn in a half frame 42 wide and 41.5 high, the waist on its bottom edge.
constexpr qreal kHalfWidth = 42;
constexpr qreal kHalfHeight = 41.5;
constexpr qreal kFigureX = 20;
constexpr qreal kAttributeX = 34.5;
const QColor kHairBrown = Rgb(0x8A5A2B);
const QColor kHairFair = Rgb(0xE8A838);

QPainterPath Shoulders(qreal neckY)
{
    QPainterPath p;
    p.moveTo(1, kHalfHeight + 1);
    p.lineTo(1, neckY + 7);
    p.cubicTo(1, neckY + 2, 5, neckY, kFigureX - 6, neckY);
    p.lineTo(kFigureX + 6, neckY);
    p.cubicTo(kHalfWidth - 7, neckY, kHalfWidth - 1, neckY + 2, kHalfWidth - 1, neckY + 7);
    p.lineTo(kHalfWidth - 1, kHalfHeight + 1);
    p.closeSubpath();
    return p;
}

void DrawFace(QPainter& p, QPointF centre, qreal rx, qreal ry)
{
    FillShape(p, Ellipse(centre, rx, ry), kSkin);
    const qreal eyeY = centre.y() - 0.8;
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    p.drawEllipse(QPointF(centre.x() - 2.2, eyeY), 0.75, 0.75);
    p.drawEllipse(QPointF(centre.x() + 2.2, eyeY), 0.75, 0.75);
    p.setPen(QPen(Rgb(0xB07A52), 0.7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(centre.x(), eyeY + 0.8), QPointF(centre.x() + 0.6, eyeY + 2.6));
    p.setPen(QPen(Rgb(0xC0392B), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(centre.x() - 1.1, centre.y() + 3.3), QPointF(centre.x() + 1.1, centre.y() + 3.3));
}

// The arm that holds the attribute, bent from the shoulder up to the hand, with a cuff.
void DrawArm(QPainter& p, QPointF hand, const QColor& sleeve)
{
    QPainterPath arm;
    arm.moveTo(hand.x() + 4, kHalfHeight + 1);
    arm.quadTo(hand.x() + 3.5, hand.y() + 3, hand.x(), hand.y() + 2.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kLine, 5.4, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arm);
    p.setPen(QPen(sleeve, 3.8, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arm);
    FillShape(p, Box(QRectF(hand.x() - 2.6, hand.y() + 1.2, 5.2, 2.4), 1), kWhite, 0.6);
    FillShape(p, Ellipse(hand, 2.4, 2.1), kSkin, 0.7);
}

// A staff held upright: a dark outline around a coloured shaft.
void DrawShaft(QPainter& p, qreal x, qreal top, const QColor& colour)
{
    p.setPen(QPen(kLine, 2.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(x, top), QPointF(x, kHalfHeight));
    p.setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(x, top + 0.6), QPointF(x, kHalfHeight));
}

void DrawKingHalf(QPainter& p, const Palette& c)
{
    const QPointF head(kFigureX, 16);
    // Hair falling to the shoulders, behind the head.
    FillShape(p, Polygon({{kFigureX - 7, 12}, {kFigureX - 8, 27}, {kFigureX + 8, 27}, {kFigureX + 7, 12}}),
              kHairBrown);

    FillShape(p, Shoulders(25), c.robe);
    // The front of the robe, down the middle, studded with jewels.
    FillShape(p, Box(QRectF(kFigureX - 3.5, 30, 7, kHalfHeight + 1 - 30)), c.trim);
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    for (int i = 0; 34 + 4.5 * i < kHalfHeight; ++i)
        p.drawEllipse(QPointF(kFigureX, 34 + 4.5 * i), 1.2, 1.2);
    // Ermine cape across the shoulders, white with black tails.
    QPainterPath cape;
    cape.moveTo(2.5, 33);
    cape.cubicTo(8, 36, 32, 36, kHalfWidth - 2.5, 33);
    cape.lineTo(kHalfWidth - 5, 27);
    cape.cubicTo(30, 30, 10, 30, 5, 27);
    cape.closeSubpath();
    FillShape(p, cape, kWhite);
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    for (qreal x : {7.0, 13.0, 27.0, 33.0})
        p.drawRect(QRectF(x - 0.6, 30.2, 1.2, 2));

    DrawFace(p, head, 5.8, 6.8);
    // Beard and moustache, from the cheeks to a point on the chest.
    QPainterPath beard;
    beard.moveTo(kFigureX - 5.6, 17.5);
    beard.quadTo(kFigureX - 5, 26, kFigureX, 28.5);
    beard.quadTo(kFigureX + 5, 26, kFigureX + 5.6, 17.5);
    beard.quadTo(kFigureX + 3, 20, kFigureX + 2.4, 20.2);
    beard.quadTo(kFigureX, 18.6, kFigureX - 2.4, 20.2);
    beard.quadTo(kFigureX - 3, 20, kFigureX - 5.6, 17.5);
    FillShape(p, beard, kHairBrown, 0.7);
    p.setPen(QPen(Rgb(0xC0392B), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kFigureX - 1, 21.6), QPointF(kFigureX + 1, 21.6));

    // Crown: a band with three points, each with a pearl, and a red jewel.
    QPainterPath crown;
    crown.moveTo(kFigureX - 6, 11.5);
    crown.lineTo(kFigureX - 6.8, 3.5);
    crown.lineTo(kFigureX - 3.2, 7);
    crown.lineTo(kFigureX, 2);
    crown.lineTo(kFigureX + 3.2, 7);
    crown.lineTo(kFigureX + 6.8, 3.5);
    crown.lineTo(kFigureX + 6, 11.5);
    crown.closeSubpath();
    FillShape(p, crown, kGold);
    p.setPen(QPen(kLine, 0.6));
    p.setBrush(kWhite);
    for (const QPointF& pearl :
         {QPointF(kFigureX - 6.8, 3.2), QPointF(kFigureX, 1.8), QPointF(kFigureX + 6.8, 3.2)})
        p.drawEllipse(pearl, 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(kFigureX, 9.3), 1.2, 1.2);

    // Sceptre in the left hand, ending in a fleur.
    DrawShaft(p, kAttributeX, 8, kGold);
    QPainterPath fleur;
    fleur.addEllipse(QPointF(kAttributeX, 4.5), 1.7, 2.6);
    fleur.addEllipse(QPointF(kAttributeX - 2.5, 7), 1.6, 1.3);
    fleur.addEllipse(QPointF(kAttributeX + 2.5, 7), 1.6, 1.3);
    FillShape(p, fleur.simplified(), kGold, 0.7);
    DrawArm(p, QPointF(kAttributeX, 34), c.trim);
}

void DrawQueenHalf(QPainter& p, const Palette& c)
{
    const QPointF head(kFigureX, 17);
    // Veil over the head, falling behind the shoulders; never gold, which would not stand out.
    QPainterPath veil;
    veil.moveTo(kFigureX - 11, 31);
    veil.cubicTo(kFigureX - 11, 17, kFigureX - 10, 5, kFigureX, 5);
    veil.cubicTo(kFigureX + 10, 5, kFigureX + 11, 17, kFigureX + 11, 31);
    veil.closeSubpath();
    FillShape(p, veil, c.accent == kGold ? c.trim : c.accent);

    QPainterPath robe = Shoulders(27);
    FillShape(p, robe, c.robe);
    // Square-cut bodice edged with the trim colour.
    FillShape(p, Box(QRectF(kFigureX - 6, 29, 12, kHalfHeight + 1 - 29)), c.trim);
    FillShape(p, Box(QRectF(kFigureX - 4.5, 22, 9, 9)), kSkin, 0.7);
    // A necklace of pearls.
    p.setPen(QPen(kLine, 0.4));
    p.setBrush(kWhite);
    for (int i = -2; i <= 2; ++i) {
        const qreal x = 1.5 * i;
        p.drawEllipse(QPointF(kFigureX + x, 27.5 + 0.15 * x * x), 0.7, 0.7);
    }

    // Fair hair parted in the middle, framing the face.
    DrawFace(p, head, 5.2, 6.4);
    QPainterPath hair;
    hair.moveTo(kFigureX - 6.5, 23);
    hair.cubicTo(kFigureX - 7.5, 10, kFigureX + 7.5, 10, kFigureX + 6.5, 23);
    hair.lineTo(kFigureX + 4.6, 21);
    hair.cubicTo(kFigureX + 5, 15, kFigureX + 2, 13, kFigureX, 12.5);
    hair.cubicTo(kFigureX - 2, 13, kFigureX - 5, 15, kFigureX - 4.6, 21);
    hair.closeSubpath();
    FillShape(p, hair, kHairFair, 0.6);

    // Tiara: a thin band with three rising jewels.
    QPainterPath tiara;
    tiara.moveTo(kFigureX - 5, 12);
    tiara.quadTo(kFigureX, 9, kFigureX + 5, 12);
    tiara.lineTo(kFigureX + 4, 8.5);
    tiara.lineTo(kFigureX + 2, 9.3);
    tiara.lineTo(kFigureX, 5.5);
    tiara.lineTo(kFigureX - 2, 9.3);
    tiara.lineTo(kFigureX - 4, 8.5);
    tiara.closeSubpath();
    FillShape(p, tiara, kGold, 0.6);

    // The flower she holds up beside her face.
    const QPointF bloom(kAttributeX, 14);
    const QColor green = Rgb(0x2E7D32);
    p.setPen(QPen(green, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kAttributeX - 1, 35), bloom);
    QPainterPath leaf;
    leaf.moveTo(kAttributeX - 0.6, 25);
    leaf.quadTo(kAttributeX + 2, 21, kAttributeX + 5, 22.5);
    leaf.quadTo(kAttributeX + 2.5, 26, kAttributeX - 0.6, 25);
    FillShape(p, leaf, Rgb(0x43A047), 0.6);
    QPainterPath petals;
    for (int i = 0; i < 5; ++i) {
        const qreal a = i * 2 * std::numbers::pi / 5 - std::numbers::pi / 2;
        petals.addEllipse(bloom + QPointF(std::cos(a), std::sin(a)) * 2.4, 1.9, 1.9);
    }
    FillShape(p, petals.simplified(), kRed, 0.6);
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawEllipse(bloom, 1.3, 1.3);
    DrawArm(p, QPointF(kAttributeX - 1, 34), c.trim);
}

void DrawJackHalf(QPainter& p, const Palette& c)
{
    const QPointF head(kFigureX, 18);
    // Halberd: shaft, axe blade and spike.
    DrawShaft(p, kAttributeX, 4, Rgb(0xA0672E));
    const qreal hx = kAttributeX;
    QPainterPath blade;
    blade.moveTo(hx, 0.5);
    blade.lineTo(hx + 1.2, 4.5);
    blade.lineTo(hx + 1.2, 5.5);
    blade.quadTo(hx + 6, 4.5, hx + 6.5, 8.5);
    blade.quadTo(hx + 6, 12.5, hx + 1.2, 11.5);
    blade.lineTo(hx - 1.2, 11.5);
    blade.lineTo(hx - 4, 8.5);
    blade.lineTo(hx - 1.2, 5.5);
    blade.lineTo(hx - 1.2, 4.5);
    blade.closeSubpath();
    FillShape(p, blade, Rgb(0xD8DDE3), 0.7);

    // Curled hair to the jaw, under the cap.
    QPainterPath hair;
    hair.addEllipse(QPointF(kFigureX - 5.4, 20), 2.8, 5);
    hair.addEllipse(QPointF(kFigureX + 5.4, 20), 2.8, 5);
    FillShape(p, hair.simplified(), kHairFair, 0.6);

    QPainterPath robe = Shoulders(26);
    FillShape(p, robe, c.robe);
    // A parti-coloured doublet: the two halves of the figure swap colours across the card.
    p.save();
    p.setClipPath(robe);
    p.fillRect(QRectF(kFigureX, 20, kHalfWidth, kHalfHeight), c.trim);
    p.setPen(QPen(kLine, 0.7));
    p.drawLine(QPointF(kFigureX, 26), QPointF(kFigureX, kHalfHeight));
    p.restore();
    Outline(p);
    p.setBrush(Qt::NoBrush);
    p.drawPath(robe);
    FillShape(p, Polygon({{kFigureX - 7.5, 25.5}, {kFigureX, 32}, {kFigureX + 7.5, 25.5}}), kWhite, 0.7);
    DrawArm(p, QPointF(hx, 34), c.robe);

    DrawFace(p, head, 5.2, 6.4);
    // A flat cap with a brim and a feather sweeping back.
    QPainterPath feather;
    feather.moveTo(kFigureX - 3, 9.5);
    feather.cubicTo(kFigureX - 7, 8, kFigureX - 9, 4, kFigureX - 7.5, 0.5);
    feather.cubicTo(kFigureX - 4.5, 2, kFigureX - 2, 5, kFigureX - 0.5, 8.5);
    feather.closeSubpath();
    FillShape(p, feather, c.robe, 0.6);
    QPainterPath cap;
    cap.moveTo(kFigureX - 8, 13.5);
    cap.cubicTo(kFigureX - 8, 5, kFigureX + 8, 4, kFigureX + 8.5, 13);
    cap.closeSubpath();
    FillShape(p, cap, c.accent);
    FillShape(p, Box(QRectF(kFigureX - 8, 11.5, 16.5, 2.8), 1.2), c.trim, 0.6);
}

void DrawCourt(QPainter& p, int suit, int rank)
{
    const QRectF frame(14.5, 6.5, kHalfWidth, 2 * kHalfHeight);
    const Palette colours = CourtPalette(suit, rank);
    for (int half = 0; half < 2; ++half) {
        p.save();
        if (half == 1)
            Rotate180(p);
        p.translate(frame.topLeft());
        p.setClipRect(QRectF(0, 0, kHalfWidth, kHalfHeight));
        if (rank == Re)
            DrawKingHalf(p, colours);
        else if (rank == Donna)
            DrawQueenHalf(p, colours);
        else
            DrawJackHalf(p, colours);
        p.setClipping(false);
        DrawSuit(p, suit, QPointF(5.5, 6), 7);
        p.restore();
    }
    p.setPen(QPen(kLine, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    p.drawLine(QPointF(frame.left(), kCentreY), QPointF(frame.right(), kCentreY));
}

void PaintFace(QPainter& p, int card)
{
    const Card c = static_cast<Card>(card);
    const int suit = static_cast<int>(SuitOf(c));
    const int rank = RankOf(c);
    p.setPen(QPen(kBorder, 1));
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(0.5, 0.5, kCardWidth - 1, kCardHeight - 1), 4, 4);
    for (int corner = 0; corner < 2; ++corner) {
        p.save();
        if (corner == 1)
            Rotate180(p);
        DrawIndex(p, suit, rank);
        p.restore();
    }
    if (rank <= Ten)
        DrawPips(p, suit, rank);
    else
        DrawCourt(p, suit, rank);
}

// ---- Backs ---------------------------------------------------------------------------------

// Every back is a picture inside a white margin, like the printed backs.
const QRectF kBackArea(3.5, 3.5, kCardWidth - 7, kCardHeight - 7);

QPainterPath BackShape()
{
    QPainterPath shape;
    shape.addRoundedRect(kBackArea, 3, 3);
    return shape;
}

void DrawStar(QPainter& p, QPointF at, qreal size)
{
    QPainterPath star;
    star.moveTo(at.x(), at.y() - size);
    star.quadTo(at, QPointF(at.x() + size, at.y()));
    star.quadTo(at, QPointF(at.x(), at.y() + size));
    star.quadTo(at, QPointF(at.x() - size, at.y()));
    star.quadTo(at, QPointF(at.x(), at.y() - size));
    p.fillPath(star, Rgb(0xFFF6C8));
}

void PaintNightBack(QPainter& p)
{
    QLinearGradient sky(0, kBackArea.top(), 0, kBackArea.bottom());
    sky.setColorAt(0, Rgb(0x081236));
    sky.setColorAt(0.7, Rgb(0x22407E));
    p.fillRect(kBackArea, sky);

    // Stars on pixel centres, so that they stay sharp points at any size.
    for (const QPointF& s : {QPointF(11.5, 11.5), QPointF(29.5, 9.5), QPointF(21.5, 23.5), QPointF(9.5, 34.5),
                             QPointF(61.5, 39.5), QPointF(36.5, 19.5)})
        DrawStar(p, s, 2.5);
    const QColor starlight = Rgb(0xFFF6C8);
    for (const QPointF& s :
         {QPointF(17, 16), QPointF(44, 10), QPointF(27, 32), QPointF(57, 31), QPointF(13, 44),
          QPointF(52, 45), QPointF(7, 21), QPointF(47, 27), QPointF(31, 41)})
        p.fillRect(QRectF(s, QSizeF(1, 1)), starlight);

    // A crescent: the moon's disc less a disc shifted towards the sunlit side.
    QPainterPath disc;
    disc.addEllipse(QPointF(52, 18), 8, 8);
    QPainterPath shadow;
    shadow.addEllipse(QPointF(56, 15), 7, 7);
    p.fillPath(disc.subtracted(shadow), Rgb(0xF7E7A0));

    // The castle stands on the hill's crest; the hill is drawn over its foot. Walls on whole
    // pixels keep the edges sharp.
    const qreal crest = 64;
    auto battlemented = [](QRectF wall) {
        QPainterPath path;
        path.addRect(wall.adjusted(0, 2, 0, 0));
        for (qreal x = wall.left(); x + 2 <= wall.right() + 0.01; x += 3)
            path.addRect(QRectF(x, wall.top(), 2, 2));
        path.addRect(QRectF(wall.right() - 2, wall.top(), 2, 2));
        return path;
    };
    QPainterPath castle;
    castle.setFillRule(Qt::WindingFill);
    castle.addPath(battlemented(QRectF(26, crest - 15, 19, 20))); // keep
    castle.addPath(battlemented(QRectF(32, crest - 25, 7, 12)));  // great tower
    castle.addRect(QRectF(20, crest - 19, 7, 26));                // side towers
    castle.addRect(QRectF(44, crest - 19, 7, 26));
    castle = castle.simplified();
    p.fillPath(castle, Rgb(0x5A6282));
    p.strokePath(castle, QPen(Rgb(0x262B42), 0.8));
    // Pointed roofs on the side towers, a pennant on the great tower.
    QPainterPath roofs;
    for (qreal x : {19.0, 43.0}) {
        roofs.moveTo(x, crest - 19);
        roofs.lineTo(x + 4.5, crest - 28);
        roofs.lineTo(x + 9, crest - 19);
        roofs.closeSubpath();
    }
    p.fillPath(roofs, Rgb(0x9A2F35));
    p.strokePath(roofs, QPen(Rgb(0x262B42), 0.8));
    p.setPen(QPen(Rgb(0x262B42), 0.8));
    p.drawLine(QPointF(35.5, crest - 25), QPointF(35.5, crest - 31));
    QPainterPath pennant;
    pennant.moveTo(35.9, crest - 31);
    pennant.lineTo(41, crest - 29.5);
    pennant.lineTo(35.9, crest - 28);
    pennant.closeSubpath();
    p.fillPath(pennant, Rgb(0xE03A3E));

    const QColor lit = Rgb(0xFFD54A);
    for (const QRectF& window :
         {QRectF(22.5, crest - 15, 2, 3), QRectF(46.5, crest - 15, 2, 3), QRectF(34.5, crest - 20, 2, 3),
          QRectF(29, crest - 9, 2, 3), QRectF(40, crest - 9, 2, 3)})
        p.fillRect(window, lit);
    QPainterPath gate;
    gate.moveTo(33, crest + 2);
    gate.lineTo(33, crest - 3);
    gate.arcTo(QRectF(33, crest - 5.5, 5, 5), 180, -180);
    gate.lineTo(38, crest + 2);
    gate.closeSubpath();
    p.fillPath(gate, Rgb(0x151829));

    QPainterPath hill;
    hill.moveTo(kBackArea.left(), 79);
    hill.cubicTo(14, 69, 24, crest, kCentreX, crest);
    hill.cubicTo(47, crest, 57, 69, kBackArea.right(), 77);
    hill.lineTo(kBackArea.right(), kBackArea.bottom());
    hill.lineTo(kBackArea.left(), kBackArea.bottom());
    hill.closeSubpath();
    p.fillPath(hill, Rgb(0x1F4D2E));
    // A path winding up to the gate.
    QPainterPath road;
    road.moveTo(30, kBackArea.bottom());
    road.cubicTo(44, 84, 26, 74, kCentreX, crest + 1);
    p.setPen(QPen(Rgb(0x6F7F5A), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(road);
}

void PaintBeachBack(QPainter& p)
{
    QLinearGradient sky(0, kBackArea.top(), 0, 58);
    sky.setColorAt(0, Rgb(0x5FB4EA));
    sky.setColorAt(1, Rgb(0xCDEBFA));
    p.fillRect(kBackArea, sky);

    // Sun with a ring of rays.
    const QPointF sun(19, 19);
    QPainterPath rays;
    for (int i = 0; i < 12; ++i) {
        const qreal a = i * std::numbers::pi / 6;
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF side(-dir.y(), dir.x());
        rays.moveTo(sun + dir * 7.5 + side * 1.6);
        rays.lineTo(sun + dir * 12);
        rays.lineTo(sun + dir * 7.5 - side * 1.6);
        rays.closeSubpath();
    }
    p.fillPath(rays, Rgb(0xFFA726));
    QRadialGradient glow(sun, 7);
    glow.setColorAt(0, Rgb(0xFFF59D));
    glow.setColorAt(1, Rgb(0xFFD21F));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, 6.5, 6.5);

    // A small cloud.
    QPainterPath cloud;
    cloud.addEllipse(QPointF(46, 33), 5, 3.2);
    cloud.addEllipse(QPointF(51, 30), 4.5, 3.8);
    cloud.addEllipse(QPointF(56, 33), 4.5, 3);
    p.fillPath(cloud.simplified(), kWhite);

    QLinearGradient sea(0, 56, 0, 70);
    sea.setColorAt(0, Rgb(0x1565C0));
    sea.setColorAt(1, Rgb(0x3FA9E0));
    p.fillRect(QRectF(kBackArea.left(), 56, kBackArea.width(), 16), sea);
    p.setPen(QPen(Rgb(0xE3F4FD), 0.8, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF& w :
         {QPointF(9, 60), QPointF(30, 62.5), QPointF(52, 60), QPointF(18, 66), QPointF(42, 67)}) {
        QPainterPath wave;
        wave.moveTo(w);
        wave.quadTo(w + QPointF(2, -1.5), w + QPointF(4, 0));
        wave.quadTo(w + QPointF(6, -1.5), w + QPointF(8, 0));
        p.strokePath(wave, p.pen());
    }

    QPainterPath beach;
    beach.moveTo(kBackArea.left(), 74);
    beach.cubicTo(22, 68, 46, 72, kBackArea.right(), 67);
    beach.lineTo(kBackArea.right(), kBackArea.bottom());
    beach.lineTo(kBackArea.left(), kBackArea.bottom());
    beach.closeSubpath();
    p.fillPath(beach, Rgb(0xF2D58C));
    p.strokePath(beach, QPen(Rgb(0xFFFFFF), 1.2));

    // The palm: a curved trunk of segments leaning left, fronds at the top.
    const QPointF base(48, 86);
    const QPointF top(32, 36);
    const QPointF bend(52, 58);
    auto trunkAt = [&](qreal t) { return (1 - t) * (1 - t) * base + 2 * (1 - t) * t * bend + t * t * top; };
    for (int i = 0; i < 12; ++i) {
        const qreal t0 = i / 12.0;
        const qreal t1 = (i + 1) / 12.0;
        const qreal w = 3.2 - 1.4 * t0;
        p.setPen(QPen(Rgb(0x6D4C2F), w + 1.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(trunkAt(t0), trunkAt(t1));
        p.setPen(QPen(Rgb(0xA87B4F), w - 0.3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(trunkAt(t0), trunkAt(t1 - 0.025));
    }
    const QColor frondDark = Rgb(0x1B6E2B);
    const QColor frondLight = Rgb(0x3FA34D);
    struct Frond {
        QPointF tip;
        QPointF control;
    };
    const Frond fronds[] = {
        {{12, 44}, {18, 30}}, {{17, 30}, {22, 26}}, {{30, 23}, {31, 26}}, {{47, 29}, {42, 25}},
        {{54, 42}, {48, 30}}, {{40, 50}, {42, 38}}, {{21, 52}, {22, 38}},
    };
    for (const Frond& f : fronds) {
        const QPointF dir = f.tip - top;
        const QPointF side = QPointF(-dir.y(), dir.x()) / std::hypot(dir.x(), dir.y());
        QPainterPath leaf;
        leaf.moveTo(top);
        leaf.quadTo(f.control + side * 4, f.tip);
        leaf.quadTo(f.control - side * 2, top);
        p.fillPath(leaf, frondLight);
        p.strokePath(leaf, QPen(frondDark, 0.8));
    }
    p.setPen(QPen(Rgb(0x3E2716), 0.6));
    p.setBrush(Rgb(0x6D4C2F));
    p.drawEllipse(top + QPointF(-1.6, 2.4), 1.7, 1.7);
    p.drawEllipse(top + QPointF(1.8, 2.2), 1.7, 1.7);
}

// The patterned backs end in a plain band inside a thin pale line, as printed backs do.
void DrawPatternFrame(QPainter& p, const QColor& ground, const QColor& line)
{
    const QRectF inner = kBackArea.adjusted(3, 3, -3, -3);
    QPainterPath band;
    band.addRect(kBackArea);
    band.addRoundedRect(inner, 2, 2);
    p.fillPath(band, ground);
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inner, 2, 2);
}

void DrawRosette(QPainter& p, QPointF at, qreal size, const QColor& petal, const QColor& heart)
{
    p.setPen(Qt::NoPen);
    p.setBrush(petal);
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(at);
        p.rotate(45 + i * 90);
        p.drawEllipse(QPointF(size * 0.55, 0), size * 0.55, size * 0.28);
        p.restore();
    }
    p.setBrush(heart);
    p.drawEllipse(at, size * 0.22, size * 0.22);
}

void PaintRedBack(QPainter& p)
{
    const QColor red = Rgb(0xB3122E);
    const QColor pale = Rgb(0xFCE4EA);
    p.fillRect(kBackArea, red);

    // A diagonal lattice centred on the card, with a rosette in every diamond.
    constexpr qreal step = 8;
    p.setPen(QPen(pale, 0.8));
    for (int i = -12; i <= 12; ++i) {
        const qreal d = step * i;
        p.drawLine(QPointF(kCentreX + d - 60, kCentreY - 60), QPointF(kCentreX + d + 60, kCentreY + 60));
        p.drawLine(QPointF(kCentreX + d + 60, kCentreY - 60), QPointF(kCentreX + d - 60, kCentreY + 60));
    }
    for (int row = -6; row <= 6; ++row) {
        for (int column = -5; column <= 5; ++column) {
            const qreal x = step * column;
            const qreal y = step * row;
            const bool onLattice = std::fmod(std::abs(x + y) / step, 2.0) < 0.5;
            if (!onLattice)
                DrawRosette(p, QPointF(kCentreX + x, kCentreY + y), 4.6, pale, red);
        }
    }

    // Central medallion: a pale oval with a red ring and a star of eight points.
    const QRectF medallion(kCentreX - 14, kCentreY - 18, 28, 36);
    p.setPen(QPen(red, 1.5));
    p.setBrush(pale);
    p.drawEllipse(medallion);
    p.setPen(QPen(red, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(medallion.adjusted(3, 3, -3, -3));
    QPainterPath star;
    for (int i = 0; i < 16; ++i) {
        const qreal a = i * std::numbers::pi / 8 - std::numbers::pi / 2;
        const qreal r = i % 2 == 0 ? 9.5 : 4;
        const QPointF pt(kCentreX + std::cos(a) * r * 0.85, kCentreY + std::sin(a) * r * 1.1);
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.fillPath(star, red);
    DrawPatternFrame(p, red, pale);
    p.setBrush(pale);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(kCentreX, kCentreY), 1.8, 1.8);
}

void PaintBlueBack(QPainter& p)
{
    const QColor navy = Rgb(0x13245A);
    const QColor light = Rgb(0x9CC3EE);
    p.fillRect(kBackArea, navy);

    // Interlaced rings on a square grid, centred on the card.
    constexpr qreal step = 10;
    p.setPen(QPen(light, 0.8));
    p.setBrush(Qt::NoBrush);
    for (int row = -5; row <= 5; ++row)
        for (int column = -4; column <= 4; ++column)
            p.drawEllipse(QPointF(kCentreX + step * column, kCentreY + step * row),
                          step / std::numbers::sqrt2, step / std::numbers::sqrt2);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 8; ++column)
            p.drawEllipse(QPointF(kCentreX - 35 + step * column, kCentreY - 45 + step * row), 0.9, 0.9);

    // A lozenge in the middle with a compass star.
    QPainterPath lozenge;
    lozenge.moveTo(kCentreX, kCentreY - 22);
    lozenge.lineTo(kCentreX + 16, kCentreY);
    lozenge.lineTo(kCentreX, kCentreY + 22);
    lozenge.lineTo(kCentreX - 16, kCentreY);
    lozenge.closeSubpath();
    p.setPen(QPen(kWhite, 1.2));
    p.setBrush(navy);
    p.drawPath(lozenge);
    QPainterPath star;
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * std::numbers::pi / 4 - std::numbers::pi / 2;
        const qreal r = i % 2 == 0 ? 14 : 4;
        const QPointF pt(kCentreX + std::cos(a) * r * 0.72, kCentreY + std::sin(a) * r);
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.fillPath(star, light);
    DrawPatternFrame(p, navy, light);
    p.setBrush(kWhite);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(kCentreX, kCentreY), 1.8, 1.8);
}

void PaintBack(QPainter& p, int back)
{
    p.setPen(QPen(kBorder, 1));
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(0.5, 0.5, kCardWidth - 1, kCardHeight - 1), 4, 4);
    p.save();
    p.setClipPath(BackShape());
    switch (back) {
    case 1:
        PaintNightBack(p);
        break;
    case 2:
        PaintBeachBack(p);
        break;
    case 3:
        PaintRedBack(p);
        break;
    default:
        PaintBlueBack(p);
        break;
    }
    p.restore();
    p.setPen(QPen(kBorder, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(BackShape());
}

// ---- Cache ---------------------------------------------------------------------------------

using PictureCache = std::map<std::pair<int, qreal>, QPixmap>;

PictureCache& FaceCache()
{
    static PictureCache cache;
    return cache;
}

PictureCache& BackCache()
{
    static PictureCache cache;
    return cache;
}

bool g_cleanupRegistered = false;

// Pixmaps must go before the application does, not at static destruction.
void ClearCaches()
{
    FaceCache().clear();
    BackCache().clear();
    g_cleanupRegistered = false;
}

QPixmap Picture(PictureCache& cache, int which, qreal dpr, void (*paint)(QPainter&, int))
{
    const auto key = std::make_pair(which, dpr);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    QPixmap pixmap(qRound(kCardWidth * dpr), qRound(kCardHeight * dpr));
    if (pixmap.isNull())
        return pixmap;
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
        paint(p, which);
    }
    if (!g_cleanupRegistered) {
        qAddPostRoutine(ClearCaches);
        g_cleanupRegistered = true;
    }
    cache.emplace(key, pixmap);
    return pixmap;
}

} // namespace

QPixmap CardFacePicture(int card, qreal devicePixelRatio)
{
    if (card < 0 || card >= kDeckSize || !(devicePixelRatio > 0))
        return {};
    return Picture(FaceCache(), card, devicePixelRatio, PaintFace);
}

QPixmap CardBackPicture(int back, qreal devicePixelRatio)
{
    if (back < 1 || back > kBackCount || !(devicePixelRatio > 0))
        return {};
    return Picture(BackCache(), back, devicePixelRatio, PaintBack);
}

QString CardName(int card)
{
    static const char* const ranks[kRankCount] = {"Otto", "Nove", "Dieci", "Fante", "Donna", "Re"};
    if (card < 0 || card >= kDeckSize)
        return {};
    const Card c = static_cast<Card>(card);
    const std::string_view suit = SuitName(SuitOf(c));
    return QStringLiteral("%1 di %2")
        .arg(QLatin1String(ranks[RankOf(c)]),
             QLatin1String(suit.data(), static_cast<qsizetype>(suit.size())));
}

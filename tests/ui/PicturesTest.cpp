#include "art/Pictures.h"
#include "art/AppIcon.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

enum class Ink { None, Red, Blue, Other };

// What a pixel is, seen from a distance: clearly red, clearly blue, something else, or
// (nearly) transparent.
Ink InkAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    if (c.alpha() < 128)
        return Ink::None;
    if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
        return Ink::Red;
    if (c.blue() > 130 && c.red() < 90 && c.green() < 110)
        return Ink::Blue;
    return Ink::Other;
}

int Count(const QImage& image, Ink ink)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += InkAt(image, x, y) == ink;
    return n;
}

QImage Pixels(const QPixmap& picture)
{
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

std::string Hex(QRgb c)
{
    return QColor::fromRgba(c).name(QColor::HexArgb).toStdString();
}

} // namespace

// The printout and the information window place the pictures by their logical size, whatever
// the ratio they were drawn at.
TEST(Pictures, LogicalSizeAtAnyRatio)
{
    struct Case {
        QPixmap (*draw)(qreal);
        QSize size;
    };
    const Case pictures[] = {{JesterPicture, {49, 60}}, {YinYangPicture, {32, 32}}};
    for (const Case& c : pictures) {
        for (const qreal ratio : {1.0, 1.25, 2.0, 300.0 / 96.0}) {
            const QPixmap p = c.draw(ratio);
            ASSERT_FALSE(p.isNull()) << ratio;
            EXPECT_EQ(p.devicePixelRatio(), ratio);
            EXPECT_EQ(p.deviceIndependentSize().toSize(), c.size) << ratio;
            EXPECT_EQ(p.size(), QSize(qRound(c.size.width() * ratio), qRound(c.size.height() * ratio)));
        }
        EXPECT_TRUE(c.draw(0).isNull());
        EXPECT_TRUE(c.draw(-1).isNull());
    }
}

TEST(Pictures, JesterIsRedAndBlueOnClearGround)
{
    const QImage j = Pixels(JesterPicture());
    const int area = j.width() * j.height();
    EXPECT_GT(Count(j, Ink::Red), area / 20);
    EXPECT_GT(Count(j, Ink::Blue), area / 20);
    EXPECT_GT(Count(j, Ink::None), area / 5) << "the head stands on a transparent ground";
    for (const QPoint corner : {QPoint(0, 0), QPoint(48, 0), QPoint(0, 59), QPoint(48, 59)})
        EXPECT_EQ(InkAt(j, corner.x(), corner.y()), Ink::None);

    // The head is drawn whole: something inked reaches near each edge, nothing is cut off
    // at them.
    int left = j.width(), right = -1, top = j.height(), bottom = -1;
    for (int y = 0; y < j.height(); ++y)
        for (int x = 0; x < j.width(); ++x)
            if (InkAt(j, x, y) != Ink::None) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_LE(left, 3);
    EXPECT_GE(right, 45);
    EXPECT_LE(top, 3);
    EXPECT_GE(bottom, 55);
}

// The two halves answer each other: turning the symbol half a turn about its centre makes
// red of blue and blue of red, the dots included.
TEST(Pictures, YinYangHalvesAreOppositesAcrossTheCentre)
{
    const QImage y = Pixels(YinYangPicture(4.0));
    const int n = y.width();
    int compared = 0, wrong = 0;
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const Ink here = InkAt(y, col, row);
            const Ink there = InkAt(y, n - 1 - col, n - 1 - row);
            if ((here != Ink::Red && here != Ink::Blue) || (there != Ink::Red && there != Ink::Blue))
                continue;
            ++compared;
            wrong += here == there;
        }
    }
    EXPECT_GT(compared, n * n / 2);
    EXPECT_LT(wrong, compared / 100);
    EXPECT_NEAR(Count(y, Ink::Red), Count(y, Ink::Blue), n * n / 50) << "the halves are equal";

    // A disc: the corners are clear, the middle of each side is inked.
    const QImage small = Pixels(YinYangPicture());
    for (const QPoint corner : {QPoint(1, 1), QPoint(30, 1), QPoint(1, 30), QPoint(30, 30)})
        EXPECT_EQ(InkAt(small, corner.x(), corner.y()), Ink::None);
    for (const QPoint side : {QPoint(16, 2), QPoint(16, 29), QPoint(2, 16), QPoint(29, 16)})
        EXPECT_NE(InkAt(small, side.x(), side.y()), Ink::None);
}

// At the smallest sizes the icon is set on whole pixels: no edge smudged into half-clear or
// in-between colours, the face's parts in the colours the large drawing gives them, and the
// sizes just above centre the same pixels with a margin.
TEST(Pictures, SmallIconsAreSetOnWholePixels)
{
    for (const int size : {16, 18, 22, 24}) {
        const QImage icon = QelIconImage(size).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(size, size));
        QSet<QRgb> colours;
        int smudged = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb c = icon.pixel(x, y);
                if (qAlpha(c) == 255)
                    colours.insert(c);
                else
                    smudged += qAlpha(c) != 0;
            }
        EXPECT_EQ(smudged, 0) << size;
        EXPECT_LE(colours.size(), 8) << size;
    }

    // Sampled well inside each part of the large drawing, where no edge blends it.
    const QImage large = Pixels(JesterPicture(4.0));
    const QImage i16 = QelIconImage(16).convertToFormat(QImage::Format_ARGB32);
    const QImage i22 = QelIconImage(22).convertToFormat(QImage::Format_ARGB32);
    struct Part {
        const char* name;
        QPointF large; // logical pixels
        QPoint at16, at22;
    };
    const Part parts[] = {
        {"left eye", {20.6, 35}, {5, 8}, {8, 13}},
        {"right eye", {28.4, 35.5}, {10, 9}, {13, 14}},
        {"skin between the eyes", {24.5, 35}, {7, 9}, {10, 13}},
        {"nose", {24.5, 38.6}, {8, 10}, {11, 15}},
        {"grin", {24.5, 44.5}, {7, 12}, {10, 17}},
        {"middle point of the cap", {24.5, 14}, {8, 3}, {10, 5}},
        {"left point of the cap", {14, 14}, {2, 3}, {3, 4}},
        {"right point of the cap", {35, 14}, {13, 3}, {18, 4}},
    };
    for (const Part& p : parts) {
        const QRgb want = large.pixel(int(4 * p.large.x()), int(4 * p.large.y()));
        EXPECT_EQ(Hex(i16.pixel(p.at16)), Hex(want)) << p.name << " at 16";
        EXPECT_EQ(Hex(i22.pixel(p.at22)), Hex(want)) << p.name << " at 22";
    }
    // The three bells, gold at the tips of the cap.
    const auto gold = [](QRgb c) {
        return qAlpha(c) == 255 && qRed(c) > 200 && qGreen(c) > 150 && qBlue(c) < 60;
    };
    for (const QPoint bell : {QPoint(7, 0), QPoint(0, 5), QPoint(15, 5)})
        EXPECT_TRUE(gold(i16.pixel(bell))) << bell.x() << "," << bell.y();
    for (const QPoint bell : {QPoint(10, 0), QPoint(0, 7), QPoint(21, 7)})
        EXPECT_TRUE(gold(i22.pixel(bell))) << bell.x() << "," << bell.y();

    for (const auto& [small, larger] : {std::pair(16, 18), std::pair(22, 24)}) {
        const QImage inner = QelIconImage(small);
        const QImage outer = QelIconImage(larger);
        for (int y = 0; y < larger; ++y)
            for (int x = 0; x < larger; ++x) {
                const bool margin = x == 0 || y == 0 || x > small || y > small;
                ASSERT_EQ(Hex(outer.pixel(x, y)), Hex(margin ? 0u : inner.pixel(x - 1, y - 1)))
                    << larger << " at " << x << "," << y;
            }
    }
}

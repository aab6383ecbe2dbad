// The card pictures, read back pixel by pixel: size, ink colours, pip layout and the
// double-headed symmetry of the faces.
#include "art/CardArt.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Faces are numbered 0 to 23: card / 6 gives the suit and card % 6 the rank, so card 14 is rank 2
// of suit 2.
constexpr int kFaceCount = 24;
// Backs count from 1, so 0 and 5 are already out of range.
constexpr int kBackCount = 4;

// One common pixel format lets two pictures be compared by their pixels alone.
QImage FaceImage(int card, qreal dpr = 1.0)
{
    return CardFacePicture(card, dpr).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Strict enough to leave out antialiased edges: pure red mixed half and half with white is about
// (255, 128, 128) and fails the green limit.
bool IsRedInk(QRgb c)
{
    return qAlpha(c) > 200 && qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 120;
}

// The border's grey, 80 in each channel, lies above the limit of 60 and is never taken for ink.
bool IsDarkInk(QRgb c)
{
    return qAlpha(c) > 200 && qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}

// Reddish at all, antialiased edges included: what must never appear on a black card's index.
bool IsTinted(QRgb c)
{
    // Measures how far red exceeds the stronger of the other two channels: (255, 200, 200) gives
    // 55 and counts, while a pure grey gives 0.
    return qAlpha(c) > 0 && qRed(c) - std::max(qGreen(c), qBlue(c)) > 40;
}

struct InkCount {
    int red = 0;
    int dark = 0;
    int tinted = 0;
};

InkCount CountInk(const QImage& image, const QRect& area)
{
    InkCount count;
    // The bottom and right of a QRect belong to it, hence the <=. The area must lie inside the
    // image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            count.red += IsRedInk(c);
            count.dark += IsDarkInk(c);
            count.tinted += IsTinted(c);
        }
    }
    return count;
}

// Blots of suit ink, counted as 4-connected regions, outside the two corner indices.
int CountPips(const QImage& image, int suit)
{
    const int w = image.width();
    const int h = image.height();
    // Multiplying before dividing keeps the integer result exact: at ratio 2 the box is 30 pixels
    // wide and 56 high.
    const int indexW = w * 15 / kCardWidth;
    const int indexH = h * 28 / kCardHeight;
    // Suits 0 and 1 are the red ones. The second half of the test is the same corner box turned
    // round to the bottom right.
    auto isPip = [&](int x, int y) {
        const bool inIndex = (x < indexW && y < indexH) || (x >= w - indexW && y >= h - indexH);
        const QRgb c = image.pixel(x, y);
        return !inIndex && (suit < 2 ? IsRedInk(c) : IsDarkInk(c));
    };
    std::vector<char> seen(w * h, 0);
    int regions = 0;
    // Pixels are numbered y * w + x. One that is ink and not yet seen starts a new region, and the
    // fill below marks the rest of that region.
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || !isPip(start % w, start / w))
            continue;
        ++regions;
        // The fill keeps its own stack instead of recursing, so its depth does not depend on the
        // size of a pip.
        std::vector<int> stack{start};
        seen[start] = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % w;
            const int y = i / w;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& [nx, ny] : next) {
                // The bounds are tested first, because both the lookup in seen and the pixel read
                // need valid coordinates.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[ny * w + nx] || !isPip(nx, ny))
                    continue;
                // Marked when pushed, not when popped, so that no pixel enters the stack twice.
                seen[ny * w + nx] = 1;
                stack.push_back(ny * w + nx);
            }
        }
    }
    return regions;
}

} // namespace

TEST(CardArt, EveryPictureIsACardAtBothRatios)
{
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        std::vector<QPixmap> pictures;
        for (int card = 0; card < kFaceCount; ++card)
            pictures.push_back(CardFacePicture(card, dpr));
        for (int back = 1; back <= kBackCount; ++back)
            pictures.push_back(CardBackPicture(back, dpr));
        for (const QPixmap& picture : pictures) {
            ASSERT_FALSE(picture.isNull());
            // The logical size stays the same at both ratios; only the pixel size in the next
            // check grows with dpr.
            EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(kCardWidth, kCardHeight));
            EXPECT_EQ(picture.size(), QSize(kCardWidth * dpr, kCardHeight * dpr));
            EXPECT_EQ(picture.devicePixelRatio(), dpr);
        }
    }
}

TEST(CardArt, OutOfRangeDrawsNothing)
{
    // The nearest numbers outside the range, and the extremes, where arithmetic on the number
    // could overflow.
    for (int card : {-1, kFaceCount, INT_MIN, INT_MAX})
        EXPECT_TRUE(CardFacePicture(card).isNull()) << card;
    for (int back : {0, kBackCount + 1, -1, INT_MAX})
        EXPECT_TRUE(CardBackPicture(back).isNull()) << back;
    for (qreal dpr : {0.0, -1.0})
        EXPECT_TRUE(CardFacePicture(0, dpr).isNull() && CardBackPicture(1, dpr).isNull()) << dpr;
}

TEST(CardArt, AllPicturesDiffer)
{
    std::vector<QImage> images;
    for (int card = 0; card < kFaceCount; ++card)
        images.push_back(FaceImage(card));
    for (int back = 1; back <= kBackCount; ++back)
        images.push_back(CardBackPicture(back).toImage().convertToFormat(QImage::Format_ARGB32));
    // Compares each pair once: 28 pictures make 28 * 27 / 2 = 378 comparisons.
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << a << " and " << b;
}

TEST(CardArt, IndicesAreRedForHeartsAndDiamondsOnly)
{
    // Both corners: the top-left index and the one turned round at the bottom right.
    for (qreal dpr : {1.0, 2.0}) {
        const QRect topLeft(0, 0, 15 * dpr, 28 * dpr);
        const QRect bottomRight((kCardWidth - 15) * dpr, (kCardHeight - 28) * dpr, 15 * dpr, 28 * dpr);
        for (int card = 0; card < kFaceCount; ++card) {
            SCOPED_TRACE(testing::Message() << "card " << card << " at " << dpr);
            const QImage image = FaceImage(card, dpr);
            for (const QRect& corner : {topLeft, bottomRight}) {
                // Trims one pixel from each side of the corner box, then clips it to the image, as
                // CountInk() reads without bounds checks.
                const InkCount ink = CountInk(image, corner.adjusted(1, 1, -1, -1) & image.rect());
                if (card / 6 < 2) {
                    // The amount of ink grows with the area, so the threshold is 20 pixels at
                    // ratio 1 and 80 at ratio 2.
                    EXPECT_GT(ink.red, 20 * dpr * dpr);
                } else {
                    EXPECT_EQ(ink.tinted, 0);
                    EXPECT_GT(ink.dark, 20 * dpr * dpr);
                }
            }
        }
    }
}

TEST(CardArt, PipCardsShowTheirNumberOfPips)
{
    // 8, 9 and 10 of every suit, at the ratio where the pips stand clearest apart.
    for (int card = 0; card < kFaceCount; ++card) {
        // Ranks 0, 1 and 2 are the 8, 9 and 10. Card 13 has rank 1 in suit 2, so nine dark blots
        // are expected.
        const int rank = card % 6;
        if (rank > 2)
            continue;
        EXPECT_EQ(CountPips(FaceImage(card, 2.0), card / 6), 8 + rank) << "card " << card;
    }
}

TEST(CardArt, FacesReadTheSameTurnedRound)
{
    // The lower half repeats the upper one upside down: indices, outer pips and court figures.
    // Only the middle band may differ, where the 8 and the 9 keep their pips upright.
    for (int card = 0; card < kFaceCount; ++card) {
        const QImage image = FaceImage(card);
        // Mirroring both ways is a half turn, so the top rows of the turned image are the bottom
        // rows of the card.
        const QImage turned = image.mirrored(true, true);
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < kCardWidth; ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = turned.pixel(x, y);
                // The comparison yields 0 or 1. Three channels off by 30 each add up to 90 and
                // still pass, which leaves room for differences in antialiasing.
                differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                 std::abs(qBlue(a) - qBlue(b)) >
                             96;
            }
        EXPECT_LE(differing, 2) << "card " << card;
    }
}

TEST(CardArt, FramedByTheBorderWithClearCorners)
{
    const QColor border(0x50, 0x50, 0x50);
    for (qreal dpr : {1.0, 2.0}) {
        std::vector<QImage> images;
        for (int card : {0, 11, 17, 23})
            images.push_back(FaceImage(card, dpr));
        for (int back = 1; back <= kBackCount; ++back)
            images.push_back(CardBackPicture(back, dpr).toImage());
        for (const QImage& image : images) {
            const int right = image.width() - 1;
            const int bottom = image.height() - 1;
            // The middle of each side, well away from the rounded corners.
            for (const QPoint& edge : {QPoint(right / 2, 0), QPoint(right / 2, bottom), QPoint(0, bottom / 2),
                                       QPoint(right, bottom / 2)})
                EXPECT_EQ(image.pixelColor(edge), border) << edge.x() << "," << edge.y() << " at " << dpr;
            for (const QPoint& corner :
                 {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
                EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
            // Inside the border the card is white.
            EXPECT_EQ(image.pixelColor(QPoint(right / 2, 2 * dpr)), QColor(Qt::white));
        }
    }
}

TEST(CardArt, RepeatedCallsReturnTheCachedPicture)
{
    // A pixmap drawn anew would have another cache key even with equal pixels, so equal keys prove
    // that the picture was reused. The number and the ratio must both tell cached pictures apart.
    const QPixmap face = CardFacePicture(7);
    EXPECT_EQ(CardFacePicture(7).cacheKey(), face.cacheKey());
    EXPECT_NE(CardFacePicture(7, 2.0).cacheKey(), face.cacheKey());
    EXPECT_NE(CardFacePicture(8).cacheKey(), face.cacheKey());
    const QPixmap back = CardBackPicture(3, 2.0);
    EXPECT_EQ(CardBackPicture(3, 2.0).cacheKey(), back.cacheKey());
    EXPECT_NE(CardBackPicture(4, 2.0).cacheKey(), back.cacheKey());
}

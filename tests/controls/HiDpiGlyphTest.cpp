#include "controls/ShadeBtn.h"
#include "controls/ShadeSpd.h"
#include "controls/SpeedButton.h"

#include "ControlsTestSupport.h"

#include <QEnterEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// The reading buttons' glyphs live in the windows' library.
static void InitReadingGlyphs()
{
    Q_INIT_RESOURCE(reading);
}

namespace {

// A strip of 8-pixel images on silver: image k a square of one colour in a one-pixel frame.
constexpr TColor kLight[] = {clRed, clLime, clBlue, clYellow};
// Its sharper copies make each square a checkerboard of that colour and a darker one, which
// no strip blown up from 8 pixels can show: every 2 x 2 block of it holds both colours.
constexpr TColor kDark[] = {clMaroon, clGreen, clNavy, clOlive};

QImage PlainStrip(int n)
{
    QImage strip = Blank(8 * n, 8, clSilver);
    for (int k = 0; k < n; ++k)
        for (int y = 1; y < 7; ++y)
            for (int x = 1; x < 7; ++x)
                strip.setPixel(8 * k + x, y, ToQColor(kLight[k]).rgb());
    return strip;
}

// The colour image k of the sharper strip shows at (x, y) of its cell; clSilver where it is
// transparent.
TColor SharperPixel(int k, int scale, int x, int y)
{
    if (x < scale || y < scale || x >= 7 * scale || y >= 7 * scale)
        return clSilver;
    return (x + y) % 2 ? kDark[k] : kLight[k];
}

QImage SharperStrip(int n, int scale)
{
    QImage strip = Blank(8 * n * scale, 8 * scale, clSilver);
    for (int k = 0; k < n; ++k)
        for (int y = 0; y < 8 * scale; ++y)
            for (int x = 0; x < 8 * scale; ++x)
                strip.setPixel(8 * scale * k + x, y, ToQColor(SharperPixel(k, scale, x, y)).rgb());
    return strip;
}

// What a widget paints on an image of ratio device pixels per pixel.
QImage ShotAt(QWidget* w, qreal ratio)
{
    QImage image(qCeil(w->width() * ratio), qCeil(w->height() * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    w->render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// The pixels where two pictures of one size differ.
int Differences(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The face as painted with the face's glyph, checked against the same face painted without
// one: image k of the sharper strip must cover the glyph's square exactly, and show the
// surface where it is transparent; nothing else may change.
void ExpectSharperImage(TShadeFace* face, int scale, int k, const char* what)
{
    const TPoint g = face->CurrentLayout().GlyphPos;
    const QImage shot = ShotAt(face, scale);
    const QImage glyph = face->Glyph();
    const QList<int> scales = face->GlyphScales();
    const int n = face->NumGlyphs();
    QList<QImage> sharper;
    for (int s : scales)
        sharper << SharperStrip(n, s);
    face->SetGlyph(QImage());
    QImage expected = ShotAt(face, scale);
    face->SetGlyph(glyph, sharper);
    face->SetNumGlyphs(n);
    for (int y = 0; y < 8 * scale; ++y)
        for (int x = 0; x < 8 * scale; ++x)
            if (const TColor c = SharperPixel(k, scale, x, y); c != clSilver)
                expected.setPixel(g.X * scale + x, g.Y * scale + y, ToQColor(c).rgb());
    EXPECT_EQ(Differences(shot, expected), 0) << what << ": image " << k << " at " << scale << "x";
}

struct FaceKind {
    const char* name;
    std::function<TShadeFace*(QWidget*)> make;
};

const FaceKind kFaces[] = {
    {"shaded button", [](QWidget* p) { return new TShadeButton(p); }},
    {"shaded speed button", [](QWidget* p) { return new TShadeSpeed(p); }},
};

} // namespace

TEST(HiDpiGlyph, EachStateShowsItsSharperImageInThePlainImagesPlace)
{
    for (const FaceKind& kind : kFaces) {
        Host host(100, 60);
        TShadeFace* face = kind.make(&host.form);
        face->setGeometry(0, 0, 40, 28);
        face->SetGlyph(PlainStrip(4), {SharperStrip(4, 2), SharperStrip(4, 3)});
        face->show();
        ASSERT_EQ(face->NumGlyphs(), 4);
        ASSERT_EQ(face->GlyphScales(), QList<int>({2, 3}));

        ExpectSharperImage(face, 2, 0, kind.name);
        ExpectSharperImage(face, 3, 0, kind.name);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(face, &enter);
        ExpectSharperImage(face, 2, 3, kind.name);
        QTest::mousePress(face, Qt::LeftButton, {}, QPoint(5, 5));
        ExpectSharperImage(face, 2, 2, kind.name);
        QTest::mouseRelease(face, Qt::LeftButton, {}, QPoint(5, 5));
        face->setEnabled(false);
        ExpectSharperImage(face, 2, 1, kind.name);
        ExpectSharperImage(face, 3, 1, kind.name);
    }
}

TEST(HiDpiGlyph, OneToOneScreensKeepThePlainStripPixelForPixel)
{
    for (const FaceKind& kind : kFaces) {
        Host host(100, 60);
        TShadeFace* face = kind.make(&host.form);
        face->setGeometry(0, 0, 40, 28);
        face->show();
        for (const bool enabled : {true, false}) {
            face->setEnabled(enabled);
            for (const int n : {1, 2}) {
                face->SetGlyph(PlainStrip(n));
                const QImage plain = Shot(face);
                const QImage plainRendered = ShotAt(face, 1);
                face->SetGlyph(PlainStrip(n), {SharperStrip(n, 2)});
                EXPECT_EQ(Differences(Shot(face), plain), 0) << kind.name << " " << n << " " << enabled;
                EXPECT_EQ(Differences(ShotAt(face, 1), plainRendered), 0) << kind.name;
            }
        }
    }
}

TEST(HiDpiGlyph, OtherRatiosTakeTheNextFinerCopyOrBlowUpThePlainStrip)
{
    Host host(100, 60);
    auto* b = new TShadeButton(&host.form);
    b->setGeometry(0, 0, 40, 28);
    b->show();
    const QImage bare = ShotAt(b, 1.5);

    // One and a half: the double copy brought down to the 12 device pixels of the square,
    // its checkerboard blending into colours the plain square has not.
    b->SetGlyph(PlainStrip(2), {SharperStrip(2, 2)});
    ASSERT_EQ(b->CurrentLayout().GlyphPos, (TPoint{16, 10}));
    const QImage shot = ShotAt(b, 1.5);
    const QRect square(24, 15, 12, 12);
    int blends = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const TColor c = At(shot, x, y);
            if (!square.contains(x, y))
                EXPECT_EQ(c, At(bare, x, y)) << "outside the glyph's square at " << x << "," << y;
            else if (c != clRed && c != clMaroon && c != At(bare, x, y))
                ++blends;
        }
    EXPECT_GT(blends, 10);

    // Without copies a dense screen blows up the plain strip: every 2 x 2 block one colour.
    b->SetGlyph(PlainStrip(2));
    const QImage blown = ShotAt(b, 2);
    for (int y = 0; y < 16; y += 2)
        for (int x = 0; x < 16; x += 2) {
            const QRgb c = blown.pixel(32 + x, 20 + y);
            EXPECT_TRUE(blown.pixel(33 + x, 20 + y) == c && blown.pixel(32 + x, 21 + y) == c &&
                        blown.pixel(33 + x, 21 + y) == c);
        }
}

TEST(HiDpiGlyph, DisabledSingleImageIsEmbossedOnePlainPixelOff)
{
    Host host(100, 60);
    auto* b = new TShadeButton(&host.form);
    b->setGeometry(0, 0, 40, 28);
    b->show();
    // One image: a black square of 2 x 2 plain pixels, drawn sharper at 2x as a square with a
    // one-device-pixel notch, so the embossed copy shows which strip it came from.
    QImage plain = Blank(8, 8, clSilver);
    QImage sharp = Blank(16, 16, clSilver);
    for (int y = 3; y < 5; ++y)
        for (int x = 3; x < 5; ++x)
            plain.setPixel(x, y, qRgb(0, 0, 0));
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x)
            if (x != 9 || y != 6)
                sharp.setPixel(x, y, qRgb(0, 0, 0));
    b->SetGlyph(plain, {sharp});
    ASSERT_EQ(b->NumGlyphs(), 1);
    b->setEnabled(false);
    const QImage shot = ShotAt(b, 2);
    b->SetGlyph(QImage());
    const QImage bare = ShotAt(b, 2);
    const int gx = 32, gy = 20;
    EXPECT_EQ(At(shot, gx + 6, gy + 6), clGray) << "the shadow where the glyph is black";
    EXPECT_EQ(At(shot, gx + 9, gy + 6), At(bare, gx + 9, gy + 6)) << "the notch of the sharper copy";
    EXPECT_EQ(At(shot, gx + 11, gy + 11), clWhite) << "the highlight one plain pixel down and right";
    EXPECT_EQ(At(shot, gx + 10, gy + 9), clWhite);
    EXPECT_EQ(At(shot, gx + 11, gy + 8), At(bare, gx + 11, gy + 8)) << "the notch's highlight is missing too";
    EXPECT_EQ(At(shot, gx + 12, gy + 12), At(bare, gx + 12, gy + 12)) << "silver shows the surface";
    EXPECT_EQ(At(shot, gx + 5, gy + 5), At(bare, gx + 5, gy + 5));
}

TEST(HiDpiGlyph, CopiesThatDoNotFitAreLeftOut)
{
    TShadeButton b;
    b.SetGlyph(PlainStrip(2), {Blank(30, 16), SharperStrip(2, 3), SharperStrip(3, 2), SharperStrip(2, 2),
                               PlainStrip(2), QImage()});
    EXPECT_EQ(b.GlyphScales(), QList<int>({2, 3}));
    b.SetGlyph(PlainStrip(2));
    EXPECT_TRUE(b.GlyphScales().isEmpty()) << "a picture of its own has no copies";
}

TEST(HiDpiGlyph, LoadGlyphKeepsTheCopiesForItsOwnPicturesOnly)
{
    const QImage ok = LoadKindGlyph(TBitBtnKind::bkOK);
    EXPECT_EQ(LoadGlyph(QStringLiteral("CB_OK")).cacheKey(), ok.cacheKey()) << "read once";
    EXPECT_EQ(SharperGlyphs(ok).size(), 2);
    EXPECT_TRUE(LoadGlyph(QStringLiteral("CB_NONE")).isNull());
    EXPECT_TRUE(SharperGlyphs(PlainStrip(2)).isEmpty());
    QImage changed = ok;
    changed.invertPixels();
    EXPECT_TRUE(SharperGlyphs(changed).isEmpty()) << "a changed picture is no longer the resource's";

    TShadeButton b;
    b.SetKind(TBitBtnKind::bkCancel);
    EXPECT_EQ(b.GlyphScales(), QList<int>({2, 3}));
    b.SetGlyph(changed);
    EXPECT_TRUE(b.GlyphScales().isEmpty());
}

TEST(HiDpiGlyph, ProgramGlyphsAreDrawnAgainAtTwoAndThreeTimes)
{
    InitReadingGlyphs();
    const char* names[] = {"CB_OK",    "CB_CANCEL", "CB_HELP", "CB_YES", "CB_NO", "CB_CLOSE", "CB_ABORT",
                           "CB_RETRY", "CB_IGNORE", "CB_ALL",  "SEGNO",  "MUTA",  "SALVA",    "STAMPA"};
    for (const char* name : names) {
        const QImage plain = LoadGlyph(QLatin1String(name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(plain.isNull()) << name;
        const QList<QImage> sharper = SharperGlyphs(LoadGlyph(QLatin1String(name)));
        ASSERT_EQ(sharper.size(), 2) << name;
        const int h = plain.height();
        const QImage plainCell = TGlyphStrip::Cell(plain, 0);
        for (int i = 0; i < 2; ++i) {
            const int s = i + 2;
            const QImage copy = sharper[i].convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(copy.size(), plain.size() * s) << name;
            EXPECT_EQ(copy.pixel(0, copy.height() - 1), plain.pixel(0, h - 1))
                << name << ": one transparent colour";
            const QImage cell = TGlyphStrip::Cell(copy, 0);
            // Redrawn, not blown up: some block of s x s device pixels holds two colours.
            bool finer = false;
            // The same picture in the same place: the copy, sampled once per plain pixel,
            // covers nearly the pixels the plain image covers.
            int agree = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < h; ++x) {
                    const QRgb c = cell.pixel(x * s, y * s);
                    for (int dy = 0; dy < s; ++dy)
                        for (int dx = 0; dx < s; ++dx)
                            finer |= cell.pixel(x * s + dx, y * s + dy) != c;
                    agree += (qAlpha(cell.pixel(x * s + s / 2, y * s + s / 2)) != 0) ==
                             (qAlpha(plainCell.pixel(x, y)) != 0);
                }
            EXPECT_TRUE(finer) << name << " at " << s << "x";
            EXPECT_GT(agree, h * h * 85 / 100) << name << " at " << s << "x";
            // The etched copy is there, in grey and white.
            EXPECT_GT(CountOf(TGlyphStrip::Cell(copy, 1).convertToFormat(QImage::Format_RGB32), clGray,
                              QRect(0, 0, h * s, h * s)),
                      10 * s * s)
                << name;
            if (h == 19) {
                // Taken 19 plain pixels wide: the drawing leaves its etched copy's first column out.
                for (int y = 0; y < h * s; ++y)
                    for (int x = 18 * s; x < 19 * s; ++x)
                        ASSERT_EQ(qAlpha(cell.pixel(x, y)), 0) << name << " " << x << "," << y;
            }
        }
    }
}

TEST(HiDpiGlyph, KindButtonOnADenseScreenShowsTheSharperGlyph)
{
    Host host(200, 60);
    auto* b = new TShadeButton(&host.form);
    b->setGeometry(0, 0, 89, 28);
    b->SetCaption(QStringLiteral("OK"));
    b->SetMargin(6);
    b->SetKind(TBitBtnKind::bkOK);
    b->show();
    const QImage copy = SharperGlyphs(LoadKindGlyph(TBitBtnKind::bkOK)).at(0);
    const TPoint g = b->CurrentLayout().GlyphPos;
    ASSERT_EQ(g, (TPoint{6, 5}));
    for (const bool enabled : {true, false}) {
        b->setEnabled(enabled);
        const QImage shot = ShotAt(b, 2);
        const QImage cell = TGlyphStrip::Cell(copy, enabled ? 0 : 1);
        int opaque = 0, wrong = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x)
                if (qAlpha(cell.pixel(x, y)) != 0) {
                    ++opaque;
                    wrong += (shot.pixel(12 + x, 10 + y) & 0xFFFFFF) != (cell.pixel(x, y) & 0xFFFFFF);
                }
        EXPECT_GT(opaque, 150) << enabled;
        EXPECT_EQ(wrong, 0) << enabled;
    }
}

TEST(HiDpiGlyph, CanvasReportsTheRatioOfTheSurfaceItPaints)
{
    QImage plain = Blank(4, 4);
    QImage dense = Blank(8, 8);
    dense.setDevicePixelRatio(2);
    EXPECT_EQ(TCanvas(&plain).DevicePixelRatio(), 1);
    EXPECT_EQ(TCanvas(&dense).DevicePixelRatio(), 2);

    // A widget's canvas paints wherever the widget is rendered to.
    struct Probe : QWidget {
        qreal seen = 0;
        void paintEvent(QPaintEvent*) override { seen = TCanvas(this).DevicePixelRatio(); }
    } probe;
    probe.resize(10, 10);
    (void)ShotAt(&probe, 3);
    EXPECT_EQ(probe.seen, 3);
    (void)ShotAt(&probe, 1);
    EXPECT_EQ(probe.seen, 1);
}

TEST(HiDpiGlyph, SpeedButtonPaintsItsSharperStripOnADenseScreen)
{
    // The plain strip is blue; the sharper one a green and blue checkerboard, which no
    // blown-up plain strip can give. The bottom-left pixel is the transparent colour.
    QImage plain(16, 16, QImage::Format_RGB32);
    plain.fill(Qt::blue);
    plain.setPixel(0, 15, qRgb(128, 128, 0));
    QImage sharp(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            sharp.setPixel(x, y, (x + y) % 2 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
    sharp.setPixel(0, 31, qRgb(128, 128, 0));
    const auto greens = [](const QImage& shot) {
        int n = 0, beside = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x + 1 < shot.width(); ++x)
                if (shot.pixel(x, y) == qRgb(0, 255, 0)) {
                    ++n;
                    beside += shot.pixel(x + 1, y) == qRgb(0, 0, 255) ? 1 : 0;
                }
        return std::pair{n, beside};
    };

    TSpeedButton button;
    button.resize(25, 25);
    button.SetGlyph(plain);
    button.SetSharperGlyph(sharp);
    EXPECT_EQ(greens(ShotAt(&button, 1)).first, 0) << "a plain screen takes the plain strip";
    const auto [green, beside] = greens(ShotAt(&button, 2));
    EXPECT_GT(green, 200);
    EXPECT_GT(beside, 100) << "pixel for pixel, not blown up";

    // A new picture drops the copy; a copy of another shape is refused.
    button.SetGlyph(plain);
    EXPECT_EQ(greens(ShotAt(&button, 2)).first, 0);
    button.SetSharperGlyph(sharp.copy(0, 0, 30, 32));
    EXPECT_EQ(greens(ShotAt(&button, 2)).first, 0);
}

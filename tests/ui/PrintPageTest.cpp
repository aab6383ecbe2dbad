/*
 * Prints through PrintPage and TPrinter into PDF files in a temporary folder, then reads the words
 * or renders the page to check where things landed. The arithmetic from millimetres to device
 * pixels is tested on PageState alone, without a printer. The later tests turn to the output file:
 * a job that fails or is aborted must leave an earlier file as it was, and links are followed or
 * refused depending on where they stand and whose they are. Jobs run from PrintBegin to PrintEnd,
 * or from BeginDoc to EndDoc, and the PDF is read only after the job is closed.
 */
#include "print/PrintPage.h"
#include "platform/Font.h"
#include "platform/Printer.h"
#include "platform/PrinterSetup.h"

#include "PrintTestSupport.h"
#include "UiTestSupport.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <functional>

namespace {

constexpr double kMm = 0.15; // what the device's pixels and whole points allow

// The size is set in points, so the height on paper doesn't depend on the resolution: 10 points
// are 10 / 72 inch, about 3.5 mm.
QFont SansPoints(int points)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(points);
    return font;
}

// A file that can't be opened reads as empty, so a comparison with the expected contents fails
// instead of stopping the test.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A printer that writes to a PDF in a folder of the test's own.
class PrintPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFontSubstitutions();
        ASSERT_TRUE(dir.isValid());
        pdf = dir.path() + QStringLiteral("/page.pdf");
        PrintToPdf(printer, pdf);
    }

    // Empty when the PDF tools aren't installed; the tests turn that into a failure that names the
    // missing tool. Call it only after the job is closed.
    std::optional<PdfText> Read()
    {
        if (!HavePdfTools())
            return std::nullopt;
        return ReadPdf(pdf);
    }

    // Declared before the printer, so it is destroyed after it: the folder is still there while
    // the printer is torn down.
    QTemporaryDir dir;
    QString pdf;
    TPrinter printer;
};

} // namespace

TEST(PageState, ScalesMillimetresToDevicePixels)
{
    // The last argument is the number of units in an inch, here millimetres. The scale is 300 /
    // 25.4 = 11.811 pixels per mm, so 10 mm are 118.11 pixels, rounded to 118, and 2400 pixels are
    // 8 inches, 203.2 mm.
    const auto page = PageState::Make(2400, 3300, 300, 300, 25.4);
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->ScaleX, 11.811, 0.0005);
    EXPECT_NEAR(page->ScaleY, 11.811, 0.0005);
    EXPECT_EQ(page->MmToDevice(10, 10), (TPoint{118, 118}));
    EXPECT_NEAR(page->PageWidthMm(), 203.2, 1e-9);
    EXPECT_NEAR(page->PageHeightMm(), 279.4, 1e-9);
    EXPECT_EQ(page->PenX, 0);
    EXPECT_EQ(page->PenY, 0);

    // Each axis has its own resolution: one inch is 600 pixels across but 300 down, and 1200
    // pixels of width are 2 inches, 50.8 mm.
    const auto unequal = PageState::Make(1200, 600, 600, 300, 25.4);
    ASSERT_TRUE(unequal);
    EXPECT_EQ(unequal->MmToDevice(25.4, 25.4), (TPoint{600, 300}));
    EXPECT_NEAR(unequal->PageWidthMm(), 50.8, 1e-9);

    EXPECT_FALSE(PageState::Make(2400, 3300, 0, 300, 25.4)) << "no resolution, no scale";
    EXPECT_FALSE(PageState::Make(2400, 3300, 300, 300, 0));
}

TEST(PageState, HalvesGoToTheEvenPixel)
{
    // One unit per pixel, so that the units are the values rounded.
    const auto page = PageState::Make(100, 100, 72, 72, 72);
    ASSERT_TRUE(page);
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2, while 2.5001 is no tie and
    // gives 3. Negative values mirror the positive ones.
    const struct {
        double value;
        int pixel;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4}, {-0.5, 0}, {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {7.0, 7}, {-7.6, -8}};
    for (const auto& c : cases) {
        EXPECT_EQ(page->MmToDevice(c.value, 0).X, c.pixel) << c.value;
        EXPECT_EQ(page->MmToDevice(0, c.value).Y, c.pixel) << c.value;
    }
    // Beyond any page the value is held in range instead of overflowing.
    EXPECT_GT(page->MmToDevice(1e300, 0).X, 1000000);
    EXPECT_LT(page->MmToDevice(-1e300, 0).X, -1000000);
    // A value that is not a number has no nearest pixel and comes out as 0.
    EXPECT_EQ(page->MmToDevice(std::nan(""), 0).X, 0);
}

TEST_F(PrintPageTest, BeginReadsTheDeviceAndPlacesTextInMillimetres)
{
    PrintPage page(printer);
    ASSERT_TRUE(page.PrintBegin(25.4));
    EXPECT_TRUE(printer.Printing());
    // Kept as a reference, so the checks further down see the pen position change as the page is
    // used.
    const PageState& state = page.State();
    EXPECT_EQ(state.LogPixelsX, 300);
    EXPECT_EQ(state.LogPixelsY, 300);
    // The whole of A4 at 300 dots per inch.
    EXPECT_EQ(state.HorzRes, qRound(595 * 300 / 72.0));
    // 842 points at 300 dots per inch are 3508.33 pixels, rounded to 3508; the width comes to 2479
    // in the same way.
    EXPECT_EQ(state.VertRes, qRound(842 * 300 / 72.0));
    // A4 as Qt keeps it, in whole points: 595 x 842.
    EXPECT_NEAR(page.PageWidthMm(), 595 * 25.4 / 72, 0.1);
    EXPECT_NEAR(page.PageHeightMm(), 842 * 25.4 / 72, 0.1);

    page.Canvas().SetFont(SansPoints(10));
    const double height = page.TextHeightMm(QStringLiteral("I"));
    EXPECT_NEAR(height, page.TextHeightMm(QStringLiteral("Wg")), 1e-9) << "one cell height for the font";
    // 10 points are 3.53 mm, and the cell is expected at about 1.15 times that, 4.06 mm; the
    // tolerance leaves room for the font that stands in.
    EXPECT_NEAR(height, 10 / 72.0 * 25.4 * 1.15, 0.3);

    page.MoveToMm(50, 20);
    // 50 mm are 590.55 pixels and 20 mm are 236.22. The page state and the canvas must agree on
    // the rounded position.
    EXPECT_EQ(state.PenX, 591);
    EXPECT_EQ(state.PenY, 236);
    EXPECT_EQ(page.Canvas().PenPos(), (TPoint{591, 236}));
    page.TextAtPen(QStringLiteral("Sinistra"));
    page.MoveToMm(40, 30);
    page.TextEndingAtPen(QStringLiteral("Destra"));
    EXPECT_EQ(state.PenX, 472) << "drawing leaves the pen";
    EXPECT_EQ(state.PenY, 354);
    page.TextEndingAtPen(QString());
    EXPECT_EQ(state.PenX, 472);
    page.PrintEnd();
    EXPECT_FALSE(page.Active());
    EXPECT_FALSE(printer.Printing());

    const auto text = Read();
    if (!text)
        FAIL() << "pdftotext is not installed (tools/install-deps)";
    // An exact list, so a stray word or a missing one fails as well as a wrong one.
    EXPECT_EQ(text->Words(), (QStringList{"Sinistra", "Destra"})) << "the empty text drew nothing";
    const PdfWord* left = text->Find(QStringLiteral("Sinistra"));
    ASSERT_TRUE(left);
    // For TextAtPen the pen marks the left end and the top of the text, so the word's box starts
    // at 50 and 20 mm.
    EXPECT_NEAR(left->xMin, 50, kMm);
    EXPECT_NEAR(left->yMin, 20, kMm);
    const PdfWord* right = text->Find(QStringLiteral("Destra"));
    ASSERT_TRUE(right);
    // For TextEndingAtPen the pen marks the right end, so it is xMax that lies at 40 mm; the top
    // still lies at the pen.
    EXPECT_NEAR(right->xMax, 40, kMm);
    EXPECT_NEAR(right->yMin, 30, kMm);
}

TEST_F(PrintPageTest, FrameAndPicture)
{
    PrintPage page(printer);
    ASSERT_TRUE(page.PrintBegin(25.4));
    // The arguments are left, top, right and bottom, not a width and a height: 60.5 mm is 714.57
    // pixels, so the right edge is 715.
    const TRect frame = page.MmRect(20, 30, 60.5, 40);
    EXPECT_EQ(frame, (TRect{236, 354, 715, 472}));
    page.DrawFrame(frame);
    QPixmap black(4, 4);
    black.fill(Qt::black);
    page.DrawPicture(page.MmRect(100, 100, 110, 120), black);
    page.PrintEnd();

    if (!HavePdfTools())
        FAIL() << "pdftoppm is not installed (tools/install-deps)";
    // At the printer's own resolution a device pixel is a pixel of the picture.
    const QImage image = RenderPdfPage(pdf, 0, 300);
    ASSERT_FALSE(image.isNull());
    const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // The lines are sampled at intervals. The bottom one lies on row 472 itself, the rectangle's
    // own coordinate, and the right one on column 715, not one pixel inside.
    for (int x = 236; x <= 715; x += 17) {
        EXPECT_TRUE(dark(x, 354)) << x;
        EXPECT_TRUE(dark(x, 472)) << x;
    }
    for (int y = 354; y <= 472; y += 9) {
        EXPECT_TRUE(dark(236, y)) << y;
        EXPECT_TRUE(dark(715, y)) << y;
    }
    EXPECT_FALSE(dark(400, 353));
    EXPECT_FALSE(dark(400, 355)) << "one pixel wide";
    EXPECT_FALSE(dark(400, 400)) << "an outline, not a fill";
    // The picture fills its rectangle, 10 x 20 mm.
    EXPECT_TRUE(dark(1181 + 2, 1181 + 2));
    // 110 mm is pixel 1299 and 120 mm is pixel 1417. The probes keep 2 or 3 pixels off the edges,
    // so that rounding at the border doesn't decide the result.
    EXPECT_TRUE(dark(1299 - 3, 1417 - 3));
    EXPECT_FALSE(dark(1299 + 3, 1300));
    EXPECT_FALSE(dark(1240, 1417 + 3));
}

// Draws one text at 90 degrees and one at 0 with TextRotated, which works on the painter directly.
// Whatever font and transform it sets for itself must be gone afterwards, or the texts drawn next
// would come out turned or in the wrong size.
TEST_F(PrintPageTest, RotatedTextHasItsOwnFontAndLeavesTheCanvasAlone)
{
    PrintPage page(printer);
    ASSERT_TRUE(page.PrintBegin(25.4));
    page.Canvas().SetFont(SansPoints(12));
    page.MoveToMm(30, 30);
    QPainter& dc = page.Canvas().Painter();
    // Font and transform are copied before the first call and compared after the second, so both
    // calls have to restore them.
    const QFont before = dc.font();
    const QTransform transform = dc.transform();
    const TPoint up = page.MmToDevice(5, 200);
    // The anchor is in device pixels, and so is the character height of 30; the last argument is
    // the angle in degrees.
    TextRotated(dc, QStringLiteral("legge verso l'alto"), up.X, up.Y, 30, 90);
    const TPoint flat = page.MmToDevice(60, 60);
    TextRotated(dc, QStringLiteral("orizzontale"), flat.X, flat.Y, 30, 0);
    EXPECT_EQ(dc.font(), before);
    EXPECT_EQ(dc.transform(), transform);
    EXPECT_EQ(page.Canvas().Font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(page.State().PenX, page.MmToDevice(30, 30).X);
    page.PrintEnd();

    const auto text = Read();
    if (!text)
        FAIL() << "pdftotext is not installed (tools/install-deps)";
    const PdfWord* first = text->FindRun(QStringLiteral("legge verso l'alto"));
    ASSERT_TRUE(first) << text->Words().join(QLatin1Char('|')).toStdString();
    // Upward: the first word at the bottom, the letters to the right of x.
    EXPECT_NEAR(first->xMin, 5, kMm);
    EXPECT_NEAR(first->yMax, 200, kMm);
    const PdfWord* last = text->Find(QStringLiteral("l'alto"));
    ASSERT_TRUE(last);
    // The y axis runs down the page, so a word further along the rising line has the smaller y.
    EXPECT_LT(last->yMax, first->yMin);
    EXPECT_NEAR(last->xMin, 5, kMm);
    // 30 pixels of character height at 300 dpi: the cell is about 2.5 mm across the line.
    EXPECT_NEAR(first->xMax - first->xMin, 30 / 300.0 * 25.4 * 1.15, 0.4);

    const PdfWord* horizontal = text->Find(QStringLiteral("orizzontale"));
    ASSERT_TRUE(horizontal);
    EXPECT_NEAR(horizontal->xMin, 60, kMm);
    EXPECT_NEAR(horizontal->yMin, 60, kMm);
    // Level text is far wider than it is high, which tells it from text left turned by the call
    // before.
    EXPECT_GT(horizontal->xMax - horizontal->xMin, 3 * (horizontal->yMax - horizontal->yMin));
}

// The limit holds for text drawn after it is set. Text that crosses it is shortened, the page
// remembers this in TextCut, and PrintEnd tells the user once for the job, though two texts were
// affected here.
TEST_F(PrintPageTest, TextPastTheRightLimitIsCutThereAndTheUserTold)
{
    PrintPage page(printer);
    ASSERT_TRUE(page.PrintBegin(25.4));
    page.SetTextRightMm(100);
    page.Canvas().SetFont(SansPoints(12));
    page.MoveToMm(20, 20);
    page.TextAtPen(QStringLiteral("entra tutto"));
    EXPECT_FALSE(page.State().TextCut);
    page.MoveToMm(60, 30);
    page.TextAtPen(QStringLiteral("questa riga va oltre il margine destro della pagina"));
    EXPECT_TRUE(page.State().TextCut);
    page.MoveToMm(120, 40);
    page.TextAtPen(QStringLiteral("fuori"));
    // The script has to exist before PrintEnd, which shows the message and waits for the answer.
    ModalScript seen{Press(QStringLiteral("OK"))};
    page.PrintEnd();
    EXPECT_TRUE(seen.Done());
    EXPECT_EQ(seen.Text(), QStringLiteral("Tagliato del testo eccedente la larghezza"));

    const auto text = Read();
    if (!text)
        FAIL() << "pdftotext is not installed (tools/install-deps)";
    EXPECT_FALSE(text->Find(QStringLiteral("fuori"))) << "a text that starts past the limit is left out";
    EXPECT_FALSE(text->Find(QStringLiteral("pagina")));
    ASSERT_TRUE(text->FindRun(QStringLiteral("questa riga va")));
    // Finds the right end of the shortened line: of the words whose top is within 1 mm of 30, the
    // one that reaches furthest.
    double right = 0;
    for (const PdfWord& w : text->words)
        if (std::abs(w.yMin - 30) < 1)
            right = std::max(right, w.xMax);
    EXPECT_LE(right, 100 + kMm);
    EXPECT_GT(right, 90) << "as much as fits is kept";
}

TEST_F(PrintPageTest, AJobThatCannotStartSaysSoAndLeavesThePrinterUsable)
{
    TPrinter nowhere; // no printer installed and no file chosen
    PrintPage failing(nowhere);
    // One script serves both failures in this test, so it holds two answers; only the first has
    // been used when Seen() is counted below.
    ModalScript seen{Press(QStringLiteral("OK")), Press(QStringLiteral("OK"))};
    EXPECT_FALSE(failing.PrintBegin(25.4));
    EXPECT_EQ(seen.Seen().size(), 1u);
    EXPECT_EQ(seen.Text(0), QStringLiteral("Errore Stampante"));
    EXPECT_FALSE(failing.Active());
    EXPECT_FALSE(nowhere.Printing());

    // Choosing a file afterwards still takes.
    const QString later = dir.path() + QStringLiteral("/later.pdf");
    // The same printer object is used again on purpose: the failed start must not leave it in a
    // state that ignores a new choice.
    PrintToPdf(nowhere, later);
    EXPECT_EQ(nowhere.Choice().file, later);
    PrintPage working(nowhere);
    ASSERT_TRUE(working.PrintBegin(25.4));
    working.PrintEnd();
    EXPECT_TRUE(QFileInfo(later).size() > 0);

    // A folder that cannot be written.
    PrintToPdf(nowhere, dir.path() + QStringLiteral("/missing/folder/x.pdf"));
    PrintPage unwritable(nowhere);
    EXPECT_FALSE(unwritable.PrintBegin(25.4));
    EXPECT_TRUE(seen.Done());
    EXPECT_EQ(seen.Text(1), QStringLiteral("Errore Stampante"));
}

TEST_F(PrintPageTest, AnAbortedJobLeavesNoFileAndKeepsAnEarlierOne)
{
    QFile earlier(pdf);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier printout");
    earlier.close();

    // Drives the printer directly, without PrintPage, to check the job's own states: Abort marks
    // the job, and only EndDoc closes it.
    ASSERT_TRUE(printer.BeginDoc());
    printer.Canvas().TextOut(100, 100, QStringLiteral("dropped"));
    printer.Abort();
    EXPECT_TRUE(printer.Printing()) << "until the job is closed";
    EXPECT_TRUE(printer.Aborted());
    // Calls made after an abort must be harmless, since the drawing code may still be running.
    // EndDoc returns true even though nothing is kept: an abort is not counted as a failure.
    printer.NewPage();
    EXPECT_TRUE(printer.EndDoc());
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(Contents(pdf), QByteArray("earlier printout"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.pdf"}) << "no passing file left";
    EXPECT_EQ(printer.Choice().file, pdf) << "the user's choice holds";

    // The next job replaces it.
    ASSERT_TRUE(printer.BeginDoc());
    // The aborted mark belongs to one job and is cleared by the next BeginDoc.
    EXPECT_FALSE(printer.Aborted());
    printer.Canvas().TextOut(100, 100, QStringLiteral("kept"));
    EXPECT_TRUE(printer.EndDoc());
    EXPECT_TRUE(Contents(pdf).startsWith("%PDF"));
}

// Makes the write fail partway by limiting the size of files this process may write. The failure
// must be reported, the earlier file kept and no partial file left beside it.
TEST_F(PrintPageTest, AWriteCutShortIsAFailureAndKeepsTheEarlierFile)
{
    QFile earlier(pdf);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier printout");
    earlier.close();

    PrintPage page(printer);
    ASSERT_TRUE(page.PrintBegin(25.4));
    page.Canvas().SetFont(SansPoints(10));
    // 60 different lines, from 10 to 246 mm down the page, so that the output is well over the
    // limit set below.
    for (int i = 0; i < 60; ++i) {
        page.MoveToMm(10, 10 + 4 * i);
        page.TextAtPen(QStringLiteral("una riga di testo che riempie il file, numero %1").arg(i));
    }
    // The file may grow no further than a few hundred bytes.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error, which is the case under test.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again afterwards.
    small.rlim_cur = 600;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ModalScript seen{Press(QStringLiteral("OK"))};
    page.PrintEnd();
    // Limit and signal handler hold for the whole process, so both are put back before the checks
    // and the tests that follow.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(seen.Text(), QStringLiteral("Errore Stampante"));
    EXPECT_EQ(Contents(pdf), QByteArray("earlier printout"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.pdf"});
}

TEST_F(PrintPageTest, ReplacingAFileKeepsTheLinkToItAndItsPermissions)
{
    const QString real = dir.path() + QStringLiteral("/real.pdf");
    QFile earlier(real);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier printout");
    earlier.close();
    // Readable and writable by the owner alone, which differs from the usual mode of a new file,
    // so a replacement made with default permissions would show.
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    const QString link = dir.path() + QStringLiteral("/link.pdf");
    ASSERT_TRUE(QFile::link(real, link));
    PrintToPdf(printer, link);

    ASSERT_TRUE(printer.BeginDoc());
    printer.Canvas().TextOut(100, 100, QStringLiteral("nuovo"));
    EXPECT_TRUE(printer.EndDoc());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The new contents arrive in the file behind the link, while the link itself remains a link.
    EXPECT_TRUE(Contents(real).startsWith("%PDF"));
    // QFile::permissions also reports what the current user may do, in separate flags. The mask
    // keeps owner, group and others, so that the comparison is with the file's mode alone.
    const QFileDevice::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(real) & modeBits, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(printer.Choice().file, link);
}

namespace {

// A folder open to all and sticky, as /tmp is, with a file of the user's elsewhere that another
// user (uid 65533, the attacker) would like a printout to replace.
class PlantedPrintTest : public PrintPageTest {
protected:
    void SetUp() override
    {
        PrintPageTest::SetUp();
        // Giving a link to another user needs root. Without it the set-up fails outright rather
        // than letting the tests run on links of the wrong owner.
        if (::geteuid() != 0)
            GTEST_FAIL() << "needs root, to plant links as another user";
        shared = dir.path() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkdir(shared));
        // The mode is set by chmod after the folder is made, because chmod is not subject to the
        // umask. The leading 1 is the sticky bit.
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        home = dir.path() + QStringLiteral("/home");
        ASSERT_TRUE(QDir().mkdir(home));
        secret = home + QStringLiteral("/.bashrc");
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alias ll='ls -l'\n");
    }
    // A link of the attacker's.
    void Plant(const QString& target, const QString& link)
    {
        ASSERT_TRUE(QFile::link(target, link));
        // lchown changes the owner of the link itself; chown would follow it to the target, and
        // fail on a dangling one.
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), kAttacker, kAttacker), 0);
    }
    // Hidden is needed for names such as .bashrc, and System for FIFOs and dangling links, which a
    // plain listing leaves out.
    QStringList Names(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    static constexpr uid_t kAttacker = 65533;
    QString shared;
    QString home;
    QString secret;
};

} // namespace

// What another user planted where a printout goes makes the job refuse to begin, says why, and
// leaves the user's files as they were; the user's own link outside a folder open to all still
// works (ReplacingAFileKeepsTheLinkToItAndItsPermissions).
TEST_F(PlantedPrintTest, NoPlantedLinkOrStrangeFileIsWrittenThrough)
{
    struct Case {
        const char* what;
        std::function<void(const QString& name)> plant;
        const char* reason;
    };
    // Each case puts something different at the output name and gives the start of the reason the
    // user should read. The first two links belong to another user; the third is the user's own
    // but points to nothing; the last is no regular file.
    const Case cases[] = {
        {"the attacker's link in the shared folder to the user's file",
         [this](const QString& name) { Plant(secret, name); }, "è un collegamento di un altro utente"},
        {"the attacker's dangling link to a name in the user's folder",
         [this](const QString& name) { Plant(home + QStringLiteral("/.profile"), name); },
         "è un collegamento di un altro utente"},
        {"a dangling link of the user's own",
         [this](const QString& name) { ASSERT_TRUE(QFile::link(home + QStringLiteral("/.profile"), name)); },
         "è un collegamento a un file che non esiste"},
        {"a FIFO",
         [](const QString& name) { ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0666), 0); },
         "non è un file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = shared + QStringLiteral("/stampa.pdf");
        // Clears what the case before left. Removing a link takes away the link and not its
        // target, so the user's file is untouched.
        QFile::remove(name);
        c.plant(name);
        PrintToPdf(printer, name);
        {
            // Made before PrintBegin, which shows the message, and gone at the end of the block,
            // so each case reads its own message.
            ModalScript seen{Press(QStringLiteral("OK"))};
            PrintPage page(printer);
            EXPECT_FALSE(page.PrintBegin(25.4));
            // The message is the heading, a new line, the file name and the reason. Only the
            // beginning is compared, so more text may follow.
            EXPECT_TRUE(seen.Text().startsWith(QStringLiteral("Errore Stampante\n") + name +
                                               QLatin1Char(' ') + QString::fromUtf8(c.reason)))
                << seen.Text().toStdString();
        }
        EXPECT_FALSE(printer.Printing());
        // Checked after every case: the user's file has its old contents, no .profile has appeared
        // beside it, and the shared folder holds only what the case put there.
        EXPECT_EQ(Contents(secret), QByteArray("alias ll='ls -l'\n"));
        EXPECT_EQ(Names(home), QStringList{".bashrc"}) << "nothing made where a dangling link points";
        EXPECT_EQ(Names(shared), QStringList{"stampa.pdf"}) << "no passing file left";
    }
}

// Qt's own dialog tries the file on OK by opening it, which would make a file wherever a
// dangling link points: the name is refused before that, and the dialog stays open.
TEST_F(PlantedPrintTest, TheSetupDialogRefusesAPlantedLinkBeforeQtTriesIt)
{
    const QString name = shared + QStringLiteral("/stampa.pdf");
    Plant(home + QStringLiteral("/.profile"), name);
    PrintToPdf(printer, name);
    QString warned;
    bool stillOpen = false;
    ModalScript script;
    // The first step runs with the setup dialog open and presses its OK button. An ASSERT here
    // leaves only the lambda, so stillOpen stays false and the check at the end fails too.
    script.Then([&](QWidget* modal) {
        auto* box = modal->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QPushButton* ok = box->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        ok->click();
        // Read once click() has returned, so it shows whether the dialog took the name as an
        // answer or stayed open.
        stillOpen = modal->isVisible();
    });
    // The second step expects the warning and keeps its text. If the window is something else,
    // warned stays empty and the check on it fails.
    script.Then([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            warned = box->text();
        modal->close();
    });
    // Returns only when the dialog has ended, so the locals that the steps hold by reference are
    // still alive while they run.
    ExecutePrinterSetup(printer.Choice(), {});
    EXPECT_TRUE(warned.startsWith(name + QStringLiteral(" è un collegamento di un altro utente")))
        << warned.toStdString();
    EXPECT_TRUE(stillOpen) << "the dialog waits for another name";
    EXPECT_EQ(Names(home), QStringList{".bashrc"}) << "Qt's probe made the file the link points to";
}

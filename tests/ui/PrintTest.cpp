#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "platform/Application.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/Printer.h"
#include "platform/PrinterSetup.h"
#include "print/ReadingPrintout.h"
#include "reading/ReadingView.h"

#include "CupsFixture.h"
#include "PrintTestSupport.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// In millimetres, for edges placed directly. Positions reckoned over several line steps are given
// 0.3 instead, since small differences add up with each step.
constexpr double kMm = 0.15; // what the device's pixels and whole points allow
// A fixed moment keeps the heading predictable. The single digits show the padding: the date must
// come out as 07.03.2024 and the time as 09:05, without the 41 seconds.
const QDateTime kNow(QDate(2024, 3, 7), QTime(9, 5, 41));

// The hyphens do two jobs. They keep each value one word in the PDF, and they tell these values
// from the book's own lines: "Sopra-10" can only come from here, "Sopra 10" only from Section.
PrintedSign Sign(HexagramIndex index, const QString& name)
{
    const QString n = QString::number(index);
    return {name, QStringLiteral("Sopra-") + n, QStringLiteral("Sotto-") + n, QStringLiteral("Dentro-") + n,
            index};
}

// A reading without moving lines, the base that the other tests alter. Its suits are Quadri and
// Picche alone, so none of them equals a header of a default SectionShape, which is Cuori
// throughout.
PrintedReading Still()
{
    PrintedReading r;
    r.title = QStringLiteral("Titolo della prova");
    r.question = QStringLiteral("Che cosa porta il domani?");
    r.segno = Sign(10, QStringLiteral("Undici Segno"));
    r.mutamento = Sign(20, QStringLiteral("Ventuno Mutato"));
    r.moving = false;
    r.suitNames = {"Quadri", "Picche", "Quadri", "Picche", "Quadri", "Picche"};
    return r;
}

// Every line position moving, of value 0: the Segno's headers are all Cuori.
PrintedReading AllMoving()
{
    PrintedReading r = Still();
    r.moving = true;
    r.suitNames = {"Cuori", "Cuori", "Cuori", "Cuori", "Cuori", "Cuori"};
    return r;
}

// The rows a sign block prints of a section, each as its label and its text joined by "|".
QStringList SignRows(const QString& label, const PrintedSign& sign, const SectionShape& s)
{
    QStringList rows{label + "|" + sign.name, "Sopra|" + sign.upper, "Sotto|" + sign.lower,
                     "Intrinsechi|" + sign.intrinsic};
    for (int i = 1; i <= s.sentenza; ++i)
        rows << (i == 1 ? "Sentenza|" : "|") + QStringLiteral("sen%1.%2 della sentenza").arg(s.index).arg(i);
    for (int i = 1; i <= s.immagine; ++i)
        rows << (i == 1 ? "Immagine|" : "|") + QStringLiteral("imm%1.%2 dell'immagine").arg(s.index).arg(i);
    return rows;
}

// The Semi block's rows when every position moves and the book has its header.
QStringList SemiRows(const SectionShape& s)
{
    QStringList rows;
    for (int p = 0; p < kLineCount; ++p) {
        rows << (p == 0 ? "Semi|" : "|") + QString::fromLatin1(s.headers[p]) +
                    QString::fromStdString(std::string(PositionPhrase[p]));
        for (int i = 1; i <= s.lineTexts[p]; ++i)
            rows << "|" + QStringLiteral("seme%1.%2.%3").arg(s.index).arg(p).arg(i) +
                        QString::fromStdString(s.lineTail);
    }
    return rows;
}

// A row of the body as the PDF shows it: the words left of the body column, "|", the words
// right of it.
struct PrintedRow {
    int page = 0;
    double top = 0;
    double bottom = 0;
    QString text;
};

// The body's rows page by page from the top, without the first page's heading, the
// identification line and the "Segue ->" mark.
std::vector<PrintedRow> BodyRows(const PdfText& text)
{
    std::vector<const PdfWord*> words;
    for (const PdfWord& w : text.words) {
        const bool heading = w.page == 0 && w.yMin < 34.5;
        const bool mark = w.text == QStringLiteral("Segue") || w.text == QStringLiteral("->");
        if (!heading && !mark && w.xMax > 10)
            words.push_back(&w);
    }
    std::sort(words.begin(), words.end(), [](const PdfWord* a, const PdfWord* b) {
        return std::pair(a->page, a->yMin) < std::pair(b->page, b->yMin);
    });
    std::vector<PrintedRow> rows;
    std::vector<const PdfWord*> row;
    const auto close = [&] {
        std::sort(row.begin(), row.end(),
                  [](const PdfWord* a, const PdfWord* b) { return a->xMin < b->xMin; });
        QStringList label;
        QStringList line;
        PrintedRow out{row.front()->page, row.front()->yMin, 0, {}};
        for (const PdfWord* w : row) {
            (w->xMax < 44 ? label : line) << w->text;
            out.top = std::min(out.top, w->yMin);
            out.bottom = std::max(out.bottom, w->yMax);
        }
        out.text = label.join(' ') + "|" + line.join(' ');
        rows.push_back(out);
        row.clear();
    };
    for (const PdfWord* w : words) {
        // A label's top lies a little off its line's: rows are four millimetres apart.
        if (!row.empty() && (w->page != row.front()->page || w->yMin - row.front()->yMin > 1.5))
            close();
        row.push_back(w);
    }
    if (!row.empty())
        close();
    return rows;
}

// A moving line's heading, the first beside the Semi label.
bool IsHeading(const PrintedRow& row)
{
    return row.text.startsWith(QStringLiteral("|Cuori")) || row.text.startsWith(QStringLiteral("Semi|"));
}

QStringList Texts(const std::vector<PrintedRow>& rows)
{
    QStringList out;
    for (const PrintedRow& r : rows)
        out << r.text;
    return out;
}

// The printout of a reading on a made book, to a PDF of the test's own.
class Printout : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFontSubstitutions();
        ASSERT_TRUE(dir.isValid());
        pdf = dir.path() + QStringLiteral("/reading.pdf");
        PrintToPdf(printer, pdf);
        if (!HavePdfTools())
            FAIL() << "poppler's pdftotext and pdftoppm are not installed (tools/install-deps)";
    }

    // Builds the book from the sections in the order given, prints it to pdf and reads the file
    // back. The checks are EXPECTs because gtest's fatal ASSERTs work only in functions returning
    // void; after a failure the caller gets an empty PdfText and its own checks fail in turn.
    // layout is filled on the way and can be read afterwards.
    PdfText Print(const std::vector<SectionShape>& sections, const PrintedReading& reading)
    {
        std::string bytes = "Un libro di prova.\r\n";
        for (const SectionShape& s : sections)
            bytes += Section(s);
        const TextBook book = ParseTextBook(bytes);
        EXPECT_TRUE(PrintReading(printer, book, reading, kNow, &layout));
        auto text = ReadPdf(pdf);
        EXPECT_TRUE(text);
        return text ? *text : PdfText{};
    }

    // A word that must be there.
    static const PdfWord& At(const PdfText& text, const QString& word, int page = -1)
    {
        // Stands in for a missing word, so that a test goes on to report its other failures
        // instead of following a null pointer. A word that is found is returned by reference into
        // text and lives only as long as text does.
        static const PdfWord none{};
        const PdfWord* w = text.FindRun(word, page);
        EXPECT_TRUE(w) << "missing: " << word.toStdString() << " in " << text.Words().join('|').toStdString();
        return w ? *w : none;
    }

    // The height pdftotext gives a 10-point word is the font's cell height, the line step.
    static double Step10(const PdfText& text)
    {
        // The step is measured, not taken from a constant, because the rows are reckoned as
        // multiples of it: an error of 0.03 mm in the step would be 0.33 mm after 11 steps, more
        // than the 0.3 allowed.
        const PdfWord& w = At(text, QStringLiteral("Sopra"));
        return w.yMax - w.yMin;
    }

    QTemporaryDir dir;
    QString pdf;
    TPrinter printer;
    PrintoutLayout layout;
};

} // namespace

TEST_F(Printout, HeadingQuestionAndTheSegno)
{
    // Landscape chosen in the setup, portrait printed.
    printer.Choice().orientation = QPageLayout::Landscape;
    const PdfText text = Print({{.index = 10}}, Still());
    EXPECT_EQ(text.pages, 1);
    EXPECT_LT(text.pageWidth, text.pageHeight) << "portrait";
    EXPECT_EQ(layout.pageRight, 208);  // 595 points: 209.9 mm
    EXPECT_EQ(layout.pageBottom, 296); // 842 points: 297.0 mm

    const PdfWord& title = At(text, QStringLiteral("Titolo della prova"));
    EXPECT_NEAR(title.xMin, 45, kMm);
    EXPECT_NEAR(title.yMin, 10, kMm);
    const PdfWord& date = At(text, QStringLiteral("07.03.2024"));
    EXPECT_NEAR(date.xMax, 208, kMm);
    EXPECT_NEAR(date.yMin, 10, kMm);
    const PdfWord& time = At(text, QStringLiteral("09:05"));
    EXPECT_NEAR(time.xMax, 208, kMm);
    EXPECT_NEAR(time.yMin, date.yMax, kMm) << "the time under the date";

    // The question, and its frame: 0.5 mm outside the text, the right side at PageRight.
    const PdfWord& question = At(text, QStringLiteral("Che cosa porta il domani?"));
    EXPECT_NEAR(question.xMin, 45, kMm);
    EXPECT_NEAR(question.yMin, 25, kMm);
    const double questionStep = question.yMax - question.yMin;
    EXPECT_NEAR(questionStep, 12 / 72.0 * 25.4 * 1.149, 0.2);
    const QImage page = RenderPdfPage(pdf, 0, 300);
    ASSERT_FALSE(page.isNull());
    const auto px = [](double mm) { return static_cast<int>(std::lround(mm * 300 / 25.4)); };
    const auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    const int top = px(24.5);
    const int bottom = px(25.5 + questionStep);
    const int left = px(44.5);
    const int right = px(208);
    for (int x = left; x <= right; x += 25) {
        EXPECT_TRUE(dark(x, top)) << x;
        EXPECT_TRUE(dark(x, bottom) || dark(x, bottom - 1) || dark(x, bottom + 1)) << x;
    }
    for (int y = top; y <= bottom; y += 5) {
        EXPECT_TRUE(dark(left, y)) << y;
        EXPECT_TRUE(dark(right, y)) << y;
    }
    EXPECT_FALSE(dark(left - 3, (top + bottom) / 2));
    EXPECT_FALSE(dark(right + 3, (top + bottom) / 2));
    EXPECT_LT(At(text, QStringLiteral("domani?")).xMax, 208) << "inside the frame";

    // The Segno: labels ending at 40 mm, the name at 45, the texts at 50.
    const double step = Step10(text);
    EXPECT_NEAR(step, 10 / 72.0 * 25.4 * 1.149, 0.2);
    const PdfWord& segno = At(text, QStringLiteral("Segno"));
    EXPECT_NEAR(segno.xMax, 40, kMm);
    EXPECT_NEAR(segno.yMin, 35, kMm);
    const PdfWord& name = At(text, QStringLiteral("Undici Segno"));
    EXPECT_NEAR(name.xMin, 45, kMm);
    EXPECT_NEAR(name.yMin, 35, kMm);

    struct Row {
        const char* label;
        const char* value;
        double y;
    };
    const double sopra = 35 + 2 * step;
    const Row rows[] = {
        {"Sopra", "Sopra-10", sopra},
        {"Sotto", "Sotto-10", sopra + step},
        {"Intrinsechi", "Dentro-10", sopra + 2 * step + 1},
        {"Sentenza", "sen10.1", sopra + 4 * step + 1},
        {nullptr, "sen10.2", sopra + 5 * step + 1},
        {nullptr, "sen10.3", sopra + 6 * step + 1},
        {"Immagine", "imm10.1", sopra + 8 * step + 1},
        {nullptr, "imm10.2", sopra + 9 * step + 1},
    };
    for (const Row& row : rows) {
        if (row.label) {
            const PdfWord& label = At(text, QLatin1String(row.label));
            EXPECT_NEAR(label.xMax, 40, kMm) << row.label;
            EXPECT_NEAR(label.yMin, row.y, 0.3) << row.label << ": its top on the line's";
        }
        const PdfWord& value = At(text, QLatin1String(row.value));
        EXPECT_NEAR(value.xMin, 50, kMm) << row.value;
        EXPECT_NEAR(value.yMin, row.y, 0.3) << row.value;
    }
    EXPECT_FALSE(text.Find(QStringLiteral("sen10.4")));

    // Without moving lines the Semi block is its label alone, and nothing follows it.
    const PdfWord& semi = At(text, QStringLiteral("Semi"));
    EXPECT_NEAR(semi.xMax, 40, kMm);
    EXPECT_NEAR(semi.yMin, sopra + 11 * step + 1, 0.3);
    for (const PdfWord& w : text.words) {
        if (w.xMin > 10) {
            EXPECT_LE(w.yMin, semi.yMin + kMm) << w.text.toStdString() << " after the Semi label";
        }
    }
    EXPECT_FALSE(text.Find(QStringLiteral("Mutamento")));
    EXPECT_FALSE(text.Find(QStringLiteral("Segue")));
}

TEST_F(Printout, MovingLinesHeadingsOnConsecutiveStepsAndAMissingHeaderLeftOut)
{
    PrintedReading reading = Still();
    reading.moving = true;
    // Positions 0 and 4 move and the book has their headers; position 2 moves, but the book
    // names the other suit there, so its text is not found.
    reading.suitNames = {"Cuori", "Quadri", "Cuori", "Picche", "Fiori", "Picche"};
    // The headers answer to the suits set above: position 0 has Cuori in both and position 4 has
    // Fiori in both, while position 2 has Cuori in the reading and Fiori in the book. Only the
    // first two can be found.
    SectionShape segno{.index = 10};
    segno.headers = {"Cuori", "Fiori", "Fiori", "Cuori", "Fiori", "Cuori"};
    segno.lineTexts = {3, 1, 2, 1, 2, 1};
    const PdfText text = Print({segno, {.index = 20}}, reading);
    EXPECT_EQ(text.pages, 1) << "the Mutamento fits on the first page";
    EXPECT_EQ(layout.pages, 1);

    const double step = Step10(text);
    const PdfWord& semi = At(text, QStringLiteral("Semi"));
    const PdfWord& first = At(text, QStringLiteral("Cuori all'inizio"));
    EXPECT_NEAR(first.xMin, 45, kMm);
    EXPECT_NEAR(first.yMin, semi.yMin, kMm) << "on the label's line";
    const char* lines[] = {"seme10.0.1", "seme10.0.2", "seme10.0.3"};
    for (int i = 0; i < 3; ++i) {
        const PdfWord& line = At(text, QLatin1String(lines[i]));
        EXPECT_NEAR(line.xMin, 50, kMm);
        EXPECT_NEAR(line.yMin, first.yMin + (i + 1) * step, 0.3) << lines[i];
    }
    EXPECT_FALSE(text.Find(QStringLiteral("al terzo posto")));
    EXPECT_FALSE(text.FindRun(QStringLiteral("al terzo")));
    EXPECT_FALSE(text.Find(QStringLiteral("seme10.2.1")));
    const PdfWord& second = At(text, QStringLiteral("Fiori al quinto posto"));
    EXPECT_NEAR(second.xMin, 45, kMm);
    // A header and its three lines take four steps, so the next header follows directly. The
    // unmatched position 2 leaves no gap: had its header and two lines been printed, this one
    // would stand three steps lower.
    EXPECT_NEAR(second.yMin, first.yMin + 4 * step, 0.3) << "the line after the first group's last";
    const PdfWord& last = At(text, QStringLiteral("seme10.4.2"));
    EXPECT_NEAR(last.yMin, second.yMin + 2 * step, 0.3);

    // The Mutamento after two empty steps, with its own texts.
    const PdfWord& muta = At(text, QStringLiteral("Mutamento"));
    EXPECT_NEAR(muta.xMax, 40, kMm);
    // Counted from the first header this is 4 + 2 + 2 = 8 steps.
    EXPECT_NEAR(muta.yMin, last.yMin + 2 * step, 0.3);
    EXPECT_NEAR(At(text, QStringLiteral("Ventuno Mutato")).xMin, 45, kMm);
    EXPECT_NEAR(At(text, QStringLiteral("sen20.1")).xMin, 50, kMm);
    EXPECT_NEAR(At(text, QStringLiteral("Sopra-20")).xMin, 50, kMm);
    EXPECT_FALSE(text.Find(QStringLiteral("Segue")));
}

TEST_F(Printout, LongSemiPutTheMutamentoOnASecondPage)
{
    PrintedReading reading = Still();
    reading.moving = true;
    reading.suitNames = {"Fiori", "Fiori", "Cuori", "Fiori", "Cuori", "Fiori"};
    SectionShape segno{.index = 10, .sentenza = 10, .immagine = 10};
    segno.headers = {"Fiori", "Fiori", "Cuori", "Fiori", "Cuori", "Fiori"};
    // The Semi's last line still fits the first page; what follows it would not.
    segno.lineTexts = {4, 4, 4, 4, 4, 4};
    const PdfText text = Print({segno, {.index = 20}}, reading);
    ASSERT_EQ(text.pages, 2);
    EXPECT_EQ(layout.pages, 2);
    EXPECT_NEAR(layout.mutamentoTop, 10, 1e-9);
    const PdfWord& lastSeme = At(text, QStringLiteral("seme10.5.4"), 0);
    EXPECT_LE(lastSeme.yMax, 296 + kMm);

    // Page 1: "Segue ->" ending at PageRight and standing on PageBottom, whole on the page;
    // and the identification line.
    const PdfWord& segue = At(text, QStringLiteral("Segue ->"), 0);
    EXPECT_NEAR(segue.yMax, 296, kMm);
    EXPECT_NEAR(At(text, QStringLiteral("->"), 0).xMax, 208, kMm);
    EXPECT_TRUE(text.FindRun(QStringLiteral("versione c.c.g"), 0));
    EXPECT_FALSE(text.Find(QStringLiteral("Mutamento"), 0));

    // Page 2: the Mutamento from 10 mm, no heading, its own identification line.
    const PdfWord& muta = At(text, QStringLiteral("Mutamento"), 1);
    EXPECT_NEAR(muta.yMin, 10, kMm);
    EXPECT_NEAR(muta.xMax, 40, kMm);
    EXPECT_NEAR(At(text, QStringLiteral("Ventuno Mutato"), 1).yMin, 10, kMm);
    EXPECT_FALSE(text.Find(QStringLiteral("07.03.2024"), 1));
    EXPECT_FALSE(text.Find(QStringLiteral("Segue"), 1));
    EXPECT_TRUE(text.FindRun(QStringLiteral("versione c.c.g"), 1));
}

TEST_F(Printout, LongReadingsGoOnOverThePagesWithNothingLost)
{
    // Each case lengthens the Segno's texts by one line, so that the foot of the first page
    // falls on the next line of the body: in the long Semi, on each of the eleven of a group
    // (its heading and its ten lines), also with lines that run under "Segue ->"; in the
    // Mutamento, on each of its lines from the end of its Sentenza on, as the reserve before
    // it keeps the lines above from the foot.
    struct Case {
        int sentenza;
        int immagine;
        int lineTexts;
        bool wide = false;
    };
    std::vector<Case> cases{{10, 10, 10}};
    for (int n = 2; n <= 13; ++n) {
        cases.push_back({std::min(n - 1, 10), n - std::min(n - 1, 10), 10});
        cases.push_back({std::min(n - 1, 10), n - std::min(n - 1, 10), 10, true});
    }
    for (int n = 6; n <= 19; ++n)
        cases.push_back({std::min(n - 1, 10), n - std::min(n - 1, 10), 3});

    std::string wideTail = " del seme";
    for (int i = 0; i < 13; ++i)
        wideTail += " largo";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sentenza " << c.sentenza << ", immagine " << c.immagine
                                        << ", semi " << c.lineTexts << (c.wide ? " wide" : ""));
        const PrintedReading reading = AllMoving();
        SectionShape segno{.index = 10, .sentenza = c.sentenza, .immagine = c.immagine};
        segno.lineTexts.fill(c.lineTexts);
        if (c.wide)
            segno.lineTail = wideTail;
        const SectionShape mutamento{.index = 20, .sentenza = 10, .immagine = 10};
        const PdfText text = Print({segno, mutamento}, reading);
        ASSERT_GE(text.pages, 2);
        ASSERT_EQ(layout.pages, text.pages);
        ASSERT_EQ(layout.bodyEnds.size(), static_cast<std::size_t>(text.pages));

        // Every line, whole and in order; a label on its first line's row.
        const std::vector<PrintedRow> rows = BodyRows(text);
        const QStringList expected = SignRows("Segno", reading.segno, segno) + SemiRows(segno) +
                                     SignRows("Mutamento", reading.mutamento, mutamento);
        ASSERT_EQ(Texts(rows), expected);

        const double step = Step10(text);
        for (const PdfWord& w : text.words)
            EXPECT_LE(w.yMax, 296 + 0.3) << w.text.toStdString() << " on page " << w.page + 1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const PrintedRow& row = rows[i];
            const bool firstOnPage = i == 0 || rows[i - 1].page != row.page;
            const bool lastOnPage = i + 1 == rows.size() || rows[i + 1].page != row.page;
            if (firstOnPage && row.page > 0) {
                EXPECT_NEAR(row.top, 10, 0.3) << row.text.toStdString();
            }
            if (IsHeading(row)) {
                EXPECT_FALSE(lastOnPage) << row.text.toStdString() << ": a heading without its line";
            }
            if (lastOnPage) {
                EXPECT_NEAR(layout.bodyEnds[static_cast<std::size_t>(row.page)], row.bottom, 0.3);
                EXPECT_LE(layout.bodyEnds[static_cast<std::size_t>(row.page)], layout.pageBottom);
            }
            // No page ends early: the room left is less than what went over needed, the
            // line that did not fit and what went along with it, a heading before it, a line
            // the mark would cover, the empty line before a label.
            if (lastOnPage && i + 1 < rows.size()) {
                const PrintedRow& next = rows[i + 1];
                double needed = step;
                if (IsHeading(next))
                    needed += step;
                else if (!next.text.startsWith('|'))
                    needed += step + 1;
                if (c.wide)
                    needed += step;
                if (!next.text.startsWith(QStringLiteral("Mutamento|"))) {
                    EXPECT_LT(296 - row.bottom, needed) << row.text.toStdString();
                }
            }
        }

        double widest = 0;
        for (int page = 0; page < text.pages; ++page) {
            EXPECT_TRUE(text.FindRun(QStringLiteral("versione c.c.g"), page)) << "page " << page + 1;
            const PdfWord* segue = text.FindRun(QStringLiteral("Segue ->"), page);
            if (page + 1 == text.pages) {
                EXPECT_FALSE(segue) << "the last page";
                continue;
            }
            ASSERT_TRUE(segue) << "page " << page + 1;
            EXPECT_NEAR(segue->yMax, 296, kMm);
            EXPECT_NEAR(At(text, QStringLiteral("->"), page).xMax, 208, kMm);
            for (const PdfWord& w : text.words) {
                if (w.page != page || &w == segue || w.text == QStringLiteral("->"))
                    continue;
                widest = std::max(widest, w.xMax);
                if (w.yMax > segue->yMin + kMm) {
                    EXPECT_LT(w.xMax, segue->xMin) << w.text.toStdString() << " under the mark";
                }
            }
            if (c.wide) {
                EXPECT_GT(widest, segue->xMin) << "the lines reach under the mark";
            }
        }
    }
}

TEST_F(Printout, TheIdentificationLineRunsUpTheLeftMargin)
{
    const PdfText text = Print({{.index = 10}}, Still());
    EXPECT_EQ(IdentificationText(QStringLiteral("Titolo")),
              QStringLiteral("Titolo versione c.c.g   Edizione Linux"));
    // The title is also the heading's: take the words left of the body.
    std::vector<PdfWord> margin;
    // Labels and texts of the body end at 40 mm or further right, so a right edge below 10 mm
    // picks out the margin line alone. The three spaces before "Edizione" do not matter here, as
    // the PDF is read word by word.
    for (const PdfWord& w : text.words)
        if (w.xMax < 10)
            margin.push_back(w);
    QStringList words;
    for (const PdfWord& w : margin)
        words << w.text;
    ASSERT_EQ(words, (QStringList{"Titolo", "della", "prova", "versione", "c.c.g", "Edizione", "Linux"}));
    EXPECT_NEAR(margin.front().yMax, 296, kMm) << "starting at the bottom of the printable area";
    for (std::size_t i = 0; i < margin.size(); ++i) {
        EXPECT_NEAR(margin[i].xMin, 5, kMm) << "the letters to the right of 5 mm";
        // Upward means falling y values: each word has to end above the place where the one before
        // it began.
        if (i > 0) {
            EXPECT_LT(margin[i].yMax, margin[i - 1].yMin) << "reading upward";
        }
    }
    // The character height is 0.7 of the 8-point cell; across the line lies its own cell.
    const double cell8 = 8 / 72.0 * 25.4 * 1.149;
    // In numbers: the 8-point cell is about 3.24 mm, 0.7 of it is 2.27, and the cell of letters
    // that high is 2.27 * 1.149 = 2.61 mm. As the text is turned, this height is measured along x.
    EXPECT_NEAR(margin.front().xMax - margin.front().xMin, 0.7 * cell8 * 1.149, 0.25);
}

TEST_F(Printout, AQuestionWiderThanThePageIsCutAtItsRightAndTheUserTold)
{
    PrintedReading reading = Still();
    reading.question = QStringLiteral("Una domanda molto lunga ") +
                       QString(QStringLiteral("parola ")).repeated(40) + QStringLiteral("ultima");
    ModalScript seen{Press(QStringLiteral("OK"))};
    const PdfText text = Print({{.index = 10}}, reading);
    EXPECT_TRUE(seen.Done());
    EXPECT_EQ(seen.Text(), QStringLiteral("Tagliato del testo eccedente la larghezza"));
    EXPECT_FALSE(text.Find(QStringLiteral("ultima")));
    double right = 0;
    for (const PdfWord& w : text.words) {
        if (std::abs(w.yMin - 25) < 0.5)
            right = std::max(right, w.xMax);
    }
    EXPECT_LE(right, 208 + kMm);
    EXPECT_GT(right, 200);
}

TEST_F(Printout, TheLogoIsOpaqueOnWhiteSoThatNoPageNeedsTransparency)
{
    Print({{.index = 10}}, Still());

    QProcess tool;
    tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0);
    // Two heading lines, then a line an image: its type "image", where a soft mask is "smask".
    const QStringList images =
        QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(images.isEmpty()) << "the logo";
    for (const QString& line : images)
        EXPECT_EQ(line.simplified().section(' ', 2, 2), QStringLiteral("image")) << line.toStdString();

    // Nor a soft mask or a constant alpha below one anywhere else.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(file.readAll());
    EXPECT_FALSE(bytes.contains(QRegularExpression(QStringLiteral(R"(/SMask\s*(?!/None)[^\s])"))));
    static const QRegularExpression alpha(QStringLiteral(R"(/(?:ca|CA)\s+([\d.]+))"));
    for (auto it = alpha.globalMatch(bytes); it.hasNext();)
        EXPECT_EQ(it.next().captured(1).toDouble(), 1.0);

    // White where the jester is not, his colours where he is: the cap's middle point is blue.
    const QImage page = RenderPdfPage(pdf, 0, 300);
    ASSERT_FALSE(page.isNull());
    const auto grey = [&page](double x, double y) {
        return qGray(page.pixel(static_cast<int>(std::lround(x * 300 / 25.4)),
                                static_cast<int>(std::lround(y * 300 / 25.4))));
    };
    for (const auto& [x, y] : {std::pair{10.3, 10.3}, {24.2, 10.3}, {10.3, 29.7}, {24.2, 29.7}})
        EXPECT_GT(grey(x, y), 240) << x << ", " << y;
    EXPECT_LT(grey(17.25, 15), 128);
}

namespace {

// The main window on the shipped book, printing to a PDF of the test's own.
class MainPrint : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        pdf = folder.Path() + QStringLiteral("stampa.pdf");
    }

    TPrinter& printer() { return main().Printer(); }

    // A file that does not exist has size 0, so this covers both a missing and an empty PDF.
    bool Printed() const { return QFileInfo(pdf).size() > 0; }

    QString pdf;
};

} // namespace

TEST_F(MainPrint, WithoutAPrinterStampaSaysErroreStampante)
{
    // A print system with no printer in it, and the printer as Qt makes it then.
    PrivateCups cups;
    ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
    ASSERT_TRUE(cups.RemoveQueue());
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    printer().Choice().queue = QString();
    Finish(kMoving);
    ModalScript seen{Press(QStringLiteral("OK"))};
    main().mnuStampa->trigger();
    // The print system says in the background that it has no queue.
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.Done() && !printer().Printing(); }, 10000));
    EXPECT_EQ(seen.Text(), QStringLiteral("Errore Stampante"));
    EXPECT_EQ(main().Caption(), QString()) << "the caption back";
    EXPECT_FALSE(printer().Printing());
}

TEST_F(MainPrint, StampaPrintsTheReadingOnScreenToTheChosenFile)
{
    PrintToPdf(printer(), pdf);
    main().edD->setText(QStringLiteral("Domanda per la stampa"));
    Finish(kMoving);

    QString captionDuring;
    int handOvers = 0;
    printer().SetPageClosedHook([&] {
        ++handOvers;
        captionDuring = main().Caption();
        // A second print command while the pages go out does nothing.
        main().mnuStampa->trigger();
        main().hbStampa->Click();
    });
    main().mnuStampa->trigger();
    EXPECT_EQ(captionDuring, QStringLiteral("in Stampa... Premi <Esc> per Interrompere"));
    EXPECT_EQ(main().Caption(), QString());
    EXPECT_EQ(handOvers, 1) << "one job, one page";
    ASSERT_TRUE(Printed());

    if (!HavePdfTools())
        FAIL() << "pdftotext is not installed (tools/install-deps)";
    const auto text = ReadPdf(pdf);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->pages, 1);
    EXPECT_TRUE(text->FindRun(QStringLiteral("Domanda per la stampa")));
    EXPECT_TRUE(text->FindRun(main().View().gbSegno->title()));
    EXPECT_TRUE(text->FindRun(main().View().gbMuta->title()));
    EXPECT_TRUE(text->FindRun(QStringLiteral("Cuori all'inizio")));
    EXPECT_TRUE(text->FindRun(QStringLiteral("Fiori al quinto posto")));
    EXPECT_TRUE(text->Find(QStringLiteral("Mutamento")));
    EXPECT_TRUE(text->FindRun(QStringLiteral("versione c.c.g Edizione Linux")));
}

TEST_F(MainPrint, AltPPrintsOnlyAFinishedReading)
{
    PrintToPdf(printer(), pdf);
    QTest::keyClick(&main(), Qt::Key_P, Qt::AltModifier);
    EXPECT_FALSE(Printed()) << "Ready";
    Deal(kMoving);
    Click(main().img[0]);
    QTest::keyClick(&main(), Qt::Key_P, Qt::AltModifier);
    EXPECT_FALSE(Printed()) << "Turning";
    for (int slot = 1; slot < kLineCount; ++slot)
        Click(main().img[slot]);
    QTest::keyClick(&main(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(Printed()) << "Finished";
}

TEST_F(MainPrint, EscDuringAJobOffersToStopIt)
{
    PrintToPdf(printer(), pdf);
    Finish(kMoving);

    // No: the job goes on and so does the program.
    printer().SetPageClosedHook([&] {
        ModalScript seen{Press(QStringLiteral("No"))};
        QTest::keyClick(&main(), Qt::Key_Escape);
        EXPECT_TRUE(seen.Done());
        EXPECT_EQ(seen.Text(), QStringLiteral("Interrompere la Stampa.."));
    });
    main().mnuStampa->trigger();
    EXPECT_TRUE(Printed());
    EXPECT_TRUE(main().isVisible());
    QFile::remove(pdf);
    // Without a window manager nothing gives the window its activation back after the box.
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));

    // Yes: the job is dropped, the program goes on. The pending Esc is handled by the
    // printer's own wait, as a user's would be.
    printer().SetPageClosedHook([] { QCoreApplication::processEvents(); });
    QTimer::singleShot(0, &main(), [this] { QTest::keyClick(&main(), Qt::Key_Escape); });
    ModalScript yes{Press(QStringLiteral("Yes"))};
    main().mnuStampa->trigger();
    EXPECT_TRUE(yes.Done());
    EXPECT_FALSE(printer().Printing());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().Caption(), QString());

    // Esc with no job leaves the program.
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    QTest::keyClick(&main(), Qt::Key_Escape);
    EXPECT_FALSE(main().isVisible());
}

TEST_F(MainPrint, ImpostaOpensThePrinterDialogOnTheProgramsPrinter)
{
    // What was chosen before is what it opens on.
    printer().Choice().copies = 3;
    bool onOurPrinter = false;
    ModalScript script{[&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        onOurPrinter = dialog && dialog->printer()->copyCount() == 3;
        modal->close();
    }};
    main().Imposta->trigger();
    // It opens once the print system has answered (here: that there is none).
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 20000));
    EXPECT_TRUE(onOurPrinter);
}

TEST_F(MainPrint, ImpostaWithoutItsLibrarySaysWhatIsMissing)
{
    const QString missing = QDir::tempPath() + QStringLiteral("/qel-none/qel-printsetup.so");
    SetPrinterSetupLibrary(missing);
    ModalScript seen{Press(QStringLiteral("OK"))};
    main().Imposta->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.Done(); }, 20000));
    SetPrinterSetupLibrary(QString());
    EXPECT_EQ(seen.Text(), QStringLiteral("Errore Stampante\nNon trovo ") + missing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main().Imposta->isEnabled(); }, 5000)) << "the program goes on";
}

// Qt's print support (with the print system's plugin it loads) costs every start; only the
// setup dialog needs it, and it lives in the library loaded at the first "Imposta...".
TEST(PrintSupport, OnlyTheSetupLibraryLoadsQtsPrintSupport)
{
    const auto libraries = [](const QString& file) {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {file});
        EXPECT_TRUE(ldd.waitForFinished(10000));
        EXPECT_EQ(ldd.exitCode(), 0) << file.toStdString();
        return QString::fromLocal8Bit(ldd.readAllStandardOutput());
    };
    const QString program = libraries(QStringLiteral(QEL_PROGRAM));
    ASSERT_TRUE(program.contains(QStringLiteral("libQt6Widgets"))) << program.toStdString();
    EXPECT_FALSE(program.contains(QStringLiteral("libQt6PrintSupport"))) << program.toStdString();
    EXPECT_FALSE(program.contains(QStringLiteral("libcups"))) << "loaded at the first job";
    EXPECT_TRUE(libraries(QStringLiteral(QEL_PRINT_SETUP)).contains(QStringLiteral("libQt6PrintSupport")));
}

// The printout is made from the reading and the book, not read back from the window: what it
// names is what the sign view shows.
TEST_F(MainPrint, ThePrintedReadingComesFromTheReadingAndTheBook)
{
    Finish(kMoving);
    const TReadingView& view = main().View();
    const PrintedReading printed = PrintedReadingOf(main().Book(), main().CurrentReading(),
                                                    QStringLiteral("Titolo"), QStringLiteral("Domanda"));
    struct Case {
        const PrintedSign& sign;
        QString title, upper, lower, intrinsic;
    };
    const Case cases[] = {
        {printed.segno, view.gbSegno->title(), view.lblS_Su->text(), view.lblS_Giu->text(),
         view.lblS_Int->text()},
        {printed.mutamento, view.gbMuta->title(), view.lblM_Su->text(), view.lblM_Giu->text(),
         view.lblM_Int->text()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.sign.name.isEmpty());
        EXPECT_EQ(c.sign.name, c.title);
        EXPECT_EQ(c.sign.upper, c.upper);
        EXPECT_EQ(c.sign.lower, c.lower);
        EXPECT_EQ(c.sign.intrinsic, c.intrinsic);
    }
    EXPECT_EQ(printed.segno.index, main().CurrentReading().signIndex);
    EXPECT_EQ(printed.mutamento.index, main().CurrentReading().changedIndex);
    EXPECT_TRUE(printed.moving);
    EXPECT_EQ(printed.question, QStringLiteral("Domanda"));
}

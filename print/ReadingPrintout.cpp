/*
 * Lays out one reading in millimetres and prints it. Print sets the orientation, starts the job
 * and then draws from top to bottom: heading, framed question, first sign, its Semi and, when
 * lines move, the second sign. The blocks of the body share m_bodyY, the height reached so far,
 * and m_lineStep, which MeasureLine takes from the font in use. The text lookups fill the one
 * buffer m_block, so each text has to be printed before the next is read.
 */
#include "print/ReadingPrintout.h"

#include "app/Edition.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "platform/Text.h"
#include "print/PrintPage.h"
#include "windows/Pictures.h"
#include "windows/Qel_Inf.h"

#include <QFont>

#include <cmath>

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Columns and places of the page, in millimetres.
constexpr double kHeadingTop = 10;
constexpr double kTitleLeft = 45;
constexpr double kQuestionTop = 25;
constexpr double kBodyTop = 35;
constexpr double kBodyColumn = 45;
// Labels end at 40, names begin at 45 and running text at 50, so a label of whatever length keeps
// clear of the text.
constexpr double kLabelRight = kBodyColumn - 5;
constexpr double kTextColumn = kBodyColumn + 5;
constexpr double kMutamentoReserve = 50;
constexpr double kContinuationTop = 10;
constexpr double kIdentificationLeft = 5;

// Holds references to printer, book and reading, which have to outlive it.
class ReadingPage {
public:
    ReadingPage(TPrinter& printer, const TextBook& book, const PrintedReading& reading)
        : m_printer(printer), m_page(printer), m_book(book), m_reading(reading)
    {
    }

    bool Print(const QDateTime& now, PrintoutLayout* layout)
    {
        // Every printout is portrait, whatever the setup chose.
        if (!m_printer.SetOrientation(TPrinterOrientation::poPortrait)) {
            ShowWarning(QStringLiteral("La stampante scelta non è utilizzabile."));
            return false;
        }
        // Has to follow the orientation, because the page size is read as the job starts.
        if (!m_page.PrintBegin(kMillimetresPerInch))
            return false;
        // Whole millimetres less one: a printable width of 203.9 gives 202, so what ends at this
        // edge stays inside the page.
        m_pageRight = std::trunc(m_page.PageWidthMm()) - 1;
        m_pageBottom = std::trunc(m_page.PageHeightMm()) - 1;
        m_page.SetTextRightMm(m_pageRight);
        int pages = 1;
        double mutamentoTop = 0;

        Heading(now);
        Question();
        m_bodyY = kBodyTop;
        SignBlock(QStringLiteral("Segno"), m_reading.segno);
        SemiBlock();
        if (m_reading.moving) {
            // With the bottom at 286, a body that has reached 236 may still go on, since 236 + 50
            // is not beyond it; from 240 the second sign moves to a new page.
            if (m_bodyY + kMutamentoReserve > m_pageBottom) {
                PageBreak();
                ++pages;
            }
            mutamentoTop = m_bodyY;
            SignBlock(QStringLiteral("Mutamento"), m_reading.mutamento);
        }
        // Marks the last page; a page that is left earlier gets its line from PageBreak.
        IdentificationLine();
        m_page.PrintEnd();
        // A caller that passes null gets no measurements. Without a second sign its reported top
        // stays 0.
        if (layout)
            *layout = {m_pageRight, m_pageBottom, pages, mutamentoTop};
        return true;
    }

private:
    void SetFont(int points, bool bold = false, bool italic = false)
    {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPointSize(points);
        font.setBold(bold);
        font.setItalic(italic);
        m_page.Canvas().SetFont(font);
    }

    void TextAt(double x, double y, const QString& text)
    {
        m_page.MoveToMm(x, y);
        m_page.TextAtPen(text);
    }

    void TextEndingAt(double x, double y, const QString& text)
    {
        m_page.MoveToMm(x, y);
        m_page.TextEndingAtPen(text);
    }

    // Call it after SetFont: the step belongs to the font set at that moment.
    void MeasureLine() { m_lineStep = m_page.TextHeightMm(QStringLiteral("I")); }

    void Heading(const QDateTime& now)
    {
        const TRect logo = m_page.MmRect(10, 10, 24.5, 30);
        // Drawn at the size it takes on paper, so that it stays sharp.
        const qreal ratio = std::max(static_cast<qreal>(logo.Width()) / kJesterWidth,
                                     static_cast<qreal>(logo.Height()) / kJesterHeight);
        // The larger ratio serves the side that needs more pixels, and it does not go below 1 even
        // where the logo covers fewer than kJesterWidth by kJesterHeight.
        m_page.DrawPicture(logo, JesterPicture(std::max<qreal>(1, ratio)));

        SetFont(14, true);
        TextAt(kTitleLeft, kHeadingTop, m_reading.title);

        SetFont(10, true);
        const QString date = now.toString(QStringLiteral("dd.MM.yyyy"));
        TextEndingAt(m_pageRight, kHeadingTop, date);
        // Measured while the date's bold font is still set, so that the time starts right under
        // the date.
        const double timeTop = kHeadingTop + m_page.TextHeightMm(date);
        SetFont(10);
        TextEndingAt(m_pageRight, timeTop, now.toString(QStringLiteral("hh:mm")));
    }

    void Question()
    {
        SetFont(12);
        MeasureLine();
        // The frame is sized from the line just measured and stands half a millimetre off the text
        // at the left, top and bottom. It holds one line; a longer question is cut at the right
        // edge by TextAtPen.
        m_page.DrawFrame(m_page.MmRect(kTitleLeft - 0.5, kQuestionTop - 0.5, m_pageRight,
                                       kQuestionTop + 0.5 + m_lineStep));
        TextAt(kTitleLeft, kQuestionTop, m_reading.question);
    }

    // The block's lines from the body's line on, one line step apart.
    void BlockLines()
    {
        // Leaves m_bodyY on the line after the last one printed, so the extra step that SignBlock
        // adds makes a blank line.
        for (const ShortString& line : ShownLines(m_block)) {
            TextAt(kTextColumn, m_bodyY, ToQString(line));
            m_bodyY += m_lineStep;
        }
    }

    void SignBlock(const QString& label, const PrintedSign& sign)
    {
        SetFont(12, true);
        TextEndingAt(kLabelRight, m_bodyY, label);
        TextAt(kBodyColumn, m_bodyY, sign.name);

        SetFont(10);
        MeasureLine();
        // Two steps leave one blank line under the name, counted in the smaller font of the lines
        // that follow.
        m_bodyY += 2 * m_lineStep;
        TextEndingAt(kLabelRight, m_bodyY, QStringLiteral("Sopra"));
        TextAt(kTextColumn, m_bodyY, sign.upper);
        m_bodyY += m_lineStep;
        TextEndingAt(kLabelRight, m_bodyY, QStringLiteral("Sotto"));
        TextAt(kTextColumn, m_bodyY, sign.lower);
        m_bodyY += m_lineStep + 1;
        TextEndingAt(kLabelRight, m_bodyY, QStringLiteral("Intrinsechi"));
        TextAt(kTextColumn, m_bodyY, sign.intrinsic);
        m_bodyY += 2 * m_lineStep;

        SetFont(12);
        TextEndingAt(kLabelRight, m_bodyY, QStringLiteral("Sentenza"));
        SetFont(10);
        MeasureLine();
        // The label above did not move m_bodyY, so the first line of the sentence stands beside
        // it.
        ReadSentence(m_book, sign.index, m_block);
        BlockLines();
        m_bodyY += m_lineStep;

        SetFont(12);
        TextEndingAt(kLabelRight, m_bodyY, QStringLiteral("Immagine"));
        SetFont(10);
        // Overwrites the sentence, which is on paper by now. The step needs no new measuring, as
        // it was taken from this same font.
        ReadImage(m_book, sign.index, m_block);
        BlockLines();
        m_bodyY += m_lineStep;
    }

    void SemiBlock()
    {
        SetFont(12, true);
        TextEndingAt(kLabelRight, m_bodyY, QStringLiteral("Semi"));
        SetFont(10);
        int count = 0;
        for (int k = 0; k < kLineCount; ++k) {
            const ShortString& suit = m_reading.suitNames[k];
            // Only lines of these two suits can have an entry.
            if (suit != SuitName(Suit::Cuori) && suit != SuitName(Suit::Fiori))
                continue;
            // A line without text in the book is skipped before it is counted, so it leaves no
            // gap.
            if (!FindMovingLineText(m_book, m_reading.segno.index, LineTextHeader(suit, k), m_block))
                continue;
            // Here m_bodyY rests on the last printed line, not after it, so each entry but the
            // first steps down before it prints. With step 4 from 100, two entries of two lines
            // put their headings at 100 and 112, their last line at 120 and the next block at 128.
            if (count > 0)
                m_bodyY += m_lineStep;
            ++count;
            TextAt(kBodyColumn, m_bodyY, ToQString(suit) + ToQString(PositionPhrase[k]));
            for (const ShortString& line : ShownLines(m_block)) {
                m_bodyY += m_lineStep;
                TextAt(kTextColumn, m_bodyY, ToQString(line));
            }
        }
        m_bodyY += 2 * m_lineStep;
    }

    void PageBreak()
    {
        // Drawn before NewPage, as it belongs to the page being left. It sets a font of its own,
        // so the mark's font has to follow it.
        IdentificationLine();
        SetFont(8, false, true);
        // Standing on the last whole millimetre, so that the device does not cut it off.
        const QString mark = QStringLiteral("Segue ->");
        TextEndingAt(m_pageRight, m_pageBottom - m_page.TextHeightMm(mark), mark);
        m_printer.NewPage();
        m_bodyY = kContinuationTop;
    }

    void IdentificationLine()
    {
        SetFont(8);
        const double height = 0.7 * m_page.TextHeightMm(QStringLiteral("I"));
        // The text starts at the bottom left and, turned by 90 degrees, runs up the page's edge.
        const TPoint at = m_page.MmToDevice(kIdentificationLeft, m_pageBottom);
        // Only Y is used, so the height follows the vertical resolution: a line of 4 mm gives 2.8
        // mm, or 66 pixels at 600 per inch.
        const int pixels = m_page.MmToDevice(height, height).Y;
        TextRotated(m_page.Canvas().Painter(), IdentificationText(m_reading.title), at.X, at.Y, pixels, 90);
    }

    TPrinter& m_printer;
    PrintPage m_page;
    const TextBook& m_book;
    const PrintedReading& m_reading;
    TextBlock m_block{};
    double m_pageRight = 0;
    double m_pageBottom = 0;
    double m_bodyY = kBodyTop;
    double m_lineStep = 0;
};

} // namespace

QString IdentificationText(const QString& title)
{
    return title + QStringLiteral(" ") + kVersionText + QStringLiteral("   ") + kEditionText;
}

bool PrintReading(TPrinter& printer, const TextBook& book, const PrintedReading& reading,
                  const QDateTime& now, PrintoutLayout* layout)
{
    // Local to the call, so that if drawing throws, the destructor of its PrintPage still ends the
    // job.
    ReadingPage page(printer, book, reading);
    return page.Print(now, layout);
}

#include "print/ReadingPrintout.h"

#include "art/Pictures.h"
#include "core/Edition.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "platform/Text.h"
#include "print/PrintPage.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Columns and places of the page, in millimetres.
constexpr double kHeadingTop = 10;
constexpr double kTitleLeft = 45;
constexpr double kQuestionTop = 25;
constexpr double kBodyTop = 35;
constexpr double kBodyColumn = 45;
constexpr double kLabelRight = kBodyColumn - 5;
constexpr double kTextColumn = kBodyColumn + 5;
constexpr double kMutamentoReserve = 50;
constexpr double kContinuationTop = 10;
constexpr double kIdentificationLeft = 5;
// The room kept free beside "Segue ->" at the foot of a page.
constexpr double kMarkGap = 1;

struct FontStyle {
    int points = 10;
    bool bold = false;
};

constexpr FontStyle kText{10};
constexpr FontStyle kLabel{12};
constexpr FontStyle kBoldLabel{12, true};

// One line of the body: the texts that stand on it, at its top on the page.
struct BodyLine {
    struct Text {
        double x = 0;
        bool endsAtX = false; // right-aligned on x
        FontStyle font;
        QString text;
    };
    double top = 0;
    std::vector<Text> texts;
    // A heading: left alone at the foot of a page it would announce nothing.
    bool keepWithNext = false;
    bool mutamento = false; // the Mutamento's first line
};

// The logo on white: a picture with transparency makes the print system send the whole page
// as one bitmap, and on white paper the two look the same.
QPixmap OpaqueLogo(qreal ratio)
{
    const QPixmap jester = JesterPicture(ratio);
    QImage flat(jester.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(jester.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawPixmap(0, 0, jester);
    painter.end();
    return QPixmap::fromImage(flat);
}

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
        if (!m_page.PrintBegin(kMillimetresPerInch))
            return false;
        m_pageRight = std::trunc(m_page.PageWidthMm()) - 1;
        m_pageBottom = std::trunc(m_page.PageHeightMm()) - 1;
        m_page.SetTextRightMm(m_pageRight);

        Heading(now);
        Question();
        m_bodyY = kBodyTop;
        SignBlock(QStringLiteral("Segno"), m_reading.segno, false);
        SemiBlock();
        if (m_reading.moving) {
            if (m_bodyY + kMutamentoReserve > m_pageBottom)
                BreakBefore(m_bodyY);
            SignBlock(QStringLiteral("Mutamento"), m_reading.mutamento, true);
        }
        DrawPending();
        IdentificationLine();
        m_bodyEnds.push_back(m_bodyEnd);
        m_page.PrintEnd();
        if (layout)
            *layout = {m_pageRight, m_pageBottom, static_cast<int>(m_bodyEnds.size()), m_mutamentoTop,
                       m_bodyEnds};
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

    void SetFont(FontStyle style) { SetFont(style.points, style.bold); }

    double TextWidthMm(const QString& text)
    {
        return m_page.Canvas().TextWidth(text) / m_page.State().ScaleX;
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
        m_page.DrawPicture(logo, OpaqueLogo(std::max<qreal>(1, ratio)));

        SetFont(14, true);
        TextAt(kTitleLeft, kHeadingTop, m_reading.title);

        SetFont(10, true);
        const QString date = now.toString(QStringLiteral("dd.MM.yyyy"));
        TextEndingAt(m_pageRight, kHeadingTop, date);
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

    // The block's lines from the body's line on, one line step apart, the first beside the label.
    void LabelledLines(const QString& label)
    {
        BodyLine line{m_bodyY, {{kLabelRight, true, kLabel, label}}};
        for (const ShortString& text : ShownLines(m_block)) {
            line.top = m_bodyY;
            line.texts.push_back({kTextColumn, false, kText, ToQString(text)});
            Put(std::exchange(line, {}));
            m_bodyY += m_lineStep;
        }
        if (!line.texts.empty())
            Put(std::move(line)); // a label without text
    }

    void SignBlock(const QString& label, const PrintedSign& sign, bool mutamento)
    {
        SetFont(kText);
        MeasureLine();
        Put({.top = m_bodyY,
             .texts = {{kLabelRight, true, kBoldLabel, label}, {kBodyColumn, false, kBoldLabel, sign.name}},
             .mutamento = mutamento});
        m_bodyY += 2 * m_lineStep;
        const auto captioned = [this](const char* caption, const QString& text) {
            Put({m_bodyY,
                 {{kLabelRight, true, kText, QString::fromLatin1(caption)},
                  {kTextColumn, false, kText, text}}});
        };
        captioned("Sopra", sign.upper);
        m_bodyY += m_lineStep;
        captioned("Sotto", sign.lower);
        m_bodyY += m_lineStep + 1;
        captioned("Intrinsechi", sign.intrinsic);
        m_bodyY += 2 * m_lineStep;

        ReadSentence(m_book, sign.index, m_block);
        LabelledLines(QStringLiteral("Sentenza"));
        m_bodyY += m_lineStep;
        ReadImage(m_book, sign.index, m_block);
        LabelledLines(QStringLiteral("Immagine"));
        m_bodyY += m_lineStep;
    }

    void SemiBlock()
    {
        BodyLine line{m_bodyY, {{kLabelRight, true, kBoldLabel, QStringLiteral("Semi")}}};
        int count = 0;
        for (int k = 0; k < kLineCount; ++k) {
            const ShortString& suit = m_reading.suitNames[k];
            if (suit != SuitName(Suit::Cuori) && suit != SuitName(Suit::Fiori))
                continue;
            if (!FindMovingLineText(m_book, m_reading.segno.index, LineTextHeader(suit, k), m_block))
                continue;
            if (count > 0)
                m_bodyY += m_lineStep;
            ++count;
            const std::vector<ShortString> texts = ShownLines(m_block);
            line.top = m_bodyY;
            line.texts.push_back({kBodyColumn, false, kText, ToQString(suit) + ToQString(PositionPhrase[k])});
            line.keepWithNext = !texts.empty();
            Put(std::exchange(line, {}));
            for (const ShortString& text : texts) {
                m_bodyY += m_lineStep;
                Put({m_bodyY, {{kTextColumn, false, kText, ToQString(text)}}});
            }
        }
        if (count == 0)
            Put(std::move(line));
        m_bodyY += 2 * m_lineStep;
    }

    double Bottom(const BodyLine& line)
    {
        double height = 0;
        for (const BodyLine::Text& t : line.texts) {
            SetFont(t.font);
            height = std::max(height, m_page.TextHeightMm(t.text));
        }
        return line.top + height;
    }

    // Whether "Segue ->" at the foot of the page would stand on the line.
    bool UnderMark(const BodyLine& line)
    {
        SetFont(8, false, true);
        const QString mark = QStringLiteral("Segue ->");
        const double markLeft = m_pageRight - TextWidthMm(mark);
        const double markTop = m_pageBottom - m_page.TextHeightMm(mark);
        if (Bottom(line) <= markTop)
            return false;
        return std::ranges::any_of(line.texts, [&](const BodyLine::Text& t) {
            SetFont(t.font);
            const double right = t.endsAtX ? t.x : std::min(m_pageRight, t.x + TextWidthMm(t.text));
            return right > markLeft - kMarkGap;
        });
    }

    // The page's last lines are drawn only when the next one is known to fit, so that a page
    // break can still take them along: the last line, and the heading before it.
    void Put(BodyLine line)
    {
        if (line.top > kContinuationTop && Bottom(line) > m_pageBottom)
            line.top += BreakBefore(line.top);
        if (m_pending.empty() || !m_pending.back().keepWithNext)
            DrawPending();
        m_pending.push_back(std::move(line));
    }

    void DrawPending()
    {
        for (const BodyLine& line : m_pending) {
            for (const BodyLine::Text& t : line.texts) {
                SetFont(t.font);
                if (t.endsAtX)
                    TextEndingAt(t.x, line.top, t.text);
                else
                    TextAt(t.x, line.top, t.text);
            }
            m_bodyEnd = std::max(m_bodyEnd, Bottom(line));
            if (line.mutamento)
                m_mutamentoTop = line.top;
            m_pageHasText = true;
        }
        m_pending.clear();
    }

    // Ends the page before what starts at top on it, which goes on at the top of the next page
    // with the rest of the body; returns how far that moves it. The lines not drawn yet go
    // along when the last is a heading or when the mark would cover it, unless nothing would
    // be left on the page.
    double BreakBefore(double top)
    {
        const bool carry = !m_pending.empty() && m_pageHasText &&
                           (m_pending.back().keepWithNext || UnderMark(m_pending.back()));
        if (carry)
            top = m_pending.front().top;
        else
            DrawPending();
        PageBreak();
        const double shift = kContinuationTop - top;
        m_bodyY += shift;
        for (BodyLine& line : m_pending)
            line.top += shift;
        return shift;
    }

    void PageBreak()
    {
        IdentificationLine();
        SetFont(8, false, true);
        // Standing on the last whole millimetre, so that the device does not cut it off.
        const QString mark = QStringLiteral("Segue ->");
        TextEndingAt(m_pageRight, m_pageBottom - m_page.TextHeightMm(mark), mark);
        m_printer.NewPage();
        m_bodyEnds.push_back(m_bodyEnd);
        m_bodyEnd = 0;
        m_pageHasText = false;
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
    std::vector<BodyLine> m_pending;
    bool m_pageHasText = true; // the first page has its heading
    double m_bodyEnd = 0;
    std::vector<double> m_bodyEnds;
    double m_mutamentoTop = 0;
};

} // namespace

PrintedReading PrintedReadingOf(const TextBook& book, const Reading& reading, const QString& title,
                                const QString& question)
{
    const auto sign = [&book](HexagramIndex index) {
        TextBlock header{};
        ReadSignHeader(book, index, header);
        return PrintedSign{ToQString(header[0]), ToQString(header[1]), ToQString(header[2]),
                           ToQString(header[3]), index};
    };
    PrintedReading printed;
    printed.title = title;
    printed.question = question;
    printed.segno = sign(reading.signIndex);
    printed.mutamento = sign(reading.changedIndex);
    printed.moving = reading.moving;
    printed.suitNames = reading.suitNames;
    return printed;
}

QString IdentificationText(const QString& title)
{
    const auto text = [](std::string_view utf8) {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    };
    return title + QStringLiteral(" ") + text(kVersionText) + QStringLiteral("   ") + text(kEditionText);
}

bool PrintReading(TPrinter& printer, const TextBook& book, const PrintedReading& reading,
                  const QDateTime& now, PrintoutLayout* layout)
{
    // Local to the call, so that if drawing throws, the destructor of its PrintPage still ends the
    // job.
    ReadingPage page(printer, book, reading);
    return page.Print(now, layout);
}

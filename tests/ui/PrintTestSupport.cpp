/*
 * Supplies printing tests with input and with ways to read the result back. Section and LongBook
 * write book text with CRLF line ends, PrintToPdf sets a printer's choice to a PDF file, and
 * ReadPdf and RenderPdfPage run poppler's command line tools on such a file to get words with
 * boxes or a picture. Callers count pages from 0 and measure words in millimetres; the tools' own
 * units and page numbers are converted here.
 */
#include "PrintTestSupport.h"

#include "platform/Printer.h"
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// PDF lengths are in points of 1/72 inch, and an inch is 25.4 mm: 72 points give 25.4 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

QString Unescaped(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // The ampersand comes last. "&amp;lt;" stands for the written text "&lt;"; decoded first, it
    // would be turned into "<" by the replacement for that entity.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

std::string Section(const SectionShape& s)
{
    const std::string n = std::to_string(s.index);
    // The bracketed number counts from 1 while the names keep the index from 0, so index 7 writes
    // "[8]" and then "Nome 7".
    std::string out = "[" + std::to_string(s.index + 1) + "]\r\n";
    out += "Nome " + n + "\r\nSopra " + n + "\r\nSotto " + n + "\r\nIntrinseci " + n + "\r\nSentenza\r\n";
    for (int i = 1; i <= s.sentenza; ++i)
        out += "sen" + n + "." + std::to_string(i) + " della sentenza\r\n";
    out += "[Immagine]\r\n";
    for (int i = 1; i <= s.immagine; ++i)
        out += "imm" + n + "." + std::to_string(i) + " dell'immagine\r\n";
    for (int p = 0; p < kLineCount; ++p) {
        // Suit and phrase are joined with nothing between them, so a space there has to come from
        // PositionPhrase. The header is written even when the count of its texts is 0.
        out += "[" + std::string(s.headers[p]) + std::string(PositionPhrase[p]) + "]\r\n";
        for (int i = 1; i <= s.lineTexts[p]; ++i)
            out += "seme" + n + "." + std::to_string(p) + "." + std::to_string(i) + s.lineTail + "\r\n";
    }
    return out;
}

std::string LongBook()
{
    std::string bytes = "Un libro lungo di prova.\r\n";
    for (int index = 0; index < 64; ++index) {
        SectionShape s{.index = static_cast<HexagramIndex>(index),
                       .sentenza = kTextBlockSize,
                       .immagine = kTextBlockSize};
        // Bit p of the index picks the suit: index 5 is binary 101, so positions 0 and 2 get
        // "Fiori" and the other four "Cuori".
        for (int p = 0; p < kLineCount; ++p)
            s.headers[static_cast<std::size_t>(p)] = (index >> p) & 1 ? "Fiori" : "Cuori";
        s.lineTexts.fill(kTextBlockSize);
        bytes += Section(s);
    }
    return bytes;
}

void PrintToPdf(TPrinter& printer, const QString& file)
{
    TPrintChoice& choice = printer.Choice();
    choice.queue.clear();
    choice.file = file;
    choice.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    choice.layout.setMode(QPageLayout::FullPageMode);
}

QStringList PdfText::Words(int page) const
{
    QStringList out;
    for (const PdfWord& w : words)
        if (page < 0 || w.page == page)
            out << w.text;
    return out;
}

const PdfWord* PdfText::Find(const QString& text, int page) const
{
    // The pointer returned leads into words, so it holds only while this PdfText lives and the
    // vector is unchanged.
    for (const PdfWord& w : words)
        if (w.text == text && (page < 0 || w.page == page))
            return &w;
    return nullptr;
}

const PdfWord* PdfText::FindRun(const QString& run, int page) const
{
    const QStringList parts = run.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The bound is an addition because words.size() - parts.size() would wrap around, being
    // unsigned, when the run is longer than the text.
    for (std::size_t i = 0; i + parts.size() <= words.size(); ++i) {
        bool match = true;
        for (qsizetype k = 0; k < parts.size() && match; ++k) {
            const PdfWord& w = words[i + static_cast<std::size_t>(k)];
            // Comparing with the first word's page rejects a run that is split over a page break.
            match = w.text == parts[k] && w.page == words[i].page && (page < 0 || w.page == page);
        }
        if (match)
            return &words[i];
    }
    return nullptr;
}

bool HavePdfTools()
{
    // Both tools are required, since RenderPdfPage needs pdftoppm as ReadPdf needs pdftotext.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

std::optional<PdfText> ReadPdf(const QString& file)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    // waitForFinished is false after 30 seconds without an end and also when the tool could not
    // start, so a missing tool gives nullopt too.
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    // Groups 1 and 2 are filled for a page tag, 3 to 7 for a word. The text group can stop at "<"
    // because a written one arrives as an entity.
    static const QRegularExpression item(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    PdfText text;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            if (++text.pages == 1) {
                text.pageWidth = m.captured(1).toDouble() * kMmPerPoint;
                text.pageHeight = m.captured(2).toDouble() * kMmPerPoint;
            }
            continue;
        }
        const auto mm = [&m](int group) { return m.captured(group).toDouble() * kMmPerPoint; };
        // Matches come in document order, so a word belongs to the last page tag counted; that
        // count less 1 is its index from 0.
        text.words.push_back({Unescaped(m.captured(7)), text.pages - 1, mm(3), mm(4), mm(5), mm(6)});
    }
    return text;
}

QImage RenderPdfPage(const QString& file, int page, int dpi)
{
    QTemporaryDir dir;
    const QString stem = dir.path() + QStringLiteral("/page");
    QProcess tool;
    // With -singlefile the tool adds no page number to the stem, which gives the fixed name loaded
    // below. Page 0 here is the tool's page 1.
    tool.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                QStringLiteral("no"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                QString::number(page + 1), QStringLiteral("-l"), QString::number(page + 1), file, stem});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    // The image is read into memory before dir goes out of scope and deletes the file.
    return QImage(stem + QStringLiteral(".png"));
}

/*
 * Draws a page on the shared printer, turning the caller's units into device pixels with scales
 * worked out from the printer's resolution. PrintBegin starts the job and builds the page state
 * that the positioning and text methods then read and write, so they may be called only after it
 * returned true. PrintEnd drops that state and closes the job, whose outcome may reach the user
 * later. TextRotated stands apart and needs only a painter.
 */
#include "print/PrintPage.h"

#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Printer.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any page, near enough to keep the painter's arithmetic in range.
constexpr double kDeviceLimit = 1 << 24;

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Clamping comes before the cast
// because converting an out-of-range double to int is undefined.
int NearestPixel(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The default rounding mode sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(std::clamp(value, -kDeviceLimit, kDeviceLimit)));
}

void ShowInformation(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                    text, QMessageBox::NoButton, QApplication::activeWindow());
    // Keeps Qt from reading the text as markup.
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole)->setObjectName(QStringLiteral("OK"));
    RunModal(box);
}

// The painter as it was, on every way out.
class PainterStateGuard {
public:
    // The painter must outlive the guard, which holds only a reference.
    explicit PainterStateGuard(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~PainterStateGuard() { m_painter.restore(); }
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    QPainter& m_painter;
};

} // namespace

std::optional<PageState> PageState::Make(int horzRes, int vertRes, int logPixelsX, int logPixelsY,
                                         double unitsPerInch)
{
    // Written as a negation so that a NaN is refused along with zero and negative units.
    if (logPixelsX <= 0 || logPixelsY <= 0 || !(unitsPerInch > 0))
        return std::nullopt;
    PageState state;
    state.HorzRes = horzRes;
    state.VertRes = vertRes;
    state.LogPixelsX = logPixelsX;
    state.LogPixelsY = logPixelsY;
    // At 600 pixels per inch and 25.4 units per inch this is about 23.62, so 10 units become pixel
    // 236.
    state.ScaleX = logPixelsX / unitsPerInch;
    state.ScaleY = logPixelsY / unitsPerInch;
    state.TextRight = horzRes;
    return state;
}

TPoint PageState::MmToDevice(double x, double y) const
{
    return {NearestPixel(ScaleX * x), NearestPixel(ScaleY * y)};
}

PrintPage::PrintPage(TPrinter& printer) : m_printer(printer) {}

PrintPage::~PrintPage()
{
    if (Active() && m_printer.Printing())
        m_printer.EndDoc();
}

bool PrintPage::PrintBegin(double unitsPerInch)
{
    // A failed start must not leave the previous job's state behind.
    m_state.reset();
    if (m_printer.BeginDoc()) {
        m_state = PageState::Make(m_printer.GetDeviceCaps(DeviceCap::HORZRES),
                                  m_printer.GetDeviceCaps(DeviceCap::VERTRES),
                                  m_printer.GetDeviceCaps(DeviceCap::LOGPIXELSX),
                                  m_printer.GetDeviceCaps(DeviceCap::LOGPIXELSY), unitsPerInch);
        if (m_state)
            return true;
        // Abort comes first, so that EndDoc drops the job instead of handing over an empty page.
        m_printer.Abort();
        m_printer.EndDoc();
    }
    const QString& why = m_printer.Refusal();
    ShowMessage(why.isEmpty() ? QStringLiteral("Errore Stampante")
                              : QStringLiteral("Errore Stampante") + QLatin1Char('\r') + why);
    return false;
}

void PrintPage::PrintEnd()
{
    // Read before the reset and captured by value, since the handler may run after this page
    // object is gone.
    const bool cut = m_state && m_state->TextCut;
    m_state.reset();
    if (!m_printer.Printing())
        return;
    // A queue's job ends later, once the print system has it; a stopped job says nothing.
    QObject::connect(
        &m_printer, &TPrinter::JobEnded, &m_printer,
        [cut](JobEnd end) {
            if (end == JobEnd::Failed)
                ShowMessage(QStringLiteral("Errore Stampante"));
            else if (end == JobEnd::HandedOver && cut)
                ShowInformation(QStringLiteral("Tagliato del testo eccedente la larghezza"));
        },
        Qt::SingleShotConnection);
    // Must follow the connection: a file's job emits JobEnded before EndDoc returns.
    m_printer.EndDoc();
}

void PrintPage::SetTextRightMm(double x)
{
    m_state->TextRight = MmToDevice(x, 0).X;
}

void PrintPage::MoveToMm(double x, double y)
{
    // The pen is also kept in the state, in pixels, because the text methods place their text from
    // there.
    const TPoint p = MmToDevice(x, y);
    m_state->PenX = p.X;
    m_state->PenY = p.Y;
    Canvas().MoveTo(p.X, p.Y);
}

void PrintPage::TextAtPen(const QString& text)
{
    TCanvas& canvas = Canvas();
    QString shown = text;
    // Zero or negative when the pen is at or past the right limit; no text is then drawn.
    const int room = m_state->TextRight - m_state->PenX;
    if (canvas.TextWidth(shown) > room) {
        // The longest beginning that still ends inside the page; none when the pen is past it.
        qsizetype fits = 0;
        if (room > 0) {
            qsizetype low = 0;
            qsizetype high = shown.size();
            while (low < high) {
                // Rounding up makes each pass shrink the range: with low 3 and high 4, rounding
                // down would try 3 forever. For five characters of which three fit, it tries 3,
                // then 4, and ends at 3.
                const qsizetype mid = (low + high + 1) / 2;
                if (canvas.TextWidth(shown.left(mid)) <= room)
                    low = mid;
                else
                    high = mid - 1;
            }
            fits = low;
        }
        shown.truncate(fits);
        // Stays set for the rest of the job, so PrintEnd can tell the user once.
        m_state->TextCut = true;
    }
    if (!shown.isEmpty())
        canvas.TextOut(m_state->PenX, m_state->PenY, shown);
}

// Right-aligns without cutting: with the pen at 500 and a width of 120, the text starts at 380.
void PrintPage::TextEndingAtPen(const QString& text)
{
    if (text.isEmpty())
        return;
    TCanvas& canvas = Canvas();
    canvas.TextOut(m_state->PenX - canvas.TextWidth(text), m_state->PenY, text);
}

double PrintPage::TextHeightMm(const QString& text) const
{
    return m_printer.Canvas().TextHeight(text) / m_state->ScaleY;
}

// Each corner is rounded by itself, so rectangles that share a coordinate meet on the same pixel.
TRect PrintPage::MmRect(double x1, double y1, double x2, double y2) const
{
    const TPoint topLeft = MmToDevice(x1, y1);
    const TPoint bottomRight = MmToDevice(x2, y2);
    return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

// Moves the canvas's position but not the pen in the state, so later text still starts where
// MoveToMm put it.
void PrintPage::DrawFrame(const TRect& rect)
{
    TCanvas& canvas = Canvas();
    canvas.MoveTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Right, rect.Top);
    canvas.LineTo(rect.Right, rect.Bottom);
    canvas.LineTo(rect.Left, rect.Bottom);
    canvas.LineTo(rect.Left, rect.Top);
}

void PrintPage::DrawPicture(const TRect& rect, const QPixmap& picture)
{
    Canvas().StretchDraw(rect, picture);
}

TCanvas& PrintPage::Canvas()
{
    return m_printer.Canvas();
}

void TextRotated(QPainter& dc, const QString& text, int x, int y, int height, int angle)
{
    // A short string, as every text of the program.
    const QString shown = text.left(255);
    PainterStateGuard keep(dc);
    QFont font(QStringLiteral("arial"));
    // Qt accepts only pixel sizes above zero.
    font.setPixelSize(std::max(1, height));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    dc.setFont(font);
    const QFontMetrics metrics(font, dc.device());
    // Moving before rotating makes (x, y) the pivot; the other way round, the offset itself would
    // be turned.
    dc.translate(x, y);
    // Counter-clockwise on a page whose y axis points down.
    dc.rotate(-angle);
    // drawText takes the baseline, so the ascent puts the text's top at the pivot. At 90 degrees
    // the text runs up the page from (x, y), with its letters to the right of x.
    dc.drawText(QPoint(0, metrics.ascent()), shown);
}

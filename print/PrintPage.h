#pragma once

#include "platform/Canvas.h"

#include <QPixmap>
#include <QString>

#include <optional>

class QPainter;
class TPrinter;

// The scale of one job: a unit chosen by its count per inch (25.4 makes it the millimetre),
// the printable area and the pen from which text is drawn, in device pixels.
struct PageState {
    int HorzRes = 0;
    int VertRes = 0;
    int LogPixelsX = 0;
    int LogPixelsY = 0;
    int PenX = 0;
    int PenY = 0;
    double ScaleX = 0;
    double ScaleY = 0;
    // Text reaching past this x is cut there and TextCut set.
    int TextRight = 0;
    bool TextCut = false;

    // False when the device gives no resolution to scale by.
    static std::optional<PageState> Make(int horzRes, int vertRes, int logPixelsX, int logPixelsY,
                                         double unitsPerInch);

    double PageWidthMm() const { return HorzRes / ScaleX; }
    double PageHeightMm() const { return VertRes / ScaleY; }
    // The nearest device pixel; a value halfway between two goes to the even one.
    TPoint MmToDevice(double x, double y) const;
};

// Drawing on the program's printer in the unit of the job, from the top left corner of the
// printable area. Only PrintBegin and PrintEnd may be called outside a job; every other
// operation expects a job that PrintBegin started.
class PrintPage {
public:
    explicit PrintPage(TPrinter& printer);
    // A job still running is ended.
    ~PrintPage();

    PrintPage(const PrintPage&) = delete;
    PrintPage& operator=(const PrintPage&) = delete;

    // Starts the job, its first page and the page state; shows "Errore Stampante" and
    // returns false when the job cannot start.
    bool PrintBegin(double unitsPerInch);
    // Ends the job and releases the page state. Once the job has got where it goes, tells the
    // user when text was cut; "Errore Stampante" when it could not get there.
    void PrintEnd();
    bool Active() const { return m_state.has_value(); }
    const PageState& State() const { return *m_state; }

    double PageWidthMm() const { return m_state->PageWidthMm(); }
    double PageHeightMm() const { return m_state->PageHeightMm(); }
    TPoint MmToDevice(double x, double y) const { return m_state->MmToDevice(x, y); }

    // Text drawn after this x (in units) is cut at it; the whole printable width at the start.
    void SetTextRightMm(double x);

    void MoveToMm(double x, double y);
    // Text with its top left corner at the pen; the pen stays.
    void TextAtPen(const QString& text);
    // Text ending at the pen, right-aligned; the pen stays.
    void TextEndingAtPen(const QString& text);
    double TextHeightMm(const QString& text) const;
    TRect MmRect(double x1, double y1, double x2, double y2) const;
    // The rectangle's outline with the pen, corner to corner.
    void DrawFrame(const TRect& rect);
    void DrawPicture(const TRect& rect, const QPixmap& picture);

    TCanvas& Canvas();

private:
    TPrinter& m_printer;
    std::optional<PageState> m_state;
};

// Text in a font of its own, face "arial", of the given character height in pixels, turned by
// angle degrees counter-clockwise about (x, y), the top left corner of its first character.
// At 90 degrees it reads upward and its letters lie to the right of x. The painter's font, pen
// and transformation are as they were afterwards.
void TextRotated(QPainter& dc, const QString& text, int x, int y, int height, int angle);

#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPrinter;

// Sends the printer's jobs to a PDF file on a whole A4 page without margins, so that a place
// on the page in millimetres is the place the printout drew at.
void PrintToPdf(QPrinter& printer, const QString& file);

// One word that pdftotext found, its box in millimetres from the page's top left corner.
struct PdfWord {
    QString text;
    int page = 0; // from 0
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct PdfText {
    int pages = 0;
    double pageWidth = 0; // of the first page, mm
    double pageHeight = 0;
    std::vector<PdfWord> words;

    // The words in file order on the page; all pages for -1.
    QStringList Words(int page = -1) const;
    // The first word of that text; null when there is none.
    const PdfWord* Find(const QString& text, int page = -1) const;
    // The words that start the given run of words, in order on one page.
    const PdfWord* FindRun(const QString& run, int page = -1) const;
};

// False when poppler's pdftotext is not installed.
bool HavePdfTools();
// The words of a PDF file; nothing when pdftotext cannot read it.
std::optional<PdfText> ReadPdf(const QString& file);
// A page rendered at the given resolution, grey, without smoothing of lines.
QImage RenderPdfPage(const QString& file, int page, int dpi);
